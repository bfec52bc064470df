#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// Takes every key of the application while it lives: an event filter on the application,
// installed last so that it sees each key before the palette and the key dispatcher, hands each
// key press and release to its handler once and consumes it; shortcut overrides are accepted and
// consumed, so no Qt shortcut fires. The grabber, when given, holds the keyboard grab, so that no
// window manager or other program's grab takes the keys. Main thread only.
class KeyRecordingGuard : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QKeyEvent& event)>;

    KeyRecordingGuard(Handler handler, QWidget* grabber);
    ~KeyRecordingGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
    QPointer<QWidget> grabber_;
};
