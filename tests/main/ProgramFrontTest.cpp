/*
 * Checks which command lines count as a hot key's, and how the action of such a line is handed
 * over a Unix socket to a program that is already running. The other end is a real SingleInstance
 * or a HandListener, which accepts, reads and answers one step at a time. The hand-over blocks
 * until an answer or its timeout, so it runs on another thread while the test thread plays the
 * running program. A message is a four-byte length and a JSON body; the answer is a single byte.
 */
#include "main/front/ProgramFront.h"
#include "platform/FileDescriptor.h"
#include "platform/SingleInstance.h"
#include "support/RunBeside.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>

namespace {

using namespace std::chrono_literals;

class ProgramFrontTest : public TempHomeTest {
protected:
    QString name = home.path() + QStringLiteral("/instance.sock");
    // The same path as bytes in the file system's encoding, for ProgramFront and the raw socket
    // calls, while SingleInstance takes the QString. It is built from name, so it must stay
    // declared after it.
    std::string path = QFile::encodeName(name).toStdString();
};

// A listener that plays the running program by hand: the test decides when it answers, and what.
class HandListener {
public:
    explicit HandListener(const std::string& path)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // The result is kept for the tests to assert, because an ASSERT can't be used in a
        // constructor. Once listen() has succeeded, a client can connect before accept() is
        // called, so the hand-over may start ahead of takeMessage().
        listening_
            = ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(socket_.get(), 1) == 0;
    }
    bool listening() const { return listening_; }

    // Takes one connection and reads its whole message (length and body); the body.
    std::string takeMessage()
    {
        // Blocks until a client connects, so the hand-over must already be under way on another
        // thread. The connection stays open in peer_ for answer().
        peer_ = std::make_unique<FileDescriptor>(::accept(socket_.get(), nullptr, nullptr));
        unsigned char header[4] = {};
        if (!readAll(reinterpret_cast<char*>(header), sizeof(header)))
            return {};
        // The length is big-endian: the bytes 0, 0, 1, 2 give 258. The upper three are widened
        // before the shift, so a high first byte can't run into the sign bit of an int.
        const std::size_t length = std::size_t(header[0]) << 24 | std::size_t(header[1]) << 16
            | std::size_t(header[2]) << 8 | header[3];
        std::string body(length, '\0');
        return readAll(body.data(), body.size()) ? body : std::string();
    }
    // Needs takeMessage() first, which sets peer_. With MSG_NOSIGNAL, a client that has already
    // gone makes the check fail instead of ending the test program with SIGPIPE.
    void answer(char byte) { ASSERT_EQ(::send(peer_->get(), &byte, 1, MSG_NOSIGNAL), 1); }

private:
    bool readAll(char* data, std::size_t size)
    {
        // A stream socket may deliver a message in pieces, so each turn goes on after the bytes
        // already there. Zero from recv() means the other end closed and a negative value an
        // error; both give up.
        for (std::size_t done = 0; done < size;) {
            const ssize_t got = ::recv(peer_->get(), data + done, size - done, 0);
            if (got <= 0)
                return false;
            done += std::size_t(got);
        }
        return true;
    }

    FileDescriptor socket_;
    std::unique_ptr<FileDescriptor> peer_;
    bool listening_ = false;
};

TEST(ProgramFrontCommandLine, OnlyAHotKeysCommandLineIsAnsweredWithoutTheProgram)
{
    struct Case {
        std::vector<const char*> arguments;
        std::string_view action;
    };
    // The action is the option without its dashes, and it counts only as the sole argument. A
    // second option, a document, a leading "--" or a longer word such as "--toggled" gives an
    // empty action.
    const Case cases[] = {
        { { "lumivo", "--toggle" }, "toggle" },
        { { "/usr/bin/lumivo", "--passthrough" }, "passthrough" },
        { { "lumivo" }, "" },
        { { "lumivo", "--help" }, "" },
        { { "lumivo", "--toggle", "--passthrough" }, "" },
        { { "lumivo", "--toggle", "board.lumidoc" }, "" },
        { { "lumivo", "--launched-at-login" }, "" },
        { { "lumivo", "--", "--toggle" }, "" },
        { { "lumivo", "--toggled" }, "" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.back());
        // Unlike a real argv, this array has no null pointer after its last entry, so the count
        // alone marks the end.
        EXPECT_EQ(ProgramFront::hotKeyAction(int(test.arguments.size()), test.arguments.data()),
            test.action);
    }
}

