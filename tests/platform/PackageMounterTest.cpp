#include "platform/PackageMounter.h"

#include "support/TempHome.h"
#include "support/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Entry = ZipEntry;

QString writeArchive(const QString& path, const std::vector<Entry>& entries)
{
    EXPECT_TRUE(writeZip(path, entries));
    return path;
}

mode_t permissions(const QString& path)
{
    struct stat status { };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

class PackageMounterTest : public TempHomeTest {
protected:
    QString archivePath() const { return home.path() + QStringLiteral("/package.zip"); }
};

TEST_F(PackageMounterTest, UnpacksFilesAndFoldersPrivatelyWithPlainModes)
{
    writeArchive(archivePath(),
        { { "Lumivo/", {}, S_IFDIR | 0777 }, { "Lumivo/bin/lumivo", "binary", S_IFREG | 04777 },
            { "Lumivo/.self-contained", {}, S_IFREG | 0666 },
            { "Lumivo/share/readme", "text", 0 } });

    Expected<PackageMounter::MountPoint> mounted = PackageMounter::mount(archivePath());
    ASSERT_TRUE(mounted) << mounted.error().message.toStdString();
    const QString root = (*mounted)->path();
    EXPECT_EQ(permissions(root), 0700u);
    QFile binary(root + QStringLiteral("/Lumivo/bin/lumivo"));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    EXPECT_EQ(binary.readAll(), "binary");
    EXPECT_EQ(permissions(binary.fileName()), 0755u);
    EXPECT_EQ(permissions(root + QStringLiteral("/Lumivo/.self-contained")), 0644u);
    EXPECT_EQ(permissions(root + QStringLiteral("/Lumivo/share/readme")), 0644u);
    EXPECT_EQ(permissions(root + QStringLiteral("/Lumivo/bin")), 0755u);

    PackageMounter::unmount(*mounted);
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST_F(PackageMounterTest, RefusesUnsafePackagesAndWritesNothingOutside)
{
    const QString outside = home.path() + QStringLiteral("/evil");
    const std::vector<std::pair<const char*, std::vector<Entry>>> cases {
        { "parent folder", { { "Lumivo/bin/lumivo", "x" }, { "../evil", "x" } } },
        { "parent inside", { { "Lumivo/../../evil", "x" } } },
        { "absolute", { { "/tmp/lumivo-package-test-x", "x" } } },
        { "link", { { "Lumivo/link", outside.toUtf8(), S_IFLNK | 0777 } } },
        { "device", { { "Lumivo/dev", {}, S_IFCHR | 0644 } } },
        { "file over a folder", { { "Lumivo/a/", {}, S_IFDIR | 0755 }, { "Lumivo/a", "2" } } },
    };
    for (const auto& [label, entries] : cases) {
        SCOPED_TRACE(label);
        writeArchive(archivePath(), entries);
        Expected<PackageMounter::MountPoint> mounted = PackageMounter::mount(archivePath());
        ASSERT_FALSE(mounted);
        EXPECT_FALSE(mounted.error().message.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/lumivo-package-test-x")));
    }
    // Nothing is left of the refused packages' folders either.
    EXPECT_TRUE(QDir(home.path() + QStringLiteral("/tmp"))
                    .entryList({ QStringLiteral("lumivo-package-*") }, QDir::Dirs | QDir::Hidden)
                    .isEmpty());
}

TEST_F(PackageMounterTest, CountsEntriesAndBytes)
{
    std::vector<Entry> many;
    for (int i = 0; i <= PackageMounter::defaultMaxEntries; ++i)
        many.push_back({ "Lumivo/f" + QByteArray::number(i), {} });
    writeArchive(archivePath(), many);
    EXPECT_FALSE(PackageMounter::mount(archivePath()));

    // The sizes the archive declares are not trusted: the bytes are counted while writing.
    writeArchive(archivePath(),
        { { "Lumivo/a", QByteArray(600, 'a') }, { "Lumivo/b", QByteArray(600, 'b') } });
    EXPECT_FALSE(PackageMounter::mount(archivePath(), { PackageMounter::defaultMaxEntries, 1000 }));
    EXPECT_TRUE(PackageMounter::mount(archivePath(), { PackageMounter::defaultMaxEntries, 1200 }));
}

TEST_F(PackageMounterTest, RefusesWhatIsNoArchive)
{
    QFile page(archivePath());
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html>404 Not Found</html>");
    page.close();
    EXPECT_FALSE(PackageMounter::mount(archivePath()));
    EXPECT_FALSE(PackageMounter::mount(home.path() + QStringLiteral("/missing.zip")));
}

} // namespace
