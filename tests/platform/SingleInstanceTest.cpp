/*
 * Checks how a second start of the program finds the first one over a local socket, hands it an
 * action with paths, and learns the outcome. A SingleInstance must have started as primary before
 * anything is sent; requests then reach it as a 4-byte big-endian length followed by a JSON body,
 * and come out through its received signal or its handler. The sending side blocks for an answer,
 * so the tests launch it through runBeside. The InstanceSocket tests at the end cover how the
 * socket's path is built from the environment.
 */
#include "platform/SingleInstance.h"
#include "platform/InstanceSocket.h"
#include "support/RunBeside.h"
#include "support/TempHome.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sends raw bytes as a later start would, and tells whether an answer came.
bool sendRaw(const QString& name, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    // False stands for silence as well as for a failed connection. A refused message is recognised
    // by no bytes coming back within the second.
    return socket.waitForReadyRead(1000) && socket.bytesAvailable() > 0;
}

class SingleInstanceTest : public TempHomeTest {
protected:
    // Built from the base fixture's home, which is already constructed here, so the socket file
    // lives in the test's temporary folder.
    QString name = home.path() + QStringLiteral("/instance.sock");
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsPathsToTheFirst)
{
    SingleInstance first(name);
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::received);

    const QStringList paths { QStringLiteral("/tmp/a.lumidoc"),
        QStringLiteral("/tmp/b c.lumidoc") };
    // The later start blocks inside start() until it is answered, while the instance that has to
    // answer belongs to this test. runBeside lets both go on and returns what the callback
    // returned.
    const SingleInstance::Role role = runBeside([this, paths] {
        SingleInstance later(name);
        return later.start(paths);
    });
    EXPECT_EQ(role, SingleInstance::Role::handedOver);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().at(0).value<SingleInstance::Action>(), SingleInstance::Action::open);
    EXPECT_EQ(received.first().at(1).toStringList(), paths);
}

TEST_F(SingleInstanceTest, ALaterStartHandsOverItsActionAndOlderMessagesStillReadAsPaths)
{
    SingleInstance first(name);
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::received);
    using Action = SingleInstance::Action;
    struct Case {
        const char* what;
        QByteArray body; // empty: sent by send() with the action and paths below
        Action action;
        QStringList paths;
    };
    const Case cases[] = {
        { "toggle", {}, Action::toggleWindow, {} },
        { "passthrough", {}, Action::togglePassthrough, {} },
        { "a bare start", {}, Action::open, {} },
        { "an older start's list", R"(["/tmp/old.lumidoc"])", Action::open,
            { "/tmp/old.lumidoc" } },
        { "an older bare start", "[]", Action::open, {} },
        { "an action without paths", R"({"action":"toggle"})", Action::toggleWindow, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The spy outlives the cases, so it is emptied for the size check below to count this
        // case's message alone.
        received.clear();
        const bool answered = runBeside([this, &test] {
            if (test.body.isEmpty())
                return SingleInstance::send(name, test.action, test.paths, 2000)
                    == HandOverAnswer::done;
            QByteArray header(4, Qt::Uninitialized);
            // The length counts the body without the header. The older list ["/tmp/old.lumidoc"]
            // is 20 bytes, so its header is 00 00 00 14.
            qToBigEndian<quint32>(quint32(test.body.size()), header.data());
            return sendRaw(name, header + test.body);
        });
        EXPECT_TRUE(answered);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first().at(0).value<Action>(), test.action);
        EXPECT_EQ(received.first().at(1).toStringList(), test.paths);
    }
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceIsTakenOver)
{
    // bind() creates the socket file and close() does not remove it, which is what a crash leaves
    // behind. Connecting to it is refused because nobody listens, yet a plain bind to the same
    // path would fail as already in use, so start() has to clear the leftover before it can become
    // primary.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", qPrintable(name));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd); // bound, never listening: nobody answers

    SingleInstance instance(name);
    EXPECT_EQ(instance.start({}), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, MessagesThatAreNotAListOfPathsAreRefused)
{
    SingleInstance first(name);
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::received);

    // Takes the length apart from the body so that a header can announce more than is sent.
    const auto framed = [](const QByteArray& body, quint32 length) {
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian<quint32>(length, header.data());
        return header + body;
    };
    // The first four lengths match their bodies, so those messages are refused for their content:
    // an object without an action, a list of numbers, an unknown action, and paths that are not
    // strings. The last one sends no body at all and is refused on its announced length, one byte
    // over the limit.
    const QByteArray messages[] = {
        framed("{\"not\":\"a list\"}", 16),
        framed("[1,2]", 5),
        framed(R"({"action":"quit"})", 17),
        framed(R"({"action":"toggle","paths":[1]})", 31),
        framed("", quint32(SingleInstance::maxMessageBytes + 1)),
    };
    for (const QByteArray& message : messages) {
        const bool answered = runBeside([this, message] { return sendRaw(name, message); });
        EXPECT_FALSE(answered);
    }
    EXPECT_EQ(received.size(), 0);
    // The instance still serves well-formed hand-overs.
    EXPECT_EQ(runBeside([this] { return SingleInstance::sendPaths(name, { "/x" }, 2000); }),
        HandOverAnswer::done);
    EXPECT_EQ(received.size(), 1);
}

