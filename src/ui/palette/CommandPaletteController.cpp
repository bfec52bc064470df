/*
 * Turns typing, keys, pointer moves and page changes into a page, a selection, result lists and
 * edits of the board. A new search text picks the page through the manager, selects row 0 and
 * drops the cached lists; a page change comes back through handlePageChange, which rewrites the
 * text for that page. The early return on an unchanged text keeps these two from calling each
 * other without end. Command, font and layer lists are computed from the effective search text on
 * the first read after a reset, while BoardSearch holds the board list and has to be told to
 * update.
 */
#include "ui/palette/CommandPaletteController.h"

#include "commands/CommandRunner.h"
#include "platform/Clock.h"
#include "services/AIManager.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/GradientStopEditing.h"
#include "store/InteractionState.h"
#include "ui/palette/BoardSearch.h"
#include "ui/palette/PaletteSearchModes.h"

#include <QLoggingCategory>
#include <QTimer>

#include <chrono>
#include <utility>

Q_LOGGING_CATEGORY(lcCommandPaletteView, "app.lumivo.CommandPaletteView")

namespace {

// The board page follows the text twice: at once, and again a moment later when typing pauses.
constexpr std::chrono::milliseconds boardUpdateDelay { 50 };

} // namespace

CommandPaletteController::CommandPaletteController(
    const CommandPaletteControllerPeers& peers, QObject* parent)
    : QObject(parent)
    , peers_(peers)
    , commandSearch_(peers.commandRegistry, peers.annotationManager)
    , textStyling_(peers.annotationManager)
    , fontFamilySearch_(peers.annotationManager, textStyling_, peers.commandRegistry,
          peers.fontFamilies ? peers.fontFamilies : installedFontFamilies)
    , layerSearch_(
          peers.annotationManager, peers.annotationManager, peers.commandRegistry, &peers.manager)
    , dragOffset_(peers.manager.dragOffset())
{
    // Without a board manager boardSearch_ stays null, which is why the board methods below test
    // it before use.
    if (peers_.boardManager) {
        boardSearch_ = std::make_unique<BoardSearch>(*peers_.boardManager, peers_.commandRegistry,
            peers_.annotationManager, peers_.manager,
            peers_.clock ? *peers_.clock : Clock::system());
        connect(boardSearch_.get(), &BoardSearch::filteredBoardsChanged, this,
            &CommandPaletteController::resultsChanged);
    }
    AnnotationManager* store = &peers_.annotationManager;
    connect(&store->changes(), &BoardChanges::annotationsChanged, this, [this] {
        // The list is dropped before the signal goes out, so a listener that reads it at once gets
        // a recomputed one. The two handlers below keep the same order.
        layers_.reset();
        emit resultsChanged();
    });
    connect(store, &AnnotationManager::recentCommandsChanged, this, [this] {
        commands_.reset();
        emit resultsChanged();
    });
    connect(&store->changes(), &BoardChanges::recentFontFamiliesChanged, this, [this] {
        fontFamilies_.reset();
        emit resultsChanged();
    });
    // Takes the page already shown as the starting point. If the palette is created on the colour
    // page, the first turn to another page then counts as leaving it and ends the colour edit; the
    // default, hidden, would not show that.
    previousContent_ = content();
    connect(&peers_.manager, &CommandPaletteManager::contentChanged, this,
        &CommandPaletteController::handlePageChange);
    if (peers_.keybindingsManager) {
        connect(peers_.keybindingsManager, &KeybindingsManager::keybindingsChanged, this,
            &CommandPaletteController::resultsChanged);
    }
}

// Defined here because the header only declares BoardSearch, and destroying the unique_ptr needs
// the complete type.
CommandPaletteController::~CommandPaletteController() = default;

CommandPaletteContent CommandPaletteController::content() const
{
    return peers_.manager.content();
}

// ---- The search text ----

void CommandPaletteController::setSearchText(const QString& text)
{
    if (text == searchText_)
        return;
    // Stored before the page is chosen: showing a page can lead through handlePageChange to
    // initSearchText, which reads searchText_.
    searchText_ = text;
    emit searchTextChanged();
    handleSearchTextChange(text);
    // A new text can put another family in row 0 while the index stays 0. setSelectedIndex(0)
    // returns early then and previews nothing, so the preview is brought up to date here.
    if (content() == CommandPaletteContent::fontFamily)
        previewSelectedFontFamily();
}

QString CommandPaletteController::effectiveSearchText() const
{
    return PaletteSearchModes::effectiveSearchText(searchText_);
}

