/*
 * Builds one fixed table that gives commands their default shortcut, their applicability rule and
 * their rank among the shortcuts that win over text fields, and answers lookups from it.
 * buildTable() writes the rows through Table and Said, and Declared pairs them with a hash from id
 * to row number. The first call to declared(), through whichever public function comes first,
 * builds both; afterwards they are only read. all() and find() hand out a reference and pointers
 * into that shared table, and the other two public functions work on top of them.
 */
#include "models/CommandDeclarations.h"

#include "models/CommandIds.h"
#include "models/PalettePages.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

using R = ApplicabilityRule;

constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 opt = ModifierFlags::option;
constexpr quint64 ctrl = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;
constexpr quint64 fn = ModifierFlags::function;

// Virtual key codes of the keys whose shortcuts are given by code.
constexpr quint16 returnKey = 36;
constexpr quint16 tabKey = 48;
constexpr quint16 deleteKey = 51;
constexpr quint16 escapeKey = 53;
constexpr quint16 leftArrow = 123;
constexpr quint16 rightArrow = 124;
constexpr quint16 downArrow = 125;
constexpr quint16 upArrow = 126;

// One declaration being written: t.key(id, "Z", cmd).applies(R::undo).
class Said {
public:
    explicit Said(CommandDeclaration& declaration)
        : declaration_(declaration)
    {
    }
    Said& applies(ApplicabilityRule rule)
    {
        declaration_.applies = rule;
        return *this;
    }
    // Ranks above 0 put the shortcut in highPriorityIds(), where 30 comes before 150. A row on
    // which this is not called keeps 0 and stays out.
    Said& priority(int rank)
    {
        declaration_.keyPriority = rank;
        return *this;
    }

private:
    // A reference to the row, not a copy, so the setters write straight into Table's vector.
    // Adding another row may reallocate that vector and leave the reference dangling, so a Said
    // has to be used up in the statement that made it, as the chained calls in buildTable() do.
    CommandDeclaration& declaration_;
};

// Collects rows in the order they are written. command(), key() and code() append a row with the
// rule always and priority 0, then return a Said on it to change them. Nothing here checks for
// duplicate ids, so the caller must not add one twice.
class Table {
public:
    // A command with no default shortcut.
    Said command(const QString& commandId)
    {
        rows_.push_back({ commandId, Keybinding() });
        return Said(rows_.back());
    }
    // A shortcut given by key name: "R", "=", "\\".
    Said key(const QString& commandId, const QString& keyName, quint64 modifiers = 0)
    {
        rows_.push_back({ commandId, Keybinding(keyName, ModifierFlags(modifiers)) });
        return Said(rows_.back());
    }
    // A shortcut given by key code, for keys named by a symbol.
    Said code(const QString& commandId, quint16 keyCode, quint64 modifiers = 0)
    {
        rows_.push_back({ commandId, Keybinding::fromKeyCode(keyCode, ModifierFlags(modifiers)) });
        return Said(rows_.back());
    }
    // The ten commands "<prefix>0" … "<prefix>9" on the digit keys.
    void levels(QLatin1StringView prefix, quint64 modifiers, ApplicabilityRule rule)
    {
        // Level 3 of the size family becomes "set_size_level_3" on the key "3" with the family's
        // modifiers. One call uses up all ten digits for its modifiers, so two families must not
        // have the same ones.
        for (int level = 0; level <= 9; ++level)
            key(CommandId::numbered(prefix, level), QString::number(level), modifiers)
                .applies(rule);
    }

    // Moves the rows out instead of copying them, so it has to be the last call on a Table.
    std::vector<CommandDeclaration> take() { return std::move(rows_); }

private:
    std::vector<CommandDeclaration> rows_;
};

