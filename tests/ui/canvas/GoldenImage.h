#pragma once

#include "ui/canvas/CanvasTestSupport.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

// Pictures compared with reference pictures in tests/fixtures within a small per-pixel
// tolerance (antialiasing and font rasterisers differ a little between machines). Set
// LUMIVO_UPDATE_GOLDEN=1 to write new references after looking at them; a picture that does not
// match is written to the test's working directory for a look.

// A channel may be off by this much, and this share of the pixels may be off by more.
inline constexpr int kGoldenChannelTolerance = 24;
inline constexpr double kGoldenDifferingShare = 0.002;

// The picture over an opaque ground, as a screen shows it, in a fixed format.
inline QImage flattenedOver(const QImage& picture, const QColor& ground)
{
    QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(1);
    QImage result(pixels.size(), QImage::Format_ARGB32);
    result.fill(ground);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), pixels);
    painter.end();
    return result;
}

// name is the path under tests/fixtures without ".png", e.g. "canvas/every_kind".
inline void expectMatchesGolden(const QImage& rendered, const QString& name)
{
    const QImage picture = flattenedOver(rendered, QColor(0x80, 0x80, 0x80));
    const QString path = QStringLiteral(LUMIVO_FIXTURES "/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("LUMIVO_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
        return;
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "missing reference picture " << path.toStdString();
    const qsizetype differing = differingPixels(picture, reference, kGoldenChannelTolerance);
    const qsizetype allowed = qsizetype(kGoldenDifferingShare * picture.width() * picture.height());
    const QString actual = QFileInfo(name).fileName() + QStringLiteral(".actual.png");
    if (differing > allowed)
        picture.save(actual);
    EXPECT_LE(differing, allowed) << name.toStdString() << ": " << differing
                                  << " pixels differ; the picture is in "
                                  << QDir::current().absoluteFilePath(actual).toStdString();
}
