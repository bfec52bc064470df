/*
 * Opens file dialogs over the overlay and passes the chosen paths to a callback. The public calls
 * end in openSaveDialog or openExistingDialog, which return at once; a single-shot timer later
 * builds the dialog through makeDialog, sets its mode, connects the callback and opens it.
 * Cancelling a dialog runs no callback. Timers and connections have this object as their context,
 * so destroying it drops openings and callbacks still pending.
 */
#include "ui/window/OverlayFileDialogs.h"

#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>

namespace {

constexpr int kOpenDelayMs = 100;

QFileDialog* makeDialog(QWidget* parent, const QString& title, const QString& nameFilter)
{
    auto* dialog = new QFileDialog(parent, title, QDir::homePath(), nameFilter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A filter's name alone: some list many patterns that match in any letter case.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    // Nothing here keeps the pointer, so the dialog must delete itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setObjectName(QStringLiteral("lumivoFileDialog"));
    return dialog;
}

} // namespace

OverlayFileDialogs::OverlayFileDialogs(WindowManager& windowManager)
    : windowManager_(windowManager)
{
}

void OverlayFileDialogs::chooseSaveFile(const QString& title, const QString& proposedName,
    const QString& nameFilter, const QString& defaultSuffix,
    std::function<void(const QString&)> chosen)
{
    openSaveDialog(title, proposedName, nameFilter, defaultSuffix, std::move(chosen), false);
}

void OverlayFileDialogs::chooseSaveFileWithOverlayHidden(const QString& title,
    const QString& proposedName, const QString& nameFilter, const QString& defaultSuffix,
    std::function<void(const QString&)> chosen)
{
    // Hidden at once rather than in the timer, so the overlay is already gone during the delay
    // before the dialog opens.
    windowManager_.hideWindow();
    openSaveDialog(title, proposedName, nameFilter, defaultSuffix, std::move(chosen), true);
}

void OverlayFileDialogs::openSaveDialog(const QString& title, const QString& proposedName,
    const QString& nameFilter, const QString& defaultSuffix,
    std::function<void(const QString&)> chosen, bool overlayHidden)
{
    // The lambda holds copies of the strings, since the caller's references may be gone when the
    // timer fires.
    QTimer::singleShot(kOpenDelayMs, this,
        [this, title, proposedName, nameFilter, defaultSuffix, chosen = std::move(chosen),
            overlayHidden] {
            QFileDialog* dialog = makeDialog(windowManager_.window(), title, nameFilter);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            // AnyFile accepts a name that does not exist yet, as a new file needs.
            dialog->setFileMode(QFileDialog::AnyFile);
            // Added to a name typed without a suffix: with "png", "shot" becomes "shot.png".
            dialog->setDefaultSuffix(defaultSuffix);
            dialog->selectFile(proposedName);
            connect(dialog, &QFileDialog::fileSelected, this, chosen);
            if (overlayHidden) {
                // Shown again however the dialog ends, before the chosen file is written.
                connect(dialog, &QDialog::finished, this, [this] { windowManager_.showWindow(); });
            }
            // Returns without waiting for the user, so the connections above must be in place
            // first.
            dialog->open();
            if (overlayHidden)
                dialog->activateWindow();
        });
}

void OverlayFileDialogs::chooseOpenFiles(
    const QString& title, const QString& nameFilter, std::function<void(const QStringList&)> chosen)
{
    openExistingDialog(title, nameFilter, QFileDialog::ExistingFiles, std::move(chosen));
}

void OverlayFileDialogs::chooseOpenFile(
    const QString& title, const QString& nameFilter, std::function<void(const QString&)> chosen)
{
    // Adapts the single-path callback to the list the shared opener delivers; an empty list calls
    // nothing.
    openExistingDialog(title, nameFilter, QFileDialog::ExistingFile,
        [chosen = std::move(chosen)](const QStringList& paths) {
            if (!paths.isEmpty())
                chosen(paths.first());
        });
}

void OverlayFileDialogs::openExistingDialog(const QString& title, const QString& nameFilter,
    QFileDialog::FileMode mode, std::function<void(const QStringList&)> chosen)
{
    QTimer::singleShot(
        kOpenDelayMs, this, [this, title, nameFilter, mode, chosen = std::move(chosen)] {
            QFileDialog* dialog = makeDialog(windowManager_.window(), title, nameFilter);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(mode);
            // The whole selection arrives as one list, in a single call.
            connect(dialog, &QFileDialog::filesSelected, this, chosen);
            dialog->open();
        });
}
