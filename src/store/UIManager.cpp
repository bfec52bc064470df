/*
 * Holds the state of the user interface and announces every assignment to observers. A setter
 * stores its value and emits the signal, mostly through publish(), and then runs its effects on
 * other fields, such as ending a rename or opening parent folders. For the focus and the two
 * cursors, the assign methods write unconditionally, while the set methods first compare, then end
 * a rename and only then assign. The cursor flip and the clearing of a finished drag wait for the
 * next turn of the event loop, and imported ids are cleared by a timer that follows a list of due
 * times.
 */
#include "store/UIManager.h"

#include "appstate/GlobalState.h"
#include "appstate/StatePersistence.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcUIManager, "app.lumivo.UIManager")

namespace {

// Assigns and announces, also a value equal to the one held.
template <typename T, typename Signal>
void publish(UIManager* manager, T& field, T value, Signal changed)
{
    // Stored before the signal goes out, so a slot that reads the getter sees the new value.
    // Directly connected slots run before the rest of the calling setter.
    field = std::move(value);
    emit(manager->*changed)();
}

} // namespace

const std::set<QString>& UIManager::allSectionIds()
{
    // toggleAllSections() compares against the size of this set, 17 at present, so adding or
    // removing an id shifts that threshold.
    static const std::set<QString> ids {
        QStringLiteral("window"),
        QStringLiteral("tools"),
        QStringLiteral("current-color"),
        QStringLiteral("accessibility"),
        QStringLiteral("text"),
        QStringLiteral("line"),
        QStringLiteral("shape"),
        QStringLiteral("selection-colors"),
        QStringLiteral("position"),
        QStringLiteral("scale"),
        QStringLiteral("layout"),
        QStringLiteral("views"),
        QStringLiteral("colors"),
        QStringLiteral("zoom"),
        QStringLiteral("import"),
        QStringLiteral("image"),
        QStringLiteral("export"),
    };
    return ids;
}

const std::set<QString>& UIManager::defaultExpandedSections()
{
    // Eleven of the 17 sections; tools, views, colors, import, image and export start collapsed.
    static const std::set<QString> ids {
        QStringLiteral("window"),
        QStringLiteral("zoom"),
        QStringLiteral("current-color"),
        QStringLiteral("accessibility"),
        QStringLiteral("text"),
        QStringLiteral("line"),
        QStringLiteral("shape"),
        QStringLiteral("selection-colors"),
        QStringLiteral("position"),
        QStringLiteral("layout"),
        QStringLiteral("scale"),
    };
    return ids;
}

UIManager::UIManager(const Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
    importClearTimer_.setSingleShot(true);
    // Qt's coarse timers may be off by some 5 percent. A timeout ahead of the due time would clear
    // nothing and only arm the timer again.
    importClearTimer_.setTimerType(Qt::PreciseTimer);
    connect(
        &importClearTimer_, &QTimer::timeout, this, &UIManager::clearRecentlyImportedItemsIfDue);
    // The connection ends with this object.
    NotificationCenter::instance().observe(QString(NotificationName::dragOperationEnded), this,
        [this](const QVariantMap&) { handleDragOperationEnded(); });
}

UIManager::~UIManager() = default;

void UIManager::loadGlobalState(const LoadResult<GlobalState>& stored)
{
    // Returns before any setter runs, so no change signal is emitted either.
    if (stored.isUnreadable())
        return;
    const GlobalState state
        = stored.isLoaded() ? stored.value() : StatePersistence::defaultGlobalState();
    // An absent set and an empty one differ: absent sections fall back to the defaults, while a
    // stored empty set keeps every section collapsed.
    setExpandedFolders(state.expandedFolders.value_or(std::set<QString> {}));
    setExpandedSections(state.expandedSections.value_or(defaultExpandedSections()));
    setIsUIVisible(state.isUIVisible);
    setIsRightToolbarPinned(state.rightToolbarPinnedOrDefault());
    setIsLeftToolbarPinned(state.leftToolbarPinnedOrDefault());
    setIsBottomToolbarPinned(state.bottomToolbarPinnedOrDefault());
}

