/*
 * Checks that a whole-file read takes regular files up to a size limit and refuses everything else
 * with an error code. The test creates one entry of each kind in the temporary home, then reads
 * them all through the same table with a limit of 10 bytes.
 */
#include "platform/FileReading.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

class FileReadingTest : public TempHomeTest {
protected:
    QString pathIn(const QString& name) const { return home.path() + "/" + name; }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(pathIn(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

TEST_F(FileReadingTest, ReadsWholeRegularFilesWithinTheLimitAndRefusesTheRest)
{
    // Ten and eleven bytes lie on the two sides of the limit: exactly 10 is still read, one more
    // is refused as too large and not cut short.
    write("ten", "0123456789");
    write("eleven", "0123456789A");
    write("empty", "");
    ASSERT_TRUE(QFile::link(pathIn("ten"), pathIn("link")));
    ASSERT_TRUE(QDir(home.path()).mkdir("folder"));
    // A pipe with no writer would block a plain read for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathIn("pipe")).constData(), 0600), 0);

    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // nothing when refused with the code
        int code;
    };
    // The link gives the bytes of its target. The empty file is a success with no bytes, which is
    // why refusal is marked by nullopt and not by an empty array.
    const Case cases[] = {
        { "ten", QByteArray("0123456789"), 0 },
        { "link", QByteArray("0123456789"), 0 },
        { "empty", QByteArray(""), 0 },
        { "eleven", std::nullopt, FileReadError::tooLarge },
        { "folder", std::nullopt, FileReadError::notAFile },
        { "pipe", std::nullopt, FileReadError::notAFile },
        { "missing", std::nullopt, FileReadError::cannotOpen },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Expected<QByteArray> read = readWholeFile(pathIn(c.name), 10);
        if (c.bytes) {
            ASSERT_TRUE(read) << read.error().message.toStdString();
            EXPECT_EQ(read.value(), *c.bytes);
            // A successful read has no error to look at, so the checks below are for refusals.
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().domain, FileReadError::domain);
        EXPECT_EQ(read.error().code, c.code);
        // The message has to name the path, so that the user can tell which file was refused.
        EXPECT_TRUE(read.error().message.contains(pathIn(c.name)));
    }
}

} // namespace