// Writes the table row by row. The order of rows matters twice: all() returns them in it, and
// highPriorityIds() breaks ties between equal ranks by it. A row without applies() keeps the rule
// always.
std::vector<CommandDeclaration> buildTable()
{
    Table t;

    // Level families.
    t.levels(CommandId::setSizeLevelPrefix, 0, R::always);
    // The five families share the digit keys and are kept apart by modifiers alone. The step
    // commands below use the same modifiers with "-" and "=".
    t.levels(CommandId::setTransparencyLevelPrefix, fn, R::selection);
    t.levels(CommandId::setCornerRadiusLevelPrefix, cmd | opt, R::cornerRadius);
    t.levels(CommandId::setScaleLevelPrefix, opt, R::selection);
    t.levels(CommandId::setRotationLevelPrefix, cmd | ctrl, R::selection);
    // With hundreds = 3 this gives "set_zoom_level_300" on Command+3. Starting at 1 leaves
    // Command+0 to toggleZoom.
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
    t.key(CommandId::toggleColorPickMode, "C", ctrl | shift).priority(30);

    // Steps: up is Shift with the "=" key (the plus sign), down the "-" key.
    t.key(CommandId::increaseSize, "=", shift);
    t.key(CommandId::decreaseSize, "-");
    // A step carries the modifiers of its level family, plus Shift when it goes up: transparency
    // levels are on Function, so down is Function with "-" and up is Function+Shift with "=".
    t.key(CommandId::increaseTransparency, "=", shift | fn).applies(R::selection);
    t.key(CommandId::decreaseTransparency, "-", fn).applies(R::selection);
    t.key(CommandId::increaseCornerRadius, "=", cmd | opt | shift).applies(R::cornerRadius);
    t.key(CommandId::decreaseCornerRadius, "-", cmd | opt).applies(R::cornerRadius);
    t.key(CommandId::scaleUpSelectedAnnotations, "=", opt | shift).applies(R::selection);
    t.key(CommandId::scaleDownSelectedAnnotations, "-", opt).applies(R::selection);
    t.key(CommandId::increaseRotation, "=", cmd | ctrl | shift).applies(R::selection);
    t.key(CommandId::decreaseRotation, "-", cmd | ctrl).applies(R::selection);

    // Values set through the inspector's fields.
    t.command(CommandId::setCornerRadius).applies(R::cornerRadius);
    t.command(CommandId::updateIndividualCornerRadius).applies(R::cornerRadius);
    t.command(CommandId::setAbsoluteWidth).applies(R::selection);
    t.command(CommandId::setAbsoluteHeight).applies(R::selection);
    t.command(CommandId::setRelativeScale).applies(R::selection);
    t.command(CommandId::setWidth).applies(R::selection);
    t.command(CommandId::setHeight).applies(R::selection);
    t.command(CommandId::updateImageOpacity).applies(R::image);

    // Arrangement, selection and editing.
    t.key(CommandId::bringToFront, "]").applies(R::selectionAndAnother);
    t.key(CommandId::sendToBack, "[").applies(R::selectionAndAnother);
    t.key(CommandId::bringForward, "]", cmd).applies(R::selectionAndAnother);
    t.key(CommandId::sendBackward, "[", cmd).applies(R::selectionAndAnother);
    t.code(CommandId::selectNextAnnotation, tabKey, shift).applies(R::twoItems);
    t.code(CommandId::selectPreviousAnnotation, tabKey).applies(R::twoItems);
    t.key(CommandId::selectAllAnnotations, "A", cmd).applies(R::anyItem);
    t.key(CommandId::copySelectedAnnotations, "C", cmd).applies(R::selection);
    t.key(CommandId::cutSelectedAnnotations, "X", cmd).applies(R::selection);
    t.key(CommandId::paste, "V", cmd).applies(R::paste);
    t.key(CommandId::duplicateSelection, "D", cmd).applies(R::selection);
    t.code(CommandId::deleteSelectedAnnotations, deleteKey).applies(R::selection);
    t.key(CommandId::renameLayer, "R", cmd);
    t.key(CommandId::clearAnnotations, "C");
    t.key(CommandId::undo, "Z", cmd).applies(R::undo);
    t.key(CommandId::redo, "Z", cmd | shift).applies(R::redo);
    // Rank 150 is the highest written out in this function, so Escape is tried after the other
    // ranked rows here.
    t.code(CommandId::escape, escapeKey).priority(150);
    t.code(CommandId::exitTextInputMode, returnKey).applies(R::editingText);

    // Moving the selection.
    t.code(CommandId::moveSelectedAnnotationsLeft, leftArrow).applies(R::selection);
    t.code(CommandId::moveSelectedAnnotationsRight, rightArrow).applies(R::selection);
    t.code(CommandId::moveSelectedAnnotationsUp, upArrow).applies(R::selection);
    t.code(CommandId::moveSelectedAnnotationsDown, downArrow).applies(R::selection);
    t.code(CommandId::moveSelectedAnnotationsLeftFast, leftArrow, shift).applies(R::selection);
    t.code(CommandId::moveSelectedAnnotationsRightFast, rightArrow, shift).applies(R::selection);
    t.code(CommandId::moveSelectedAnnotationsUpFast, upArrow, shift).applies(R::selection);
    t.code(CommandId::moveSelectedAnnotationsDownFast, downArrow, shift).applies(R::selection);

    // Alignment, distribution, flip and fit.
    t.key(CommandId::centerVertically, "V", opt).applies(R::selection);
    t.key(CommandId::centerHorizontally, "H", opt).applies(R::selection);
    t.key(CommandId::alignVertically, "V", opt | shift).applies(R::twoSelected);
    t.key(CommandId::alignHorizontally, "H", opt | shift).applies(R::twoSelected);
    t.key(CommandId::alignLeft, "L", opt | shift).applies(R::twoSelected);
    t.key(CommandId::alignRight, "R", opt | shift).applies(R::twoSelected);
    t.key(CommandId::alignTop, "T", opt | shift).applies(R::twoSelected);
    t.key(CommandId::alignBottom, "B", opt | shift).applies(R::twoSelected);
    // Two items have a single gap between them, so there is nothing to even out below three.
    // Unlike twoSelected, this rule counts only ids that are items of the board.
    t.key(CommandId::distributeHorizontally, "H", opt | ctrl).applies(R::threeSelectedOnBoard);
    t.key(CommandId::distributeVertically, "V", opt | ctrl).applies(R::threeSelectedOnBoard);
    t.key(CommandId::flipVertically, "V", shift).applies(R::selection);
    t.key(CommandId::flipHorizontally, "H", shift).applies(R::selection);
    t.key(CommandId::fitToScreen, "F", opt);

    // Text.
    t.command(CommandId::applyFontFamily).applies(R::textOrTextTool);
    t.key(CommandId::toggleBold, "B", cmd).applies(R::text);
    t.key(CommandId::toggleItalic, "I", cmd).applies(R::text);
    t.key(CommandId::toggleUnderline, "U", cmd).applies(R::text);
    t.key(CommandId::alignTextLeft, "L", cmd | opt).applies(R::text);
    t.key(CommandId::alignTextCenter, "T", cmd | opt).applies(R::text);
    t.key(CommandId::alignTextRight, "R", cmd | opt).applies(R::text);
    t.command(CommandId::increaseLineHeight).applies(R::text);
    t.command(CommandId::decreaseLineHeight).applies(R::text);
    t.command(CommandId::resetLineHeight).applies(R::text);
    t.command(CommandId::setLineHeight).applies(R::text);
    t.command(CommandId::autoSizeText).applies(R::text);
    t.command(CommandId::autoHeightText).applies(R::text);
    t.command(CommandId::fixedSizeText).applies(R::text);
    t.command(CommandId::increaseTextSize).applies(R::textOrTextTool);
    t.command(CommandId::decreaseTextSize).applies(R::textOrTextTool);
    t.command(CommandId::setTextSize).applies(R::textOrTextTool);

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
    t.key(CommandId::toggleUi, "\\", cmd).priority(140);
    t.key(CommandId::toggleSections, "/", cmd);
    // Text fields on macOS use Command+Shift with an arrow to extend the text selection; the ranks
    // let these toggles win over that. They are tried right (70), left (80), bottom (90).
    t.code(CommandId::toggleLeftToolbar, leftArrow, cmd | shift).priority(80);
    t.code(CommandId::toggleRightToolbar, rightArrow, cmd | shift).priority(70);
    t.code(CommandId::toggleBottomToolbar, downArrow, cmd | shift).priority(90);
    t.key(CommandId::toggleBackground, "D", cmd | shift);
    t.key(CommandId::toggleBlackboard, "B", cmd | shift);
    t.key(CommandId::toggleWhiteboard, "W", cmd | shift);
    t.key(CommandId::focusBoardExplorer, "E", cmd | shift).priority(60);
    t.key(CommandId::focusLayersExplorer, "R", cmd | shift);
    // Tried before focusBoardExplorer (60) although its row comes later, as the rank decides
    // first.
    t.key(CommandId::focusActiveBoard, "K", cmd | shift).priority(50);
    t.key(CommandId::toggleFolders, "C", cmd | shift).priority(100);
    t.key(CommandId::launchOnboarding, "O", cmd | shift);

    // Boards, folders and documents.
    t.key(CommandId::createBoard, "N", cmd);
    t.key(CommandId::duplicateBoard, "N", cmd | ctrl).applies(R::openBoard);
    t.key(CommandId::createFolder, "N", cmd | shift);
    t.code(CommandId::renameBoard, returnKey, opt).applies(R::anyBoard);
    t.code(CommandId::deleteActiveBoard, deleteKey, cmd | shift).applies(R::twoBoards);
    t.code(CommandId::switchToNextBoard, rightArrow, opt).applies(R::twoBoards);
    t.code(CommandId::switchToPreviousBoard, leftArrow, opt).applies(R::twoBoards);
    // Needs two boards that were opened, not just two that exist, which is why the rule differs
    // from that of the two rows above.
    t.code(CommandId::switchToPreviouslyActiveBoard, leftArrow, opt | ctrl)
        .applies(R::twoRecentBoards);
    t.key(CommandId::openBoardOrFolder, "O", cmd);
    t.key(CommandId::saveAs, "S", cmd | shift);
    t.key(CommandId::saveWorkspaceAs, "S", cmd | ctrl);

    // Images.
    t.key(CommandId::importImage, "K", cmd);
    t.key(CommandId::exportToPng, "E", cmd).applies(R::selection);

    // The toggles of the palette's pages, from their rows.
    for (const PalettePage& page : PalettePages::rows()) {
        // A page with a null keyName has no shortcut and gets no row from this loop.
        if (page.keyName) {
            // Page ranks share one scale with the numbers written out above, so a new one has to
            // be chosen against them. A keyPriority of 0 keeps the shortcut but leaves it out of
            // highPriorityIds().
            t.key(QString(page.toggleId), QString::fromLatin1(page.keyName), page.keyModifiers)
                .priority(page.keyPriority);
        }
    }

    // The built-in highlighter combos: in the table even after the user deletes them, so that
    // the conflict check and the combos' clean-up know their keys.
    t.key(CommandId::comboRedHighlighter, "R", ctrl | shift);
    t.key(CommandId::comboYellowHighlighter, "Y", ctrl | shift);
    t.key(CommandId::comboGreenHighlighter, "G", ctrl | shift);
    t.key(CommandId::comboBlueHighlighter, "B", ctrl | shift);

    return t.take();
}

