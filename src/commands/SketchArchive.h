#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The files of a design-tool document, held in memory until they are zipped.
struct SketchPackage {
    struct Entry {
        QString path; // inside the archive: "meta.json", "pages/<id>.json", …
        QByteArray data;
    };
    QList<Entry> entries;

    void add(const QString& path, QByteArray data) { entries.push_back({ path, std::move(data) }); }
    bool contains(const QString& path) const;
    // Adds the file unless one of that path is there already (equal pictures share a file).
    void addOnce(const QString& path, const QByteArray& data);
};

namespace SketchArchive {

inline constexpr const char* domain = "SketchExport";

// Zips the entries in memory, in order and without an enclosing folder, and writes the archive
// to `destination` atomically: through a temporary file beside it, renamed over it only when
// complete, so a failure leaves an earlier file byte for byte and no temporary file behind.
// Fails with an Error of domain "SketchExport" naming the step that failed.
Expected<void> write(const QString& destination, const SketchPackage& package);

// The zipped bytes of the entries; an Error when libzip refuses an entry or the archive.
Expected<QByteArray> zip(const SketchPackage& package);

} // namespace SketchArchive
