#include "platform/AtomicFile.h"

#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class AtomicFileTest : public TempHomeTest {
protected:
    QString pathIn(const QString& relative) const { return home.path() + "/" + relative; }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// Lowers the largest file this process may write, so that a write fails even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN); // fail the write instead of dying
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_ {};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(AtomicFileTest, WritesNewFileCreatingMissingFolders)
{
    const QString path = pathIn("a/b/c/state.json");
    const auto result = writeFileAtomically(path, "{\"x\":1}");
    ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
    EXPECT_EQ(read(path), "{\"x\":1}");
    EXPECT_EQ(entries(pathIn("a/b/c")), QStringList { "state.json" });
}

TEST_F(AtomicFileTest, ReplacesTheWholeOldContent)
{
    const QString path = pathIn("boards.json");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(4096, 'x')).hasValue());
    ASSERT_TRUE(writeFileAtomically(path, "short").hasValue());
    EXPECT_EQ(read(path), "short");
    ASSERT_TRUE(writeFileAtomically(path, {}).hasValue());
    EXPECT_EQ(read(path), QByteArray());
}

TEST_F(AtomicFileTest, FailedWriteLeavesOldFileWholeAndSaysWhy)
{
    const QString path = pathIn("global_state.json");
    const QByteArray old = "old content that must survive";
    ASSERT_TRUE(writeFileAtomically(path, old).hasValue());

    Expected<void> result;
    {
        const FileSizeLimit limit(1024);
        result = writeFileAtomically(path, QByteArray(64 * 1024, 'n'));
    }

    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().domain, "AtomicFile");
    EXPECT_TRUE(result.error().message.contains(path)) << result.error().message.toStdString();
    EXPECT_EQ(read(path), old);
    EXPECT_EQ(entries(home.path()).filter("global_state"), QStringList { "global_state.json" })
        << "no temporary file may be left behind";
}

TEST_F(AtomicFileTest, AStrayTemporaryFileOfTheTargetIsRemovedAtItsNextWrite)
{
    // What a write killed before its rename leaves: "NAME." and six letters or digits.
    const QString folder = pathIn("board");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList strays = { "state.json.AbC123", "state.json.zz9zzz" };
    QStringList kept = { "state.json.unreadable-20250101T000000Z", "state.json.AbC12",
        "state.json.AbC1234", "state.json.Ab-123", "other.json.AbC123", "state.json" };
    for (const QString& name : strays + kept)
        ASSERT_TRUE(writeFileAtomically(folder + "/" + name, "old").hasValue());

    ASSERT_TRUE(writeFileAtomically(folder + "/state.json", "new").hasValue());

    kept.sort();
    EXPECT_EQ(entries(folder), kept);
    EXPECT_EQ(read(folder + "/state.json"), "new");
}

TEST_F(AtomicFileTest, KeepsTheReplacedFilesPermissionsAndWritesThroughALink)
{
    const QString path = pathIn("secret.json");
    ASSERT_TRUE(writeFileAtomically(path, "one").hasValue());
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly));
    const QFile::Permissions before = QFile::permissions(path);
    ASSERT_TRUE(QFile::link(path, pathIn("link.json")));

    ASSERT_TRUE(writeFileAtomically(pathIn("link.json"), "two").hasValue());

    EXPECT_EQ(QFile::permissions(path), before);
    EXPECT_TRUE(QFileInfo(pathIn("link.json")).isSymLink());
    EXPECT_EQ(read(path), "two");
}

TEST_F(AtomicFileTest, RefusesPathsThatCannotBeAFile)
{
    ASSERT_TRUE(writeFileAtomically(pathIn("blocker"), "a file").hasValue());
    QDir(home.path()).mkpath("folder");
    struct Case {
        const char* label;
        QString path;
        int code;
    };
    const Case cases[] = {
        { "empty", QString(), AtomicFileError::invalidPath },
        { "a folder", pathIn("folder"), AtomicFileError::invalidPath },
        { "parent is a file", pathIn("blocker/child.json"), AtomicFileError::cannotCreateFolder },
    };
    for (const Case& c : cases) {
        const auto result = writeFileAtomically(c.path, "data");
        ASSERT_FALSE(result.hasValue()) << c.label;
        EXPECT_EQ(result.error().domain, "AtomicFile") << c.label;
        EXPECT_EQ(result.error().code, c.code) << c.label;
        EXPECT_TRUE(result.error().message.contains(c.path)) << c.label;
    }
    EXPECT_EQ(read(pathIn("blocker")), "a file");
    EXPECT_TRUE(QFileInfo(pathIn("folder")).isDir());
}

// Data written in pieces is in place only once the writer commits: a writer given up halfway,
// as when what it was writing could not be made, leaves the old file and no temporary file.
TEST_F(AtomicFileTest, PiecesArePlacedOnlyWhenCommitted)
{
    const QString path = pathIn("board/state.json");
    ASSERT_TRUE(writeFileAtomically(path, "old").hasValue());
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.open().hasValue());
        ASSERT_TRUE(file.append("new ").hasValue());
        ASSERT_TRUE(file.append(QByteArray(100000, 'x')).hasValue());
    }
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(entries(pathIn("board")), QStringList { "state.json" });

    AtomicFileWriter file(path);
    ASSERT_TRUE(file.open().hasValue());
    for (const char* piece : { "{", "\"a\":", "1}" })
        ASSERT_TRUE(file.append(piece).hasValue());
    ASSERT_TRUE(file.commit().hasValue());
    EXPECT_EQ(read(path), "{\"a\":1}");
    EXPECT_EQ(entries(pathIn("board")), QStringList { "state.json" });
}

