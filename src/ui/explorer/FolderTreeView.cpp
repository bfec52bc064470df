/*
 * Builds the tree over its row model and keeps one rename field, the import fades, the cursor
 * scroll and the row menus in step with the UI state. Store signals lead to a repaint, where the
 * delegate asks lookOf for a row's present look, or to syncRenameField, which opens or closes the
 * field. A model reset destroys the field, so the typed text is carried across it. Items are
 * looked up as pointers into the model's list, so what must outlast a reset is copied. Fades and
 * name offsets go by keyOf, renaming and errors by scroll id.
 */
#include "ui/explorer/FolderTreeView.h"

#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/UuidText.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"
#include "ui/contextmenu/ContextMenu.h"
#include "ui/contextmenu/ContextMenuEntry.h"
#include "ui/explorer/BoardExplorerController.h"
#include "ui/explorer/FolderTreeModel.h"
#include "ui/explorershared/ClickGesture.h"
#include "ui/explorershared/ExplorerRowDrag.h"
#include "ui/explorershared/ExplorerText.h"

#include <QLineEdit>
#include <QTimer>

FolderTreeView::FolderTreeView(
    BoardExplorerController& controller, FolderTreePeers peers, QWidget* parent)
    : QListView(parent)
    , controller_(controller)
    , peers_(peers)
    , steps_(peers.clock)
{
    setObjectName(QStringLiteral("folderTree"));
    UIManager& ui = peers_.uiManager;
    model_ = new FolderTreeModel(ui, peers_.boardManager, this);
    ExplorerRowDelegate::Peers rowPeers;
    rowPeers.itemAt = [this](int row) { return model_->itemAt(row); };
    rowPeers.lookOf = [this](const ExplorerItem& item) { return lookOf(item); };
    // Called back while openPersistentEditor runs in syncRenameField, which is how renameField_
    // gets set.
    rowPeers.makeEditor
        = [this](QWidget* host, const QModelIndex& index) { return makeRenameField(host, index); };
    delegate_ = new ExplorerRowDelegate(std::move(rowPeers), this);
    setModel(model_);
    setItemDelegate(delegate_);
    // Lets the view measure one row and reuse its size, so long trees lay out quickly.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowScroller_ = new RowScroller(*this, peers_.clock, this);
    rowDrag_ = new ExplorerRowDrag([this] { repaintRows(); }, this);

    // The text has to be read before the reset, since the view destroys its editors during it.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (renameField_ && renameField_->field())
            typedName_ = renameField_->field()->text();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The reset took the editor with it.
        renameField_.clear();
        // With the id forgotten, syncRenameField skips its closing branch, which would look for an
        // editor that no longer exists, and goes straight to opening a new one on the row's new
        // position.
        renamingId_.reset();
        syncRenameField();
        // Used up by now: left set, it would overwrite the name in the next field opened.
        typedName_.reset();
        repaintRows();
    });
    connect(&controller_, &BoardExplorerController::selectionChanged, this,
        &FolderTreeView::repaintRows);
    for (auto changed : { &UIManager::focusedElementChanged, &UIManager::globalDragStateChanged,
             &UIManager::recentlyImportedItemsChanged, &UIManager::clipboardStateChanged })
        connect(&ui, changed, this, &FolderTreeView::repaintRows);
    fadeTimer_ = new QTimer(this);
    // In milliseconds, about 60 frames a second; the timer runs only while something fades.
    fadeTimer_->setInterval(16);
    connect(fadeTimer_, &QTimer::timeout, this, &FolderTreeView::runFades);
    connect(&ui, &UIManager::recentlyImportedItemsChanged, this, &FolderTreeView::syncImportFades);
    syncImportFades();
    connect(&ui, &UIManager::navigationFocusChanged, this, [this] {
        repaintRows();
        // The outline moves at once and the scroll follows. scrollToCursor reads the cursor when
        // it runs, so it goes to where the cursor is by then.
        steps_.after(scrollDelay, [this] { scrollToCursor(); });
    });
    connect(&ui, &UIManager::renamingStateChanged, this, &FolderTreeView::syncRenameField);
    connect(&peers_.boardManager, &BoardManager::selectedBoardIdChanged, this,
        &FolderTreeView::repaintRows);
    // A rename may already be under way when the view is built, and no signal would announce it.
    syncRenameField();
}

FolderTreeView::~FolderTreeView() = default;

// The signal brings no old set, so the new one is compared with fadedImports_. Going from {A, B}
// to {B, C} sets B and C towards full and A back towards nothing.
void FolderTreeView::syncImportFades()
{
    const std::set<QString> imported = peers_.uiManager.recentlyImportedItems();
    const double now = peers_.clock.uptime();
    for (const QString& key : imported)
        importFades_.set(key, true, now);
    for (const QString& key : std::as_const(fadedImports_)) {
        if (!imported.contains(key))
            importFades_.set(key, false, now);
    }
    fadedImports_ = imported;
    runFades();
}

