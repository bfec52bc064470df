#pragma once

// The records inside a lumidoc document: the images, stored once each under their content hash,
// and one board, folder tree or workspace.

#include "appstate/BoardState.h"
#include "appstate/JsonConventions.h"
#include "models/Board.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

enum class ExportType { board, folder, workspace };

QString rawValue(ExportType type);
// The type whose JSON value equals the text exactly, or nothing.
std::optional<ExportType> exportTypeFromRawValue(const QString& text);

struct BoardExportData {
    Board board;
    // Read as a stored board is: numbers bounded, items lying too far out left out and counted
    // in state.itemsLeftOut for the importer to tell.
    BoardState state;
    // image id used by the state's items → content hash of its bytes in sharedImages
    std::map<QString, QString> imageHashes;

    // Board compares by id alone; an exported record compares every field.
    bool operator==(const BoardExportData& other) const;
};

struct FolderExportData {
    struct ExportedFolder {
        QString path; // "" for the root
        QString name; // the last "/"-separated part of path
        std::vector<BoardExportData> boards;
        std::vector<ExportedFolder> subfolders;

        bool operator==(const ExportedFolder&) const = default;
    };

    ExportedFolder folder;

    bool operator==(const FolderExportData&) const = default;
};

struct WorkspaceExportData {
    struct ExportedWorkspace {
        QString name;
        FolderExportData::ExportedFolder rootFolder;

        bool operator==(const ExportedWorkspace&) const = default;
    };

    ExportedWorkspace workspace;

    bool operator==(const WorkspaceExportData&) const = default;
};

// The kind of the content, and the one member that carries it.
struct ExportData {
    ExportType type = ExportType::board;
    std::optional<BoardExportData> board;
    std::optional<FolderExportData> folder;
    std::optional<WorkspaceExportData> workspace;

    bool operator==(const ExportData&) const = default;
};

// The payload of a lumidoc document.
struct SharedImagesExportData {
    std::map<QString, QByteArray> sharedImages; // content hash → image bytes
    ExportData exportData;

    bool operator==(const SharedImagesExportData&) const = default;
};

namespace jsoncodec {

template <> struct JsonCodec<ExportType> {
    static Json encode(ExportType type);
    static ExportType decode(const Json& json); // fails for any other text
};

template <> struct JsonCodec<BoardExportData> {
    static Json encode(const BoardExportData& data);
    static BoardExportData decode(const Json& json);
};

template <> struct JsonCodec<FolderExportData::ExportedFolder> {
    static Json encode(const FolderExportData::ExportedFolder& folder);
    static FolderExportData::ExportedFolder decode(const Json& json);
};

template <> struct JsonCodec<FolderExportData> {
    static Json encode(const FolderExportData& data);
    static FolderExportData decode(const Json& json);
};

template <> struct JsonCodec<WorkspaceExportData::ExportedWorkspace> {
    static Json encode(const WorkspaceExportData::ExportedWorkspace& workspace);
    static WorkspaceExportData::ExportedWorkspace decode(const Json& json);
};

template <> struct JsonCodec<WorkspaceExportData> {
    static Json encode(const WorkspaceExportData& data);
    static WorkspaceExportData decode(const Json& json);
};

template <> struct JsonCodec<ExportData> {
    static Json encode(const ExportData& data);
    static ExportData decode(const Json& json);
};

template <> struct JsonCodec<SharedImagesExportData> {
    static Json encode(const SharedImagesExportData& data);
    static SharedImagesExportData decode(const Json& json);
};

} // namespace jsoncodec
