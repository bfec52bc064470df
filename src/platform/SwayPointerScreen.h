#pragma once

#include "platform/PointerScreen.h"

#include <QByteArray>
#include <QRect>

class QLocalSocket;

// sway's focused output, which follows the pointer (and the keyboard focus), through its IPC
// socket: the outputs are asked once, and workspace and output events keep the answer current
// without ever waiting on the main thread. Messages are "i3-ipc", a 32-bit length and type in
// the machine's order, then JSON; a message longer than maximumMessageBytes ends the
// connection.
class SwayPointerScreen final : public PointerScreen {
    Q_OBJECT
public:
    static constexpr quint32 maximumMessageBytes = 4 << 20;

    explicit SwayPointerScreen(const QString& socketPath);
    ~SwayPointerScreen() override;

    QScreen* screen() const override;
    const QString& focusedOutput() const { return focusedName_; }

signals:
    void focusedOutputChanged(const QString& name);

private:
    void send(quint32 type, const QByteArray& payload);
    void readMessages();
    void handle(quint32 type, const QByteArray& payload);

    QLocalSocket* socket_;
    QByteArray buffer_;
    QString focusedName_;
    QRect focusedRect_;
};