// ---- Toolbars and panels ----

void UIManager::setIsIndicatorVisible(bool visible)
{
    // Does not go through publish(), because this signal carries the value and publish() emits
    // without arguments.
    isIndicatorVisible_ = visible;
    emit isIndicatorVisibleChanged(visible);
}

void UIManager::setLeftToolbarWidth(double width)
{
    publish(this, leftToolbarWidth_, width, &UIManager::leftToolbarWidthChanged);
}

void UIManager::setIsRightToolbarPinned(bool pinned)
{
    publish(this, isRightToolbarPinned_, pinned, &UIManager::isRightToolbarPinnedChanged);
}

void UIManager::setIsBottomToolbarPinned(bool pinned)
{
    publish(this, isBottomToolbarPinned_, pinned, &UIManager::isBottomToolbarPinnedChanged);
}

void UIManager::setIsLeftToolbarPinned(bool pinned)
{
    publish(this, isLeftToolbarPinned_, pinned, &UIManager::isLeftToolbarPinnedChanged);
}

void UIManager::setIsRightToolbarExpanded(bool expanded)
{
    publish(this, isRightToolbarExpanded_, expanded, &UIManager::isRightToolbarExpandedChanged);
}

void UIManager::setIsBottomToolbarExpanded(bool expanded)
{
    publish(this, isBottomToolbarExpanded_, expanded, &UIManager::isBottomToolbarExpandedChanged);
}

void UIManager::setIsLeftToolbarExpanded(bool expanded)
{
    publish(this, isLeftToolbarExpanded_, expanded, &UIManager::isLeftToolbarExpandedChanged);
}

void UIManager::setBottomToolbarPosition(QPointF position)
{
    publish(this, bottomToolbarPosition_, position, &UIManager::bottomToolbarPositionChanged);
}

void UIManager::setRightToolbarPosition(QPointF position)
{
    publish(this, rightToolbarPosition_, position, &UIManager::rightToolbarPositionChanged);
}

void UIManager::setLeftToolbarPosition(QPointF position)
{
    publish(this, leftToolbarPosition_, position, &UIManager::leftToolbarPositionChanged);
}

void UIManager::setIsDividerResizing(bool resizing)
{
    publish(this, isDividerResizing_, resizing, &UIManager::isDividerResizingChanged);
}

void UIManager::setIsUIVisible(bool visible)
{
    publish(this, isUIVisible_, visible, &UIManager::isUIVisibleChanged);
}

void UIManager::setIsUIHovered(bool hovered)
{
    publish(this, isUIHovered_, hovered, &UIManager::isUIHoveredChanged);
    // Reaching for a toolbar ends drawing.
    if (hovered && isAnnotating_)
        setIsAnnotating(false);
}

void UIManager::setIsAnnotating(bool annotating)
{
    publish(this, isAnnotating_, annotating, &UIManager::isAnnotatingChanged);
    // Drawing takes the keyboard from the panels.
    if (annotating && focusedElement_ != FocusedElement::none)
        assignFocusedElement(FocusedElement::none);
    endRename();
}

void UIManager::toggleUI()
{
    setIsUIVisible(!isUIVisible_);
    // The member already holds the new value here, so this branch is the hiding one.
    if (!isUIVisible_) {
        setFocusedElement(FocusedElement::none);
        setNavigationFocus(std::nullopt);
        return;
    }
    setIsAnnotating(false);
    // Showing the interface with all three toolbars collapsed would bring none of them back
    // expanded. If even one is expanded, the arrangement is left as it is.
    if (!isLeftToolbarExpanded_ && !isRightToolbarExpanded_ && !isBottomToolbarExpanded_) {
        setIsLeftToolbarExpanded(true);
        setIsRightToolbarExpanded(true);
        setIsBottomToolbarExpanded(true);
    }
}