void CommandPaletteController::initSearchText()
{
    const std::optional<QString> shown
        = PaletteSearchModes::searchTextForPage(content(), searchText_);
    if (!shown)
        return;
    // Worked out before setSearchText, which can change the page that content() reports. The board
    // page is left out, so no trim is queued for its text.
    const bool trailingSpace
        = shown->endsWith(u' ') && content() != CommandPaletteContent::boardSelection;
    setSearchText(*shown);
    // The space lets the field show the prefix apart for one turn; then the text is trimmed.
    if (trailingSpace) {
        // Reads searchText_ when it fires, not the text set above, so characters typed in between
        // are kept. With this as context, the call is dropped if the controller is destroyed
        // first.
        QTimer::singleShot(
            0, this, [this] { setSearchText(PaletteSearchModes::trimmed(searchText_)); });
    }
}

void CommandPaletteController::handleSearchTextChange(const QString& text)
{
    // The text decides the page, whether it was typed or set by initSearchText.
    peers_.manager.show(PaletteSearchModes::pageForSearchText(text));
    setSelectedIndex(0);
    invalidateResults();
    scheduleBoardUpdate();
}

QString CommandPaletteController::getSearchPlaceholder() const
{
    return PaletteSearchModes::placeholder(content());
}

QString CommandPaletteController::searchIconName() const
{
    return PaletteSearchModes::iconName(content());
}

std::optional<Keybinding> CommandPaletteController::getContextualKeybinding() const
{
    const QString id = PaletteSearchModes::hintCommandId(content());
    if (id.isEmpty() || !peers_.keybindingsManager)
        return std::nullopt;
    return peers_.keybindingsManager->getKeybinding(id);
}

QString CommandPaletteController::getContextualKeybindingText() const
{
    return PaletteSearchModes::hintText(content());
}

void CommandPaletteController::setSearchFieldFocused(bool focused)
{
    if (focused == isSearchFieldFocused_)
        return;
    isSearchFieldFocused_ = focused;
    emit searchFieldFocusChanged();
}

// ---- Rows ----

void CommandPaletteController::setSelectedIndex(int index)
{
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    emit selectedIndexChanged();
    if (content() == CommandPaletteContent::fontFamily)
        previewSelectedFontFamily();
}

void CommandPaletteController::setHoveredIndex(int index)
{
    if (index == hoveredIndex_)
        return;
    hoveredIndex_ = index;
    emit hoveredIndexChanged();
}

void CommandPaletteController::moveSelection(int delta)
{
    // The count is needed first: with no rows the remainder below would divide by zero.
    const int n = rowCount();
    if (n <= 0)
        return;
    // The remainder keeps the sign of the left side. With 5 rows, row 4 and a step of 1 give 5 % 5
    // = 0; row 0 and a step of -1 give -1, and adding 5 makes it row 4.
    int index = (selectedIndex_ + delta) % n;
    if (index < 0)
        index += n;
    setSelectedIndex(index);
    // setSelectedIndex previews fonts but highlights no layer, so moving through the layer page
    // does it here. With a single row the index does not change, yet the layer is still
    // highlighted.
    if (content() == CommandPaletteContent::layerSearch)
        highlightLayerAt(index);
}

// ---- Keys ----

bool CommandPaletteController::handleKeyDown(
    const Keybinding& key, bool pageFieldHasUncommittedChange)
{
    // With the palette closed the key is not kept, so the caller can let it go on.
    if (content() == CommandPaletteContent::hidden)
        return false;
    const PaletteKeyDecision decision
        = paletteKeyDecision(content(), key, keyState(pageFieldHasUncommittedChange));
    // The page turns before the effect runs. The row an effect needs is already in the decision,
    // which was made from the state of the page before.
    if (decision.showBoardPage)
        peers_.manager.show(CommandPaletteContent::boardSelection);
    runKeyEffect(decision);
    return decision.swallow;
}