// The later start waits while the running instance carries the request out, and gets its
// answer: done, or why it did not.
TEST_F(SingleInstanceTest, ALaterStartGetsTheAnswerOfTheRequestItHandedOver)
{
    using Action = SingleInstance::Action;
    SingleInstance first(name);
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    std::vector<Action> carriedOut;
    // The handler's return value is what travels back to the later start, so one action gets a
    // different answer to show that it is not a constant.
    first.setHandler([&carriedOut](Action action, const QStringList&) {
        carriedOut.push_back(action);
        return action == Action::togglePassthrough ? HandOverAnswer::overlayHidden
                                                   : HandOverAnswer::done;
    });
    struct Case {
        Action action;
        HandOverAnswer answer;
    };
    for (const Case& test : { Case { Action::toggleWindow, HandOverAnswer::done },
             Case { Action::togglePassthrough, HandOverAnswer::overlayHidden },
             Case { Action::open, HandOverAnswer::done } }) {
        SCOPED_TRACE(int(test.action));
        const auto [role, answer] = runBeside([this, &test] {
            SingleInstance later(name);
            // The answer is read from the same object after start() returns, as that call is what
            // waits for it.
            const SingleInstance::Role taken = later.start(test.action, {});
            return std::pair(taken, later.answer());
        });
        EXPECT_EQ(role, SingleInstance::Role::handedOver);
        EXPECT_EQ(answer, test.answer);
        ASSERT_FALSE(carriedOut.empty());
        EXPECT_EQ(carriedOut.back(), test.action);
    }
    // One entry for each of the three requests: none was carried out twice.
    EXPECT_EQ(carriedOut.size(), 3u);
}

TEST(InstanceSocket, ThePathComesFromTheRuntimeFolderElseTheTemporaryFolder)
{
    using Environment = InstanceSocket::Environment;
    struct Case {
        const char* what;
        Environment environment;
        const char* path;
    };
    // A usable runtime folder gives folder/lumivo-display. Otherwise the temporary folder, or /tmp
    // when that is unset or empty, is used and the user id joins the name, since other users share
    // that folder. DISPLAY wins over the Wayland name unless it is empty. Colons and slashes
    // become underscores while dots and hyphens stay, so host/x:10.0 turns into host_x_10.0. A
    // trailing slash on the folder is not doubled.
    const Case cases[] = {
        { "an X display", { "/run/user/1000", true, ":0", nullptr, nullptr, 1000 },
            "/run/user/1000/lumivo-_0" },
        { "X before Wayland", { "/run/user/1000", true, ":1", "wayland-0", nullptr, 1000 },
            "/run/user/1000/lumivo-_1" },
        { "Wayland alone", { "/run/user/1000", true, "", "wayland-1", nullptr, 1000 },
            "/run/user/1000/lumivo-wayland-1" },
        { "a remote display", { "/run/user/7", true, "host/x:10.0", nullptr, nullptr, 7 },
            "/run/user/7/lumivo-host_x_10.0" },
        { "no runtime folder", { "/run/user/1000", false, ":0", nullptr, nullptr, 1000 },
            "/tmp/lumivo-1000-_0" },
        { "an unset runtime folder", { nullptr, false, ":0", nullptr, "/var/tmp/", 0 },
            "/var/tmp/lumivo-0-_0" },
        { "an empty temporary folder", { "", false, ":0", nullptr, "", 4294967295U },
            "/tmp/lumivo-4294967295-_0" },
        { "no display at all", { "/run/user/1000", true, nullptr, nullptr, nullptr, 1000 },
            "/run/user/1000/lumivo-" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::optional<InstanceSocket::Path> path = InstanceSocket::pathFor(test.environment);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->view(), test.path);
    }
}

TEST(InstanceSocket, APathTooLongForAnyFolderIsNone)
{
    // As long as the whole capacity, so the folder alone leaves no room for the file name. The
    // result is no path rather than a shortened one, which could be the same for two displays.
    const std::string folder(InstanceSocket::Path::capacity, 'a');
    EXPECT_FALSE(InstanceSocket::pathFor({ folder.c_str(), true, ":0", nullptr, nullptr, 1 }));
    const std::string display(InstanceSocket::Path::capacity, '0');
    EXPECT_FALSE(
        InstanceSocket::pathFor({ "/run/user/1", true, display.c_str(), nullptr, nullptr, 1 }));
}

} // namespace
