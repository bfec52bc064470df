/*
 * Checks that a folder's full path is its name alone, or path, slash and name once a path is set.
 */
#include "models/Folder.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderTest, FullPathJoinsThePathAndTheName)
{
    Folder folder;
    folder.name = QStringLiteral("2024");
    EXPECT_EQ(folder.fullPath(), QStringLiteral("2024"));
    folder.path = QStringLiteral("Work.blue");
    EXPECT_EQ(folder.fullPath(), QStringLiteral("Work.blue/2024"));
}

} // namespace
