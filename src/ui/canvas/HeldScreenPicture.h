#pragma once

#include "ui/canvas/ColorSampler.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ScreenCapture;

// The screen for the colour loupe where a look at it is a picture of the whole desktop through
// the desktop portal (under Wayland): a tenth of a second or more each, and under GNOME a flash
// of the screen. One picture, of the screen as the user sees it (the overlay shown, with the
// focus, so that the desktop may ask for permission first), serves every sample until forget(),
// which the canvas calls as colour picking starts and ends. Grabs asked for while the picture
// is being taken wait for it. Main thread only.
class HeldScreenPicture final : public QObject {
    Q_OBJECT
public:
    explicit HeldScreenPicture(ScreenCapture& capture, QObject* parent = nullptr);

    // A grab for ColorSampler: the part of the held picture within the global rectangle, taken
    // first where none is held; a null picture where the desktop gave none.
    ColorSampler::Grab grab();
    // Drops the picture: the next grab takes a new one. Grabs still waiting get none.
    void forget();

signals:
    // The desktop gave no picture (told once for each picture asked for).
    void failed(const QString& message);

private:
    struct Waiting {
        QRect rect;
        std::function<void(QImage)> done;
    };

    void take(const QRect& rect, std::function<void(QImage)> done);
    void startPicture();
    void pictureTaken(std::uint64_t round, std::optional<QImage> picture, const QString& why);
    QImage part(const QRect& rect) const;

    ScreenCapture& capture_;
    // Taken: a null image where the desktop gave none.
    std::optional<QImage> picture_;
    QRect desktop_;
    std::uint64_t round_ = 0;
    bool taking_ = false;
    std::vector<Waiting> waiting_;
};
