/*
 * Drives copy and paste through the store against the application's clipboard. Copying keeps the
 * selected items inside the store, while their picture is made off the main thread and reaches the
 * clipboard later, which shows as a new change count. A paste uses the internal copy as long as
 * the clipboard still holds that copy's write; otherwise it takes the picture or text another
 * program put there. The tests therefore wait for the picture before they paste, and end the event
 * after a step so that undo and redo can be checked.
 */
#include "SnipTestSupport.h"

#include "platform/Clipboard.h"
#include "store/ClipboardOperations.h"
#include "store/InteractionState.h"
#include "store/PendingPictures.h"
#include "support/PollUntil.h"
#include "utils/RectRules.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalBlocker>
#include <QThreadPool>

#include <cmath>

namespace {

// The application object owns the clipboard and must exist before the first call.
QClipboard& systemClipboard()
{
    return *QGuiApplication::clipboard();
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What another program puts on the clipboard.
void otherProgramWrites(const std::optional<QImage>& picture, const std::optional<QString>& text)
{
    // setMimeData passes this to the clipboard, which then owns it, so nothing here deletes it.
    auto* data = new QMimeData;
    if (picture)
        data->setData(QStringLiteral("image/png"), pngOf(*picture));
    if (text)
        data->setText(*text);
    systemClipboard().setMimeData(data);
}

QImage solid(int width, int height, const QColor& color = Qt::magenta)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The PNG picture on the clipboard, or a null picture.
QImage clipboardPicture()
{
    const QMimeData* data = systemClipboard().mimeData();
    if (!data || !data->hasFormat(QStringLiteral("image/png")))
        return {};
    return QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
}

class CopyPasteTest : public SnipStoreTest {
protected:
    // The clipboard is shared by the whole process, so content left by an earlier test would
    // otherwise be there to paste.
    CopyPasteTest() { systemClipboard().clear(); }

    // Selects the items and copies them, and waits for their picture.
    void copy(const std::vector<Annotation>& items)
    {
        // The list must not be empty: copying nothing writes nothing to the clipboard, and the
        // wait at the end would then fail.
        QSet<QUuid> ids;
        for (const Annotation& item : items)
            ids.insert(item.id);
        store->setSelectedAnnotations(ids);
        const int before = store->clipboard().changeCount();
        store->clipboardOperations().copySelectedAnnotations();
        endEvent();
        // Until the picture is there, a paste compares with the copy before.
        EXPECT_TRUE(pictureArrives(before));
    }

    // Pastes, and waits for a picture to be made ready and placed.
    void pasteAt(QPointF point)
    {
        store->interaction().recordCursorPosition(point);
        store->clipboardOperations().pasteAnnotations();
        // A picture taken from another program joins the board only once it is ready; finishing it
        // before the event ends lets the caller look at the item straight away.
        store->pendingPictures().finishAll();
        endEvent();
    }

    // Waits for the copy's picture to reach the clipboard.
    bool pictureArrives(int changeCountBefore)
    {
        // Another write to the clipboard would end the wait just as well, so nothing else may
        // write while a copy is under way.
        return pollUntil([&] { return store->clipboard().changeCount() != changeCountBefore; });
    }

    // The newest items in paint order. The count must not be more than the board holds, or the
    // range would begin before the list does.
    std::vector<Annotation> lastItems(size_t count) const
    {
        const std::vector<Annotation>& all = store->annotations();
        return std::vector<Annotation>(all.end() - qsizetype(count), all.end());
    }

    QSet<QUuid> idSet(const std::vector<Annotation>& items) const
    {
        QSet<QUuid> result;
        for (const Annotation& item : items)
            result.insert(item.id);
        return result;
    }
};

// ---- Copying ----

TEST_F(CopyPasteTest, CopyScaleFollowsTheAreaOfTheSelectionBox)
{
    // The limits belong to the larger scale: 1000 × 800 is 800,000 and still gets 1.4, while one
    // more row makes 801,000 and 1.2; 2000 × 1000 is 2,000,000 and still gets 1.2, while 2001 ×
    // 1000 gets 1.0.
    const struct {
        double width, height, scale;
    } cases[] = {
        { 1000, 800, 1.4 },
        { 1000, 801, 1.2 },
        { 2000, 1000, 1.2 },
        { 2001, 1000, 1.0 },
    };
    // The box starts off the origin, so a scale reckoned from its far corner fails: 1005 × 805 is
    // 809,025, past the first limit.
    for (const auto& c : cases)
        EXPECT_EQ(ClipboardOperations::copyScale(QRectF(5, 5, c.width, c.height)), c.scale)
            << c.width << " x " << c.height;
}

TEST_F(CopyPasteTest, TheRenderedPictureHasTheSelectionsSizeAtTheCopyScale)
{
    // Rectangles of stroke 4 need the least margin, 2 a side.
    const struct {
        double width, height, scale;
    } cases[] = { { 1000, 800, 1.4 }, { 2001, 1000, 1.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The two rectangles touch opposite corners of the area, so their common box has exactly
        // the size of the case. Items of the earlier case stay on the board but are not selected
        // and so do not widen the picture.
        const Annotation a = draw(makeRectangle(0, 0, c.width / 2, 10));
        const Annotation b = draw(makeRectangle(c.width / 2, c.height - 10, c.width / 2, 10));
        const int before = store->clipboard().changeCount();
        copy({ a, b });
        ASSERT_TRUE(pictureArrives(before));
        const QImage picture = clipboardPicture();
        // For 1000 × 800 this gives 1004 × 1.4 = 1405.6, so 1406 pixels wide, and 804 × 1.4 =
        // 1125.6, so 1126 high; the second case gives 2005 × 1004.
        EXPECT_EQ(picture.width(), int(std::ceil((c.width + 4) * c.scale)));
        EXPECT_EQ(picture.height(), int(std::ceil((c.height + 4) * c.scale)));
        EXPECT_EQ(store->clipboardOperations().lastClipboardChangeCount(),
            store->clipboard().changeCount());
        EXPECT_EQ(store->copiedAnnotations().size(), 2u);
        EXPECT_EQ(store->copiedAnnotations().front().id, a.id); // paint order, same ids
    }
}

TEST_F(CopyPasteTest, ALonePlainPictureGoesUnturnedAsItsStoredFileAndADecoratedOneIsRendered)
{
    const QImage stored = solid(40, 20, Qt::darkGreen);
    Annotation turned = storedSnip(std::make_shared<const QImage>(stored));
    // Without a border the item counts as plain; the rotation is there to show that it does not
    // lead to rendering and does not reach the clipboard.
    turned.thickness = 0;
    turned.rotation = 30;
    turned = draw(turned);
    const int first = store->clipboard().changeCount();
    store->setSelectedAnnotations({ turned.id });
    store->clipboardOperations().copySelectedAnnotations();
    // Made off the main thread: nothing is written before the event loop runs.
    EXPECT_EQ(store->clipboard().changeCount(), first);
    ASSERT_TRUE(pictureArrives(first));
    EXPECT_EQ(systemClipboard().mimeData()->data(QStringLiteral("image/png")),
        read(boardFile(*turned.backgroundImageId)));
    EXPECT_EQ(clipboardPicture().size(), stored.size());
    EXPECT_EQ(clipboardPicture().pixelColor(0, 0), QColor(Qt::darkGreen));
    EXPECT_EQ(
        store->clipboardOperations().lastClipboardChangeCount(), store->clipboard().changeCount());

    const struct {
        const char* what;
        std::function<void(Annotation&)> change;
    } decorations[] = {
        { "border", [](Annotation& a) { a.thickness = 1; } },
        { "see-through fill", [](Annotation& a) { a.fillStyle = a.fillStyle.withOpacity(0.5); } },
        { "corner radius", [](Annotation& a) { a.topLeftRadius = 3.0; } },
    };
    for (const auto& decoration : decorations) {
        SCOPED_TRACE(decoration.what);
        Annotation item = storedSnip(std::make_shared<const QImage>(stored), 100);
        item.thickness = 0;
        // Has to follow the line that sets the thickness to 0, which would otherwise wipe out the
        // border of the first case.
        decoration.change(item);
        item = draw(item);
        const int before = store->clipboard().changeCount();
        store->setSelectedAnnotations({ item.id });
        store->clipboardOperations().copySelectedAnnotations();
        EXPECT_EQ(store->clipboard().changeCount(), before); // nothing written yet
        ASSERT_TRUE(pictureArrives(before));
        // The item is 10 × 10 points on the canvas, not the picture's 40 × 20 pixels.
        EXPECT_NE(clipboardPicture().size(), stored.size());
    }
}

// Two copies in a row: the second's picture is what stays on the clipboard, however the two
// finish.
TEST_F(CopyPasteTest, OnlyTheLastOfTwoCopiesReachesTheClipboard)
{
    const Annotation a = draw(makeRectangle(0, 0, 10, 10));
    // The widths differ so that the final picture tells which copy it came from: (300 + 4) × 1.4 =
    // 425.6 makes 426 pixels, against 20 for the first item.
    const Annotation b = draw(makeRectangle(0, 0, 300, 10));
    const int before = store->clipboard().changeCount();
    store->setSelectedAnnotations({ a.id });
    store->clipboardOperations().copySelectedAnnotations();
    store->setSelectedAnnotations({ b.id });
    store->clipboardOperations().copySelectedAnnotations();
    ASSERT_TRUE(pictureArrives(before));
    // Gives the other copy time to show itself: events waiting now are handled, the worker threads
    // run dry, and whatever they posted is handled too. Checking right after the first arrival
    // could miss a late second write.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(store->clipboard().changeCount(), before + 1);
    EXPECT_EQ(clipboardPicture().width(), int(std::ceil(304 * 1.4)));
}

TEST_F(CopyPasteTest, CopyingNothingEmptiesTheCopyAndLeavesTheClipboardAlone)
{
    const Annotation a = draw(makeRectangle(0, 0));
    copy({ a });
    otherProgramWrites(std::nullopt, QStringLiteral("kept"));
    const int count = store->clipboard().changeCount();
    store->clearSelection();
    store->clipboardOperations().copySelectedAnnotations();
    EXPECT_TRUE(store->copiedAnnotations().empty());
    EXPECT_EQ(store->clipboardOperations().lastClipboardChangeCount(), count);
    EXPECT_EQ(systemClipboard().text(), QStringLiteral("kept"));
    EXPECT_EQ(store->clipboard().changeCount(), count);
}

// ---- Pasting the internal copy ----

TEST_F(CopyPasteTest, OneItemLandsCentredOnThePointerAndAloneSelected)
{
    const Annotation a = draw(makeRectangle(10, 20, 30, 40));
    copy({ a });
    pasteAt(QPointF(100.5, 200.25));
    ASSERT_EQ(store->annotations().size(), 2u);
    const Annotation& pasted = store->annotations().back();
    EXPECT_NE(pasted.id, a.id);
    EXPECT_EQ(pasted.bounds.center(), QPointF(100.5, 200.25));
    // The centre moves from (25, 40) to (100.5, 200.25), a shift of (75.5, 160.25), which takes
    // the first point from (10, 20) to (85.5, 180.25).
    EXPECT_EQ(pasted.points.front(), QPointF(85.5, 180.25));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { pasted.id });
}

TEST_F(CopyPasteTest, TwoPastesMakeFourItemsEachPairCentredWithItsDistanceKept)
{
    const Annotation a = draw(makeRectangle(0, 0, 10, 10));
    const Annotation b = draw(makeRectangle(50, 30, 10, 10));
    copy({ a, b });
    const QPointF points[] = { { 300, 300 }, { -40, 700 } };
    for (const QPointF point : points)
        pasteAt(point);
    ASSERT_EQ(store->annotations().size(), 6u);
    QSet<QUuid> ids;
    for (int pair = 0; pair < 2; ++pair) {
        // The originals hold the indices 0 and 1, the first paste 2 and 3, the second 4 and 5.
        const Annotation& first = store->annotations()[size_t(2 + 2 * pair)];
        const Annotation& second = store->annotations()[size_t(3 + 2 * pair)];
        ids << first.id << second.id;
        // The pair is centred by its common box, 60 × 40, not item by item, so the offset of (50,
        // 30) survives.
        EXPECT_EQ(RectRules::united(first.bounds, second.bounds).center(), points[pair]);
        EXPECT_EQ(second.bounds.topLeft() - first.bounds.topLeft(), QPointF(50, 30));
    }
    EXPECT_EQ(ids.size(), 4);
    EXPECT_FALSE(ids.contains(a.id) || ids.contains(b.id));
    EXPECT_EQ(store->copiedAnnotations().front().bounds, a.bounds); // the copy is unchanged
}

TEST_F(CopyPasteTest, PastedItemsShareTheirKindsNextNumberAndTextsKeepTheirText)
{
    // The highest number in use is 2, so both pasted rectangles become 3: the number does not move
    // on within one paste.
    draw(makeAnnotation(AnnotationType::rectangle, { { 0, 0 }, { 5, 5 } }, "Rectangle 2"));
    const Annotation a = draw(makeRectangle(0, 0));
    const Annotation b = draw(makeRectangle(20, 0));
    Annotation text = makeAnnotation(AnnotationType::text, { { 0, 40 } }, "Text 1");
    text.textProperties = TextProperties {};
    text.textProperties->text = QStringLiteral("hello");
    text = draw(text);
    copy({ a, b, text });
    pasteAt(QPointF(0, 0));
    const std::vector<Annotation> pasted = lastItems(3);
    EXPECT_EQ(pasted[0].name, QStringLiteral("Rectangle 3"));
    EXPECT_EQ(pasted[1].name, QStringLiteral("Rectangle 3"));
    EXPECT_EQ(pasted[2].name, QStringLiteral("hello"));
}

TEST_F(CopyPasteTest, UndoAndRedoOfAPasteRestoreTheBoardAndTheSelectionEveryTime)
{
    std::vector<Annotation> board;
    for (int i = 0; i < 5; ++i)
        board.push_back(draw(makeRectangle(i * 20, 0)));
    copy({ board[0], board[2], board[4] });
    // The selection differs from the copied items, so the undo must bring back this one and not
    // the three that were copied. Ending the event keeps this change out of the paste's step.
    store->setSelectedAnnotations({ board[1].id });
    endEvent();
    pasteAt(QPointF(500, 500));
    const std::vector<Annotation> pasted = lastItems(3);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        store->undo();
        endEvent();
        EXPECT_EQ(store->annotations(), board);
        EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { board[1].id });
        store->redo();
        endEvent();
        ASSERT_EQ(store->annotations().size(), 8u);
        EXPECT_EQ(lastItems(3), pasted); // the same ids at 5 … 7, same names and places
        EXPECT_EQ(store->selectedAnnotations(), idSet(pasted));
    }
}

