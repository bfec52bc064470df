#pragma once

#include "platform/Error.h"

#include <QLatin1StringView>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Unpacks an update package (a zip archive) read-only into a new private folder (0700), the way
// a disk image is mounted. Only plain files and folders are taken; a link, an absolute name, a
// name with "..", more than maxEntries entries or more than maxBytes written refuses the whole
// package and leaves nothing behind. Files get mode 0755 when the archive marks them
// executable and 0644 otherwise; folders 0755. Any thread.
class PackageMounter {
public:
    static constexpr QLatin1StringView errorDomain { "PackageMounter" };
    static constexpr qint64 defaultMaxEntries = 20000;
    static constexpr qint64 defaultMaxBytes = qint64(1) << 30;

    struct Limits {
        qint64 maxEntries = defaultMaxEntries;
        qint64 maxBytes = defaultMaxBytes; // counted while writing, not trusted from the archive
    };

    // The folder holding the package's contents; removing it (unmount()) unmounts.
    using MountPoint = std::unique_ptr<QTemporaryDir>;

    // The mounted package, or why it was refused (the message names the entry at fault).
    static Expected<MountPoint> mount(const QString& archivePath, Limits limits);
    static Expected<MountPoint> mount(const QString& archivePath)
    {
        return mount(archivePath, Limits {});
    }
    // Removes the folder and everything in it.
    static void unmount(MountPoint& mountPoint);
};
