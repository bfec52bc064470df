#include "StatePersistenceTestSupport.h"

#include "appstate/BoardPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

using BoardDataTest = StatePersistenceTest;

std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(BoardDataTest, AParkedBoardComesBackWithTheSameFilesAndReplacesAFolderInTheWay)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    writeFile(boardImagesFolderPath(board) + "/picture.png", "pixels");
    const auto files = filesUnder(boardFolderPath(board));

    persistence->deleteBoardData(board);
    persistence->flush();
    EXPECT_FALSE(QFileInfo::exists(boardFolderPath(board)));
    EXPECT_EQ(filesUnder(parkedBoardFolderPath(board)), files);
    // A second deletion finds no folder and keeps the parked one.
    persistence->deleteBoardData(board);
    persistence->flush();
    EXPECT_EQ(filesUnder(parkedBoardFolderPath(board)), files);

    writeFile(boardFolderPath(board) + "/state.json", "newer");
    ASSERT_TRUE(persistence->restoreBoardData(board));
    EXPECT_EQ(filesUnder(boardFolderPath(board)), files);
    EXPECT_FALSE(QFileInfo::exists(parkedBoardFolderPath(board)));
}

TEST_F(BoardDataTest, RestoringWithoutAParkedCopyFailsAndChangesNothing)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    const auto files = filesUnder(boardFolderPath(board));
    EXPECT_FALSE(persistence->restoreBoardData(board));
    EXPECT_EQ(filesUnder(boardFolderPath(board)), files);
}

} // namespace