TEST_F(CopyPasteTest, AnotherProgramsWriteIsPastedInsteadOfTheInternalCopy)
{
    const Annotation a = draw(makeRectangle(0, 0));
    copy({ a });
    otherProgramWrites(std::nullopt, QStringLiteral("from elsewhere"));
    pasteAt(QPointF(10, 10));
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(store->annotations().back().type, AnnotationType::text);
}

TEST_F(CopyPasteTest, AWriteAnnouncedLateIsNotMistakenForTheInternalCopy)
{
    const Annotation a = draw(makeRectangle(0, 0));
    copy({ a });
    {
        // Another program's write whose announcement has not arrived yet.
        const QSignalBlocker late(&systemClipboard());
        otherProgramWrites(std::nullopt, QStringLiteral("late"));
    }
    // The blocked signal left the count where it was, so the count alone speaks for the internal
    // copy; to get the text right the paste has to look at what the clipboard holds.
    EXPECT_EQ(
        store->clipboard().changeCount(), store->clipboardOperations().lastClipboardChangeCount());
    pasteAt(QPointF(10, 10));
    EXPECT_EQ(store->annotations().back().type, AnnotationType::text);
}

TEST_F(CopyPasteTest, APictureItemPastedOnAnotherBoardIsStoredWithThatBoard)
{
    const Annotation snip = draw(storedSnip(picture(Qt::blue)));
    copy({ snip });
    const QUuid other = QUuid::createUuid();
    // The store moves to another board by id and starts it empty, while the internal copy stays as
    // it was.
    store->setCurrentBoardId(other);
    store->setAnnotations({});
    endEvent();
    pasteAt(QPointF(50, 50));
    ASSERT_EQ(store->annotations().size(), 1u);
    const Annotation& pasted = store->annotations().back();
    ASSERT_TRUE(pasted.backgroundImageId);
    // The file is looked up by the pasted item's picture id in the other board's folder; an item
    // that merely relied on the first board's file would fail here.
    EXPECT_TRUE(QFileInfo::exists(
        boardImagesFolderPath(other) + '/' + *pasted.backgroundImageId + QStringLiteral(".png")));
}

