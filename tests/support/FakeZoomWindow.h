#pragma once

#include "store/ZoomWindow.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The overlay window as the zoom manager sees it, set by the test: a frame (none: no window), a
// content view, a pointer, and pictures that come at once or when the test delivers them.
class FakeZoomWindow final : public ZoomWindow {
public:
    std::optional<QSizeF> frameSize() const override { return frame; }
    bool hasContentView() const override { return frame && contentView; }
    QPointF pointerPosition() const override { return pointer; }
    void captureBelow(PictureDone done) override
    {
        ++captures;
        if (deferPictures)
            pending.push_back(std::move(done));
        else
            done(frame ? picture : nullptr);
    }

    // Hands the oldest waiting request its picture.
    void deliver(std::shared_ptr<const QImage> delivered)
    {
        PictureDone done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(delivered));
    }

    static std::shared_ptr<const QImage> makePicture(QSize size = QSize(16, 10))
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 120, 200));
        return std::make_shared<const QImage>(std::move(image));
    }

    std::optional<QSizeF> frame = QSizeF(1600, 1000);
    bool contentView = true;
    QPointF pointer;
    std::shared_ptr<const QImage> picture = makePicture();
    bool deferPictures = false;
    std::vector<PictureDone> pending;
    int captures = 0;
};
