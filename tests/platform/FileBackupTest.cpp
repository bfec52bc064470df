/*
 * Checks that a copy kept of a file is independent of it: the file is copied, then written over,
 * and the copy must still hold the old bytes. A link and a missing file are the two special
 * sources.
 */
#include "platform/FileBackup.h"

#include "platform/AtomicFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class FileBackupTest : public TempHomeTest {
protected:
    QString pathIn(const QString& name) const { return home.path() + "/" + name; }

    static QByteArray read(const QString& path)
    {
        // A file that cannot be opened reads as empty, so the expected contents in these tests are
        // never empty.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(FileBackupTest, TheCopyKeepsTheBytesWhenTheFileIsWrittenOver)
{
    const QString path = pathIn("settings.json");
    const QString copy = pathIn("settings.json.bak");
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    // An older copy is already in the way, and keeping a new one has to replace it.
    ASSERT_TRUE(writeFileAtomically(copy, "an older copy"));

    ASSERT_TRUE(keepCopyOfFile(path, copy, 1024));
    ASSERT_TRUE(writeFileAtomically(path, "second"));

    EXPECT_EQ(read(copy), "first");
    EXPECT_EQ(read(path), "second");
    // Hidden files are listed too, so a temporary file left behind by either step would show up
    // here.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "settings.json", "settings.json.bak" }));
}

TEST_F(FileBackupTest, ALinkedFileIsCopiedByItsTarget)
{
    const QString target = pathIn("target.json");
    const QString link = pathIn("settings.json");
    ASSERT_TRUE(writeFileAtomically(target, "kept"));
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(keepCopyOfFile(link, pathIn("settings.json.bak"), 1024));
    ASSERT_TRUE(writeFileAtomically(link, "new"));

    EXPECT_EQ(read(pathIn("settings.json.bak")), "kept");
    // Had the link itself been copied, the backup would be one more way to the same target instead
    // of bytes of its own.
    EXPECT_FALSE(QFileInfo(pathIn("settings.json.bak")).isSymLink());
}

TEST_F(FileBackupTest, AMissingFileIsAnError)
{
    const Expected<void> kept = keepCopyOfFile(pathIn("missing"), pathIn("missing.bak"), 1024);
    ASSERT_FALSE(kept);
    // Tells a file that is not there by its own code, and leaves no empty backup that could pass
    // for a real one.
    EXPECT_EQ(kept.error().code, FileBackupError::missing);
    EXPECT_FALSE(QFileInfo::exists(pathIn("missing.bak")));
}

} // namespace
