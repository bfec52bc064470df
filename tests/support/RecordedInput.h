#pragma once

#include <QEvent>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QInputEvent;
class QMimeData;
class QWindow;

// One event a part of the recorder received (tests/fixtures/input/record.sh).
struct RecordedEvent {
    // "window" (the top-level window itself), "canvas", "list" (a list's viewport) or "field".
    QString receiver;
    // The event's type, or QEvent::None for the recorder's own marks of a drag.
    QEvent::Type type = QEvent::None;
    QString mark; // "drag-started", "drag-ended"
    qint64 time = 0; // milliseconds since the gesture's first event
    QPointF at; // the recorder's window coordinates
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    int key = 0;
};

// A gesture as Qt delivered it to a window and its widgets under real input, on one platform
// and version of Qt, from the fixtures in tests/fixtures/input (one folder per platform, such as
// "qt6.4-xcb", one file per gesture, such as "double-click"). A test replays it, its points moved
// onto its own widgets: from the start of the gesture to `from`, its end to `to`.
class RecordedInput {
public:
    // The folders of the recorded platforms, each a case for a test that replays a gesture.
    static QStringList platforms();
    // The gesture as recorded on the platform; empty (and a failure of the test that asked)
    // when its file is missing or holds a line it cannot read.
    static RecordedInput load(const QString& platform, const QString& gesture);

    const QString& platform() const { return platform_; }
    const std::vector<RecordedEvent>& events() const { return events_; }
    std::vector<RecordedEvent> eventsOf(const QString& receiver) const;
    // The receiver's events as "Type" words in order, for a comparison with what a test saw.
    QStringList typesOf(const QString& receiver) const;

    // The gesture from the first event of that key on (the keys typed before it left out).
    RecordedInput keysFrom(int key) const;

    // The point of the recording moved so that the gesture's first point lands on `from` and
    // its last on `to`, each axis stretched between them (moved only where they are level).
    QPointF map(QPointF recorded, QPointF from, QPointF to) const;

    // Each mouse or key event the receiver got, made again at the mapped points and handed to
    // `deliver` in order, with its recorded timestamp after `baseTime`.
    void forEachEventOf(const QString& receiver, QPointF from, QPointF to,
        const std::function<void(QInputEvent&)>& deliver) const;

    // Feeds what the platform handed Qt to the window, as the platform would: presses, moves
    // and releases of the pointer (the double-click event is Qt's own) and the keys. Qt then
    // delivers them to the window's widgets as under real input (the second press of a double
    // click to none of them, a key's release to the widget that has the keyboard by then).
    void replayThroughWindow(QWindow& window, QPointF from, QPointF to) const;

    // The drag of the gesture, from its first report over the window to the drop, as a drag that
    // another program (or another part of the window) started, offering `data`, gives it to
    // Qt: a report for each of the window's drag moves, then the drop when `drop` is true, else
    // the drag stays over the window for a later call to go on with. Qt delivers it to the widget
    // that accepts drops at that point. Whether the last report or the drop was accepted.
    bool replayDragThroughWindow(QWindow& window, const QMimeData& data, Qt::DropActions actions,
        QPointF from, QPointF to, bool drop) const;
    // A drag left over the window leaves it, as when the pointer goes elsewhere.
    static void leaveDrag(QWindow& window);

private:
    QString platform_;
    std::vector<RecordedEvent> events_;
    QPointF start_;
    QPointF end_;
};

// The type's name as the fixtures write it ("MouseButtonDblClick").
QString recordedTypeName(QEvent::Type type);
