/*
 * Keeps undo and redo history as two stacks of steps, each a list of handlers that run backwards.
 * registerUndo() adds to the innermost open group, opening an event group when there is none;
 * closing the outermost group makes its actions one step. What handlers register while a step is
 * performed is gathered in a group of its own and lands on the opposite stack, which is how an
 * undo becomes redoable. Stack changes happen inside a ChangeScope, so listeners hear of the net
 * result once.
 */
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QThread>

#include <exception>

Q_LOGGING_CATEGORY(lcUndoManager, "app.lumivo.UndoManager")

UndoManager::ChangeScope::ChangeScope(UndoManager& manager)
    : manager_(manager)
{
    // Only the outermost scope records the state. A registration made by a handler during undo()
    // runs at depth 2 and stays silent until perform()'s own scope ends.
    if (manager_.scopeDepth_++ == 0) {
        manager_.canUndoBefore_ = manager_.canUndo();
        manager_.canRedoBefore_ = manager_.canRedo();
    }
}

UndoManager::ChangeScope::~ChangeScope()
{
    if (--manager_.scopeDepth_ != 0)
        return;
    // Both values are read before the first signal, since a slot may change the stacks.
    const bool canUndoNow = manager_.canUndo();
    const bool canRedoNow = manager_.canRedo();
    if (canUndoNow != manager_.canUndoBefore_)
        emit manager_.canUndoChanged(canUndoNow);
    if (canRedoNow != manager_.canRedoBefore_)
        emit manager_.canRedoChanged(canRedoNow);
}

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
{
    // Input events from the window system may be delivered one after another before control
    // returns to the loop; each one still starts a step of its own.
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == thread())
        app->installEventFilter(this);
}

UndoManager::~UndoManager()
{
    // The targets outlive us: their destruction must not call back into a dead manager.
    for (const QMetaObject::Connection& connection : std::as_const(watchedTargets_))
        disconnect(connection);
}

void UndoManager::registerUndo(
    QObject* target, std::function<void()> handler, const QString& actionName)
{
    if (!onOwnThread("registerUndo"))
        return;
    if (!target || !handler) {
        qCWarning(lcUndoManager) << "Ignored an undo registration without a target or handler";
        return;
    }
    // While capturing, a handler goes to the captured list alone: no group, stack, hook or signal
    // is touched.
    if (capturing_) {
        capturing_->push_back({ target, std::move(handler) });
        return;
    }
    // The hook runs first so that an action it registers precedes this one and is therefore undone
    // after it.
    if (mode_ == Mode::normal)
        runPendingStepHook();
    const ChangeScope scope(*this);
    if (openGroups_.empty()) {
        openGroups_.push_back({ {}, GroupKind::event });
        scheduleEventGroupClose();
    }
    openGroups_.back().actions.push_back({ target, target, std::move(handler) });
    // A new change makes the undone steps obsolete. During a redo the stack must stay: with three
    // steps to redo, performing one must leave the other two.
    if (mode_ == Mode::normal)
        redoStack_.clear();
    watchTarget(target);
    if (!actionName.isEmpty())
        qCDebug(lcUndoManager).noquote() << "Registered undo for" << actionName;
}

// Needs a matching endUndoGrouping(). Within an event group its actions join that event's step;
// with nothing open it becomes a step of its own.
void UndoManager::beginUndoGrouping()
{
    if (!onOwnThread("beginUndoGrouping"))
        return;
    openGroups_.push_back({ {}, GroupKind::explicitGroup });
}

void UndoManager::endUndoGrouping()
{
    if (!onOwnThread("endUndoGrouping"))
        return;
    if (openGroups_.empty() || openGroups_.back().kind != GroupKind::explicitGroup) {
        qCWarning(lcUndoManager) << "endUndoGrouping without a matching beginUndoGrouping";
        return;
    }
    const ChangeScope scope(*this);
    closeInnermostGroup();
    // Back in the group of an event whose end has passed: close it at the end of this one.
    if (openGroups_.size() == 1 && openGroups_.front().kind == GroupKind::event)
        scheduleEventGroupClose();
}

