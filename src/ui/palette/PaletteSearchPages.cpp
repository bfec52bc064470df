/*
 * Turns search results into PaletteRow values and registers the four result lists that show them.
 * Each registered factory fills a Source with callbacks that ask the controller for its current
 * results whenever they run, so the lists hold no copy of the results. A row number is the index
 * into the controller's result list, passed back unchanged on click and hover. The controller is
 * captured by reference and therefore has to outlive the widgets built here.
 */
#include "ui/palette/PaletteSearchPages.h"

#include "commands/KeybindingsSource.h"
#include "extensions/StringExtensions.h"
#include "models/BaseCommand.h"
#include "models/ShortcutText.h"
#include "store/BoardSearchIndex.h"
#include "ui/palette/BoardNameAndPath.h"
#include "ui/palette/ColoredHighlightedText.h"
#include "ui/palette/ColoredPathText.h"
#include "ui/palette/CommandPaletteController.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/palette/PaletteResultList.h"
#include "ui/palette/PaletteRowPainter.h"
#include "ui/palette/QuickAccessKeybinding.h"

namespace {

const QColor kGray(142, 142, 147);
const QColor kRed(255, 59, 48);

// An index for which there is no quick-access key gives an empty list, so no blank chip is
// painted.
QStringList quickAccessChips(int index)
{
    const QString chip = QuickAccessKeybinding::quickAccessKeybinding(index);
    return chip.isEmpty() ? QStringList {} : QStringList { chip };
}

// No suffix gives no colour, and the painter then uses the primary one.
std::optional<QColor> suffixColor(const QString& name)
{
    if (const std::optional<Color> color = ColoredHighlightedText::suffixColor(name))
        return color->toQColor();
    return std::nullopt;
}

} // namespace

