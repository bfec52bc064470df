/*
 * Checks how the focused output is learned from sway's IPC and matched to one of the application's
 * screens. A local server plays sway: SwayPointerScreen connects and subscribes, the test writes
 * framed answers or events to the client socket, and the outcome shows in focusedOutputChanged and
 * the getters. Because everything runs through the event loop, each step is awaited with pollUntil
 * before the next is written. The pure parsing and matching functions are tested directly, without
 * a socket.
 */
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
    // A message is the 6-byte magic, a 4-byte payload length and a 4-byte type, then the payload.
    // That makes a header of 14 bytes with the type at offset 10. Both numbers go out in the
    // machine's own byte order, as the protocol has it, so they are copied raw.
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
            // Null until SwayPointerScreen has connected, so tests wait for it before writing. The
            // server keeps ownership of the socket.
            client = server.nextPendingConnection();
            QObject::connect(
                client, &QLocalSocket::readyRead, [this] { received += client->readAll(); });
        });
    }

    QLocalServer server;
    QLocalSocket* client = nullptr;
    // Grows with each read and may hold several requests in a row; a test clears it before looking
    // at offsets.
    QByteArray received;
};

TEST_F(FakeSway, TheFocusedOutputFollowsSwaysAnswersAndEvents)
{
    SwayPointerScreen screen(server.fullServerName());
    QSignalSpy changed(&screen, &SwayPointerScreen::focusedOutputChanged);
    // Waits for the subscription's payload, which shows that the connection is up and that the
    // events written later were asked for.
    ASSERT_TRUE(
        pollUntil([&] { return client && received.contains("[\"workspace\",\"output\"]"); }));
    EXPECT_TRUE(received.startsWith("i3-ipc"));

    // The focused output gets the primary screen's own rectangle, so the match by place works
    // whatever size the test platform gives that screen.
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
    // OTHER-1 was reported at x 5000, where the fake answer put no real screen, so neither name
    // nor place matches.
    EXPECT_EQ(screen.screen(), nullptr);
    // Other workspace changes are no focus.
    client->write(ipcMessage(0x80000000u, R"({"change":"init","current":{"output":"X"}})"));
    // An output change asks for the outputs again.
    received.clear();
    client->write(ipcMessage(0x80000001u, R"({"change":"unspecified"})"));
    // A full header is needed before its type can be read at offset 10; type 3 is the request for
    // the outputs.
    ASSERT_TRUE(pollUntil([&] { return received.size() >= 14; }));
    quint32 type = 0;
    std::memcpy(&type, received.constData() + 10, 4);
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(screen.focusedOutput(), QStringLiteral("OTHER-1"));
}

// sway 1.7's get_outputs answer for two headless outputs, the second focused, and one that is off
// (trimmed to the members read).
const QByteArray twoOutputs = R"([
  {"id":3,"type":"output","name":"HEADLESS-1","active":true,"focused":false,
   "rect":{"x":0,"y":0,"width":1280,"height":800},"scale":1.0},
  {"id":5,"type":"output","name":"HEADLESS-2","active":true,"focused":true,
   "rect":{"x":1280,"y":0,"width":1024,"height":768},"scale":1.0},
  {"id":7,"type":"output","name":"HEADLESS-3","active":false,"focused":false,
   "rect":{"x":0,"y":0,"width":0,"height":0}}
])";

