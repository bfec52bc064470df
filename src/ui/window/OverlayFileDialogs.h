#pragma once

#include "commands/FileDialogs.h"

#include <QFileDialog>
#include <QObject>

class WindowManager;

// File dialogs above the overlay: Qt's own (not the desktop's, which could open below the
// overlay), parented to the overlay window and shown without blocking, a tenth of a second
// after they are asked for so that the key press that asked has ended.
class OverlayFileDialogs final : public QObject, public FileDialogs {
    Q_OBJECT
public:
    explicit OverlayFileDialogs(WindowManager& windowManager);

    void chooseSaveFile(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen) override;
    void chooseSaveFileWithOverlayHidden(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen) override;
    void chooseOpenFiles(const QString& title, const QString& nameFilter,
        std::function<void(const QStringList&)> chosen) override;
    void chooseOpenFile(const QString& title, const QString& nameFilter,
        std::function<void(const QString&)> chosen) override;

private:
    void openSaveDialog(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen, bool overlayHidden);
    void openExistingDialog(const QString& title, const QString& nameFilter,
        QFileDialog::FileMode mode, std::function<void(const QStringList&)> chosen);

    WindowManager& windowManager_;
};
