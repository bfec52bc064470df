#include "models/DefaultKeybindings.h"
#include "models/CommandIds.h"

#include "models/PalettePages.h"

#include <utility>

namespace {

constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 opt = ModifierFlags::option;
constexpr quint64 ctrl = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;
constexpr quint64 fn = ModifierFlags::function;

// Virtual key codes of the keys whose rows are given by code.
constexpr quint16 returnKey = 36;
constexpr quint16 tabKey = 48;
constexpr quint16 deleteKey = 51;
constexpr quint16 escapeKey = 53;
constexpr quint16 leftArrow = 123;
constexpr quint16 rightArrow = 124;
constexpr quint16 downArrow = 125;
constexpr quint16 upArrow = 126;

class Table {
public:
    // A row given by key name: "R", "=", "\\".
    void key(const QString& commandId, const QString& keyName, quint64 modifiers = 0)
    {
        rows_.insert(commandId, Keybinding(keyName, ModifierFlags(modifiers)));
    }
    // A row given by key code, for keys named by a symbol.
    void code(const QString& commandId, quint16 keyCode, quint64 modifiers = 0)
    {
        rows_.insert(commandId, Keybinding::fromKeyCode(keyCode, ModifierFlags(modifiers)));
    }
    // The ten rows "<prefix>0" … "<prefix>9" on the digit keys.
    void levels(const QString& prefix, quint64 modifiers)
    {
        for (int level = 0; level <= 9; ++level) {
            const QString digit = QString::number(level);
            key(prefix + digit, digit, modifiers);
        }
    }

