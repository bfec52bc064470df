#include "platform/SwayPointerScreen.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray ipcMessage(quint32 type, const QByteArray& payload)
{
    QByteArray message("i3-ipc");
    const quint32 length = quint32(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    return message + payload;
}

// A stand-in for sway's IPC socket: records the requests and answers as the test says.
class FakeSway : public TempHomeTest {
protected:
    FakeSway()
    {
        server.listen(home.path() + QStringLiteral("/sway-ipc.sock"));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            client = server.nextPendingConnection();
            QObject::connect(
                client, &QLocalSocket::readyRead, [this] { received += client->readAll(); });
        });
    }

    QLocalServer server;
    QLocalSocket* client = nullptr;
    QByteArray received;
};

TEST_F(FakeSway, TheFocusedOutputFollowsSwaysAnswersAndEvents)
{
    SwayPointerScreen screen(server.fullServerName());
    QSignalSpy changed(&screen, &SwayPointerScreen::focusedOutputChanged);
    ASSERT_TRUE(
        pollUntil([&] { return client && received.contains("[\"workspace\",\"output\"]"); }));
    EXPECT_TRUE(received.startsWith("i3-ipc"));

    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    // The outputs: the focused one is found by its name, else (as here, where the screens have
    // other names) by its place.
    client->write(ipcMessage(3,
        QStringLiteral(
            R"([{"name":"OTHER-1","focused":false,"rect":{"x":5000,"y":0,"width":10,"height":10}},)"
            R"({"name":"HEADLESS-1","focused":true,"rect":{"x":%1,"y":%2,"width":%3,"height":%4}}])")
            .arg(primary.x())
            .arg(primary.y())
            .arg(primary.width())
            .arg(primary.height())
            .toUtf8()));
    ASSERT_TRUE(pollUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(screen.focusedOutput(), QStringLiteral("HEADLESS-1"));
    EXPECT_EQ(screen.screen(), QGuiApplication::primaryScreen());

    // A workspace on another output takes the focus: sway names it, and no screen of ours has
    // that name.
    client->write(ipcMessage(0x80000000u, R"({"change":"focus","current":{"output":"OTHER-1"}})"));
    ASSERT_TRUE(pollUntil([&] { return changed.size() == 2; }));
    EXPECT_EQ(screen.focusedOutput(), QStringLiteral("OTHER-1"));
    EXPECT_EQ(screen.screen(), nullptr);
    // Other workspace changes are no focus.
    client->write(ipcMessage(0x80000000u, R"({"change":"init","current":{"output":"X"}})"));
    // An output change asks for the outputs again.
    received.clear();
    client->write(ipcMessage(0x80000001u, R"({"change":"unspecified"})"));
    ASSERT_TRUE(pollUntil([&] { return received.size() >= 14; }));
    quint32 type = 0;
    std::memcpy(&type, received.constData() + 10, 4);
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(screen.focusedOutput(), QStringLiteral("OTHER-1"));
}

TEST_F(FakeSway, AnOversizedMessageEndsTheConnection)
{
    SwayPointerScreen screen(server.fullServerName());
    ASSERT_TRUE(pollUntil([&] { return client != nullptr; }));
    QByteArray header("i3-ipc");
    const quint32 length = SwayPointerScreen::maximumMessageBytes + 1;
    const quint32 type = 3;
    header.append(reinterpret_cast<const char*>(&length), 4);
    header.append(reinterpret_cast<const char*>(&type), 4);
    client->write(header);
    EXPECT_TRUE(pollUntil([&] { return client->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(screen.screen(), nullptr);
}

} // namespace
