#pragma once

#include "platform/Error.h"

#include <QSet>
#include <QString>

// The parking folder "temp/images" of the configuration directory: picture files of items that
// left their board, "<image id>.png", kept until undo brings them back or the next start.
class ParkedImages {
public:
    ParkedImages() = delete;

    // "temp/images/<id>.png".
    static QString path(const QString& imageId);
    // The valid image ids of the parked PNG files (links are passed over); none when the folder
    // cannot be read.
    static QSet<QString> ids();
    // Copies the parked picture into the folder as "<id>.png", atomically; the parked file stays.
    static Expected<void> copyTo(const QString& imageId, const QString& folder);
};