TEST_F(ProgramFrontTest, TheRunningProgramTakesEachHotKeysAction)
{
    SingleInstance running(name);
    ASSERT_EQ(running.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&running, &SingleInstance::received);
    struct Case {
        std::string_view action;
        SingleInstance::Action taken;
    };
    const Case cases[] = {
        { "toggle", SingleInstance::Action::toggleWindow },
        { "passthrough", SingleInstance::Action::togglePassthrough },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.action));
        // Drops the last case's signal, so that the count of 1 and first() below belong to this
        // case.
        received.clear();
        // handOver() blocks until it is answered, and the instance that answers lives on this
        // thread, so the call goes through runBeside() instead of being made here directly.
        EXPECT_EQ(
            runBeside([this, &test] { return ProgramFront::handOver(path, test.action, 2000); }),
            HandOverAnswer::done);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first().at(0).value<SingleInstance::Action>(), test.taken);
        EXPECT_TRUE(received.first().at(1).toStringList().isEmpty());
    }
}

TEST_F(ProgramFrontTest, WithoutARunningProgramNothingIsHandedOver)
{
    EXPECT_EQ(ProgramFront::handOver(path, "toggle", 2000), std::nullopt);
}

TEST_F(ProgramFrontTest, AnAnswerOtherThanTheAcknowledgementIsNoHandOver)
{
    HandListener listener(path);
    ASSERT_TRUE(listener.listening());
    auto handedOver = std::async(
        std::launch::async, [this] { return ProgramFront::handOver(path, "toggle", 2000); });
    EXPECT_EQ(listener.takeMessage(), R"({"action":"toggle","paths":[]})");
    // Zero is not an answer that handOver() accepts, so the result is the same nullopt as with no
    // program running, although the message was read in full.
    listener.answer(0);
    EXPECT_EQ(handedOver.get(), std::nullopt);
}

TEST_F(ProgramFrontTest, ARefusalIsAHandOverThatSaysWhy)
{
    HandListener listener(path);
    ASSERT_TRUE(listener.listening());
    auto handedOver = std::async(
        std::launch::async, [this] { return ProgramFront::handOver(path, "passthrough", 2000); });
    EXPECT_EQ(listener.takeMessage(), R"({"action":"passthrough","paths":[]})");
    // A refusal is still an answer: the caller gets its reason and can tell it from nullopt, where
    // nobody took the action.
    listener.answer(char(HandOverAnswer::overlayHidden));
    EXPECT_EQ(handedOver.get(), HandOverAnswer::overlayHidden);
}

TEST_F(ProgramFrontTest, AnAnswerThatComesLateButInTimeIsAHandOver)
{
    HandListener listener(path);
    ASSERT_TRUE(listener.listening());
    auto handedOver = std::async(
        std::launch::async, [this] { return ProgramFront::handOver(path, "passthrough", 5000); });
    EXPECT_EQ(listener.takeMessage(), R"({"action":"passthrough","paths":[]})");
    // The whole message is in, and the front still waits for the answer.
    EXPECT_EQ(handedOver.wait_for(0ms), std::future_status::timeout);
    listener.answer(1);
    EXPECT_EQ(handedOver.get(), HandOverAnswer::done);
}

TEST_F(ProgramFrontTest, AProgramThatNeverAnswersIsGivenUpAtTheTimeout)
{
    HandListener listener(path);
    ASSERT_TRUE(listener.listening());
    QElapsedTimer timer;
    timer.start();
    auto handedOver = std::async(
        std::launch::async, [this] { return ProgramFront::handOver(path, "toggle", 200); });
    EXPECT_EQ(listener.takeMessage(), R"({"action":"toggle","paths":[]})");
    EXPECT_EQ(handedOver.get(), std::nullopt);
    // The timer starts before the hand-over, so at least its 200 ms must have passed. The upper
    // limit leaves a slow machine room and still shows that the wait ended.
    EXPECT_GE(timer.elapsed(), 200);
    EXPECT_LT(timer.elapsed(), 2000);
}

} // namespace
