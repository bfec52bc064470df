#pragma once

#include "appstate/PreparedPicture.h"
#include "models/Color.h"
#include "models/ColorStyle.h"
#include "models/CommandIds.h"
#include "models/ExportOptions.h"
#include "store/ExplorerItem.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <vector>

// The calls that run a command with its argument: CommandRunner::run(SelectBoard { id }) finds
// the command registered under the call's id, logs and records the run like any other (unless
// the call is an operation: see isRunOfCommand), and hands the command the call. Each call names
// the command that takes it and what the run answers (void, or bool where the command can refuse).

// Applies the font family to the selected texts.
struct ApplyFontFamily {
    static constexpr QLatin1StringView commandId = CommandId::applyFontFamily;
    using Result = void;
    QString fontFamily;
};

// Reads the files and inserts the pictures that read, in order. An operation of the inspector's
// drop zone, not a run of the command.
struct ImportImageFiles {
    static constexpr QLatin1StringView commandId = CommandId::importImage;
    static constexpr bool isOperation = true;
    using Result = void;
    QStringList paths;
};

// Inserts the picture, made ready off the main thread, centred on the overlay window. An
// operation, not a run of the command.
struct ImportPicture {
    static constexpr QLatin1StringView commandId = CommandId::importImage;
    static constexpr bool isOperation = true;
    using Result = void;
    PreparedPicture picture;
};

// Renders the selection with the options and asks where to save it. An operation of the
// inspector's export button, not a run of the command.
struct ExportSelection {
    static constexpr QLatin1StringView commandId = CommandId::exportToPng;
    static constexpr bool isOperation = true;
    using Result = void;
    ExportOptions options;
};

// Creates a board at its full path. An operation of the explorer, not a run of the command.
struct CreateBoardAt {
    static constexpr QLatin1StringView commandId = CommandId::createBoard;
    static constexpr bool isOperation = true;
    using Result = void;
    QString fullPath;
    bool startRenaming = false;
    bool switchToBoard = false;
};

// Creates a folder of that name in the folder (its full path). An operation of the explorer.
struct CreateFolderIn {
    static constexpr QLatin1StringView commandId = CommandId::createFolder;
    static constexpr bool isOperation = true;
    using Result = void;
    QString path;
    QString name;
};

// Deletes the board. An operation of the explorer, not a run of the command.
struct DeleteBoard {
    static constexpr QLatin1StringView commandId = CommandId::deleteActiveBoard;
    static constexpr bool isOperation = true;
    using Result = void;
    QUuid boardId;
};

// Commits a board's new name; false when refused. An operation of the explorer's rename field.
struct RenameBoard {
    static constexpr QLatin1StringView commandId = CommandId::renameBoard;
    static constexpr bool isOperation = true;
    using Result = bool;
    QUuid boardId;
    QString newName;
};

// Asks where to save the board as a document. An operation of the explorer's menu.
struct ExportBoard {
    static constexpr QLatin1StringView commandId = CommandId::saveAs;
    static constexpr bool isOperation = true;
    using Result = void;
    Board board;
};

// Asks where to save the folder (its full path) as a document. An operation of the explorer.
struct ExportFolder {
    static constexpr QLatin1StringView commandId = CommandId::saveAs;
    static constexpr bool isOperation = true;
    using Result = void;
    QString path;
    QString name;
};

// Asks where to save the board as a Sketch file. An operation of the explorer's menu.
struct ExportBoardToSketch {
    static constexpr QLatin1StringView commandId = CommandId::saveAsSketch;
    static constexpr bool isOperation = true;
    using Result = void;
    Board board;
};

// Asks where to save the folder as a Sketch file, a page per board. An operation of the explorer.
struct ExportFolderToSketch {
    static constexpr QLatin1StringView commandId = CommandId::saveAsSketch;
    static constexpr bool isOperation = true;
    using Result = void;
    QString path;
    QString name;
};

// Asks where to save every board. An operation of the explorer's button, not a run of the command.
struct SaveWorkspace {
    static constexpr QLatin1StringView commandId = CommandId::saveWorkspaceAs;
    static constexpr bool isOperation = true;
    using Result = void;
};

// Opens the board.
struct SelectBoard {
    static constexpr QLatin1StringView commandId = CommandId::selectBoard;
    using Result = void;
    QUuid boardId;
};

// Moves the board into the folder (its full path; empty: the top level).
struct MoveBoard {
    static constexpr QLatin1StringView commandId = CommandId::moveBoard;
    using Result = void;
    QUuid boardId;
    QString newPath;
};

// Deletes the folder (its full path), its sub-folders and their boards.
struct DeleteFolder {
    static constexpr QLatin1StringView commandId = CommandId::deleteFolder;
    using Result = void;
    QString path;
};

// Renames the folder (its full path).
struct RenameFolder {
    static constexpr QLatin1StringView commandId = CommandId::renameFolder;
    using Result = void;
    QString path;
    QString newName;
};

// Copies the board or folder into the folder at the target path; false when refused.
struct CopyExplorerItem {
    static constexpr QLatin1StringView commandId = CommandId::copyExplorerItem;
    using Result = bool;
    ExplorerItem source;
    QString targetPath;
};

// Places the picture, made ready off the main thread, in the canvas rectangle as a new item.
struct InsertImage {
    static constexpr QLatin1StringView commandId = CommandId::insertImage;
    using Result = void;
    PreparedPicture picture;
    QRectF rect;
};

// Sets the backdrop's colour, as a preview or for good.
struct SetBackgroundColor {
    static constexpr QLatin1StringView commandId = CommandId::setBackgroundColor;
    using Result = void;
    Color color;
    bool isPreview = false;
};

// Writes the colour at the opacity into the listed items (and the current style when asked).
struct UpdateItemsColor {
    static constexpr QLatin1StringView commandId = CommandId::updateColor;
    using Result = void;
    std::vector<QUuid> annotationIds;
    Color color;
    double opacity = 1;
    bool updateCurrentStyle = false;
    bool isPreview = false;
};

// Writes the gradient, exactly as given, into the listed items.
struct UpdateItemsGradient {
    static constexpr QLatin1StringView commandId = CommandId::updateColor;
    using Result = void;
    std::vector<Color> colors;
    std::vector<double> positions;
    UnitPoint startPoint;
    UnitPoint endPoint;
    std::vector<QUuid> annotationIds;
    bool isPreview = false;
};