// The rows with their index. Members are initialized in the order they are declared, so rows has
// to stay above indexOfId, whose initializer reads it.
struct Declared {
    std::vector<CommandDeclaration> rows = buildTable();
    // Maps an id to its position in rows, so that find() needs no scan. insert() replaces an
    // existing key: if two rows had the same id, only the later one could be found, while all()
    // would still hold both.
    QHash<QString, qsizetype> indexOfId = [this] {
        QHash<QString, qsizetype> index;
        for (qsizetype i = 0; i < qsizetype(rows.size()); ++i)
            index.insert(rows[std::size_t(i)].id, i);
        return index;
    }();
};

const Declared& declared()
{
    // The language has the first caller build a function-local static while concurrent callers
    // wait for it. The table is const, so reading it afterwards needs no lock.
    static const Declared table;
    return table;
}

} // namespace

namespace CommandDeclarations {

const std::vector<CommandDeclaration>& all()
{
    return declared().rows;
}

// The pointer leads into the static table: the caller does not own it and must check it for null,
// which is the answer for an id without a row.
const CommandDeclaration* find(const QString& commandId)
{
    const Declared& table = declared();
    const auto found = table.indexOfId.constFind(commandId);
    return found == table.indexOfId.cend() ? nullptr : &table.rows[std::size_t(*found)];
}

// An id without a row and a row without a rule both give always; a caller that has to tell them
// apart needs find().
ApplicabilityRule applicability(const QString& commandId)
{
    const CommandDeclaration* declaration = find(commandId);
    return declaration ? declaration->applies : ApplicabilityRule::always;
}

QStringList highPriorityIds()
{
    std::vector<const CommandDeclaration*> ranked;
    for (const CommandDeclaration& declaration : all()) {
        // The test is for more than 0, so a negative rank would be left out as well.
        if (declaration.keyPriority > 0)
            ranked.push_back(&declaration);
    }
    // Ascending by rank, and stable, so equal ranks keep their table order. Of the rows written
    // out in buildTable(), toggleColorPickMode (30) comes first, then focusActiveBoard (50); page
    // toggles fall in between or around them by their own ranks.
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const auto* a, const auto* b) { return a->keyPriority < b->keyPriority; });
    QStringList ids;
    for (const CommandDeclaration* declaration : ranked)
        ids << declaration->id;
    return ids;
}

} // namespace CommandDeclarations