// Called both to start fading and as the timer's tick. The repaint comes before the test, so the
// tick that finds the fades finished still paints their end levels.
void FolderTreeView::runFades()
{
    const double now = peers_.clock.uptime();
    viewport()->update();
    if (importFades_.isFading(now) || dropFades_.isFading(now)) {
        // Starting a running timer again would put off its next tick.
        if (!fadeTimer_->isActive())
            fadeTimer_->start();
        return;
    }
    fadeTimer_->stop();
    // Once nothing fades, finished entries can be dropped, so the levels don't pile up for rows
    // long gone.
    importFades_.prune(now);
    dropFades_.prune(now);
}

// The same keys as in the imported set and the drag state: a board's id as text or a folder's
// path. The scroll id is another form, with "board-" or "folder-" in front, and the two can't be
// swapped in lookups.
QString FolderTreeView::keyOf(const ExplorerItem& item) const
{
    return item.isBoard() ? uuidString(item.asBoard().id) : item.asFolder().path;
}

ExplorerRowLook FolderTreeView::lookOf(const ExplorerItem& item) const
{
    const UIManager& ui = peers_.uiManager;
    const QString key = keyOf(item);
    ExplorerRowLook look;
    look.isExplorerFocused = ui.focusedElement() == FocusedElement::boardExplorer;
    look.isImported = ui.recentlyImportedItems().contains(key);
    // Asked for even when the key has left the imported set, because the highlight is then still
    // fading out.
    look.importLevel = importFades_.level(key, peers_.clock.uptime());
    look.isDimmed = ui.globalDragState().contains(key);
    look.isCursor = ui.navigationFocus() == item;
    look.isItemFocused = look.isCursor && look.isExplorerFocused;
    const QString scrollId = item.scrollId();
    look.showsError = rowErrors_.value(scrollId, false);
    // Both are needed: the id is set before the field exists, and the field can be destroyed
    // before the id is cleared. Without a field the name must still be painted.
    look.isRenaming = renamingId_ == scrollId && renameField_;
    look.nameScroll = nameScrolls_.value(key, 0);
    if (item.isBoard()) {
        const Board& board = item.asBoard();
        look.isHovered = hoveredPath_ == board.fullPath();
        look.isSelected = controller_.selectedBoardIds().contains(board.id);
        look.isOpen = peers_.boardManager.selectedBoardId() == board.id;
    } else {
        const QString& path = item.asFolder().path;
        look.isHovered = hoveredPath_ == path;
        look.isSelected = controller_.selectedFolderPaths().contains(path);
        look.isDropTarget = dropTargetPath_ == path;
        look.dropLevel = dropFades_.level(path, peers_.clock.uptime());
    }
    // The first row painted after repaintRows works out the lit guide lines and the rest reuse
    // them. Frames of a fade reuse them too, as runFades leaves the cache alone.
    if (!activePaths_)
        activePaths_ = controller_.activePaths(hoveredPath_);
    look.activePaths = *activePaths_;
    return look;
}

void FolderTreeView::repaintRows()
{
    // A change that can move the lit guide lines, such as hover or the set of rows, has to come
    // through here; a plain viewport update would paint the old lines.
    activePaths_.reset();
    viewport()->update();
}

const ExplorerItem* FolderTreeView::itemAtPoint(QPoint point) const
{
    // Null over the empty part of the tree. The pointer is good only until the next model reset.
    const QModelIndex index = indexAt(point);
    return index.isValid() ? model_->itemAt(index.row()) : nullptr;
}

int FolderTreeView::rowOfScrollId(const QString& scrollId) const
{
    const QList<ExplorerItem>& items = model_->items();
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row).scrollId() == scrollId)
            return row;
    }
    return -1;
}

// ---- Renaming ----

void FolderTreeView::syncRenameField()
{
    // Brings the one field into line with the renaming state, and can be called at any time: if
    // the right field is already open, neither branch below runs. When the rename moves from row A
    // to row B, the first branch closes A and the second opens B in the same call.
    const std::optional<RenamingState>& state = peers_.uiManager.renamingState();
    std::optional<QString> wanted;
    if (state && state->item.kind() == RenamableItem::Kind::board)
        wanted = QStringLiteral("board-") + uuidString(state->item.id());
    else if (state && state->item.kind() == RenamableItem::Kind::folder)
        wanted = QStringLiteral("folder-") + state->item.path();
    // Also -1 when the item is hidden in a collapsed folder. No field opens then; the reset that
    // shows the row again comes back here and opens it.
    const int row = wanted ? rowOfScrollId(*wanted) : -1;
    if (renamingId_ && (renamingId_ != wanted || !renameField_)) {
        // The view closes an editor by its index, so a field whose row can't be found is deleted
        // directly.
        const int old = rowOfScrollId(*renamingId_);
        if (old >= 0)
            closePersistentEditor(model_->index(old));
        else if (renameField_)
            renameField_->deleteLater();
        rowErrors_.remove(*renamingId_);
        // A closed editor is deleted later, not at once, so the pointer is cleared by hand;
        // otherwise the branch below would take the old field for an open one.
        renamingId_.reset();
        renameField_.clear();
    }
    if (row >= 0 && !renameField_) {
        renamingId_ = wanted;
        // This makes the field through makeRenameField, so renameField_ can be tested only after
        // it. The typed text, present only during a reset, then replaces the stored name.
        openPersistentEditor(model_->index(row));
        rowScroller_->centre(model_->index(row), false);
        if (renameField_ && typedName_ && renameField_->field())
            renameField_->field()->setText(*typedName_);
    }
    repaintRows();
}