// A large file, synced in the background while its pieces come, is placed whole; given up
// halfway, it leaves the old file and no temporary file.
TEST_F(AtomicFileTest, ALargeFileWrittenInPiecesIsPlacedWhole)
{
    const QString path = pathIn("board/state.json");
    ASSERT_TRUE(writeFileAtomically(path, "old").hasValue());
    QByteArray expected;
    for (int i = 0; i < 40; ++i)
        expected += QByteArray(256 * 1024, char('a' + i % 26));
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.open().hasValue());
        ASSERT_TRUE(file.append(QByteArrayView(expected).first(5 * 1024 * 1024)).hasValue());
    }
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(entries(pathIn("board")), QStringList { "state.json" });

    AtomicFileWriter file(path);
    ASSERT_TRUE(file.open().hasValue());
    for (qsizetype at = 0; at < expected.size(); at += 256 * 1024)
        ASSERT_TRUE(file.append(QByteArrayView(expected).sliced(at, 256 * 1024)).hasValue());
    ASSERT_TRUE(file.commit().hasValue());
    EXPECT_EQ(read(path), expected);
    EXPECT_EQ(entries(pathIn("board")), QStringList { "state.json" });
}

// The descriptors of this process that name a removed file of `path`: a file renamed over
// shows the name of the temporary file that replaced it.
QStringList removedFilesHeld(const QString& path)
{
    QStringList held;
    const QByteArray name = QFile::encodeName(path);
    const QString fds = QStringLiteral("/proc/self/fd");
    for (const QString& fd :
        QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t size
            = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), target, sizeof target);
        const QByteArray link(target, size > 0 ? size : 0);
        if (link.startsWith(name) && link.endsWith(" (deleted)"))
            held << fd;
    }
    return held;
}

// A large file written over is freed after the write, not within it; whatever stood at the
// target, what the write leaves behind is the new file and, soon, nothing of the old one.
TEST_F(AtomicFileTest, WhatWasWrittenOverIsLetGoAfterTheWrite)
{
    const QByteArray large(3 * 1024 * 1024, 'o');
    const QString folder = pathIn("board");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
    } targets[] = {
        { "a large file",
            [&](const QString& p) { return writeFileAtomically(p, large).hasValue(); } },
        { "a large file nobody may read",
            [&](const QString& p) {
                return writeFileAtomically(p, large).hasValue()
                    && QFile::setPermissions(p, QFile::WriteOwner);
            } },
        { "a small file",
            [](const QString& p) { return writeFileAtomically(p, "old").hasValue(); } },
        { "a pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; } },
    };
    for (const auto& target : targets) {
        const QString path = folder + "/state.json";
        QFile::remove(path);
        ASSERT_TRUE(target.make(path)) << target.what;
        for (const QByteArray& content :
            { QByteArray(5 * 1024 * 1024, 'n'), QByteArray("short") }) {
            const Expected<void> written = writeFileAtomically(path, content);
            ASSERT_TRUE(written.hasValue()) << target.what;
            // The new file keeps the old one's permissions: an owner who may not read it (any
            // user but root) is let read it here, to see what was written.
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner);
            EXPECT_EQ(read(path), content) << target.what;
        }
        EXPECT_EQ(entries(folder), QStringList { "state.json" }) << target.what;
        EXPECT_TRUE(pollUntil([&] { return removedFilesHeld(path).isEmpty(); }))
            << target.what << ": still held " << removedFilesHeld(path).join(' ').toStdString();
    }
}

} // namespace

// Writes inside a batch are in place as soon as they return, new files and files written over
// alike; what the batch made and removed again before it finished is no fault of the final pass.
TEST_F(AtomicFileTest, BatchedWritesAreInPlaceAtOnceAndSyncedTogether)
{
    const QString before = pathIn("boards.json");
    ASSERT_TRUE(writeFileAtomically(before, "old").hasValue());

    SyncBatch batch;
    const QString made = pathIn("boards/A/state.json");
    const QString removed = pathIn("boards/B/Images/picture.png");
    ASSERT_TRUE(writeFileAtomically(made, "first").hasValue());
    ASSERT_TRUE(writeFileAtomically(made, "second").hasValue());
    ASSERT_TRUE(writeFileAtomically(before, "new").hasValue());
    ASSERT_TRUE(writeFileAtomically(removed, "png").hasValue());
    EXPECT_EQ(read(made), "second");
    EXPECT_EQ(read(before), "new");
    EXPECT_EQ(entries(pathIn("boards/A")), QStringList { "state.json" });
    ASSERT_TRUE(QDir(pathIn("boards/B")).removeRecursively());

    {
        // A batch that overlaps this one and ends first takes what was put off so far.
        SyncBatch overlapping;
        EXPECT_TRUE(overlapping.finish().hasValue());
    }
    ASSERT_TRUE(writeFileAtomically(pathIn("boards/C/state.json"), "later").hasValue());
    const Expected<void> synced = batch.finish();
    EXPECT_TRUE(synced.hasValue()) << synced.error().message.toStdString();
    EXPECT_EQ(read(pathIn("boards/C/state.json")), "later");
    // Closed: writes go on as before.
    ASSERT_TRUE(writeFileAtomically(made, "third").hasValue());
    EXPECT_EQ(read(made), "third");
}
