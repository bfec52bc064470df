/*
 * Drops files, picture data, links and text on the canvas and checks which of them become items,
 * where they land, and what the user is told about the rest. Most tests fill a QMimeData and pass
 * it to a helper that delivers the drop to the canvas and waits for the view's completion signal,
 * because the work may go on after the event returns. Refusals show up as user warnings, and a
 * counter follows the notification that a drag has ended. The zoom set up for every test puts the
 * drop at canvas (100, 100), which the expected bounds are worked out from.
 */
#include "ui/canvas/ContentViewTestSupport.h"

#include "appstate/ImageResolution.h"
#include "commands/CommandRegistry.h"
#include "commands/Commands_Images.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/NotificationCenter.h"
#include "support/CategoryLog.h"
#include "ui/explorer/ExplorerDragPayload.h"

#include <QBuffer>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Adds to the canvas fixture a command registry, a temporary folder for the dropped files and a
// count of the ended drags.
class DropTest : public ContentViewTest {
protected:
    // Declared before the registry, which is built with a reference to it: members are built in
    // this order and destroyed in the reverse one.
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };

    void SetUp() override
    {
        // Pictures become items through the registered "insert_image" command.
        registry.registerCommand(std::make_shared<InsertImageCommand>(*store));
        // The registry is handed over before the base SetUp runs, so that the setup already finds
        // it in place.
        commandRegistry = &registry;
        ContentViewTest::SetUp();
        NotificationCenter::instance().observe(QString(NotificationName::dragOperationEnded),
            &context, [this](const QVariantMap&) { ++dragsEnded; });
        // Drops land at canvas (100, 100).
        zoom.setZoomLevel(2, QSizeF(100, 50));
    }

    // Drops the data on the canvas at view (300, 250) and waits for the drop to end.
    bool dropAndWait(QMimeData& data)
    {
        // The spy must exist before the event is sent, or a drop that completes within the
        // delivery would go unseen and the wait below would run out.
        QSignalSpy completed(view.get(), &ContentView::dropCompleted);
        QDropEvent event(QPointF(300, 250), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Qt hands a drop only to the widget that took the drag's entry: delivered directly.
        static_cast<QObject&>(canvas()).event(&event);
        // Read straight after the delivery: this is the answer the drag's source would get,
        // whatever comes of the data later.
        const bool accepted = event.isAccepted();
        EXPECT_TRUE(pollUntil([&] { return completed.count() == 1; }));
        endEvent();
        return accepted;
    }

    // The file is closed, and so flushed, when the QFile goes out of scope on return. By the time
    // the caller has the path, the bytes are on disk.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Encodes a plain picture in memory. The resolution is set so that an item's size in canvas
    // units equals the picture's size in pixels, and the expected bounds can be read off the size
    // passed in.
    static QByteArray png(QSize size, QColor color = Qt::red)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        // 72 dots per inch: one pixel to the point.
        image.setDotsPerMeterX(ImageResolution::dotsPerMeter(1));
        image.setDotsPerMeterY(ImageResolution::dotsPerMeter(1));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Doesn't look whether the file exists, so it can also stand for the drop of a missing one.
    static std::unique_ptr<QMimeData> fileDrop(const QString& path)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({ QUrl::fromLocalFile(path) });
        return data;
    }

    // The folder and what was written into it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    QObject context;
    int dragsEnded = 0;
};

TEST_F(DropTest, ADropLandsWhereTheViewPointIsOnTheCanvas)
{
    // The view point less the offset, divided by the zoom: (300 - 100) / 2 = 100 and (250 - 50) /
    // 2 = 100.
    EXPECT_EQ(view->transformedPoint(QPointF(300, 250)), QPointF(100, 100));
}

