#pragma once

#include "AnnotationManagerTestSupport.h"
#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>

// A store on an open board in a private home, with snips whose pictures are stored for the board
// as the image cache stores them.
class SnipStoreTest : public AnnotationManagerTest {
protected:
    SnipStoreTest() { ImageCache::shared().resetForTesting(); }
    ~SnipStoreTest() override { ImageCache::shared().resetForTesting(); }

    static std::shared_ptr<const QImage> picture(const QColor& color, int size = 4)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        return std::make_shared<const QImage>(image);
    }

    // A snip at (x, 0) holding the picture, its file written into the board's Images folder.
    Annotation storedSnip(const std::shared_ptr<const QImage>& image, double x = 0)
    {
        Annotation snip = makeAnnotation(
            AnnotationType::snip, { { x, 0 }, { x + 10, 0 }, { x + 10, 10 }, { x, 10 } });
        snip.backgroundImage = image;
        snip.backgroundImageId = ImageCache::shared().store(image, boardId);
        return snip;
    }

    QString boardFile(const QString& id, const QString& suffix = QStringLiteral(".png")) const
    {
        return boardImagesFolderPath(boardId) + '/' + id + suffix;
    }
    static QString parkedFile(const QString& id)
    {
        return Paths::tempImagesDir() + '/' + id + QStringLiteral(".png");
    }
    bool onBoard(const QString& id) const { return QFileInfo::exists(boardFile(id)); }
    static bool parked(const QString& id) { return QFileInfo::exists(parkedFile(id)); }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempHome home;
};