void CommandPaletteController::runKeyEffect(const PaletteKeyDecision& decision)
{
    AnnotationManager& store = peers_.annotationManager;
    switch (decision.effect) {
    case PaletteKeyEffect::none:
        break;
    // Needs an open colour edit, since its context is dereferenced here. keyState reports a
    // focused gradient stop only while there is one.
    case PaletteKeyEffect::removeFocusedGradientStop:
        GradientStopEditing(store).removeColorStopFromGradient(
            store.interaction().changeColorContext()->focusedStopIndex);
        break;
    case PaletteKeyEffect::unfinalizeCornerRadiusChange:
        // Raises a count instead of setting a flag, so two requests in a row still give two
        // different values.
        store.setUnfinalizeCornerRadiusChange(store.unfinalizeCornerRadiusChange() + 1);
        break;
    case PaletteKeyEffect::undoColorEdit:
        store.undo();
        break;
    case PaletteKeyEffect::redoColorEdit:
        qCDebug(lcCommandPaletteView) << "user pressed redo in color pick mode";
        store.redo();
        break;
    case PaletteKeyEffect::openBoard:
        selectAndOpenBoard(decision.row);
        break;
    case PaletteKeyEffect::commitFontFamily:
        commitFontFamilyAt(decision.row);
        break;
    case PaletteKeyEffect::selectLayer:
        selectLayer(decision.row);
        break;
    case PaletteKeyEffect::close:
        // handlePageChange returns early for the hidden page and cancels no preview, so it is
        // undone here, before the palette hides.
        if (content() == CommandPaletteContent::fontFamily)
            cancelFontFamilyPreview();
        peers_.manager.hide();
        break;
    case PaletteKeyEffect::executeSelected:
        qCDebug(lcCommandPaletteView) << "Enter key pressed, executing selected command";
        executeSelectedItem();
        break;
    case PaletteKeyEffect::executeAIPrompt:
        qCDebug(lcCommandPaletteView) << "Enter key pressed, executing AI prompt";
        runAIPrompt();
        break;
    case PaletteKeyEffect::moveUp:
        moveSelection(-1);
        break;
    case PaletteKeyEffect::moveDown:
        moveSelection(1);
        break;
    }
}

void CommandPaletteController::runAIPrompt()
{
    AIManager* ai = peers_.aiManager;
    const QString prompt = effectiveSearchText();
    // A prompt entered while another is being processed is dropped, not queued.
    if (ai && !prompt.isEmpty() && !ai->isProcessing())
        ai->executePrompt(prompt);
}

// Gathers what the key decision depends on. Only the count of the page shown is filled in, and
// reading it may recompute that page's list; the other counts keep their defaults.
PaletteKeyState CommandPaletteController::keyState(bool pageFieldHasUncommittedChange) const
{
    const AnnotationManager& store = peers_.annotationManager;
    PaletteKeyState state;
    state.pageFieldHasUncommittedChange = pageFieldHasUncommittedChange;
    if (const auto& edit = store.interaction().changeColorContext()) {
        state.colorEditInProgress = true;
        // A negative index means that no stop is focused; stop 0 already counts as one.
        state.gradientStopFocused
            = edit->originalStyle().isGradient() && edit->focusedStopIndex >= 0;
    }
    switch (content()) {
    case CommandPaletteContent::boardSelection:
        state.boardCount = int(filteredBoards().size());
        break;
    case CommandPaletteContent::fontFamily:
        state.fontCount = int(filteredFontFamilies().size());
        break;
    case CommandPaletteContent::layerSearch:
        state.layerCount = int(filteredLayers().size());
        break;
    default:
        break;
    }
    state.searchFieldFocused = isSearchFieldFocused_;
    // Tests the raw text, so a lone mode prefix counts as text even though effectiveSearchText()
    // is empty then.
    state.searchTextEmpty = searchText_.isEmpty();
    return state;
}

// ---- Being on screen ----

void CommandPaletteController::appear()
{
    // The families are loaded before initSearchText, because setting the text on the font page
    // previews the selected row and so reads the list.
    if (content() == CommandPaletteContent::fontFamily)
        loadFontFamilies();
    setupBoardManagerObservation();
    // At once, not on a later turn: keys typed in the same burst as the one that opened the
    // palette are already waiting, and belong after the page's prefix in the search.
    setSearchFieldFocused(true);
    initSearchText();
}

void CommandPaletteController::disappear()
{
    cancelFontFamilyPreview();
    finalizeColorEdit();
}

void CommandPaletteController::finalizeColorEdit()
{
    AnnotationManager& store = peers_.annotationManager;
    // The change is committed before its context is dropped. With no edit open nothing is
    // committed, so disappear() may call this after handlePageChange already has.
    if (store.interaction().changeColorContext())
        store.interaction().changeColorContext()->finalizeColorChange();
    store.interaction().dropColorChange();
}

void CommandPaletteController::setHovered(bool hovered)
{
    if (peers_.manager.isHovered() != hovered)
        peers_.manager.setIsHovered(hovered);
}

