#pragma once

#include "commands/ApplicationQuit.h"
#include "platform/Error.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>

class AnnotationManager;
class Defaults;
class StatePersistence;
class UserNotifier;
class WindowManager;

// Ends the program once what is unsaved is written: a drawing still under way (kept as drawn so
// far), the open board, the boards left, the board and folder lists and the defaults. The writes
// run on the workers; the main thread never waits for them, and the overlay keeps answering.
//
// When a write fails, a quit the user asked for is not carried out: a box says why and offers
// "Try Again" (the default), which writes again, and "Quit Without Saving", which ends the program
// without what could not be written. An end asked by a termination signal logs why and ends with
// a failure status. Main thread only; everything given must outlive it.
class SavingQuit final : public QObject, public ApplicationQuit {
    Q_OBJECT
public:
    // The store is null when no board could be opened; the notifier, whose warning of the same
    // failure the box replaces, when the environment brings none.
    SavingQuit(AnnotationManager* store, StatePersistence& persistence, Defaults& defaults,
        WindowManager& windowManager, UserNotifier* notifier, QObject* parent = nullptr);

    void quitWhenSaved() override;
    // The program was asked to end by the signal: it ends once everything is written, with a
    // failure status when something could not be.
    void endWhenSaved(int signalNumber);
    // Writes what is unsaved and waits for it (the program's last moments, when the event loop
    // has ended); whether nothing the user did not give up is left unwritten.
    bool flushAtEnd();

    // The box of a failed save while it is shown (tests).
    QMessageBox* box() const { return box_; }

signals:
    // A quit was held back because something could not be written; the box is shown.
    void quitHeldBack(const QString& reason);

private:
    enum class Ending { none, byUser, bySignal };

    // Commits a drawing under way, then writes everything and tells `done` the outcome.
    void saveEverything(std::function<void(Expected<void>)> done);
    void savedBeforeEnding(const Expected<void>& outcome);
    void askWhatToDo(const Error& error);
    void quitWithoutSaving();
    void commitGestureInProgress();

    AnnotationManager* store_;
    StatePersistence& persistence_;
    Defaults& defaults_;
    WindowManager& windowManager_;
    UserNotifier* notifier_;
    Ending ending_ = Ending::none;
    bool saving_ = false;
    bool unsavedGivenUp_ = false;
    QPointer<QMessageBox> box_;
};
