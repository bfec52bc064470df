/*
 * Writes small packages to disk as zip archives, reads one back through libzip, then makes the
 * write fail in three ways. A package keeps its entries in the order they were added, and a write
 * must either put the whole archive at the destination or leave the folder as it was. Both tests
 * list hidden files too, so a leftover whose name starts with a dot would show up.
 */
#include "commands/SketchArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so an archive that vanished also fails the
    // comparison with its earlier text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Four calls give three entries, because the second addOnce for images/x.png adds no entry. The
// archive test counts on exactly 3.
SketchPackage smallPackage()
{
    SketchPackage package;
    package.add(QStringLiteral("meta.json"), "{}");
    package.add(QStringLiteral("pages/P.json"), "{\"a\":1}");
    package.addOnce(QStringLiteral("images/x.png"), "png");
    package.addOnce(QStringLiteral("images/x.png"), "other");
    return package;
}

} // namespace

TEST(SketchArchiveTest, WritesTheEntriesAtTheRootOfTheArchiveInOrder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.sketch"));
    ASSERT_TRUE(SketchArchive::write(path, smallPackage()));
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "meta.json");
    EXPECT_STREQ(zip_get_name(archive, 1, 0), "pages/P.json");
    EXPECT_STREQ(zip_get_name(archive, 2, 0), "images/x.png");
    zip_discard(archive);
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.sketch" });
}

TEST(SketchArchiveTest, AFailedStepKeepsTheDestinationByteForByteAndLeavesNoTemporaryFile)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("old.sketch"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the earlier archive");
    file.close();
    QFile blocker(folder.filePath(QStringLiteral("notAFolder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SketchPackage duplicated = smallPackage();
    // Unlike addOnce, add keeps the repeated name, so the second meta.json gets as far as libzip,
    // which refuses it in the middle of the write.
    duplicated.add(QStringLiteral("meta.json"), "{}");
    const struct {
        const char* name;
        QString destination;
        SketchPackage package;
    } cases[] = {
        { "libzip refuses an entry", existing, duplicated },
        { "the destination's folder is a file",
            folder.filePath(QStringLiteral("notAFolder/new.sketch")), smallPackage() },
        { "the destination is a folder", folder.path(), smallPackage() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Expected<void> written = SketchArchive::write(c.destination, c.package);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().domain, QStringLiteral("SketchExport"));
        EXPECT_FALSE(written.error().message.isEmpty());
        EXPECT_EQ(readFile(existing), QByteArray("the earlier archive"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList { "notAFolder", "old.sketch" }));
    }
}
