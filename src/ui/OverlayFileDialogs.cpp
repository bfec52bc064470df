/*
 * Opens file dialogs over the overlay window and hands the user's choice to a callback. Each
 * request returns at once: a single-shot timer builds the dialog a little later, and the dialog's
 * signals deliver the result. The save variant that hides the overlay does so before the timer
 * starts and shows it again once the dialog finishes.
 */
#include "ui/OverlayFileDialogs.h"

#include "ui/OverlayWindow.h"
#include "ui/WindowManager.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>

namespace {

constexpr int kOpenDelayMs = 100;

QFileDialog* makeDialog(QWidget* parent, const QString& title, const QString& nameFilter)
{
    auto* dialog = new QFileDialog(parent, title, QDir::homePath(), nameFilter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // No pointer to the dialog is kept after it opens, so it has to delete itself when closed.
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
    // Passing this as the context drops the call if this object is destroyed during the delay, so
    // the captured pointer cannot dangle. The parent window is looked up when the timer fires, not
    // when the request is made.
    QTimer::singleShot(kOpenDelayMs, this,
        [this, title, proposedName, nameFilter, defaultSuffix, chosen = std::move(chosen)] {
            QFileDialog* dialog = makeDialog(windowManager_.window(), title, nameFilter);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            // Added only to a name typed without a suffix: with "png", "shot" becomes "shot.png".
            dialog->setDefaultSuffix(defaultSuffix);
            dialog->selectFile(proposedName);
            // Emitted only when the dialog is accepted, so cancelling never calls chosen.
            connect(dialog, &QFileDialog::fileSelected, this, chosen);
            // Unlike exec(), open() returns immediately and starts no nested event loop.
            dialog->open();
        });
}

void OverlayFileDialogs::chooseSaveFileWithOverlayHidden(const QString& title,
    const QString& proposedName, const QString& nameFilter, const QString& defaultSuffix,
    std::function<void(const QString&)> chosen)
{
    windowManager_.hideWindow();
    QTimer::singleShot(kOpenDelayMs, this,
        [this, title, proposedName, nameFilter, defaultSuffix, chosen = std::move(chosen)] {
            QFileDialog* dialog = makeDialog(windowManager_.window(), title, nameFilter);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            dialog->setDefaultSuffix(defaultSuffix);
            dialog->selectFile(proposedName);
            connect(dialog, &QFileDialog::fileSelected, this, chosen);
            // Shown again however the dialog ends, before the chosen file is written.
            connect(dialog, &QDialog::finished, this, [this] { windowManager_.showWindow(); });
            dialog->open();
            dialog->activateWindow();
        });
}

void OverlayFileDialogs::chooseOpenFiles(
    const QString& title, const QString& nameFilter, std::function<void(const QStringList&)> chosen)
{
    QTimer::singleShot(kOpenDelayMs, this, [this, title, nameFilter, chosen = std::move(chosen)] {
        QFileDialog* dialog = makeDialog(windowManager_.window(), title, nameFilter);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // Several existing files may be picked; filesSelected delivers them together as one list.
        dialog->setFileMode(QFileDialog::ExistingFiles);
        connect(dialog, &QFileDialog::filesSelected, this, chosen);
        dialog->open();
    });
}
