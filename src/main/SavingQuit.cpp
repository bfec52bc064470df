#include "main/SavingQuit.h"

#include "appstate/StatePersistence.h"
#include "appstate/StoredFileLogging.h"
#include "platform/Defaults.h"
#include "store/AnnotationManager.h"
#include "store/PendingPictures.h"
#include "ui/canvas/ContentView.h"
#include "ui/widgets/OpenFieldEdit.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>

// The category the program's end has always been logged under, which log filters name.
Q_LOGGING_CATEGORY(lcSavingQuit, "app.lumivo.Coordinator")

SavingQuit::SavingQuit(AnnotationManager* store, StatePersistence& persistence, Defaults& defaults,
    WindowManager& windowManager, UserNotifier* notifier, QObject* parent)
    : QObject(parent)
    , store_(store)
    , persistence_(persistence)
    , defaults_(defaults)
    , windowManager_(windowManager)
    , notifier_(notifier)
{
}

void SavingQuit::quitWhenSaved()
{
    if (box_) {
        box_->raise();
        box_->activateWindow();
        return;
    }
    if (ending_ != Ending::none || saving_) {
        qCInfo(lcSavingQuit) << "Quit asked while the program is already ending";
        return;
    }
    qCInfo(lcSavingQuit) << "Quit asked: writing what is unsaved first";
    ending_ = Ending::byUser;
    saveEverything([this](const Expected<void>& outcome) { savedBeforeEnding(outcome); });
}

void SavingQuit::endWhenSaved(int signalNumber)
{
    if (ending_ == Ending::bySignal) {
        qCInfo(lcSavingQuit) << "Signal" << signalNumber << "while the program is ending";
        return;
    }
    qCInfo(lcSavingQuit) << "Ending on signal" << signalNumber << ": writing what is unsaved first";
    ending_ = Ending::bySignal;
    if (box_)
        box_->close();
    // A save already running ends the program when it is done.
    if (!saving_)
        saveEverything([this](const Expected<void>& outcome) { savedBeforeEnding(outcome); });
}

bool SavingQuit::flushAtEnd()
{
    commitGestureInProgress();
    bool saved = store_ ? store_->flushPendingSave() : true;
    persistence_.flush();
    if (const Expected<void> lists = persistence_.writeFailedListsAgain(); !lists)
        saved = false;
    if (const Expected<void> synced = defaults_.sync(); !synced) {
        qCWarning(lcSavingQuit).noquote()
            << "The user defaults could not be written:" << synced.error().message;
        saved = false;
    }
    return saved || unsavedGivenUp_;
}

void SavingQuit::saveEverything(std::function<void(Expected<void>)> done)
{
    saving_ = true;
    commitGestureInProgress();
    const QPointer<SavingQuit> self(this);
    auto listsAndDefaults = [self, done, &persistence = persistence_, &defaults = defaults_](
                                const Expected<void>& boards) {
        // Behind the board writes, on the same worker.
        persistence.writeQueue().async([self, done, boards, &persistence, &defaults] {
            const Expected<void> lists = persistence.writeFailedListsAgain();
            const Expected<void> synced = defaults.sync();
            const Expected<void> outcome = !boards ? boards : !lists ? lists : synced;
            QMetaObject::invokeMethod(
                qApp,
                [self, done, outcome] {
                    if (self)
                        done(outcome);
                },
                Qt::QueuedConnection);
        });
    };
    if (store_)
        store_->saveAllPending(listsAndDefaults);
    else
        listsAndDefaults({});
}

void SavingQuit::savedBeforeEnding(const Expected<void>& outcome)
{
    saving_ = false;
    if (outcome) {
        qCInfo(lcSavingQuit) << "Everything is saved: the program ends";
        QCoreApplication::quit();
        return;
    }
    if (ending_ == Ending::bySignal) {
        qCCritical(lcSavingQuit).noquote()
            << "Ending without having saved everything:" << loggedReason(outcome.error());
        QCoreApplication::exit(EXIT_FAILURE);
        return;
    }
    askWhatToDo(outcome.error());
}

void SavingQuit::askWhatToDo(const Error& error)
{
    qCWarning(lcSavingQuit).noquote()
        << "Could not save before quitting:" << loggedReason(error) << "- asking the user";
    // The warning of the same failure, told as the write failed, would stand in the box's way.
    if (QMessageBox* warning = notifier_ ? notifier_->warningBox() : nullptr)
        warning->close();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Lumivo could not save"),
        QStringLiteral("Lumivo could not save your changes."), QMessageBox::NoButton,
        windowManager_.window());
    box->setInformativeText(
        QStringLiteral("%1\n\nTry again once the disk has room and Lumivo's folder can be written, "
                       "or quit and lose what could not be saved.")
            .arg(error.message));
    QPushButton* tryAgain = box->addButton(QStringLiteral("&Try Again"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("&Quit Without Saving"), QMessageBox::DestructiveRole);
    box->setDefaultButton(tryAgain);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, tryAgain] {
        box_ = nullptr;
        QAbstractButton* chosen = box->clickedButton();
        if (ending_ != Ending::byUser)
            return; // a signal took over
        ending_ = Ending::none;
        if (chosen == tryAgain) {
            qCInfo(lcSavingQuit) << "The user asked to try again";
            quitWhenSaved();
        } else if (chosen) {
            quitWithoutSaving();
        } else {
            // Closed without a choice: the program goes on, and so do the retries.
            qCInfo(lcSavingQuit) << "The user closed the box: the program goes on";
        }
    });
    box_ = box;
    box->open();
    box->raise();
    box->activateWindow();
    emit quitHeldBack(error.message);
}

void SavingQuit::quitWithoutSaving()
{
    qCWarning(lcSavingQuit) << "The user chose to quit without saving";
    unsavedGivenUp_ = true;
    if (store_)
        store_->discardUnsavedChanges();
    persistence_.discardFailedWrites();
    QCoreApplication::quit();
}

void SavingQuit::commitGestureInProgress()
{
    // A drawing still under way (its release not yet handled) is kept as drawn so far, a move,
    // resize or turn under way is one undo step, and a text being edited, or a value typed into a
    // field, is ended as Return ends it.
    OpenFieldEdit::endOpenEdit();
    if (OverlayWindow* window = windowManager_.window()) {
        if (auto* content = qobject_cast<ContentView*>(window->contentView()))
            content->endGestureInProgress();
    }
    if (store_) {
        store_->endTextEditing(false);
        // Pictures still being made ready are placed on their boards, to be saved with them.
        store_->pendingPictures().finishAll();
    }
}
