#include "platform/ProgramPath.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST_F(TempHomeTest, TheProgramIsNamedAsThePathFindsItElseByItsOwnPath)
{
    const QString root = QDir(home.path()).canonicalPath();
    const QString installed = root + QStringLiteral("/opt/Lumivo/bin/lumivo");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/opt/Lumivo/bin")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/other")));
    QFile binary(installed);
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.close();
    ASSERT_TRUE(binary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // On the PATH through a link; another "lumivo" earlier on the PATH is another copy.
    ASSERT_TRUE(QFile::link(installed, root + QStringLiteral("/bin/lumivo")));
    QFile other(root + QStringLiteral("/other/lumivo"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(other.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    const QString path
        = root + QStringLiteral("/other:relative/bin:") + root + QStringLiteral("/bin");
    EXPECT_EQ(ProgramPath::forExecutable(installed, path), root + QStringLiteral("/bin/lumivo"));
    EXPECT_EQ(ProgramPath::forExecutable(installed, root + QStringLiteral("/other")), installed);
    EXPECT_EQ(ProgramPath::forExecutable(installed, QString()), installed);
    // A link to the program is named by the file it points at.
    EXPECT_EQ(
        ProgramPath::forExecutable(root + QStringLiteral("/bin/lumivo"), QString()), installed);
}

} // namespace
