// Crash safety of saving: a child process saves a large board in a loop through the program's
// writer and is killed (SIGKILL), again and again: some kills at a random moment within its save
// cycles, the others while it holds the file open for writing. After every
// kill the state file must be one complete state the child meant to write, never a part of one,
// and never older than what it had reported saved.
//
// LUMIVO_CRASH_KILLS sets the number of kills (200 unless told); the seed of the random moments is
// printed, and LUMIVO_CRASH_SEED repeats a run.

#include "StatePersistenceTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/JsonCodec.h"
#include "appstate/ParkedImages.h"
#include "crashsaver/LargeBoard.h"
#include "platform/Paths.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <iostream>
#include <random>

namespace {

#ifndef LUMIVO_CRASH_SAVER
#error "LUMIVO_CRASH_SAVER must name the child process"
#endif

constexpr int guardMs = 60'000; // only a hung child ever reaches it

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The child process that forks the savers (tests/crashsaver/CrashSaverMain.cpp), and the lines
// it and its savers print: "saved <version>" lines are noted, the others are replies.
class SaverProcess {
public:
    bool start()
    {
        process_.setProgram(QStringLiteral(LUMIVO_CRASH_SAVER));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        return process_.waitForStarted(guardMs);
    }
    ~SaverProcess()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(guardMs))
            process_.kill();
    }

    void send(const QByteArray& line) { process_.write(line + '\n'); }

    // Reads what has arrived, waiting at most the given time for more; false when nothing came
    // and the child is gone.
    bool pump(int waitMs)
    {
        if (process_.bytesAvailable() == 0 && !process_.waitForReadyRead(waitMs))
            return process_.state() == QProcess::Running;
        pending_ += process_.readAllStandardOutput();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            if (line.startsWith("saved "))
                lastSaved = line.mid(6).toInt();
            else
                replies_.push_back(line);
        }
        return true;
    }

    // The number in the first reply that begins with the word, waiting for it: a forked child
    // and its parent may answer in either order.
    std::optional<qint64> reply(const QByteArray& word)
    {
        const QDeadlineTimer guard(guardMs);
        const auto matches
            = [&word](const QByteArray& line) { return line.startsWith(word + ' '); };
        auto found = std::find_if(replies_.begin(), replies_.end(), matches);
        while (found == replies_.end()) {
            if (guard.hasExpired() || !pump(int(guard.remainingTime())))
                return std::nullopt;
            found = std::find_if(replies_.begin(), replies_.end(), matches);
        }
        const QByteArray line = *found;
        replies_.erase(found);
        return line.mid(word.size() + 1).toLongLong();
    }

    std::optional<int> lastSaved;

private:
    QProcess process_;
    QByteArray pending_;
    std::deque<QByteArray> replies_;
};

// Whether the process holds a file of the folder open: the saver's writer keeps its temporary
// file open from its creation until it has replaced the state file.
bool isWritingInto(qint64 pid, const QString& folder)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const QByteArray prefix = QFile::encodeName(folder + QLatin1Char('/'));
    DIR* dir = ::opendir(fds.c_str());
    if (!dir)
        return false;
    bool writing = false;
    while (const dirent* entry = ::readdir(dir)) {
        char target[4096];
        const std::string link = fds + '/' + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length > 0 && QByteArray(target, length).startsWith(prefix)) {
            writing = true;
            break;
        }
    }
    ::closedir(dir);
    return writing;
}

using StatePersistenceCrashTest = StatePersistenceTest;