// ---- Pasting from other programs ----

TEST_F(CopyPasteTest, APictureWinsOverTextAndIsCentredOnThePoint)
{
    QImage image = solid(400, 200);
    image.setDevicePixelRatio(2); // 200 × 100 points
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setText(QStringLiteral("also text"));
    systemClipboard().setMimeData(data);
    pasteAt(QPointF(500, 400));
    ASSERT_EQ(store->annotations().size(), 1u);
    const Annotation& item = store->annotations().front();
    EXPECT_EQ(item.type, AnnotationType::snip);
    // Centring 200 × 100 on (500, 400) puts the corner at (400, 350). Taking pixels for points
    // would give 400 × 200 from (300, 300).
    EXPECT_EQ(item.bounds, QRectF(400, 350, 200, 100));
    EXPECT_EQ(item.obbPoints,
        (std::vector<QPointF> { { 400, 350 }, { 600, 350 }, { 600, 450 }, { 400, 450 } }));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { item.id });
    ASSERT_TRUE(item.backgroundImageId);
    EXPECT_TRUE(onBoard(*item.backgroundImageId));
}

TEST_F(CopyPasteTest, TwoPicturesAreNumberedOneAndTwo)
{
    for (const QColor color : { QColor(Qt::red), QColor(Qt::green) }) {
        otherProgramWrites(solid(8, 8, color), std::nullopt);
        pasteAt(QPointF(0, 0));
    }
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(store->annotations()[0].name, QStringLiteral("Image 1"));
    EXPECT_EQ(store->annotations()[1].name, QStringLiteral("Image 2"));
}

