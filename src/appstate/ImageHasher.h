#pragma once

#include <QByteArray>
#include <QString>

// Content keys of images: one picture's bytes, one key, wherever it comes from.
class ImageHasher {
public:
    ImageHasher() = delete;

    // The SHA-256 digest of exactly these bytes as 64 lower-case hexadecimal digits.
    static QString hash(const QByteArray& bytes);
};