    QHash<QString, Keybinding> take() { return std::move(rows_); }

private:
    QHash<QString, Keybinding> rows_;
};

QHash<QString, Keybinding> buildTable()
{
    Table t;

    // Level families.
    t.levels(CommandId::setSizeLevelPrefix, 0);
    t.levels(CommandId::setTransparencyLevelPrefix, fn);
    t.levels(CommandId::setCornerRadiusLevelPrefix, cmd | opt);
    t.levels(CommandId::setScaleLevelPrefix, opt);
    t.levels(CommandId::setRotationLevelPrefix, cmd | ctrl);
    for (int hundreds = 1; hundreds <= 9; ++hundreds)
        t.key(CommandId::numbered(CommandId::setZoomLevelPrefix, hundreds * 100),
            QString::number(hundreds), cmd);

    // Window, passthrough and desktop.
    t.key(CommandId::toggleWindowVisibility, "F", ctrl);
    t.key(CommandId::togglePassThrough, "A", ctrl);
    t.key(CommandId::toggleDesktopIcons, "I", ctrl);
    t.key(CommandId::togglePresentationMode, "P", opt);

    // Tools.
    t.key(CommandId::changeToolPen, "P");
    t.key(CommandId::changeToolRectangle, "R");
    t.key(CommandId::changeToolRectangleFilled, "R", shift);
    t.key(CommandId::changeToolCircle, "O");
    t.key(CommandId::changeToolCircleFilled, "O", shift);
    t.key(CommandId::changeToolLine, "L");
    t.key(CommandId::changeToolArrow, "L", shift);
    t.key(CommandId::changeToolText, "T");
    t.key(CommandId::changeToolSnip, "S");
    t.key(CommandId::changeToolMove, "V");
    t.key(CommandId::changeToolEraser, "E");
    t.key(CommandId::changeToolHand, "H");

    // Colours.
    t.key(CommandId::changeColorRed, "R", ctrl);
    t.key(CommandId::changeColorGreen, "G", ctrl);
    t.key(CommandId::changeColorBlue, "B", ctrl);
    t.key(CommandId::changeColorYellow, "Y", ctrl);
    t.key(CommandId::changeColorOrange, "O", ctrl);
    t.key(CommandId::changeColorPurple, "P", ctrl);
    t.key(CommandId::changeColorWhite, "W", ctrl);
    t.key(CommandId::changeColorBlack, "K", ctrl);
    t.key(CommandId::changeColorGradientDark, "D", ctrl);
    t.key(CommandId::changeColorGradientLight, "L", ctrl);
    t.key(CommandId::toggleColorPickMode, "C", ctrl | shift);

    // Steps: up is Shift with the "=" key (the plus sign), down the "-" key.
    t.key(CommandId::increaseSize, "=", shift);
    t.key(CommandId::decreaseSize, "-");
    t.key(CommandId::increaseTransparency, "=", shift | fn);
    t.key(CommandId::decreaseTransparency, "-", fn);
    t.key(CommandId::increaseCornerRadius, "=", cmd | opt | shift);
    t.key(CommandId::decreaseCornerRadius, "-", cmd | opt);
    t.key(CommandId::scaleUpSelectedAnnotations, "=", opt | shift);
    t.key(CommandId::scaleDownSelectedAnnotations, "-", opt);
    t.key(CommandId::increaseRotation, "=", cmd | ctrl | shift);
    t.key(CommandId::decreaseRotation, "-", cmd | ctrl);

    // Arrangement, selection and editing.
    t.key(CommandId::bringToFront, "]");
    t.key(CommandId::sendToBack, "[");
    t.key(CommandId::bringForward, "]", cmd);
    t.key(CommandId::sendBackward, "[", cmd);
    t.code(CommandId::selectNextAnnotation, tabKey, shift);
    t.code(CommandId::selectPreviousAnnotation, tabKey);
    t.key(CommandId::selectAllAnnotations, "A", cmd);
    t.key(CommandId::copySelectedAnnotations, "C", cmd);
    t.key(CommandId::cutSelectedAnnotations, "X", cmd);
    t.key(CommandId::paste, "V", cmd);
    t.key(CommandId::duplicateSelection, "D", cmd);
    t.code(CommandId::deleteSelectedAnnotations, deleteKey);
    t.key(CommandId::renameLayer, "R", cmd);
    t.key(CommandId::clearAnnotations, "C");
    t.key(CommandId::undo, "Z", cmd);
    t.key(CommandId::redo, "Z", cmd | shift);
    t.code(CommandId::escape, escapeKey);
    t.code(CommandId::exitTextInputMode, returnKey);

    // Moving the selection.
    t.code(CommandId::moveSelectedAnnotationsLeft, leftArrow);
    t.code(CommandId::moveSelectedAnnotationsRight, rightArrow);
    t.code(CommandId::moveSelectedAnnotationsUp, upArrow);
    t.code(CommandId::moveSelectedAnnotationsDown, downArrow);
    t.code(CommandId::moveSelectedAnnotationsLeftFast, leftArrow, shift);
    t.code(CommandId::moveSelectedAnnotationsRightFast, rightArrow, shift);
    t.code(CommandId::moveSelectedAnnotationsUpFast, upArrow, shift);
    t.code(CommandId::moveSelectedAnnotationsDownFast, downArrow, shift);

    // Alignment, distribution, flip and fit.
    t.key(CommandId::centerVertically, "V", opt);
    t.key(CommandId::centerHorizontally, "H", opt);
    t.key(CommandId::alignVertically, "V", opt | shift);
    t.key(CommandId::alignHorizontally, "H", opt | shift);
    t.key(CommandId::alignLeft, "L", opt | shift);
    t.key(CommandId::alignRight, "R", opt | shift);
    t.key(CommandId::alignTop, "T", opt | shift);
    t.key(CommandId::alignBottom, "B", opt | shift);
    t.key(CommandId::distributeHorizontally, "H", opt | ctrl);
    t.key(CommandId::distributeVertically, "V", opt | ctrl);
    t.key(CommandId::flipVertically, "V", shift);
    t.key(CommandId::flipHorizontally, "H", shift);
    t.key(CommandId::fitToScreen, "F", opt);

    // Text.
    t.key(CommandId::toggleBold, "B", cmd);
    t.key(CommandId::toggleItalic, "I", cmd);
    t.key(CommandId::toggleUnderline, "U", cmd);
    t.key(CommandId::alignTextLeft, "L", cmd | opt);
    t.key(CommandId::alignTextCenter, "T", cmd | opt);
    t.key(CommandId::alignTextRight, "R", cmd | opt);

    // Zoom.
    t.key(CommandId::toggleZoom, "0", cmd);
    t.key(CommandId::toggleZoomEffect, "0", cmd | shift);
    t.key(CommandId::increaseZoom, "=", cmd | shift);
    t.key(CommandId::decreaseZoom, "-", cmd);
    t.key(CommandId::zoomToSelection, "F", cmd | ctrl);
    t.key(CommandId::centerOnSelection, "C", cmd | ctrl);
    t.key(CommandId::zoomFitAllContent, "A", cmd | ctrl);
    t.key(CommandId::disableZoomOut, "D", cmd | ctrl);
    t.key(CommandId::resetZoom, "R", cmd | ctrl);

    // Views and panels.
    t.key(CommandId::toggleUi, "\\", cmd);
    t.key(CommandId::toggleSections, "/", cmd);
    t.code(CommandId::toggleLeftToolbar, leftArrow, cmd | shift);
    t.code(CommandId::toggleRightToolbar, rightArrow, cmd | shift);
    t.code(CommandId::toggleBottomToolbar, downArrow, cmd | shift);
    t.key(CommandId::toggleBackground, "D", cmd | shift);
    t.key(CommandId::toggleBlackboard, "B", cmd | shift);
    t.key(CommandId::toggleWhiteboard, "W", cmd | shift);
    t.key(CommandId::focusBoardExplorer, "E", cmd | shift);
    t.key(CommandId::focusLayersExplorer, "R", cmd | shift);
    t.key(CommandId::focusActiveBoard, "K", cmd | shift);
    t.key(CommandId::toggleFolders, "C", cmd | shift);
    t.key(CommandId::launchOnboarding, "O", cmd | shift);

    // Boards, folders and documents.
    t.key(CommandId::createBoard, "N", cmd);
    t.key(CommandId::duplicateBoard, "N", cmd | ctrl);
    t.key(CommandId::createFolder, "N", cmd | shift);
    t.code(CommandId::renameBoard, returnKey, opt);
    t.code(CommandId::deleteActiveBoard, deleteKey, cmd | shift);
    t.code(CommandId::switchToNextBoard, rightArrow, opt);
    t.code(CommandId::switchToPreviousBoard, leftArrow, opt);
    t.code(CommandId::switchToPreviouslyActiveBoard, leftArrow, opt | ctrl);
    t.key(CommandId::openBoardOrFolder, "O", cmd);
    t.key(CommandId::saveAs, "S", cmd | shift);
    t.key(CommandId::saveWorkspaceAs, "S", cmd | ctrl);

    // Images.
    t.key(CommandId::importImage, "K", cmd);
    t.key(CommandId::exportToPng, "E", cmd);

    // The toggles of the palette's pages, from their rows.
    for (const PalettePage& page : PalettePages::rows()) {
        if (page.keyName) {
            t.key(QString(page.toggleId), QString::fromLatin1(page.keyName), page.keyModifiers);
        }
    }

    // The built-in highlighter combos.
    t.key(CommandId::comboRedHighlighter, "R", ctrl | shift);
    t.key(CommandId::comboYellowHighlighter, "Y", ctrl | shift);
    t.key(CommandId::comboGreenHighlighter, "G", ctrl | shift);
    t.key(CommandId::comboBlueHighlighter, "B", ctrl | shift);

    return t.take();
}

} // namespace

namespace DefaultKeybindings {

const QHash<QString, Keybinding>& keybindings()
{
    static const QHash<QString, Keybinding> table = buildTable();
    return table;
}

Keybinding builtInKeybinding(const QString& commandId)
{
    return keybindings().value(commandId);
}

} // namespace DefaultKeybindings
