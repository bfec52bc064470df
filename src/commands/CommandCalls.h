#pragma once

#include "models/Color.h"
#include "models/ColorStyle.h"
#include "models/CommandIds.h"
#include "store/ExplorerItem.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <vector>

// The calls that run a command with its argument: CommandRunner::run(SelectBoard { id }) finds
// the command registered under the call's id, logs and records the run like any other, and hands
// the command the call. Each call names the command that takes it and what the run answers
// (void, or bool where the command can refuse).

// Applies the font family to the selected texts.
struct ApplyFontFamily {
    static constexpr QLatin1StringView commandId = CommandId::applyFontFamily;
    using Result = void;
    QString fontFamily;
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

// Places the picture in the canvas rectangle as a new item.
struct InsertImage {
    static constexpr QLatin1StringView commandId = CommandId::insertImage;
    using Result = void;
    QImage image;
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
