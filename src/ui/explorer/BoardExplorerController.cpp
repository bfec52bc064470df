/*
 * Keeps the board explorer's selection of boards and folders and feeds it from two sources: key
 * presses and application-wide notifications. The key monitor exists only while the explorer is
 * both shown and focused, whereas notifications are observed from appear to disappear. Selection
 * events are checked for their values and then handed to the board or folder selection handlers.
 * The selection itself is held in two unordered sets, which the ordering methods turn into lists
 * that follow what the user sees.
 */
#include "ui/explorer/BoardExplorerController.h"

#include "commands/CommandRegistry.h"
#include "platform/NotificationCenter.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QKeyEvent>

#include <algorithm>

BoardExplorerController::BoardExplorerController(BoardExplorerPeers peers, QObject* parent)
    : QObject(parent)
    , boardManager_(peers.boardManager)
    , annotationManager_(peers.annotationManager)
    , uiManager_(peers.uiManager)
    , leftToolbarManager_(peers.leftToolbarManager)
    , commandRegistry_(peers.commandRegistry)
    , clock_(peers.clock)
    , commandPalette_(peers.commandPalette)
    , multiItemClipboard_(peers.defaults, peers.clock)
    , steps_(peers.clock)
    , keys_(FocusedElement::boardExplorer, peers.uiManager, peers.clock)
{
    buildKeyboardHandlers();
    // This connection lasts as long as the controller, so focus changes also arrive while the
    // explorer is hidden; updateKeyMonitor checks isShown_ for that reason.
    connect(&uiManager_, &UIManager::focusedElementChanged, this,
        &BoardExplorerController::updateKeyMonitor);
}

BoardExplorerController::~BoardExplorerController()
{
    // The monitor's callback holds a bare this, so it must be gone before the members it uses are
    // destroyed.
    disappear();
}

void BoardExplorerController::appear()
{
    // The flag has to be set first, because updateKeyMonitor reads it to decide whether keys are
    // wanted.
    isShown_ = true;
    updateKeyMonitor();
    observeNotifications();
}

void BoardExplorerController::disappear()
{
    isShown_ = false;
    monitor_.reset();
    stopObservingNotifications();
}

void BoardExplorerController::updateKeyMonitor()
{
    // Calling this repeatedly does no harm: an existing monitor is kept while it is wanted, and
    // resetting an empty one does nothing.
    const bool wanted = isShown_ && uiManager_.focusedElement() == FocusedElement::boardExplorer;
    if (wanted && !monitor_)
        monitor_ = std::make_unique<ExplorerKeyMonitor>(
            [this](const QKeyEvent& event) { return handleKeyPress(event); });
    else if (!wanted)
        monitor_.reset();
}

void BoardExplorerController::observeNotifications()
{
    // Dropping the old connections first means a second appear without a disappear does not make
    // each event run its handler twice.
    stopObservingNotifications();
    NotificationCenter& center = NotificationCenter::instance();
    observations_.push_back(center.observe(QString(NotificationName::boardSelectionEvent), this,
        [this](const QVariantMap& userInfo) { onBoardSelectionEvent(userInfo); }));
    observations_.push_back(center.observe(QString(NotificationName::folderSelectionEvent), this,
        [this](const QVariantMap& userInfo) { onFolderSelectionEvent(userInfo); }));
    observations_.push_back(center.observe(QString(NotificationName::multiSelectionDropCompleted),
        this, [this](const QVariantMap&) { clearSelection(); }));
}

void BoardExplorerController::stopObservingNotifications()
{
    for (const QMetaObject::Connection& connection : observations_)
        QObject::disconnect(connection);
    observations_.clear();
}

namespace {

// The value under the key when it has exactly that type.
template <typename T> std::optional<T> typed(const QVariantMap& userInfo, const char* key)
{
    const auto found = userInfo.constFind(QString::fromLatin1(key));
    // No conversion is tried: an index stored as a 64-bit number does not count as an int and
    // gives no value.
    if (found == userInfo.cend() || found->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return found->value<T>();
}

} // namespace

void BoardExplorerController::onBoardSelectionEvent(const QVariantMap& userInfo)
{
    const auto boardId = typed<QUuid>(userInfo, "boardId");
    const auto index = typed<int>(userInfo, "index");
    const auto shift = typed<bool>(userInfo, "shiftPressed");
    const auto command = typed<bool>(userInfo, "commandPressed");
    // All four values are needed; an event that lacks one, or holds it in another type, is ignored
    // as a whole.
    if (boardId && index && shift && command)
        handleBoardSelection(*boardId, *index, *shift, *command);
}

void BoardExplorerController::onFolderSelectionEvent(const QVariantMap& userInfo)
{
    const auto path = typed<QString>(userInfo, "folderPath");
    const auto index = typed<int>(userInfo, "index");
    const auto shift = typed<bool>(userInfo, "shiftPressed");
    const auto command = typed<bool>(userInfo, "commandPressed");
    if (path && index && shift && command)
        handleFolderSelection(*path, *index, *shift, *command);
}

QList<ExplorerItem> BoardExplorerController::visibleItems()
{
    return uiManager_.getVisibleItems(boardManager_);
}

ExplorerFolder BoardExplorerController::folderOfPath(const QString& path) const
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return { path, slash < 0 ? path : path.mid(slash + 1),
        uiManager_.expandedFolders().contains(path) };
}

bool BoardExplorerController::folderExists(const QString& path)
{
    // For "a/b/c" the parent is "a/b" and the name "c"; a path without a slash is looked up under
    // the empty parent. A trailing slash leaves no name, so the answer is false.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? QString() : path.left(slash);
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    return !name.isEmpty() && boardManager_.getSubfolders(parent).contains(name);
}

std::vector<QUuid> BoardExplorerController::orderedSelectedBoardIds()
{
    std::vector<QUuid> ordered;
    ordered.reserve(size_t(selectedBoardIds_.size()));
    QSet<QUuid> seen;
    // Visible boards come first, in the order shown. Selected ones that are not visible are
    // gathered afterwards and sorted by id, because a QSet has no fixed order and the result would
    // otherwise vary between runs.
    for (const ExplorerItem& item : visibleItems()) {
        if (item.isBoard() && selectedBoardIds_.contains(item.asBoard().id)) {
            ordered.push_back(item.asBoard().id);
            seen.insert(item.asBoard().id);
        }
    }
    std::vector<QUuid> rest;
    for (const QUuid& id : selectedBoardIds_) {
        if (!seen.contains(id))
            rest.push_back(id);
    }
    std::sort(rest.begin(), rest.end());
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    return ordered;
}

QStringList BoardExplorerController::orderedSelectedFolderPaths()
{
    QStringList ordered;
    QSet<QString> seen;
    for (const ExplorerItem& item : visibleItems()) {
        if (item.isFolder() && selectedFolderPaths_.contains(item.asFolder().path)) {
            ordered.append(item.asFolder().path);
            seen.insert(item.asFolder().path);
        }
    }
    // Selected folders that are not among the visible items are kept as well, sorted by path after
    // the visible ones.
    QStringList rest;
    for (const QString& path : selectedFolderPaths_) {
        if (!seen.contains(path))
            rest.append(path);
    }
    rest.sort();
    return ordered + rest;
}

void BoardExplorerController::setSelection(QSet<QUuid> boardIds, QSet<QString> folderPaths)
{
    // Both sets are replaced before the one signal, so a listener never sees new boards with old
    // folders. The signal is sent even when nothing differs.
    selectedBoardIds_ = std::move(boardIds);
    selectedFolderPaths_ = std::move(folderPaths);
    emit selectionChanged();
}
