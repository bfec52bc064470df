#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

// The program's one undo history. An operation registers a handler that puts things back, with
// the object it acts on as its target. Every registration made while one event is handled joins
// one step, closed when control returns to the event loop (or explicitly with
// beginUndoGrouping()/endUndoGrouping()); undo() and redo() run a whole step, its handlers in
// reverse order of registration. A handler registered while an undo runs becomes the redo of
// that step, one registered while a redo runs becomes its undo again, and one registered at any
// other time is a new step that empties the redo history. Lives on one thread (the main thread)
// and needs its event loop to close the steps of events; a new input event from the window
// system also closes the step of the event before it.
class UndoManager : public QObject {
    Q_OBJECT
public:
    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Adds the handler to the step being built. The name, when given, only goes to the log.
    // A handler whose target has been destroyed is dropped and never runs.
    void registerUndo(
        QObject* target, std::function<void()> handler, const QString& actionName = {});

    // Opens a group inside the current one; the registrations until the matching
    // endUndoGrouping() belong to it. A group may span several events. Groups nested in a group
    // are undone as part of it.
    void beginUndoGrouping();
    void endUndoGrouping();
    // How many groups are open, the group of the current event included.
    int groupingLevel() const { return int(openGroups_.size()); }
    // Closes the step of the current event, as returning to the event loop does; groups opened
    // with beginUndoGrouping() stay open. Tests call it to end an event.
    void closeEventGroup();

    // Runs the newest step (closing the one open group first, as a step in progress is the
    // newest). Refused, with a warning, while an undo or redo runs or with nested groups open.
    void undo();
    // Runs the newest undone step; refused in the same cases as undo().
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const { return mode_ == Mode::undoing; }
    bool isRedoing() const { return mode_ == Mode::redoing; }

    // Forgets every handler registered with that target; steps left empty disappear.
    void removeAllActions(QObject* target);

    // A handler registered during capture(), with its target.
    struct CapturedHandler {
        QPointer<QObject> target;
        std::function<void()> handler;
    };
    // Runs the work and hands back, in order, the handlers it registered, instead of adding them
    // to a step and emptying the redo history. Work done later than the user asked for it (a
    // picture made ready off the main thread) is undone by the step recorded when it was asked
    // for, which runs them with runCaptured() from its own handler.
    std::vector<CapturedHandler> capture(const std::function<void()>& work);
    // Runs the captured handlers as a step's are run (the newest first; those whose target is
    // gone are skipped): from a handler that an undo or redo runs, what they register becomes
    // that step's redo or undo.
    static void runCaptured(const std::vector<CapturedHandler>& handlers);

    // For an owner that gathers a step over several events before registering it (a burst of
    // key nudges): the hook runs before every registration, undo and redo made outside an undo
    // or redo, so that the pending step is registered first and keeps its place in the history.
    // One hook at a time; it is dropped when its owner is destroyed. An empty hook removes it.
    void setPendingStepHook(QObject* owner, std::function<void()> hook);

    // The number of steps kept in each history; the oldest go first. 0 keeps them all.
    void setLevelsOfUndo(qint64 levels);
    qint64 levelsOfUndo() const { return levels_; }

signals:
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Action {
        QPointer<QObject> target;
        const QObject* targetKey = nullptr; // compared after the target is gone
        std::function<void()> handler;
    };
    using Step = std::vector<Action>;
    enum class GroupKind { event, explicitGroup, performing };
    struct OpenGroup {
        Step actions;
        GroupKind kind;
    };
    enum class Mode { normal, undoing, redoing };

    // Emits the changed availability once, when the outermost operation ends.
    class ChangeScope {
    public:
        explicit ChangeScope(UndoManager& manager);
        ~ChangeScope();

    private:
        UndoManager& manager_;
    };

    bool onOwnThread(const char* operation) const;
    void scheduleEventGroupClose();
    void closeInnermostGroup();
    void perform(Mode mode);
    void trim(std::deque<Step>& history) const;
    void watchTarget(QObject* target);
    bool openGroupsHaveActions() const;
    void runPendingStepHook();

    std::deque<Step> undoStack_;
    std::deque<Step> redoStack_;
    std::vector<OpenGroup> openGroups_;
    Mode mode_ = Mode::normal;
    qint64 levels_ = 0;
    bool eventCloseScheduled_ = false;
    QHash<const QObject*, QMetaObject::Connection> watchedTargets_;
    QPointer<QObject> pendingStepOwner_;
    std::function<void()> pendingStepHook_;
    bool isRunningPendingStepHook_ = false;

    std::vector<CapturedHandler>* capturing_ = nullptr;
    int scopeDepth_ = 0;
    bool canUndoBefore_ = false;
    bool canRedoBefore_ = false;
};