TEST(SwayOutputs, TheFocusedOutputIsFoundAndMatchedToXWaylandsScreenByItsPlace)
{
    using Output = SwayPointerScreen::Output;
    const QList<Output> outputs = SwayPointerScreen::readOutputs(twoOutputs);
    ASSERT_EQ(outputs.size(), 2) << "the output that is off is left out";
    // The fields are the name, the place and whether the output has the focus.
    EXPECT_EQ(outputs.at(1), (Output { "HEADLESS-2", QRect(1280, 0, 1024, 768), true }));
    // An error object or text that is not JSON yields an empty list rather than a failure.
    EXPECT_TRUE(SwayPointerScreen::readOutputs(R"({"error":"no"})").isEmpty());
    EXPECT_TRUE(SwayPointerScreen::readOutputs("not json").isEmpty());

    // XWayland's screens, named after nothing of sway's.
    const QList<PointerScreen::ScreenPlace> xwayland {
        { "XWAYLAND0", QRect(0, 0, 1280, 800) },
        { "XWAYLAND1", QRect(1280, 0, 1024, 768) },
    };
    struct Case {
        const char* name;
        QString output;
        QRect rect;
        qsizetype expected;
    };
    // The expected value is an index into xwayland, or -1 for no match. The name is tried first;
    // then the top-left corner decides and the size is ignored, since scaling changes it: 512×384
    // at (1280, 0) still finds the 1024×768 screen. A default QRect also has its corner at (0, 0),
    // so it has to count as no place, or it would match the first screen.
    const Case cases[] = {
        { "the second output", "HEADLESS-2", QRect(1280, 0, 1024, 768), 1 },
        { "the first output", "HEADLESS-1", QRect(0, 0, 1280, 800), 0 },
        { "a scaled output: another size at the same place", "HEADLESS-2",
            QRect(1280, 0, 512, 384), 1 },
        { "no place known", "HEADLESS-2", QRect(), -1 },
        { "a place off every screen", "HEADLESS-9", QRect(5000, 0, 10, 10), -1 },
        { "a screen named after the output", "XWAYLAND1", QRect(), 1 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(PointerScreen::matchOutput(test.output, test.rect, xwayland), test.expected);
    }

    EXPECT_EQ(SwayPointerScreen::focusedOutputOfEvent(
                  R"({"change":"focus","current":{"name":"2","output":"HEADLESS-2"}})"),
        QStringLiteral("HEADLESS-2"));
    // The event names an output, but its change is not a focus, so the result is empty. A payload
    // that is no object gives the same.
    EXPECT_EQ(SwayPointerScreen::focusedOutputOfEvent(
                  R"({"change":"init","current":{"output":"HEADLESS-2"}})"),
        QString());
    EXPECT_EQ(SwayPointerScreen::focusedOutputOfEvent("[1,2]"), QString());
}

TEST_F(FakeSway, AWorkspaceFocusEventKeepsTheOutputsPlaceAndAsksAgain)
{
    SwayPointerScreen screen(server.fullServerName());
    QSignalSpy changed(&screen, &SwayPointerScreen::focusedOutputChanged);
    ASSERT_TRUE(pollUntil([&] { return client && received.contains("[\"workspace\",\"output\"]"); }));
    // The first output has the focus.
    const QByteArray firstFocused = R"([
      {"name":"HEADLESS-1","focused":true,"rect":{"x":0,"y":0,"width":1280,"height":800}},
      {"name":"HEADLESS-2","focused":false,"rect":{"x":1280,"y":0,"width":1024,"height":768}}])";
    client->write(ipcMessage(3, firstFocused));
    ASSERT_TRUE(pollUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(screen.focusedOutput(), QStringLiteral("HEADLESS-1"));

    // Drops what was recorded during start-up, so the header inspected below arrived after this
    // point.
    received.clear();
    client->write(ipcMessage(
        0x80000000u, R"({"change":"focus","current":{"name":"2","output":"HEADLESS-2"}})"));
    ASSERT_TRUE(pollUntil([&] { return changed.size() == 2; }));
    EXPECT_EQ(screen.focusedOutput(), QStringLiteral("HEADLESS-2"));
    // The event carries a name and no rectangle. The place has to come from the earlier answer's
    // entry for HEADLESS-2, which lets the screen be matched before the new answer arrives.
    EXPECT_EQ(screen.focusedRect(), QRect(1280, 0, 1024, 768)) << "the place was cleared";
    ASSERT_TRUE(pollUntil([&] { return received.size() >= 14; }))
        << "the outputs were not asked for again";
    quint32 type = 0;
    std::memcpy(&type, received.constData() + 10, 4);
    EXPECT_EQ(type, 3u);
}

TEST_F(FakeSway, AnOversizedMessageEndsTheConnection)
{
    SwayPointerScreen screen(server.fullServerName());
    ASSERT_TRUE(pollUntil([&] { return client != nullptr; }));
    QByteArray header("i3-ipc");
    // One byte over the limit, and no payload follows. The connection has to end on the announced
    // length alone, without waiting for or storing the body.
    const quint32 length = SwayPointerScreen::maximumMessageBytes + 1;
    const quint32 type = 3;
    header.append(reinterpret_cast<const char*>(&length), 4);
    header.append(reinterpret_cast<const char*>(&type), 4);
    client->write(header);
    EXPECT_TRUE(pollUntil([&] { return client->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(screen.screen(), nullptr);
}

} // namespace
