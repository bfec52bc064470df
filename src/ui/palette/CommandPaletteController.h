#pragma once

#include "commands/ToggleViewCommand.h"
#include "models/Keybinding.h"
#include "store/BoardSearchIndex.h"
#include "store/TextStyling.h"
#include "ui/palette/CommandSearch.h"
#include "ui/palette/CreateBoardDisplayInfo.h"
#include "ui/palette/FontFamilySearch.h"
#include "ui/palette/LayerSearch.h"
#include "ui/palette/PaletteKeys.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AIManager;
class AnnotationManager;
class BoardManager;
class Clock;
class CommandPaletteManager;
class CommandRegistry;
class BoardSearch;
class KeybindingsManager;

// What the palette works with.
struct CommandPaletteControllerPeers {
    CommandPaletteManager& manager;
    AnnotationManager& annotationManager;
    CommandRegistry& commandRegistry;
    // The board page searches it; without it the board page lists nothing.
    BoardManager* boardManager = nullptr;
    // The search row's shortcut hint; none without it.
    KeybindingsManager* keybindingsManager = nullptr;
    // Runs the prompt of the AI page; Return there runs nothing without it.
    AIManager* aiManager = nullptr;
    // The installed font families, read when the font page opens; the system's when absent.
    std::function<QStringList()> fontFamilies {};
    // Times the board search's limit and the create row's date; the system clock when absent.
    const Clock* clock = nullptr;
};

// Everything the command palette decides, without widgets: the search text and the page it
// chooses, the selected and hovered rows, the keys, and the result lists of the command, board,
// font and layer pages, recomputed when what they depend on changes. One lives while the palette
// is on screen: appear() when it comes, disappear() when it goes. Main thread only.
class CommandPaletteController : public QObject {
    Q_OBJECT
public:
    explicit CommandPaletteController(
        const CommandPaletteControllerPeers& peers, QObject* parent = nullptr);
    ~CommandPaletteController() override;

    CommandPaletteContent content() const;

    // ---- The search text ----

    const QString& searchText() const { return searchText_; }
    // Typed or set by the code: chooses the page, selects row 0 and updates the board page.
    void setSearchText(const QString& text);
    // The query without its mode prefix, trimmed.
    QString effectiveSearchText() const;
    // Rewrites the text's prefix for the page shown (trimmed again on the next turn).
    void initSearchText();
    void handleSearchTextChange(const QString& text);
    QString getSearchPlaceholder() const;
    QString searchIconName() const;
    std::optional<Keybinding> getContextualKeybinding() const;
    QString getContextualKeybindingText() const;

    bool isSearchFieldFocused() const { return isSearchFieldFocused_; }
    void setSearchFieldFocused(bool focused);

    // ---- Rows ----

    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    int hoveredIndex() const { return hoveredIndex_; }
    void setHoveredIndex(int index);
    // Moves the selection by the step on the search pages, wrapping at both ends.
    void moveSelection(int delta);
    // Chooses the selected row of the page shown.
    void executeSelectedItem();

    // ---- The pages' results ----

    const std::vector<CommandInfo>& filteredCommands() const;
    // Empty without a board store.
    const std::vector<BoardSearchResult>& filteredBoards() const;
    const std::vector<FontInfo>& filteredFontFamilies() const;
    const std::vector<LayerInfo>& filteredLayers() const;

    // ---- What a row does ----

    // Runs the command of the command page's row; the palette stays on its page.
    void executeCommandAt(int index);
    // A click on a board row or the create row.
    void chooseBoardRow(int index);
    void selectAndOpenBoard(int index);
    void executeSelectedBoard();
    CreateBoardDisplayInfo getCreateBoardDisplayInfo() const;
    void createNewBoard();
    void updateFilteredBoards();
    void setupBoardManagerObservation();
    // A click on a font row: that family on the selected texts as one change; the palette closes.
    void chooseFontFamily(int index);
    // The pointer entered a font row: its family is previewed.
    void hoverFontFamily(int index);
    void applyFontFamily(QString family, bool isPreview);
    void cancelFontFamilyPreview();
    // The pointer entered a layer row: its item is highlighted on the canvas.
    void hoverLayer(int index);
    void selectLayer(int index);

    // ---- Keys ----

    // The palette's answer to a key press while a page is shown: true when it keeps the key.
    // pageFieldHasUncommittedChange: the focused field of the page shows a change not committed
    // yet (the view knows its fields).
    bool handleKeyDown(const Keybinding& key, bool pageFieldHasUncommittedChange = false);

    // ---- Being on screen ----

    // The palette came on screen: the board page is brought up to date, the field takes the
    // focus and the text gets the page's prefix.
    void appear();
    // The palette left the screen: a font preview is undone, an open colour edit committed.
    void disappear();
    // The pointer entered (true) or left (false) the palette.
    void setHovered(bool hovered);
    const QSizeF& dragOffset() const { return dragOffset_; }
    // A drag of the panel ended after moving it by the translation.
    void endDrag(QSizeF translation);

signals:
    void searchTextChanged();
    void selectedIndexChanged();
    void hoveredIndexChanged();
    void searchFieldFocusChanged();
    // A result list or the hint may show something else.
    void resultsChanged();

private:
    void handlePageChange();
    void invalidateResults();
    void loadFontFamilies();
    void highlightLayerAt(int index);
    void scheduleBoardUpdate();
    PaletteKeyState keyState(bool pageFieldHasUncommittedChange) const;
    void runKeyEffect(const PaletteKeyDecision& decision);
    // Runs the search text as the AI page's prompt, unless it is empty or a run is going on.
    void runAIPrompt();
    int rowCount() const;
    void previewSelectedFontFamily();
    void commitFontFamilyAt(int index);
    void finalizeColorEdit();

    CommandPaletteControllerPeers peers_;
    CommandSearch commandSearch_;
    // What the font page changes; before the font search, which keeps it.
    TextStyling textStyling_;
    FontFamilySearch fontFamilySearch_;
    LayerSearch layerSearch_;
    std::unique_ptr<BoardSearch> boardSearch_;
    // The lists of the last query; recomputed on the first read after a change.
    mutable std::optional<std::vector<CommandInfo>> commands_;
    mutable std::optional<std::vector<FontInfo>> fontFamilies_;
    mutable std::optional<std::vector<LayerInfo>> layers_;
    QString searchText_;
    int selectedIndex_ = 0;
    int hoveredIndex_ = 0;
    bool isSearchFieldFocused_ = false;
    // The page shown before the last change of page: hidden while the palette is closed.
    CommandPaletteContent previousContent_ = CommandPaletteContent::hidden;
    QSizeF dragOffset_;
};
