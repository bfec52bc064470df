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

// Each record is written and read as text, member by member: a document's pictures never pass
// through a library document.

template <> struct JsonCodec<ExportType> {
    static void write(JsonWriter& out, ExportType type);
    static ExportType read(JsonReader& in); // fails for any other text
};

template <> struct JsonCodec<BoardExportData> {
    static void write(JsonWriter& out, const BoardExportData& data);
    static BoardExportData read(JsonReader& in);
};

template <> struct JsonCodec<FolderExportData::ExportedFolder> {
    static void write(JsonWriter& out, const FolderExportData::ExportedFolder& folder);
    static FolderExportData::ExportedFolder read(JsonReader& in);
};

template <> struct JsonCodec<FolderExportData> {
    static void write(JsonWriter& out, const FolderExportData& data);
    static FolderExportData read(JsonReader& in);
};

template <> struct JsonCodec<WorkspaceExportData::ExportedWorkspace> {
    static void write(JsonWriter& out, const WorkspaceExportData::ExportedWorkspace& workspace);
    static WorkspaceExportData::ExportedWorkspace read(JsonReader& in);
};

template <> struct JsonCodec<WorkspaceExportData> {
    static void write(JsonWriter& out, const WorkspaceExportData& data);
    static WorkspaceExportData read(JsonReader& in);
};

template <> struct JsonCodec<ExportData> {
    static void write(JsonWriter& out, const ExportData& data);
    static ExportData read(JsonReader& in);
};

template <> struct JsonCodec<SharedImagesExportData> {
    static void write(JsonWriter& out, const SharedImagesExportData& data);
    static SharedImagesExportData read(JsonReader& in);
};

} // namespace jsoncodec