TEST_F(StatePersistenceCrashTest, AKilledSaveLeavesTheOldOrTheNewCompleteStateNeverAPart)
{
    const int kills = environmentNumber("LUMIVO_CRASH_KILLS", 200);
    const unsigned seed
        = unsigned(environmentNumber("LUMIVO_CRASH_SEED", int(std::random_device {}() >> 1)));
    std::cout << "crash test: " << kills << " kills, LUMIVO_CRASH_SEED=" << seed << std::endl;
    std::mt19937 random(seed);

    // Version 0 on disk to start with; one save's length sets the range of the random moments.
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    QElapsedTimer cycle;
    cycle.start();
    ASSERT_TRUE(
        persistence->saveBoardState(largeBoard(0), board, persistence->nextSnapshotSequence()));
    const int cycleMs = std::max(2, int(cycle.elapsed()));
    const QString stateFile = StatePersistence::boardStateFilePath(board);

    SaverProcess saver;
    ASSERT_TRUE(saver.start());
    int onDisk = 0;
    int killedWhileWriting = 0;
    std::uniform_int_distribution<int> savesToWaitFor(0, 1);
    std::uniform_int_distribution<int> extraMs(0, cycleMs);
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        saver.lastSaved.reset();
        saver.send("run " + boardIdText(board).toLatin1() + ' ' + QByteArray::number(onDisk + 1));
        const std::optional<qint64> pid = saver.reply("pid");
        ASSERT_TRUE(pid) << "the child did not start a saver";

        // Every third kill strikes while the file is being written.
        if (kill % 3 == 0) {
            const QDeadlineTimer guard(guardMs);
            while (!isWritingInto(*pid, boardFolderPath(board)))
                ASSERT_FALSE(guard.hasExpired()) << "the saver never began writing";
            ++killedWhileWriting;
        } else {
            const int saves = savesToWaitFor(random);
            const QDeadlineTimer guard(guardMs);
            while (saver.lastSaved.value_or(onDisk) < onDisk + saves) {
                ASSERT_FALSE(guard.hasExpired()) << "the saver stopped saving";
                ASSERT_TRUE(saver.pump(int(guard.remainingTime())));
            }
            const QDeadlineTimer moment(extraMs(random));
            while (!moment.hasExpired())
                saver.pump(int(moment.remainingTime()));
        }
        ASSERT_EQ(::kill(pid_t(*pid), SIGKILL), 0);
        saver.send("wait " + QByteArray::number(*pid));
        ASSERT_EQ(saver.reply("dead"), pid) << "the saver did not end";

        // Complete, and the state of a version the saver was writing: the one it had reported
        // saved last, or the next.
        const int reported = saver.lastSaved.value_or(onDisk);
        const QByteArray bytes = readBytes(stateFile);
        const Expected<BoardState> decoded = decodeJson<BoardState>(bytes);
        ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
        const int version = int(decoded.value().zoomScale);
        ASSERT_EQ(bytes, encodeJson(largeBoard(version)).value()) << "version " << version;
        ASSERT_GE(version, reported);
        ASSERT_LE(version, reported + 1);
        onDisk = version;
    }
    std::cout << "crash test: " << killedWhileWriting << " of " << kills
              << " kills struck while the saver held the file open" << std::endl;
}

// A deleted snip's picture is parked at once, while the state without the snip is saved only
// once the edits pause. Killed in between, the next start must still find the picture the stored
// board lists.
TEST_F(StatePersistenceCrashTest, APictureParkedBeforeTheSaveSurvivesAKillAndARestart)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    persistence->saveBoards({ Board { board, QStringLiteral("Snips"), {}, {} } });
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 160));
    image.setDevicePixelRatio(2);
    const QString imageId
        = ImageCache::shared().store(std::make_shared<const QImage>(image), board);
    BoardState state;
    SerializableAnnotation snip;
    snip.id = QUuid::createUuid();
    snip.type = QStringLiteral("snip");
    snip.points = { { 0, 0 }, { 32, 0 }, { 32, 24 }, { 0, 24 } };
    snip.bounds = QRectF(0, 0, 32, 24);
    snip.backgroundImageID = imageId;
    state.annotations.push_back(snip);
    ASSERT_TRUE(persistence->saveBoardState(state, board, persistence->nextSnapshotSequence()));
    persistence->flush();
    ImageCache::shared().resetForTesting();
    const QString boardFile = boardImagesFolderPath(board) + '/' + imageId + ".png";
    const QByteArray pictureBytes = readBytes(boardFile);
    ASSERT_FALSE(pictureBytes.isEmpty());

    SaverProcess child;
    ASSERT_TRUE(child.start());
    child.send("delete-snips " + boardIdText(board).toLatin1());
    const std::optional<qint64> pid = child.reply("pid");
    ASSERT_TRUE(pid);
    ASSERT_EQ(child.reply("deleted"), 1);
    // The picture is parked, and the stored board still lists the snip.
    EXPECT_FALSE(QFileInfo::exists(boardFile));
    EXPECT_EQ(readBytes(ParkedImages::path(imageId)), pictureBytes);
    ASSERT_EQ(::kill(pid_t(*pid), SIGKILL), 0);
    child.send("wait " + QByteArray::number(*pid));
    ASSERT_EQ(child.reply("dead"), pid);
    ASSERT_TRUE(
        readBytes(StatePersistence::boardStateFilePath(board)).contains(imageId.toLatin1()));

    // The next start: the clean-up, then the board is opened.
    persistence = std::make_unique<StatePersistence>(clock);
    persistence->performStartupCleanup(persistence->loadBoards());
    const LoadResult<BoardState> loaded = persistence->loadBoardState(board);
    ASSERT_TRUE(loaded.isLoaded());
    ASSERT_EQ(loaded.value().annotations.size(), 1u);
    const Annotation reopened = annotationFromSerializable(loaded.value().annotations[0], board);
    ASSERT_TRUE(reopened.backgroundImage);
    EXPECT_EQ(reopened.backgroundImage->deviceIndependentSize(), QSizeF(32, 24));
    EXPECT_EQ(readBytes(boardFile), pictureBytes);
    EXPECT_TRUE(QDir(Paths::tempImagesDir()).isEmpty());
    ImageCache::shared().resetForTesting();
}

} // namespace