void CommandPaletteController::endDrag(QSizeF translation)
{
    // Each drag adds to the total: an offset of (10, 0) and a translation of (5, 3) give (15, 3).
    // The manager is given the sum, not the step, and the constructor starts from the manager's
    // value.
    dragOffset_ += translation;
    peers_.manager.setDragOffset(dragOffset_);
}

void CommandPaletteController::handlePageChange()
{
    // Recorded before the early return below, so that closing the palette is remembered as the
    // hidden page. A colour edit or font preview still open at that point is left to disappear().
    const CommandPaletteContent previous = std::exchange(previousContent_, content());
    if (content() == CommandPaletteContent::hidden)
        return;
    // Turning from the colour page to another ends its colour edit, as closing the palette does:
    // a board opened from the board page must not leave the edit open on the board left.
    if (previous == CommandPaletteContent::colorSelector
        && content() != CommandPaletteContent::colorSelector)
        finalizeColorEdit();
    // Undone before the new page is set up, because initSearchText can start a fresh preview on
    // the font page.
    cancelFontFamilyPreview();
    if (content() == CommandPaletteContent::fontFamily)
        loadFontFamilies();
    // Needed even though a new text drops the lists as well: initSearchText may leave the text as
    // it is, and lists from before the page change would then remain.
    invalidateResults();
    initSearchText();
}

void CommandPaletteController::scheduleBoardUpdate()
{
    // Each change of text queues its own timer and none is cancelled. Three quick letters give
    // three updates at once and three more 50 ms after each; the late ones read the text as it is
    // by then, so they agree on the latest.
    QTimer::singleShot(boardUpdateDelay, this, [this] { updateFilteredBoards(); });
    updateFilteredBoards();
}

// ---- The pages' results ----

void CommandPaletteController::invalidateResults()
{
    // Boards are not reset here, since their list is held by BoardSearch and renewed through
    // updateFilteredBoards.
    commands_.reset();
    fontFamilies_.reset();
    layers_.reset();
    emit resultsChanged();
}

// Const although it may compute, because the cache is mutable. The reference holds only until
// commands_ is reset, which a change of text, page or recent commands does; copy whatever has to
// last longer. The font and layer lists work the same way.
const std::vector<CommandInfo>& CommandPaletteController::filteredCommands() const
{
    if (!commands_)
        commands_ = commandSearch_.filteredCommands(effectiveSearchText());
    return *commands_;
}

const std::vector<BoardSearchResult>& CommandPaletteController::filteredBoards() const
{
    // Static, so that a reference to an empty list can be returned when there is no board search.
    static const std::vector<BoardSearchResult> none;
    return boardSearch_ ? boardSearch_->filteredBoards() : none;
}

const std::vector<FontInfo>& CommandPaletteController::filteredFontFamilies() const
{
    if (!fontFamilies_)
        fontFamilies_ = fontFamilySearch_.filteredFontFamilies(effectiveSearchText());
    return *fontFamilies_;
}

const std::vector<LayerInfo>& CommandPaletteController::filteredLayers() const
{
    if (!layers_)
        layers_ = layerSearch_.filteredLayers(effectiveSearchText());
    return *layers_;
}

int CommandPaletteController::rowCount() const
{
    switch (content()) {
    case CommandPaletteContent::commands:
        return int(filteredCommands().size());
    case CommandPaletteContent::boardSelection:
        // Three boards make 4 rows, and an empty result still leaves one row to select.
        return int(filteredBoards().size()) + 1; // the create row
    case CommandPaletteContent::fontFamily:
        return int(filteredFontFamilies().size());
    case CommandPaletteContent::layerSearch:
        return int(filteredLayers().size());
    default:
        // Pages without a list have no rows, so moveSelection does nothing there.
        return 0;
    }
}

// ---- What a row does ----

void CommandPaletteController::executeSelectedItem()
{
    switch (content()) {
    case CommandPaletteContent::commands:
        executeCommandAt(selectedIndex_);
        break;
    case CommandPaletteContent::boardSelection:
        executeSelectedBoard();
        break;
    case CommandPaletteContent::fontFamily:
        commitFontFamilyAt(selectedIndex_);
        break;
    case CommandPaletteContent::layerSearch:
        selectLayer(selectedIndex_);
        break;
    default:
        break;
    }
}

