#include "appstate/ExportData.h"

#include "appstate/BoardJson.h"

namespace {

struct ExportTypeName {
    ExportType type;
    const char* text;
};

constexpr ExportTypeName exportTypeNames[] = {
    { ExportType::board, "board" },
    { ExportType::folder, "folder" },
    { ExportType::workspace, "workspace" },
};

} // namespace

QString rawValue(ExportType type)
{
    for (const ExportTypeName& name : exportTypeNames) {
        if (name.type == type)
            return QString::fromLatin1(name.text);
    }
    return QStringLiteral("board");
}

std::optional<ExportType> exportTypeFromRawValue(const QString& text)
{
    for (const ExportTypeName& name : exportTypeNames) {
        if (text == QLatin1String(name.text))
            return name.type;
    }
    return std::nullopt;
}

bool BoardExportData::operator==(const BoardExportData& other) const
{
    return board.id == other.board.id && board.name == other.board.name
        && board.path == other.board.path && board.createdAt == other.board.createdAt
        && state == other.state && imageHashes == other.imageHashes;
}

namespace jsoncodec {

Json JsonCodec<ExportType>::encode(ExportType type)
{
    return JsonCodec<QString>::encode(rawValue(type));
}

ExportType JsonCodec<ExportType>::decode(const Json& json)
{
    const QString text = JsonCodec<QString>::decode(json);
    if (const auto type = exportTypeFromRawValue(text))
        return *type;
    throwDataCorrupted("not a document type: \"" + text.toStdString() + "\"");
}

Json JsonCodec<BoardExportData>::encode(const BoardExportData& data)
{
    Json object = Json::object();
    put(object, "board", data.board);
    put(object, "state", data.state);
    put(object, "imageHashes", data.imageHashes);
    return object;
}

BoardExportData JsonCodec<BoardExportData>::decode(const Json& json)
{
    expectObject(json);
    BoardExportData data;
    data.board = require<Board>(json, "board");
    data.state = require<BoardState>(json, "state");
    data.imageHashes = require<std::map<QString, QString>>(json, "imageHashes");
    return data;
}

Json JsonCodec<FolderExportData::ExportedFolder>::encode(
    const FolderExportData::ExportedFolder& folder)
{
    Json object = Json::object();
    put(object, "path", folder.path);
    put(object, "name", folder.name);
    put(object, "boards", folder.boards);
    put(object, "subfolders", folder.subfolders);
    return object;
}

FolderExportData::ExportedFolder JsonCodec<FolderExportData::ExportedFolder>::decode(
    const Json& json)
{
    expectObject(json);
    FolderExportData::ExportedFolder folder;
    folder.path = require<QString>(json, "path");
    folder.name = require<QString>(json, "name");
    folder.boards = require<std::vector<BoardExportData>>(json, "boards");
    folder.subfolders = require<std::vector<FolderExportData::ExportedFolder>>(json, "subfolders");
    return folder;
}

Json JsonCodec<FolderExportData>::encode(const FolderExportData& data)
{
    Json object = Json::object();
    put(object, "folder", data.folder);
    return object;
}

FolderExportData JsonCodec<FolderExportData>::decode(const Json& json)
{
    expectObject(json);
    return { require<FolderExportData::ExportedFolder>(json, "folder") };
}

Json JsonCodec<WorkspaceExportData::ExportedWorkspace>::encode(
    const WorkspaceExportData::ExportedWorkspace& workspace)
{
    Json object = Json::object();
    put(object, "name", workspace.name);
    put(object, "rootFolder", workspace.rootFolder);
    return object;
}

WorkspaceExportData::ExportedWorkspace JsonCodec<WorkspaceExportData::ExportedWorkspace>::decode(
    const Json& json)
{
    expectObject(json);
    WorkspaceExportData::ExportedWorkspace workspace;
    workspace.name = require<QString>(json, "name");
    workspace.rootFolder = require<FolderExportData::ExportedFolder>(json, "rootFolder");
    return workspace;
}

Json JsonCodec<WorkspaceExportData>::encode(const WorkspaceExportData& data)
{
    Json object = Json::object();
    put(object, "workspace", data.workspace);
    return object;
}

WorkspaceExportData JsonCodec<WorkspaceExportData>::decode(const Json& json)
{
    expectObject(json);
    return { require<WorkspaceExportData::ExportedWorkspace>(json, "workspace") };
}

Json JsonCodec<ExportData>::encode(const ExportData& data)
{
    Json object = Json::object();
    put(object, "type", data.type);
    put(object, "board", data.board);
    put(object, "folder", data.folder);
    put(object, "workspace", data.workspace);
    return object;
}

ExportData JsonCodec<ExportData>::decode(const Json& json)
{
    expectObject(json);
    ExportData data;
    data.type = require<ExportType>(json, "type");
    data.board = optionalMember<BoardExportData>(json, "board");
    data.folder = optionalMember<FolderExportData>(json, "folder");
    data.workspace = optionalMember<WorkspaceExportData>(json, "workspace");
    return data;
}

Json JsonCodec<SharedImagesExportData>::encode(const SharedImagesExportData& data)
{
    Json object = Json::object();
    put(object, "sharedImages", data.sharedImages);
    put(object, "exportData", data.exportData);
    return object;
}

SharedImagesExportData JsonCodec<SharedImagesExportData>::decode(const Json& json)
{
    expectObject(json);
    SharedImagesExportData data;
    data.sharedImages = require<std::map<QString, QByteArray>>(json, "sharedImages");
    data.exportData = require<ExportData>(json, "exportData");
    return data;
}

} // namespace jsoncodec
