/*
 * Defines the JSON form of everything inside a document, from the image map down to single boards.
 * Each record has a member table used for both writing and reading, and the codecs nest: the
 * payload holds the export data, which holds a board, a folder tree or a workspace, and trees hold
 * boards again. A failed read leaves by exception, so no partly filled record is returned.
 */
#include "appstate/ExportData.h"

#include "appstate/BoardJson.h"
#include "appstate/JsonMembers.h"

namespace {

struct ExportTypeName {
    ExportType type;
    const char* text;
};

// The only place that pairs types with their stored texts; both lookups below scan it. A new type
// needs a row here, otherwise it would be written as "board" and could not be read back.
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
    // Reached only for a value without a row in the table, such as an integer cast to the enum.
    return QStringLiteral("board");
}

std::optional<ExportType> exportTypeFromRawValue(const QString& text)
{
    for (const ExportTypeName& name : exportTypeNames) {
        // The match is exact and case-sensitive: "folder" gives ExportType::folder, while "Folder"
        // runs through all three rows and gives nothing.
        if (text == QLatin1String(name.text))
            return name.type;
    }
    return std::nullopt;
}

bool BoardExportData::operator==(const BoardExportData& other) const
{
    // The board's fields are compared one by one because Board's own == looks only at the id, so a
    // renamed board would pass as equal. A field added to Board must be added here as well. The
    // state comparison includes itemsLeftOut, so two boards with the same remaining items still
    // differ if one lost items while being read.
    return board.id == other.board.id && board.name == other.board.name
        && board.path == other.board.path && board.createdAt == other.board.createdAt
        && state == other.state && imageHashes == other.imageHashes;
}

namespace jsoncodec {

namespace {

using ExportedFolder = FolderExportData::ExportedFolder;
using ExportedWorkspace = WorkspaceExportData::ExportedWorkspace;

constexpr MemberTable boardExportMembers { std::array {
    member<&BoardExportData::board>("board"),
    member<&BoardExportData::state>("state"),
    member<&BoardExportData::imageHashes>("imageHashes"),
} };

// The table refers to its own record type through subfolders, which is how a folder tree of any
// depth is described by four rows.
constexpr MemberTable exportedFolderMembers { std::array {
    member<&ExportedFolder::path>("path"),
    member<&ExportedFolder::name>("name"),
    member<&ExportedFolder::boards>("boards"),
    member<&ExportedFolder::subfolders>("subfolders"),
} };

// A wrapper with a single member: the folder's fields sit one level down, as in {"folder":
// {"path": …, "name": …}}.
constexpr MemberTable folderExportMembers { std::array {
    member<&FolderExportData::folder>("folder"),
} };

constexpr MemberTable exportedWorkspaceMembers { std::array {
    member<&ExportedWorkspace::name>("name"),
    member<&ExportedWorkspace::rootFolder>("rootFolder"),
} };

// Wrapped like the folder export, so a board at the top of a workspace lies under "workspace",
// then "rootFolder", then "boards".
constexpr MemberTable workspaceExportMembers { std::array {
    member<&WorkspaceExportData::workspace>("workspace"),
} };

constexpr MemberTable exportDataMembers { std::array {
    member<&ExportData::type>("type"),
    member<&ExportData::board>("board"),
    member<&ExportData::folder>("folder"),
    member<&ExportData::workspace>("workspace"),
} };

constexpr MemberTable sharedImagesMembers { std::array {
    member<&SharedImagesExportData::sharedImages>("sharedImages"),
    member<&SharedImagesExportData::exportData>("exportData"),
} };

// Starts from the record's default values and lets the table fill them in. Record has to be named
// by the caller, since it appears only in the return type; Table is deduced.
template <typename Record, typename Table> Record readRecord(JsonReader& in, const Table& table)
{
    Record record;
    table.read(in, record);
    return record;
}

} // namespace

void JsonCodec<ExportType>::write(JsonWriter& out, ExportType type)
{
    out.value(rawValue(type));
}

ExportType JsonCodec<ExportType>::read(JsonReader& in)
{
    // Read as a string first, so a number or an object in this place fails in the string codec
    // before any name is compared.
    const QString text = JsonCodec<QString>::read(in);
    if (const auto type = exportTypeFromRawValue(text))
        return *type;
    // No return follows, so this call must leave by throwing; it cannot be replaced by something
    // that merely records the error.
    throwDataCorrupted("not a document type");
}

void JsonCodec<BoardExportData>::write(JsonWriter& out, const BoardExportData& data)
{
    boardExportMembers.write(out, data);
}

BoardExportData JsonCodec<BoardExportData>::read(JsonReader& in)
{
    // The state member goes through BoardState's codec, so items out of range are dropped and
    // counted here just as for a board's own file.
    return readRecord<BoardExportData>(in, boardExportMembers);
}

void JsonCodec<ExportedFolder>::write(JsonWriter& out, const ExportedFolder& folder)
{
    exportedFolderMembers.write(out, folder);
}

ExportedFolder JsonCodec<ExportedFolder>::read(JsonReader& in)
{
    // Runs once per folder: a root with two subfolders enters it three times, the inner calls
    // coming from the "subfolders" row.
    return readRecord<ExportedFolder>(in, exportedFolderMembers);
}

void JsonCodec<FolderExportData>::write(JsonWriter& out, const FolderExportData& data)
{
    folderExportMembers.write(out, data);
}

FolderExportData JsonCodec<FolderExportData>::read(JsonReader& in)
{
    return readRecord<FolderExportData>(in, folderExportMembers);
}

void JsonCodec<ExportedWorkspace>::write(JsonWriter& out, const ExportedWorkspace& workspace)
{
    exportedWorkspaceMembers.write(out, workspace);
}

ExportedWorkspace JsonCodec<ExportedWorkspace>::read(JsonReader& in)
{
    return readRecord<ExportedWorkspace>(in, exportedWorkspaceMembers);
}

void JsonCodec<WorkspaceExportData>::write(JsonWriter& out, const WorkspaceExportData& data)
{
    workspaceExportMembers.write(out, data);
}

WorkspaceExportData JsonCodec<WorkspaceExportData>::read(JsonReader& in)
{
    return readRecord<WorkspaceExportData>(in, workspaceExportMembers);
}

void JsonCodec<ExportData>::write(JsonWriter& out, const ExportData& data)
{
    exportDataMembers.write(out, data);
}

ExportData JsonCodec<ExportData>::read(JsonReader& in)
{
    return readRecord<ExportData>(in, exportDataMembers);
}

void JsonCodec<SharedImagesExportData>::write(JsonWriter& out, const SharedImagesExportData& data)
{
    sharedImagesMembers.write(out, data);
}

SharedImagesExportData JsonCodec<SharedImagesExportData>::read(JsonReader& in)
{
    return readRecord<SharedImagesExportData>(in, sharedImagesMembers);
}

} // namespace jsoncodec
