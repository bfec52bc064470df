/*
 * Checks what is worked out from an executable's path: the install root, the app's name, whether
 * the copy can update and whether it is packaged. The first test lays out files under a temporary
 * home, because the marker file has to be there on disk. The second only passes paths, which need
 * not exist.
 */
#include "platform/InstallRoot.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Makes an empty file and its missing parent folders. A failed ASSERT here leaves only this
// helper, so the calling test still runs on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST_F(TempHomeTest, InstallRootReadsTheSelfContainedLayout)
{
    const QString root = home.path() + QStringLiteral("/apps");
    touch(root + QStringLiteral("/Lumivo.Studio/bin/lumivo"));
    touch(root + QStringLiteral("/Lumivo.Studio/.self-contained"));
    touch(root + QStringLiteral("/Plain/bin/lumivo"));

    const InstallRoot selfContained
        = InstallRoot::forExecutable(root + QStringLiteral("/Lumivo.Studio/bin/lumivo"));
    // The root is the folder that holds the app's own folder: apps/Lumivo.Studio/bin/lumivo gives
    // apps.
    EXPECT_EQ(selfContained.root, root);
    EXPECT_EQ(selfContained.appName, QStringLiteral("Lumivo.Studio"));
    EXPECT_TRUE(selfContained.canUpdate);
    // No Lumivo folder was made here, so the path is built from the root and not looked up.
    EXPECT_EQ(selfContained.executablePath(QStringLiteral("Lumivo")),
        root + QStringLiteral("/Lumivo/bin/lumivo"));
    EXPECT_EQ(selfContained.mapApplicationsPath(QStringLiteral("/Applications/Lumivo.app")),
        root + QStringLiteral("/Lumivo"));

    // Without the marker, or outside a bin folder, the copy was installed some other way.
    for (const QString& binary : { root + QStringLiteral("/Plain/bin/lumivo"),
             QStringLiteral("/usr/bin/lumivo"), home.path() + QStringLiteral("/lumivo") }) {
        SCOPED_TRACE(binary.toStdString());
        const InstallRoot managed = InstallRoot::forExecutable(binary);
        EXPECT_FALSE(managed.canUpdate);
        EXPECT_EQ(managed.appName, QStringLiteral("Lumivo"));
    }
}

TEST(InstallRoot, ACopyUnderUsrOutsideUsrLocalIsThePackageManagers)
{
    // The last path starts with /usr/ but resolves to /home/user/lumivo, so comparing the
    // uncleaned prefix would give the wrong answer.
    const std::pair<const char*, bool> cases[] = {
        { "/usr/bin/lumivo", true },
        { "/usr/lib/lumivo/bin/lumivo", true },
        { "/usr/local/bin/lumivo", false },
        { "/opt/Lumivo/bin/lumivo", false },
        { "/home/user/lumivo/build/src/lumivo", false },
        { "/usr/../home/user/lumivo", false },
    };
    for (const auto& [binary, packaged] : cases) {
        SCOPED_TRACE(binary);
        const InstallRoot copy = InstallRoot::forExecutable(QString::fromLatin1(binary));
        EXPECT_EQ(copy.isPackaged, packaged);
        EXPECT_FALSE(copy.canUpdate);
    }
}

} // namespace