// Does nothing while an explicit group is nested inside the event group; endUndoGrouping() then
// schedules another close.
void UndoManager::closeEventGroup()
{
    if (openGroups_.size() != 1 || openGroups_.front().kind != GroupKind::event)
        return;
    const ChangeScope scope(*this);
    closeInnermostGroup();
}

void UndoManager::undo()
{
    perform(Mode::undoing);
}

void UndoManager::redo()
{
    perform(Mode::redoing);
}

bool UndoManager::canUndo() const
{
    // Actions in open groups count because perform() closes an event group before undoing. While a
    // step is performed they do not, as an undo's group is bound for the redo stack.
    return !undoStack_.empty() || (mode_ == Mode::normal && openGroupsHaveActions());
}

bool UndoManager::canRedo() const
{
    return !redoStack_.empty();
}

// Also runs when a watched target is destroyed.
void UndoManager::removeAllActions(QObject* target)
{
    if (!target || !onOwnThread("removeAllActions"))
        return;
    const ChangeScope scope(*this);
    const auto fromTarget = [target](const Action& action) { return action.targetKey == target; };
    for (std::deque<Step>* history : { &undoStack_, &redoStack_ }) {
        for (Step& step : *history)
            std::erase_if(step, fromTarget);
        // A step left empty would keep canUndo() true for an undo that changes nothing.
        std::erase_if(*history, [](const Step& step) { return step.empty(); });
    }
    // Open groups stay open even when emptied, since their closing call is still to come.
    for (OpenGroup& group : openGroups_)
        std::erase_if(group.actions, fromTarget);
    if (const auto found = watchedTargets_.find(target); found != watchedTargets_.end()) {
        disconnect(found.value());
        watchedTargets_.erase(found);
    }
}

// Runs the work with registrations diverted into the returned list. From another thread the work
// is not run at all and the list is empty.
std::vector<UndoManager::CapturedHandler> UndoManager::capture(const std::function<void()>& work)
{
    std::vector<CapturedHandler> captured;
    if (!onOwnThread("capture"))
        return captured;
    std::vector<CapturedHandler>* const outer = capturing_;
    capturing_ = &captured;
    // Restores the outer capture, or none, even when the work throws, so captures can nest.
    struct Restore {
        UndoManager& manager;
        std::vector<CapturedHandler>* outer;
        ~Restore() { manager.capturing_ = outer; }
    } restore { *this, outer };
    work();
    return captured;
}

void UndoManager::runCaptured(const std::vector<CapturedHandler>& handlers)
{
    // Latest first, as in perform(): captured as A then B, they run B then A.
    for (auto action = handlers.rbegin(); action != handlers.rend(); ++action) {
        if (action->target)
            action->handler();
    }
}

void UndoManager::setPendingStepHook(QObject* owner, std::function<void()> hook)
{
    // Hook and owner are set or cleared together; this line tests the hook before the next one
    // moves it away.
    pendingStepOwner_ = hook ? owner : nullptr;
    pendingStepHook_ = pendingStepOwner_ ? std::move(hook) : nullptr;
}

void UndoManager::runPendingStepHook()
{
    // The hook's own registration must not call it again.
    if (isRunningPendingStepHook_ || !pendingStepHook_ || !pendingStepOwner_)
        return;
    isRunningPendingStepHook_ = true;
    // A copy, so that a hook which calls setPendingStepHook() does not destroy the function being
    // run.
    const std::function<void()> hook = pendingStepHook_;
    hook();
    isRunningPendingStepHook_ = false;
}

// Zero means unlimited. A lower limit cuts both stacks at once.
void UndoManager::setLevelsOfUndo(qint64 levels)
{
    if (levels < 0) {
        qCWarning(lcUndoManager) << "Negative undo levels" << levels << "taken as unlimited";
        levels = 0;
    }
    const ChangeScope scope(*this);
    levels_ = levels;
    trim(undoStack_);
    trim(redoStack_);
}

// Closes the previous event's group when new user input arrives. It returns false throughout, so
// the filter never holds an event back.
bool UndoManager::eventFilter(QObject* watched, QEvent* event)
{
    if (!event->spontaneous() || openGroups_.empty())
        return false;
    // A context menu event is made from the mouse press being handled, not a new user action.
    const bool newUserEvent = (event->isInputEvent() && event->type() != QEvent::ContextMenu)
        || event->type() == QEvent::Drop;
    if (newUserEvent && (watched->isWindowType() || watched->isWidgetType()))
        closeEventGroup();
    return false;
}