TEST_F(DropTest, APictureFileBecomesAPictureItemOfItsSizeCentredOnTheDrop)
{
    const auto data = fileDrop(writeFile(QStringLiteral("photo.png"), png(QSize(40, 30))));
    EXPECT_TRUE(dropAndWait(*data));

    ASSERT_EQ(store->annotations().size(), 1u);
    const Annotation& snip = store->annotations().front();
    EXPECT_EQ(snip.type, AnnotationType::snip);
    // Half the size is taken off the drop point: 100 - 20 = 80 and 100 - 15 = 85.
    EXPECT_EQ(snip.bounds, QRectF(80, 85, 40, 30));
    ASSERT_TRUE(snip.backgroundImage);
    EXPECT_EQ(snip.backgroundImage->size(), QSize(40, 30));
    EXPECT_EQ(dragsEnded, 1);
    store->undo();
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(DropTest, PictureDataIsTakenLikeAFile)
{
    QMimeData data;
    data.setData(QStringLiteral("image/png"), png(QSize(20, 10)));
    EXPECT_TRUE(dropAndWait(data));
    ASSERT_EQ(store->annotations().size(), 1u);
    // The same centring for 20 by 10: 100 - 10 = 90 and 100 - 5 = 95.
    EXPECT_EQ(store->annotations().front().bounds, QRectF(90, 95, 20, 10));
}

TEST_F(DropTest, ADropFromElsewhereTakesAFileThenItsPictureThenItsText)
{
    // A web browser's drag carries the link with the picture's data or the link's text.
    const QUrl link(QStringLiteral("https://example.com/photo.png"));
    // The file is 40 by 30 and the picture data 20 by 10, so the bounds of the item tell which of
    // the two was used.
    const QString localPicture = writeFile(QStringLiteral("local.png"), png(QSize(40, 30)));
    // One drop and the item it must give. An empty picture or text is left out of the data
    // altogether, and the expected bounds decide whether a picture or a text item is looked for.
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QByteArray picture;
        QString text;
        QRectF pictureBounds; // empty: no picture expected
        QString itemText; // empty: no text expected
    };
    const Case cases[] = {
        { "link with picture and text", { link }, png(QSize(20, 10)), QStringLiteral("photo"),
            QRectF(90, 95, 20, 10), {} },
        { "link with text", { link }, {}, QStringLiteral("Example page"), {},
            QStringLiteral("Example page") },
        { "local file before picture data", { QUrl::fromLocalFile(localPicture), link },
            png(QSize(20, 10)), {}, QRectF(80, 85, 40, 30), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy warnings(view.get(), &ContentView::userWarning);
        QMimeData data;
        data.setUrls(c.urls);
        // Set only when there are bytes: a picture format that is present but empty would be a
        // different drop from one that never offers a picture.
        if (!c.picture.isEmpty())
            data.setData(QStringLiteral("image/png"), c.picture);
        if (!c.text.isEmpty())
            data.setText(c.text);
        // Asks the canvas whether it takes the data at all before the drop is made, so the two
        // answers are checked to agree.
        ASSERT_TRUE(ContentView::acceptsDrop(data));
        EXPECT_TRUE(dropAndWait(data));
        // The link itself can't become an item here, yet nothing is said about it, because
        // something else in the same drop was used.
        EXPECT_EQ(warnings.count(), 0);
        ASSERT_EQ(store->annotations().size(), 1u);
        const Annotation& item = store->annotations().front();
        if (!c.pictureBounds.isEmpty()) {
            EXPECT_EQ(item.type, AnnotationType::snip);
            EXPECT_EQ(item.bounds, c.pictureBounds);
        } else {
            ASSERT_TRUE(item.textProperties);
            EXPECT_EQ(item.textProperties->text, c.itemText);
        }
        // Takes the item away in one step, which also leaves the board empty for the next case.
        store->undo();
        ASSERT_TRUE(store->annotations().empty());
    }
}

TEST_F(DropTest, ALinkWithNothingOfItsOwnIsRefusedAndTold)
{
    QMimeData data;
    data.setUrls({ QUrl(QStringLiteral("https://example.com/page")) });
    QSignalSpy warnings(view.get(), &ContentView::userWarning);
    // The event counts as accepted although nothing is added: the refusal reaches the user as a
    // warning, and the drag still ends.
    EXPECT_TRUE(dropAndWait(data));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.front().front().toString().contains(QLatin1String("link")));
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(dragsEnded, 1);
}

TEST_F(DropTest, SeveralPictureFilesBecomeItemsInTheirOrder)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(writeFile(QStringLiteral("a.png"), png(QSize(40, 30)))),
        QUrl::fromLocalFile(writeFile(QStringLiteral("b.png"), png(QSize(20, 10)))),
        QUrl::fromLocalFile(writeFile(QStringLiteral("c.png"), png(QSize(10, 20)))) });
    EXPECT_TRUE(dropAndWait(data));
    ASSERT_EQ(store->annotations().size(), 3u);
    // Each picture is centred on the same drop point, so the three overlap. The sizes differ to
    // make the order visible: 40 by 30 starts at (80, 85), 20 by 10 at (90, 95) and 10 by 20 at
    // (95, 90).
    EXPECT_EQ(store->annotations()[0].bounds, QRectF(80, 85, 40, 30));
    EXPECT_EQ(store->annotations()[1].bounds, QRectF(90, 95, 20, 10));
    EXPECT_EQ(store->annotations()[2].bounds, QRectF(95, 90, 10, 20));
    // One notification for the whole drop, not one for each file.
    EXPECT_EQ(dragsEnded, 1);
}

TEST_F(DropTest, APictureThatCannotBeTakenIsToldAndTheBoardStaysAsItWas)
{
    // An item already on the board, so that the checks below can tell an untouched board from one
    // that was cleared.
    const Annotation kept = draw(makeRectangle(0, 0));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* said;
    };
    // The header of a picture far beyond the pixel limits, without its pixels.
    const QByteArray huge("P6\n30000 30000\n255\n");
    // The first file declares 30000 × 30000, or 900 million pixels, and holds none of them, so the
    // message can only have its size from the header. The second is no picture at all. Either way
    // the warning has to name the file.
    for (const Case& c : { Case { "huge.ppm", huge, "30000 × 30000" },
             Case { "broken.png", QByteArray("not a picture at all"), "cannot be read" } }) {
        SCOPED_TRACE(c.name);
        QSignalSpy warnings(view.get(), &ContentView::userWarning);
        const auto data = fileDrop(writeFile(QString::fromLatin1(c.name), c.bytes));
        EXPECT_TRUE(dropAndWait(*data));
        ASSERT_EQ(warnings.count(), 1);
        const QString message = warnings.front().front().toString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.said))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.name))) << message.toStdString();
        ASSERT_EQ(store->annotations().size(), 1u);
        EXPECT_EQ(store->annotations().front().id, kept.id);
    }
    // Picture data that comes without a file has no name to tell, so here just the single warning
    // and the unchanged board are checked.
    QSignalSpy warnings(view.get(), &ContentView::userWarning);
    QMimeData data;
    data.setData(QStringLiteral("image/png"), QByteArray("\x89PNG broken"));
    dropAndWait(data);
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(store->annotations().size(), 1u);
}

