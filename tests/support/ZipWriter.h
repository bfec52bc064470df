#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <vector>

// Writes zip archives entry by entry, as a package (or a hostile one) could hold them.
struct ZipEntry {
    QByteArray name; // a name ending in "/" is a folder
    QByteArray data;
    mode_t mode = S_IFREG | 0644; // the Unix mode recorded for the entry
};

// Writes the archive with exactly these entries; false when libzip refuses one.
bool writeZip(const QString& path, const std::vector<ZipEntry>& entries);

// A package of one folder `name` with bin/lumivo (the given content) and the marker.
bool writePackage(const QString& path, const QByteArray& binary, const QByteArray& name = "Lumivo");
