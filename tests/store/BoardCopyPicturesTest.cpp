#include "BoardOperationsTestSupport.h"

#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/ImageHasher.h"
#include "appstate/ParkedImages.h"
#include "appstate/SerializableAnnotation.h"
#include "models/AnnotationKind.h"
#include "store/ExplorerUtils.h"
#include "support/PollUntil.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

namespace {

// Pictures whose file names are not the hash of the program's own PNG form of them, as boards of
// earlier versions, migrated ones and files of other encoders hold them: a TIFF picture under a
// UUID, and a PNG of another encoder under a 64-digit id.
struct ForeignPicture {
    QString imageId;
    QString suffix;
    QColor colour;
    const char* format;
};

const ForeignPicture tiffPicture { QStringLiteral("0F0E0D0C-0B0A-4908-8706-050403020100"),
    QStringLiteral(".tiff"), QColor(30, 90, 200), "tiff" };
const ForeignPicture pngPicture { QString(64, QLatin1Char('a')), QStringLiteral(".png"),
    QColor(250, 130, 0), "png" };

QByteArray encoded(const QColor& colour, const char* format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setCompression(1); // not the program's own PNG form
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BoardCopyPicturesTest : public BoardOperationsTest {
protected:
    BoardCopyPicturesTest()
    {
        ImageCache::shared().resetForTesting();
        source = create(QStringLiteral("Pictures"));
        // The clean-up after the new board's first write is over before its pictures come.
        persistence.flush();
    }
    ~BoardCopyPicturesTest() override { ImageCache::shared().resetForTesting(); }

    // A snip at (x, 0) naming the picture by its id.
    static SerializableAnnotation snipNaming(const QString& imageId, double x)
    {
        Annotation snip = makeAnnotation(
            AnnotationType::snip, { { x, 0 }, { x + 10, 0 }, { x + 10, 10 }, { x, 10 } });
        snip.backgroundImageId = imageId;
        return toSerializable(snip);
    }

    // Gives the source board a snip for each picture, with the picture's file in its folder.
    void fillSource(const std::vector<ForeignPicture>& pictures)
    {
        BoardState state;
        double x = 0;
        for (const ForeignPicture& picture : pictures) {
            writeBytes(fileOf(source.id, picture), encoded(picture.colour, picture.format));
            state.annotations.push_back(snipNaming(picture.imageId, x));
            x += 20;
        }
        ASSERT_TRUE(boards->saveStoredState(state, source.id));
        persistence.flush();
        for (const ForeignPicture& picture : pictures)
            ASSERT_EQ(
                readBytes(fileOf(source.id, picture)), encoded(picture.colour, picture.format));
    }
    static QString fileOf(const QUuid& boardId, const ForeignPicture& picture)
    {
        return boardImagesFolderPath(boardId) + QLatin1Char('/') + picture.imageId + picture.suffix;
    }

    // Opens the board as the next run of the program would: nothing of this run in memory.
    void openAfterRestart(const QUuid& boardId)
    {
        ImageCache::shared().resetForTesting();
        store->switchBoard(boardId);
        endEvent();
        ASSERT_EQ(store->currentBoardId(), boardId);
        // The pictures of the board's own folder are read beside the opening.
        pollUntil([this] {
            const std::vector<Annotation>& items = store->annotations();
            return std::all_of(items.cbegin(), items.cend(), [](const Annotation& item) {
                return item.type != AnnotationType::snip || item.backgroundImage;
            });
        });
    }

    // The colour of each snip's picture on the open board, in paint order; invalid where a snip
    // has no picture.
    QList<QColor> shownColours() const
    {
        QList<QColor> colours;
        for (const Annotation& item : store->annotations()) {
            if (item.type == AnnotationType::snip)
                colours.append(
                    item.backgroundImage ? item.backgroundImage->pixelColor(0, 0) : QColor());
        }
        return colours;
    }

    QStringList storedImageIds(const QUuid& boardId)
    {
        QStringList ids;
        const LoadResult<BoardState> state = persistence.loadBoardState(boardId);
        if (!state.isLoaded())
            return ids;
        for (const SerializableAnnotation& item : state.value().annotations)
            ids.append(item.backgroundImageID.value_or(QString()));
        return ids;
    }

    // The picture files of the board that its items can name, by name.
    static QStringList pictureFiles(const QUuid& boardId)
    {
        QStringList files;
        for (const QString& name :
            QDir(boardImagesFolderPath(boardId)).entryList(QDir::Files, QDir::Name)) {
            if (ImageHandler::isValidImageId(QFileInfo(name).completeBaseName()))
                files.append(name);
        }
        return files;
    }

    Board source;
};

TEST_F(BoardCopyPicturesTest, ACopyShowsItsPicturesAfterARestartAndKeepsThemThroughASave)
{
    fillSource({ tiffPicture, pngPicture });
    const std::optional<QUuid> copy
        = ExplorerUtils::copyBoard(source.id, QStringLiteral("1. Pictures"), *boards);
    ASSERT_TRUE(copy);
    persistence.flush();
    for (const ForeignPicture& picture : { tiffPicture, pngPicture })
        EXPECT_EQ(readBytes(fileOf(*copy, picture)), encoded(picture.colour, picture.format))
            << picture.format;
    // Found in the copy's own folder, not among the pictures set aside.
    EXPECT_TRUE(QDir(Paths::tempImagesDir()).isEmpty());

    openAfterRestart(*copy);
    EXPECT_EQ(shownColours(), (QList<QColor> { tiffPicture.colour, pngPicture.colour }));

    // Leaving the board writes it, and the save sets aside what no item names.
    store->switchBoard(mainBoard.id);
    endEvent();
    EXPECT_EQ(storedImageIds(*copy), (QStringList { tiffPicture.imageId, pngPicture.imageId }));
    openAfterRestart(*copy);
    EXPECT_EQ(shownColours(), (QList<QColor> { tiffPicture.colour, pngPicture.colour }));
}

// A copy made by an earlier version names the source's pictures while its own folder holds them
// under new names. Opened, it takes the files from the source, as they are; the source keeps its
// own. A picture that exists nowhere is not made up: its item goes, as before.
TEST_F(BoardCopyPicturesTest, ABoardCopiedByAnEarlierVersionTakesItsPicturesFromTheSource)
{
    fillSource({ tiffPicture, pngPicture });
    const Board copy = create(QStringLiteral("1. Pictures"));
    persistence.flush();
    LoadResult<BoardState> state = persistence.loadBoardState(source.id);
    ASSERT_TRUE(state.isLoaded());
    BoardState broken = state.value();
    const ForeignPicture lost { QString(64, QLatin1Char('b')), QStringLiteral(".png"),
        QColor(1, 2, 3), "png" };
    broken.annotations.push_back(snipNaming(lost.imageId, 40));
    ASSERT_TRUE(boards->saveStoredState(broken, copy.id));
    // What the earlier copy wrote: each picture under the hash of its new PNG form.
    for (const ForeignPicture& picture : { tiffPicture, pngPicture }) {
        const QImage decoded = ImageHandler::loadImageFile(fileOf(source.id, picture)).value();
        const QByteArray png = ImageHandler::convertToPreferredFormat(decoded).value();
        writeBytes(boardImagesFolderPath(copy.id) + QLatin1Char('/') + ImageHasher::hash(png)
                + QStringLiteral(".png"),
            png);
    }
    persistence.flush();
    const std::map<QString, QByteArray> sourceFiles = filesUnder(boardFolderPath(source.id));

    openAfterRestart(copy.id);

    EXPECT_EQ(shownColours(), (QList<QColor> { tiffPicture.colour, pngPicture.colour }));
    EXPECT_EQ(filesUnder(boardFolderPath(source.id)), sourceFiles);
    EXPECT_EQ(readBytes(fileOf(copy.id, pngPicture)), encoded(pngPicture.colour, "png"));
    for (const ForeignPicture& picture : { tiffPicture, pngPicture })
        EXPECT_FALSE(QFileInfo::exists(ParkedImages::path(picture.imageId))) << picture.format;
    EXPECT_TRUE(QFileInfo::exists(boardImagesFolderPath(copy.id) + QLatin1Char('/')
        + tiffPicture.imageId + QStringLiteral(".png")));
    EXPECT_FALSE(QFileInfo::exists(fileOf(copy.id, lost)));

    store->switchBoard(mainBoard.id);
    endEvent();
    EXPECT_EQ(storedImageIds(copy.id), (QStringList { tiffPicture.imageId, pngPicture.imageId }));
    openAfterRestart(copy.id);
    EXPECT_EQ(shownColours(), (QList<QColor> { tiffPicture.colour, pngPicture.colour }));
}

// A picture that cannot be copied (here one that no longer reads as a picture) is told to the
// user; the copy and its other pictures are made all the same.
TEST_F(BoardCopyPicturesTest, APictureThatCannotBeCopiedIsToldAndTheRestIsCopied)
{
    fillSource({ pngPicture });
    const ForeignPicture damaged { QString(64, QLatin1Char('c')), QStringLiteral(".png"), QColor(),
        "png" };
    writeBytes(fileOf(source.id, damaged), QByteArrayLiteral("not a picture"));
    QStringList warnings;
    QObject::connect(boards.get(), &BoardManager::userWarning,
        [&](const QString& message) { warnings.append(message); });

    const std::optional<QUuid> copy
        = ExplorerUtils::copyBoard(source.id, QStringLiteral("1. Pictures"), *boards);
    ASSERT_TRUE(copy);
    EXPECT_EQ(readBytes(fileOf(*copy, pngPicture)), encoded(pngPicture.colour, "png"));
    EXPECT_FALSE(QFileInfo::exists(fileOf(*copy, damaged)));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(
        warnings.front().startsWith(QStringLiteral("One picture of the board could not be copied")))
        << warnings.front().toStdString();
}

} // namespace