TEST_F(DropTest, AFileThatIsNotThereIsTold)
{
    QSignalSpy warnings(view.get(), &ContentView::userWarning);
    // The path lies in the test's own folder, where nothing was written under this name, so the
    // file is certain to be missing.
    const auto data = fileDrop(folder.filePath(QStringLiteral("gone.png")));
    dropAndWait(*data);
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(DropTest, ALayerIdEndsThatLayersDragAndAddsNothing)
{
    const QString dragged = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Two layers are marked as being dragged and the drop names one of them. The other has to stay
    // marked, so the whole set must not simply be cleared.
    panels.setGlobalDragState({ dragged, other });
    QMimeData data;
    data.setText(dragged);
    // The id arrives as plain text. It has to be recognised before the text path is tried, or it
    // would end up on the board as a text item.
    EXPECT_TRUE(dropAndWait(data));
    EXPECT_EQ(panels.globalDragState(), QSet<QString> { other });
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(dragsEnded, 1);
}

TEST_F(DropTest, EveryDropEndsTheCanvasDrag)
{
    useTool(AnnotationType::move);
    // On an empty board a press with the move tool begins a marquee. No release follows, so it's
    // the drop that has to end the gesture.
    press({ 700, 700 });
    moveTo({ 720, 720 });
    ASSERT_TRUE(view->isDrawingSelectionRect());
    QMimeData data;
    data.setText(QStringLiteral("some words"));
    EXPECT_TRUE(dropAndWait(data));
    EXPECT_FALSE(view->isDrawingSelectionRect());
    EXPECT_FALSE(viewGesture().isDragging());
}

TEST_F(DropTest, DroppedTextBecomesOneTextItemUndoneInOneStepAndStaysOutOfTheLog)
{
    // Created before the drop, so that it is there for whatever the drop logs.
    const CategoryLog log("app.lumivo.AnnotationManager");
    QMimeData data;
    data.setText(QStringLiteral("two\nlines"));
    EXPECT_TRUE(dropAndWait(data));
    // What a user drops may be private, so no log line may repeat its words. The lines are printed
    // when the check fails.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("two")).isEmpty())
        << log.lines().join('\n').toStdString();
    ASSERT_EQ(store->annotations().size(), 1u);
    const Annotation& text = store->annotations().front();
    ASSERT_TRUE(text.textProperties);
    EXPECT_EQ(text.textProperties->text, QStringLiteral("two\nlines"));
    EXPECT_EQ(dragsEnded, 1);
    store->undo();
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(DropTest, EmptyDroppedTextAddsNothingAndEndsTheDrag)
{
    QMimeData data;
    data.setText(QString());
    EXPECT_TRUE(dropAndWait(data));
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(dragsEnded, 1);
}

TEST_F(DropTest, DataWithNothingTheCanvasTakesIsRefused)
{
    QMimeData data;
    data.setData(QStringLiteral("application/x-something"), QByteArray("x"));
    EXPECT_FALSE(ContentView::acceptsDrop(data));
    // Called directly, without an event or a wait. It returns false but still reports the end of
    // the drag, so whoever waits for that isn't left hanging.
    EXPECT_FALSE(view->handleDropOutsideToolbar(data, QPointF(1, 1)));
    EXPECT_EQ(dragsEnded, 1);
}

// The first two drops carry the very same text and differ just in the extra format, so the refusal
// must rest on that format and not on how the text looks. The third shows that text of a similar
// shape naming a layer is still taken.
TEST_F(DropTest, ExplorerRowsAreRefusedWhileOtherTextIsTaken)
{
    const QString boardText
        = QStringLiteral("6F1C2D3E-0000-4000-8000-000000000001||||board||||Work/UI/Sketch");
    QMimeData explorerRow;
    explorerRow.setText(boardText);
    explorerRow.setData(QString::fromLatin1(ExplorerDragPayload::itemsMimeType), QByteArray("[]"));
    EXPECT_FALSE(ContentView::acceptsDrop(explorerRow));

    QMimeData otherText;
    otherText.setText(boardText);
    EXPECT_TRUE(ContentView::acceptsDrop(otherText));
    QMimeData layerId;
    layerId.setText(QStringLiteral("6F1C2D3E-0000-4000-8000-000000000002||||annotation||||pen"));
    EXPECT_TRUE(ContentView::acceptsDrop(layerId));
}

} // namespace