namespace PaletteSearchPages {

// The command pointer in info is followed without a check, so it must be set.
PaletteRow commandRow(const CommandInfo& info, const std::optional<Keybinding>& keybinding)
{
    PaletteRow row;
    row.glyph = info.command->visualAid();
    row.text = info.command->name();
    row.matches = info.matches;
    if (info.isRecent)
        row.hints << QStringLiteral("recently used");
    if (keybinding)
        row.chips = shortcutKeyCaps(*keybinding);
    return row;
}

PaletteRow boardRow(const BoardSearchResult& result, int index, bool isSelected)
{
    const Board& board = result.board;
    // One run of flags covers the whole board, so it is divided into the part for the name and the
    // part for the path before either is shown.
    const BoardNameAndPath split = BoardNameAndPath::split(board, result.matches);
    PaletteRow row;
    row.glyph = VisualAid::icon(QStringLiteral("doc.fill"));
    row.glyphColor = folderIconColor(board.name).toQColor();
    row.text = unsuffixed(board.name);
    row.matches = split.nameMatches; // flags past the shown name are never drawn
    // An empty path leaves row.path empty, and the painter then draws neither divider nor plate.
    if (!board.path.isEmpty()) {
        for (const ColoredPathText::ComponentInfo& folder :
            ColoredPathText::components(board.path, split.pathMatches)) {
            // Text and flags are both derived from the same full folder text, so they stay in
            // step. The colour is also read from the full text, because the shown one has lost its
            // suffix.
            row.path.push_back({ ColoredHighlightedText::shownText(folder.text),
                ColoredHighlightedText::shownMatches(folder.text, folder.matches),
                suffixColor(folder.text) });
        }
    }
    // Hints keep their list order on screen, so the action stands to the left of "recently
    // opened".
    if (isSelected)
        row.hints << QStringLiteral("↩ to open");
    if (result.isRecent)
        row.hints << QStringLiteral("recently opened");
    row.chips = quickAccessChips(index);
    return row;
}

PaletteRow createBoardRow(const CreateBoardDisplayInfo& info, bool isSelected)
{
    PaletteRow row;
    row.glyph = VisualAid::icon(QStringLiteral("plus.circle.fill"));
    row.glyphColor = info.isValid ? PaletteRowPainter::accentBlue() : kGray;
    // Without a name there is nothing to quote, so the row offers the action in general, greyed
    // when it is not valid. With a name, an invalid row turns red and says why.
    if (info.boardName.isEmpty()) {
        row.text = QStringLiteral("Create new board");
        if (!info.isValid)
            row.textColor = kGray;
    } else {
        row.prefix = QStringLiteral("Create board: ");
        row.text = info.boardName;
        if (!info.isValid) {
            row.textColor = kRed;
            row.warning = QStringLiteral("(Name already exists)");
        }
    }
    // Splitting an empty string would still give one empty folder, and the painter would draw a
    // bare plate for it. "Work/Notes" gives the two folders Work and Notes, without match flags.
    if (!info.folderPath.isEmpty()) {
        for (const QString& folder : info.folderPath.split(QLatin1Char('/')))
            row.path.push_back({ unsuffixed(folder), {}, folderIconColor(folder).toQColor() });
    }
    // The hint appears only when the action would work; the click handler in registerPages ignores
    // an invalid row as well.
    if (isSelected && info.isValid)
        row.hints << QStringLiteral("↩ to create and open");
    // The painter multiplies this into its own opacity, so the entire row fades, icon included.
    row.opacity = info.isValid ? 1.0 : 0.7;
    row.isEnabled = info.isValid;
    return row;
}

PaletteRow fontRow(const FontInfo& info, int index, bool isSelected)
{
    PaletteRow row;
    row.glyph = VisualAid::icon(QStringLiteral("textformat"));
    row.glyphColor = PaletteRowPainter::accentBlue();
    row.text = info.name;
    row.matches = info.matches;
    // The name is also the family the row's text is set in, which adds one entry to the painter's
    // font cache for each family shown.
    row.fontFamily = info.name;
    if (isSelected)
        row.hints << QStringLiteral("↩ to select");
    if (info.isRecent)
        row.hints << QStringLiteral("recently used");
    row.chips = quickAccessChips(index);
    return row;
}

PaletteRow layerRow(const LayerInfo& info, int index, bool isSelected)
{
    PaletteRow row;
    // The row keeps its own annotation, which the painter draws in the slot where a glyph would
    // go.
    row.layerIcon = info.annotation;
    row.text = info.annotation.name;
    row.matches = info.matches;
    if (isSelected)
        row.hints << QStringLiteral("↩ to select");
    row.chips = quickAccessChips(index);
    return row;
}

void registerPages(PalettePageTable& table, const KeybindingsSource* keybindings)
{
    using Source = PaletteResultList::Source;
    table.registerPage(CommandPaletteContent::commands,
        [keybindings](CommandPaletteController& c, QWidget* parent) -> QWidget* {
            Source source;
            source.rowCount = [&c] { return int(c.filteredCommands().size()); };
            // The index is not checked here, so it must be below rowCount at the time of the call.
            source.row = [&c, keybindings](int i) {
                const CommandInfo& info = c.filteredCommands()[size_t(i)];
                // The shortcut is looked up each time a row is built, so a changed binding shows
                // with the next build.
                return commandRow(info,
                    keybindings ? keybindings->getKeybinding(info.command->id()) : std::nullopt);
            };
            source.onClick = [&c](int i) { c.executeCommandAt(i); };
            source.onHover = [&c](int i) { c.setHoveredIndex(i); };
            source.hasOwnSelectionLayer = [](int) { return true; };
            return new PaletteResultList(c, std::move(source), parent);
        });
    table.registerPage(CommandPaletteContent::boardSelection,
        [](CommandPaletteController& c, QWidget* parent) -> QWidget* {
            Source source;
            // The create row always follows the boards, so its index equals their number: with 3
            // boards the rows are 0 to 3 and row 3 creates. With no boards, row 0 is the create
            // row.
            source.rowCount = [&c] { return int(c.filteredBoards().size()) + 1; };
            source.row = [&c](int i) {
                const auto& boards = c.filteredBoards();
                const bool selected = c.selectedIndex() == i;
                if (i == int(boards.size()))
                    return createBoardRow(c.getCreateBoardDisplayInfo(), selected);
                return boardRow(boards[size_t(i)], i, selected);
            };
            source.onClick = [&c](int i) {
                // The create row does nothing while its name is taken.
                if (i == int(c.filteredBoards().size()) && !c.getCreateBoardDisplayInfo().isValid)
                    return;
                c.chooseBoardRow(i);
            };
            source.onHover = [&c](int i) { c.setHoveredIndex(i); };
            source.isCentred = [&c](int i) { return i == int(c.filteredBoards().size()); };
            // Takes a copy of the same test, so the centred row and the one with the divider are
            // both the create row.
            source.hasDividerAbove = source.isCentred;
            // Only real boards have the extra layer; the create row is left out.
            source.hasOwnSelectionLayer
                = [&c](int i) { return i < int(c.filteredBoards().size()); };
            return new PaletteResultList(c, std::move(source), parent);
        });
    table.registerPage(CommandPaletteContent::fontFamily,
        [](CommandPaletteController& c, QWidget* parent) -> QWidget* {
            Source source;
            source.rowCount = [&c] { return int(c.filteredFontFamilies().size()); };
            source.row = [&c](int i) {
                return fontRow(c.filteredFontFamilies()[size_t(i)], i, c.selectedIndex() == i);
            };
            source.onClick = [&c](int i) { c.chooseFontFamily(i); };
            // Hovering goes through a call for fonts, not through setHoveredIndex as on the
            // command and board pages; the layer page has its own call too.
            source.onHover = [&c](int i) { c.hoverFontFamily(i); };
            return new PaletteResultList(c, std::move(source), parent);
        });
    table.registerPage(CommandPaletteContent::layerSearch,
        [](CommandPaletteController& c, QWidget* parent) -> QWidget* {
            Source source;
            source.rowCount = [&c] { return int(c.filteredLayers().size()); };
            source.row = [&c](int i) {
                return layerRow(c.filteredLayers()[size_t(i)], i, c.selectedIndex() == i);
            };
            // The selection is moved to the clicked row first, then the layer at that row is
            // chosen.
            source.onClick = [&c](int i) {
                c.setSelectedIndex(i);
                c.selectLayer(i);
            };
            source.onHover = [&c](int i) { c.hoverLayer(i); };
            return new PaletteResultList(c, std::move(source), parent);
        });
}

} // namespace PaletteSearchPages
