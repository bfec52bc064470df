#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the commands that write or read files of the user's choosing ask of the interface:
// file dialogs above the overlay that never block the caller. A cancelled dialog calls
// nothing.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Asks where to save a file, proposing a name; `chosen` gets the path, which carries the
    // default suffix when the user typed none.
    virtual void chooseSaveFile(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen)
        = 0;
    // The same with the overlay hidden from when it is asked for until the dialog closes, for
    // a dialog the overlay must not cover or be seen through.
    virtual void chooseSaveFileWithOverlayHidden(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen)
        = 0;
    // Asks for existing files; `chosen` gets their paths in the dialog's order.
    virtual void chooseOpenFiles(const QString& title, const QString& nameFilter,
        std::function<void(const QStringList&)> chosen)
        = 0;
    // Asks for one existing file, no folder; `chosen` gets its path.
    virtual void chooseOpenFile(
        const QString& title, const QString& nameFilter, std::function<void(const QString&)> chosen)
        = 0;
};
