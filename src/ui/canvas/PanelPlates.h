#pragma once

#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>

class QWidget;

// Where the overlay's panels lay their plates: each watched panel's rectangle with rounded
// corners, while it is shown within its window (also while that window itself is hidden). changed() follows every move, resize, show and hide of a watched
// panel. The panels are children of one parent, whose coordinates the plates are in. Main
// thread only.
class PanelPlates : public QObject {
    Q_OBJECT
public:
    struct Plate {
        QRectF rect;
        double cornerRadius = 0;
        bool operator==(const Plate&) const = default;
    };
    struct Panel {
        QWidget* widget = nullptr; // none: left out
        double cornerRadius = 0;
    };

    using QObject::QObject;

    // The panels watched until the next call.
    void track(const QList<Panel>& panels);
    // The plates of the panels shown within their window, in the order given.
    QList<Plate> plates() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        QPointer<QWidget> widget;
        double cornerRadius = 0;
    };
    QList<Watched> panels_;
};