TEST_F(CopyPasteTest, AStringBecomesOneTextItemInTheSystemFontStartingAtThePoint)
{
    // A font and size unlike the expected ones, to show that pasted text does not follow the
    // current settings.
    store->setCurrentFontFamily(QStringLiteral("Serif"));
    store->interaction().setCurrentFontSize(70);
    // Sixty characters with a different last one, so a name or text cut short would be noticed.
    const QString text = QString(59, QLatin1Char('a')) + QLatin1Char('z');
    otherProgramWrites(std::nullopt, text);
    pasteAt(QPointF(30, 40));
    ASSERT_EQ(store->annotations().size(), 1u);
    const Annotation& item = store->annotations().front();
    ASSERT_TRUE(item.textProperties);
    EXPECT_EQ(item.textProperties->text, text);
    EXPECT_EQ(item.name, text);
    EXPECT_EQ(item.textProperties->fontFamily, QStringLiteral("System Font"));
    EXPECT_EQ(item.textProperties->fontSize, 24);
    // Text has its top left corner at the point, whereas pictures are centred on it.
    EXPECT_EQ(item.bounds.topLeft(), QPointF(30, 40));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { item.id });
}

TEST_F(CopyPasteTest, APictureBeyondTheLimitsIsRefusedAndTheBoardIsUnchanged)
{
    const Annotation a = draw(makeRectangle(0, 0));
    auto* data = new QMimeData;
    // A header claiming 10000 × 10000 pixels, more than a picture may have.
    data->setData(QStringLiteral("image/x-portable-bitmap"),
        QByteArray("P4\n10000 10000\n") + QByteArray(64, '\0'));
    // A full picture of that size, at one bit a pixel, would take 12,500,000 bytes; 64 follow the
    // header.
    systemClipboard().setMimeData(data);
    QStringList warnings;
    QObject::connect(store.get(), &AnnotationManager::userWarning,
        [&warnings](const QString& message) { warnings << message; });
    pasteAt(QPointF(0, 0));
    EXPECT_EQ(store->annotations(), std::vector<Annotation> { a });
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("The picture could not be added")));
    store->undo(); // the drawing: the refused paste left no step
    EXPECT_TRUE(store->annotations().empty());
}

