#pragma once

#include "platform/PointerScreen.h"

#include <QByteArray>
#include <QList>
#include <QRect>

class QLocalSocket;

// sway's focused output, which follows the pointer (and the keyboard focus), through its IPC
// socket: the outputs are asked at once, and asked again on every workspace focus event (which
// names the output but carries no rectangle) and output event, so the answer stays current
// without ever waiting on the main thread. The screen is the one at the output's rectangle:
// XWayland names its screens XWAYLAND0, XWAYLAND1…, never after sway's outputs. Messages are
// "i3-ipc", a 32-bit length and type in the machine's order, then JSON; a message longer than
// maximumMessageBytes ends the connection.
class SwayPointerScreen final : public PointerScreen {
    Q_OBJECT
public:
    static constexpr quint32 maximumMessageBytes = 4 << 20;

    // One output of sway's get_outputs answer.
    struct Output {
        QString name;
        QRect rect;
        bool focused = false;
        bool operator==(const Output&) const = default;
    };

    explicit SwayPointerScreen(const QString& socketPath);
    ~SwayPointerScreen() override;

    QScreen* screen() const override;
    const QString& focusedOutput() const { return focused_.name; }
    const QRect& focusedRect() const { return focused_.rect; }

    // The active outputs of a get_outputs answer (names and rectangles bounded); none when it is
    // not a list.
    static QList<Output> readOutputs(const QByteArray& json);
    // The output a workspace event moves the focus to; empty for any other event.
    static QString focusedOutputOfEvent(const QByteArray& json);

signals:
    void focusedOutputChanged(const QString& name);

private:
    void send(quint32 type, const QByteArray& payload);
    void readMessages();
    void handle(quint32 type, const QByteArray& payload);
    void setFocused(const Output& output);

    QLocalSocket* socket_;
    QByteArray buffer_;
    QList<Output> outputs_;
    Output focused_;
};
