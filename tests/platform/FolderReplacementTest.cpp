/*
 * Checks the replacement of an installed program folder by a new copy, with the old one kept
 * beside it until it is restored or removed. Each test starts from an installed "old" copy and a
 * packaged "new" one. It then looks at both the contents and the full listing of the parent
 * folder, so a leftover of any step is noticed.
 */
#include "platform/FolderReplacement.h"

#include "support/ReadOnlyFolder.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions = {})
{
    // Creates the missing parent folders as well, so a test can name a deep path straight away.
    // With no permissions given, the file keeps those it was created with.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FolderReplacementTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        root = home.path() + QStringLiteral("/apps");
        destination = root + QStringLiteral("/Lumivo");
        source = home.path() + QStringLiteral("/package/Lumivo");
        writeFile(destination + QStringLiteral("/bin/lumivo"), "old");
        // The new program is executable, and the package has a hidden file, because a copy can
        // easily lose either one.
        writeFile(source + QStringLiteral("/bin/lumivo"), "new",
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::ExeOther);
        writeFile(source + QStringLiteral("/.self-contained"), {});
    }
    QStringList hiddenEntries() const
    {
        // Lists visible and hidden entries alike; the kept copies start with a dot and would be
        // missed without the Hidden filter.
        return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString root;
    QString destination;
    QString source;
};

TEST_F(FolderReplacementTest, SwapsInTheNewCopyAndKeepsTheOld)
{
    Expected<QString> kept = FolderReplacement::replace(source, destination, QStringLiteral("t1"));
    ASSERT_TRUE(kept) << kept.error().message.toStdString();
    // The kept folder's name is built from the destination's name and the tag of the call:
    // "Lumivo" and "t1" give ".Lumivo.old-t1", in the same parent folder.
    EXPECT_EQ(*kept, root + QStringLiteral("/.Lumivo.old-t1"));
    EXPECT_EQ(readFile(destination + QStringLiteral("/bin/lumivo")), "new");
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("/bin/lumivo")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/.self-contained")));
    EXPECT_EQ(readFile(*kept + QStringLiteral("/bin/lumivo")), "old");
    EXPECT_EQ(hiddenEntries(),
        (QStringList { QStringLiteral(".Lumivo.old-t1"), QStringLiteral("Lumivo") }));

    // Takes the destination, not the kept path, so the old copies are found by their name beside
    // it.
    FolderReplacement::removeOldCopies(destination);
    EXPECT_EQ(hiddenEntries(), QStringList { QStringLiteral("Lumivo") });
}

TEST_F(FolderReplacementTest, RestorePutsTheOldCopyBack)
{
    Expected<QString> kept = FolderReplacement::replace(source, destination, QStringLiteral("t1"));
    ASSERT_TRUE(kept);
    // Restoring uses up the kept copy: afterwards the parent holds the old program under its
    // normal name and nothing else.
    ASSERT_TRUE(FolderReplacement::restore(destination, *kept));
    EXPECT_EQ(readFile(destination + QStringLiteral("/bin/lumivo")), "old");
    EXPECT_EQ(hiddenEntries(), QStringList { QStringLiteral("Lumivo") });
}

TEST_F(FolderReplacementTest, AFreshDestinationKeepsNothing)
{
    // With nothing installed the replacement still succeeds, but the path it returns is empty. A
    // caller has to check for that before it restores.
    QDir(destination).removeRecursively();
    Expected<QString> kept = FolderReplacement::replace(source, destination, QStringLiteral("t1"));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isEmpty());
    EXPECT_EQ(readFile(destination + QStringLiteral("/bin/lumivo")), "new");
}

TEST_F(FolderReplacementTest, AReadOnlyRootLeavesTheInstalledCopyWhole)
{
    // Starts as a success, so the check for failure below can pass only through the result of
    // replace().
    Expected<QString> kept = QString();
    {
        // The block ends the read-only guard before the checks, which then look at the folder as
        // replace() left it.
        ReadOnlyFolder readOnly(root);
        if (!readOnly.isReadOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only";
        kept = FolderReplacement::replace(source, destination, QStringLiteral("t1"));
    }
    EXPECT_FALSE(kept);
    EXPECT_EQ(readFile(destination + QStringLiteral("/bin/lumivo")), "old");
    // No half-made new folder and no renamed old one may remain after the failure.
    EXPECT_EQ(hiddenEntries(), QStringList { QStringLiteral("Lumivo") });
}

} // namespace