// ---- Keyboard focus and cursors ----

void UIManager::assignFocusedElement(FocusedElement element)
{
    publish(this, focusedElement_, element, &UIManager::focusedElementChanged);
}

void UIManager::setFocusedElement(FocusedElement element)
{
    // Compared before endRename(), so focusing the panel that already has the focus leaves a
    // rename in it running.
    if (element == focusedElement_)
        return;
    endRename();
    assignFocusedElement(element);
}

bool UIManager::isLeftToolbarFocused() const
{
    return focusedElement_ == FocusedElement::boardExplorer
        || focusedElement_ == FocusedElement::layersExplorer;
}

void UIManager::assignNavigationFocus(std::optional<ExplorerItem> item)
{
    // The argument is moved into the field, so everything below reads the field.
    publish(this, navigationFocus_, std::move(item), &UIManager::navigationFocusChanged);
    if (!navigationFocus_)
        return;
    // A board's parents are the folders of its path; a folder's are those above it.
    if (navigationFocus_->isBoard())
        expandAllParentFolders(navigationFocus_->asBoard().path);
    else
        expandAllParentFolders(navigationFocus_->asFolder().path);
}

void UIManager::setNavigationFocus(std::optional<ExplorerItem> item)
{
    if (item == navigationFocus_)
        return;
    endRename();
    // Noted before the item is moved away. Clearing the cursor causes no flip.
    const bool flip = item.has_value();
    assignNavigationFocus(std::move(item));
    if (flip)
        queueFocusToggleFlip();
}

// Wrapping the board in an optional selects the overload above, so the equality check, the end of
// a rename and the flip apply here too.
void UIManager::setNavigationFocus(const Board& board)
{
    setNavigationFocus(std::optional<ExplorerItem>(ExplorerItem::board(board)));
}

void UIManager::assignLayersFocus(std::optional<QUuid> id)
{
    publish(this, layersFocus_, id, &UIManager::layersFocusChanged);
}

void UIManager::setLayersFocus(std::optional<QUuid> id)
{
    // Same order as for the explorer cursor: an unchanged id returns early, otherwise the rename
    // ends before the cursor moves.
    if (id == layersFocus_)
        return;
    endRename();
    assignLayersFocus(id);
    if (id)
        queueFocusToggleFlip();
}

void UIManager::setFocusToggle(bool toggle)
{
    publish(this, focusToggle_, toggle, &UIManager::focusToggleChanged);
}

// The value is read when the queued call runs, so two cursor moves in one turn flip it twice,
// false to true to false, and observers get two signals. Queued calls are dropped if this object
// is destroyed first.
void UIManager::queueFocusToggleFlip()
{
    // Observers see the flip after the new cursor.
    QMetaObject::invokeMethod(
        this, [this] { setFocusToggle(!focusToggle_); }, Qt::QueuedConnection);
}

// ---- Rename, clipboard, drag and import ----

void UIManager::setRenamingState(std::optional<RenamingState> state)
{
    publish(this, renamingState_, std::move(state), &UIManager::renamingStateChanged);
    if (renamingState_) {
        // The explorer that shows the item takes the keyboard.
        const FocusedElement explorer
            = renamingState_->item.kind() == RenamableItem::Kind::annotation
            ? FocusedElement::layersExplorer
            : FocusedElement::boardExplorer;
        // Assigned directly because setFocusedElement() would call endRename() and drop the rename
        // that has just been set.
        if (focusedElement_ != explorer)
            assignFocusedElement(explorer);
    }
    invalidateVisibleItemsCache();
}

void UIManager::endRename()
{
    // The check keeps the many callers from emitting a signal and dropping the visible-items list
    // when no rename is in progress.
    if (renamingState_)
        setRenamingState(std::nullopt);
}