QWidget* FolderTreeView::makeRenameField(QWidget* parent, const QModelIndex& index)
{
    const ExplorerItem* item = model_->itemAt(index.row());
    if (!item)
        return nullptr;
    // The callbacks live as long as the field and can outlast the model's list, so they hold
    // copies and never the pointer.
    const ExplorerItem shown = *item;
    const QString scrollId = shown.scrollId();
    ExplorerText::Callbacks callbacks;
    if (shown.isBoard()) {
        const Board board = shown.asBoard();
        callbacks.onRename = [this, board](const QString& name) {
            return controller_.commitBoardRename(board, name);
        };
        callbacks.validate = [this, board](const QString& name) {
            return controller_.isValidBoardName(board, name);
        };
    } else {
        const ExplorerFolder folder = shown.asFolder();
        // The error flag is looked up when the name is committed, not when the field is made; a
        // row that has reported none counts as false.
        callbacks.onRename = [this, folder, scrollId](const QString& name) {
            return controller_.commitFolderRename(folder, name, rowErrors_.value(scrollId));
        };
        callbacks.validate = [this, folder](const QString& name) {
            return controller_.isValidFolderName(folder, name);
        };
    }
    // The field isn't closed here: clearing the state brings syncRenameField, which closes it.
    callbacks.onExitRename = [this] { peers_.uiManager.setRenamingState(std::nullopt); };
    callbacks.showsErrorChanged = [this, scrollId](bool showsError) {
        rowErrors_[scrollId] = showsError;
        viewport()->update();
    };
    const QString name = shown.isBoard() ? shown.asBoard().name : shown.asFolder().name;
    auto* field = new ExplorerText(peers_.clock, name, true, std::move(callbacks), parent);
    field->setObjectName(QStringLiteral("explorerRenameField"));
    renameField_ = field;
    return field;
}

// ---- Scrolling ----

void FolderTreeView::scrollToCursor()
{
    if (const std::optional<ExplorerItem>& focus = peers_.uiManager.navigationFocus())
        scrollToItemId(focus->scrollId());
}

void FolderTreeView::scrollToItemId(const QString& scrollId)
{
    // An item with no visible row is left alone; no folder is expanded to reach it.
    const int row = rowOfScrollId(scrollId);
    if (row >= 0)
        rowScroller_->centre(model_->index(row), true);
}

// ---- Menus ----

std::vector<ContextMenuEntry> FolderTreeView::menuEntries(
    const std::vector<ExplorerMenuEntry>& rows)
{
    // Absent rows are skipped before dividers are judged, so dividers around them merge. Divider,
    // A, divider, absent B, divider gives just A: the first is refused, the third finds a
    // separator before it, and the one after A is removed at the end.
    std::vector<ContextMenuEntry> entries;
    for (const ExplorerMenuEntry& row : rows) {
        if (!row.isPresent)
            continue;
        if (row.isDivider) {
            // No divider first, none doubled.
            if (!entries.empty() && entries.back().kind != ContextMenuEntry::Kind::separator)
                entries.push_back(ContextMenuEntry::separator());
            continue;
        }
        MenuKeyEquivalent key;
        // Without a key code the equivalent stays empty and the entry shows no shortcut.
        if (row.keyEquivalent && row.keyEquivalent->keyCode()) {
            key.key = KeyCode::keyCodeToString(*row.keyEquivalent->keyCode());
            key.modifiers = row.keyEquivalent->modifiers();
        }
        ContextMenuEntry entry = ContextMenuEntry::button(row.label, row.action, key);
        entry.isEnabled = row.isEnabled;
        if (row.isDestructive)
            entry.tint = QColor(255, 59, 48);
        entries.push_back(std::move(entry));
    }
    // One removal is enough, since two separators never stand together.
    if (!entries.empty() && entries.back().kind == ContextMenuEntry::Kind::separator)
        entries.pop_back();
    return entries;
}

void FolderTreeView::showRowMenu(const ExplorerItem& item, QPoint globalPoint)
{
    const std::vector<ExplorerMenuEntry> rows = item.isBoard()
        ? controller_.boardRowMenu(item.asBoard())
        : controller_.folderRowMenu(item.asFolder());
    // The view owns the menu; openMenu_ only watches it and turns null when it is deleted.
    auto* menu = new ContextMenu(menuEntries(rows), this);
    openMenu_ = menu;
    menu->popup(globalPoint);
}