// Text from another program whose box would reach past the coordinate range (so many lines, or
// pasted so far out) would be shown and then left out when the board is next read: it is
// refused with a message instead, and the board stays as it was.
TEST_F(CopyPasteTest, TextWhoseBoxWouldReachPastTheRangeIsRefused)
{
    struct Case {
        const char* what;
        QString text;
        QPointF point;
        bool added;
    };
    // The second text grows too tall from the origin; the third is short but starts so near the
    // edge that its width carries it over.
    const Case cases[] = {
        { "a note", QStringLiteral("note"), QPointF(10, 10), true },
        { "half a million lines", QString(500000, QLatin1Char('\n')), QPointF(0, 0), false },
        { "words at the far edge", QStringLiteral("far out"), QPointF(9999999, 0), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->setAnnotations({});
        QStringList warnings;
        const QMetaObject::Connection telling
            = QObject::connect(store.get(), &AnnotationManager::userWarning,
                [&warnings](const QString& message) { warnings << message; });
        store->clipboardOperations().handlePastedText(c.text, c.point);
        endEvent();
        // The slot refers to this round's warnings, which end with the round, so the connection
        // must not outlive them.
        QObject::disconnect(telling);
        EXPECT_EQ(store->annotations().size(), c.added ? 1u : 0u);
        ASSERT_EQ(warnings.size(), c.added ? 0 : 1);
        if (!c.added) {
            EXPECT_EQ(warnings.front(),
                QStringLiteral("The text could not be added to the board: it is too large."));
        }
    }
}

TEST_F(CopyPasteTest, UndoingAPicturePasteParksItsFileAndRedoBringsItBack)
{
    otherProgramWrites(solid(8, 8, Qt::cyan), std::nullopt);
    pasteAt(QPointF(0, 0));
    // A copy and not a reference, because the undo takes the item out of the list.
    const Annotation item = store->annotations().front();
    const QString id = *item.backgroundImageId;
    for (int round = 0; round < 2; ++round) {
        store->undo();
        endEvent();
        EXPECT_TRUE(store->annotations().empty());
        EXPECT_FALSE(onBoard(id));
        EXPECT_TRUE(parked(id));
        store->redo();
        endEvent();
        EXPECT_EQ(store->annotations(), std::vector<Annotation> { item });
        EXPECT_TRUE(onBoard(id));
    }
}

TEST_F(CopyPasteTest, UndoTakesOnlyThePastedTextAndKeepsAPictureAddedWithoutAStep)
{
    otherProgramWrites(std::nullopt, QStringLiteral("note"));
    pasteAt(QPointF(0, 0));
    // A picture that joined the board without an undo step of its own.
    const Annotation dropped = storedSnip(picture(Qt::yellow), 40);
    // Goes in behind the note, so an undo that restored the whole earlier list would lose it.
    store->addAnnotation(dropped, qsizetype(store->annotations().size()));
    endEvent();
    store->undo();
    endEvent();
    EXPECT_EQ(store->annotations(), std::vector<Annotation> { dropped });
    EXPECT_TRUE(onBoard(*dropped.backgroundImageId));
    store->redo();
    endEvent();
    ASSERT_EQ(store->annotations().size(), 2u);
    // The note is back at index 0, in front of the picture that had moved up to that place.
    EXPECT_EQ(store->annotations()[0].textProperties->text, QStringLiteral("note"));
    EXPECT_EQ(store->annotations()[1], dropped);
}

TEST_F(CopyPasteTest, UndoOfAnInternalPasteKeepsItemsAddedAfterItWithoutAStep)
{
    const Annotation a = draw(makeRectangle(0, 0));
    copy({ a });
    pasteAt(QPointF(100, 100));
    const Annotation later = makeRectangle(300, 300);
    // Placed after the pasted item, which the undo must then pick out from the middle: a, pasted,
    // later becomes a, later.
    store->addAnnotation(later, qsizetype(store->annotations().size()));
    endEvent();
    store->undo();
    endEvent();
    EXPECT_EQ(store->annotations(), (std::vector<Annotation> { a, later }));
}

TEST_F(CopyPasteTest, APastesStepsDoNothingWhileAnotherBoardIsOpen)
{
    otherProgramWrites(std::nullopt, QStringLiteral("on A"));
    pasteAt(QPointF(0, 0));
    const std::vector<Annotation> boardA = store->annotations();
    const Annotation onB = makeRectangle(5, 5);
    store->setCurrentBoardId(QUuid::createUuid()); // opened without a step of its own
    store->setAnnotations({ onB });
    endEvent();
    // The step on offer belongs to the paste on the first board; it must leave the rectangle of
    // the open one alone.
    store->undo();
    endEvent();
    EXPECT_EQ(store->annotations(), std::vector<Annotation> { onB });
    store->setCurrentBoardId(boardId);
    store->setAnnotations(boardA);
    EXPECT_EQ(store->annotations(), boardA);
}

TEST_F(CopyPasteTest, DroppedTextAndPicturesComeInThroughThePasteEntries)
{
    // An empty string still makes an item, and its name falls back to Text.
    store->clipboardOperations().handlePastedText(QString(), QPointF(1, 2));
    endEvent();
    ASSERT_EQ(store->annotations().size(), 1u);
    EXPECT_EQ(store->annotations().front().name, QStringLiteral("Text"));
    // The entry takes a picture already prepared. Six points a side centred on (10, 10) run from 7
    // to 13.
    store->clipboardOperations().handlePastedImage(
        PreparedPicture::fromImage(*picture(Qt::red, 6)).value(), QPointF(10, 10));
    endEvent();
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(store->annotations().back().bounds, QRectF(7, 7, 6, 6));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { store->annotations().back().id });
}

} // namespace