void CommandPaletteController::executeCommandAt(int index)
{
    // The command may change the list (a recent command moves up): run the one chosen.
    const std::vector<CommandInfo>& commands = filteredCommands();
    // An empty list still has selectedIndex_ 0, so the index is checked before use.
    if (index < 0 || index >= int(commands.size()))
        return;
    // The copied shared_ptr keeps the command alive while it runs: recentCommandsChanged can reset
    // commands_, and the list behind the reference above goes with it.
    const std::shared_ptr<BaseCommand> command = commands[size_t(index)].command;
    peers_.commandRegistry.runner().run(*command);
}

void CommandPaletteController::chooseBoardRow(int index)
{
    setSelectedIndex(index);
    executeSelectedBoard();
}

void CommandPaletteController::executeSelectedBoard()
{
    if (boardSearch_)
        boardSearch_->executeSelectedBoard(selectedIndex_, effectiveSearchText());
}

void CommandPaletteController::selectAndOpenBoard(int index)
{
    if (boardSearch_)
        boardSearch_->selectAndOpenBoard(index);
}

CreateBoardDisplayInfo CommandPaletteController::getCreateBoardDisplayInfo() const
{
    return boardSearch_ ? boardSearch_->getCreateBoardDisplayInfo(effectiveSearchText())
                        : CreateBoardDisplayInfo {};
}

void CommandPaletteController::createNewBoard()
{
    if (boardSearch_)
        boardSearch_->createNewBoard(effectiveSearchText());
}

void CommandPaletteController::updateFilteredBoards()
{
    if (boardSearch_)
        boardSearch_->updateFilteredBoards(effectiveSearchText());
}

void CommandPaletteController::setupBoardManagerObservation()
{
    if (boardSearch_)
        boardSearch_->setupBoardManagerObservation();
}

void CommandPaletteController::loadFontFamilies()
{
    fontFamilySearch_.loadFamilies();
    // A list made from the families loaded before must not be reused. No signal is sent here; on a
    // page change invalidateResults sends it.
    fontFamilies_.reset();
}

void CommandPaletteController::previewSelectedFontFamily()
{
    const std::vector<FontInfo>& families = filteredFontFamilies();
    // When no family matches, nothing is previewed and nothing is cancelled.
    if (selectedIndex_ >= 0 && selectedIndex_ < int(families.size()))
        applyFontFamily(families[size_t(selectedIndex_)].name, true);
}

void CommandPaletteController::commitFontFamilyAt(int index)
{
    const std::vector<FontInfo>& families = filteredFontFamilies();
    if (index < 0 || index >= int(families.size()))
        return;
    // Committed before hiding, because disappear() cancels a preview that is still open.
    fontFamilySearch_.commitFontFamily(families[size_t(index)].name);
    peers_.manager.hide();
}

void CommandPaletteController::chooseFontFamily(int index)
{
    // Checked before the selection moves, so a row that is no longer in the list changes nothing.
    // Selecting the row previews its family, and the commit then makes it final.
    if (index < 0 || index >= int(filteredFontFamilies().size()))
        return;
    setSelectedIndex(index);
    commitFontFamilyAt(index);
}

void CommandPaletteController::hoverFontFamily(int index)
{
    const std::vector<FontInfo>& families = filteredFontFamilies();
    if (index < 0 || index >= int(families.size()))
        return;
    // Only the hovered row changes; the selection stays where the keys left it.
    setHoveredIndex(index);
    applyFontFamily(families[size_t(index)].name, true);
}

// The family is taken by value: callers pass a name from fontFamilies_, and
// recentFontFamiliesChanged can clear that list while the family is being applied.
void CommandPaletteController::applyFontFamily(QString family, bool isPreview)
{
    if (isPreview)
        fontFamilySearch_.applyFontFamily(family, true);
    else
        fontFamilySearch_.commitFontFamily(family);
}

void CommandPaletteController::cancelFontFamilyPreview()
{
    fontFamilySearch_.cancelFontFamilyPreview();
}

void CommandPaletteController::highlightLayerAt(int index)
{
    const std::vector<LayerInfo>& layers = filteredLayers();
    if (index < 0 || index >= int(layers.size()))
        return;
    peers_.annotationManager.setHighlightedAnnotations({ layers[size_t(index)].annotation.id });
}

void CommandPaletteController::hoverLayer(int index)
{
    if (index < 0 || index >= int(filteredLayers().size()))
        return;
    setHoveredIndex(index);
    highlightLayerAt(index);
}

void CommandPaletteController::selectLayer(int index)
{
    // Passes the index and the search text, not the cached row, so the index must come from the
    // list for that same text.
    layerSearch_.selectLayer(index, effectiveSearchText());
}