bool UndoManager::onOwnThread(const char* operation) const
{
    if (QThread::currentThread() == thread())
        return true;
    qCWarning(lcUndoManager) << "Refused" << operation << "from a thread other than its own";
    return false;
}

void UndoManager::scheduleEventGroupClose()
{
    // However many groups ask during one event, one queued close is enough.
    if (eventCloseScheduled_)
        return;
    eventCloseScheduled_ = true;
    // A queued call runs once the event being handled is done and control is back in the loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            eventCloseScheduled_ = false;
            closeEventGroup();
        },
        Qt::QueuedConnection);
}

void UndoManager::closeInnermostGroup()
{
    OpenGroup group = std::move(openGroups_.back());
    openGroups_.pop_back();
    if (!openGroups_.empty()) {
        // A nested group becomes part of its parent, in order, rather than a step of its own.
        Step& parent = openGroups_.back().actions;
        parent.insert(parent.end(), std::make_move_iterator(group.actions.begin()),
            std::make_move_iterator(group.actions.end()));
        return;
    }
    if (group.actions.empty())
        return;
    // Undoing feeds the redo stack; both normal changes and redoing feed the undo stack.
    std::deque<Step>& history = mode_ == Mode::undoing ? redoStack_ : undoStack_;
    history.push_back(std::move(group.actions));
    trim(history);
}

void UndoManager::perform(Mode mode)
{
    const char* operation = mode == Mode::undoing ? "undo" : "redo";
    if (!onOwnThread(operation))
        return;
    if (mode_ != Mode::normal) {
        qCWarning(lcUndoManager) << "Refused" << operation << "while an undo or redo runs";
        return;
    }
    if (openGroups_.size() > 1) {
        qCWarning(lcUndoManager) << "Refused" << operation << "with nested undo groups open";
        return;
    }
    const ChangeScope scope(*this);
    // Lets a pending change become a step first, so that undo() takes it back before older ones.
    runPendingStepHook();
    // Must precede the change of mode below, or an undo would put this group on the redo stack.
    if (openGroups_.size() == 1)
        closeInnermostGroup();

    std::deque<Step>& source = mode == Mode::undoing ? undoStack_ : redoStack_;
    if (source.empty())
        return;
    // Taken off the stack before any handler runs, since handlers can change the stacks, for
    // example by destroying a target.
    const Step step = std::move(source.back());
    source.pop_back();

    mode_ = mode;
    // The separate kind keeps a handler's endUndoGrouping() or an event's close from ending this
    // group.
    openGroups_.push_back({ {}, GroupKind::performing });
    for (auto action = step.rbegin(); action != step.rend(); ++action) {
        if (!action->target)
            continue; // its object is gone; nothing to put back
        // A failing handler is logged and the remaining ones still run.
        try {
            action->handler();
        } catch (const std::exception& e) {
            qCWarning(lcUndoManager) << "An" << operation << "handler failed:" << e.what();
        } catch (...) {
            qCWarning(lcUndoManager) << "An" << operation << "handler failed";
        }
    }
    if (openGroups_.size() > 1) {
        qCWarning(lcUndoManager) << "An" << operation << "handler left an undo group open";
        while (openGroups_.size() > 1)
            closeInnermostGroup();
    }
    // Runs before the mode returns to normal, because the mode picks the stack that receives the
    // step.
    closeInnermostGroup();
    mode_ = Mode::normal;
}

void UndoManager::trim(std::deque<Step>& history) const
{
    if (levels_ <= 0)
        return;
    // The oldest steps sit at the front: with a limit of 3 and 5 steps, the first two go.
    while (qint64(history.size()) > levels_)
        history.pop_front();
}

void UndoManager::watchTarget(QObject* target)
{
    // One connection per target is enough, however many actions it has.
    if (watchedTargets_.contains(target))
        return;
    watchedTargets_.insert(target,
        connect(target, &QObject::destroyed, this, [this, target] { removeAllActions(target); }));
}

bool UndoManager::openGroupsHaveActions() const
{
    for (const OpenGroup& group : openGroups_) {
        if (!group.actions.empty())
            return true;
    }
    return false;
}