void UIManager::setClipboardState(std::optional<ClipboardState> state)
{
    publish(this, clipboardState_, std::move(state), &UIManager::clipboardStateChanged);
}

void UIManager::setGlobalDragState(std::set<QString> ids)
{
    publish(this, globalDragState_, std::move(ids), &UIManager::globalDragStateChanged);
}

void UIManager::handleDragOperationEnded()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the queued call runs, not when the drag ends, so a second notification
            // in the same turn finds the set empty and emits nothing.
            if (globalDragState_.empty())
                return;
            qCDebug(lcUIManager).noquote()
                << QStringLiteral("Clearing drag state with %1 items").arg(globalDragState_.size());
            setGlobalDragState({});
        },
        Qt::QueuedConnection);
}

void UIManager::setRecentlyImportedItems(std::set<QString> ids)
{
    // An empty set returns before a clear is scheduled; otherwise each clear, which comes through
    // here too, would schedule another. Imports at uptimes 10 and 12 are cleared at 13 and 15, and
    // the clear at 13 already empties the second import's ids.
    publish(this, recentlyImportedItems_, std::move(ids), &UIManager::recentlyImportedItemsChanged);
    if (recentlyImportedItems_.empty())
        return;
    // Earlier clears stay scheduled: each empties whatever the set holds when it comes.
    importClearTimes_.push_back(clock_.uptime() + recentlyImportedLifetime);
    armImportClearTimer();
}

void UIManager::clearRecentlyImportedItemsIfDue()
{
    const double now = clock_.uptime();
    // The times are in ascending order, since each is the current uptime plus the same lifetime.
    // With 13, 15 and 19 held and an uptime of 15, this finds 19, so two clears are due.
    const auto due = std::find_if(
        importClearTimes_.begin(), importClearTimes_.end(), [now](double at) { return at > now; });
    // Counted before the erase, which invalidates both iterators.
    const auto count = due - importClearTimes_.begin();
    // Removed before the signals go out, so a slot that calls back into this method does not run
    // the same clears again.
    importClearTimes_.erase(importClearTimes_.begin(), due);
    for (std::ptrdiff_t i = 0; i < count; ++i)
        setRecentlyImportedItems({});
    armImportClearTimer();
}

void UIManager::armImportClearTimer()
{
    if (importClearTimes_.empty()) {
        importClearTimer_.stop();
        return;
    }
    // A due time already past gives 0 instead of a negative interval, and the timer then fires as
    // soon as the event loop gets to it.
    const double remaining = std::max(0.0, importClearTimes_.front() - clock_.uptime());
    // Rounded up so that the timeout does not come just before the due time: 2.9996 s becomes 3000
    // ms. Starting a running timer restarts it, so it follows the earliest time in the list.
    importClearTimer_.start(int(std::ceil(remaining * 1000)));
}

// ---- Expansion ----

void UIManager::setExpandedFolders(std::set<QString> paths)
{
    // Published before the list is invalidated, so a rebuild prompted by the invalidation works
    // from the new folders.
    publish(this, expandedFolders_, std::move(paths), &UIManager::expandedFoldersChanged);
    invalidateVisibleItemsCache();
}

void UIManager::setExpandedSections(std::set<QString> ids)
{
    publish(this, expandedSections_, std::move(ids), &UIManager::expandedSectionsChanged);
}

void UIManager::toggleSectionExpansion(const QString& sectionId)
{
    std::set<QString> sections = expandedSections_;
    // erase() returns how many ids it removed; 0 means the section was collapsed and is to be
    // added.
    if (!sections.erase(sectionId))
        sections.insert(sectionId);
    setExpandedSections(std::move(sections));
}

void UIManager::toggleAllSections()
{
    // From the 11 default sections the first call expands all 17, and the next one collapses them.
    const bool allExpanded = expandedSections_.size() == allSectionIds().size();
    setExpandedSections(allExpanded ? std::set<QString> {} : allSectionIds());
}
