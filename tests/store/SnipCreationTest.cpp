/*
 * Checks how a snip, an annotation that holds a picture, gets onto the board: captured from the
 * screen when a snip being drawn is finished, or placed from a prepared picture. Finishing runs in
 * stages: finalizeSnipAnnotation() takes the store's current annotation, and the capture and the
 * placing follow later, so tests call runDeferred() before they look for the result.
 * FakeScreenCapture takes the place of the desktop, records the requested rectangle and answers
 * with a set image or error. The tests also follow the picture's file, which is on the board while
 * a snip uses it and parked once undo has removed the last one.
 */
#include "SnipTestSupport.h"

#include "appstate/ImageHandler.h"
#include "appstate/StatePersistence.h"
#include "platform/ManualClock.h"
#include "platform/ScreenCapture.h"
#include "store/AutoSaveManager.h"
#include "store/PendingPictures.h"
#include "store/SnipCreation.h"
#include "store/StateCapture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QWindow>

namespace {

// A screen capture that records what it was asked for and answers at once with a set result.
class FakeScreenCapture final : public ScreenCapture {
public:
    struct Call {
        bool below = false; // captureBelow, else captureWindow
        QWindow* window = nullptr;
        QRect rect;
    };

    bool isAvailable() const override { return true; }
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override
    {
        calls.push_back({ true, window, rect });
        // Answers before returning, so a test needs no waiting for the capture itself.
        done(result);
    }
    void captureWindow(QWindow* window, const QRect& rect, Completion done) override
    {
        calls.push_back({ false, window, rect });
        done(result);
    }

    std::vector<Call> calls;
    // Holds an image for success or an Error for failure, and stays in force until a test replaces
    // it.
    Expected<QImage> result = QImage();
};

class FixedZoom final : public ZoomState {
public:
    double zoomScale() const override { return scale; }
    QSizeF zoomOffset() const override { return offset; }
    double scale = 1;
    QSizeF offset;
};

class SnipsTest : public SnipStoreTest {
protected:
    SnipsTest()
    {
        // The position matters: view points are moved by (100, 200) to reach desktop points. The
        // picture below is 50 × 30, the size of the box that the drag tests draw.
        overlay.setGeometry(100, 200, 800, 600);
        QImage image(50, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        captured = image;
        capture.result = captured;
        store->setScreenCapture(&capture, &overlay);
    }

    // A snip being drawn with the snip tool, dragged between the two corners.
    Annotation drawSnip(QPointF from, QPointF to, const QString& name)
    {
        // Corners in the order they are dragged, so a drag from the bottom right starts the list
        // there; the finished snip has to put them in order.
        Annotation snip = makeAnnotation(AnnotationType::snip,
            { from, QPointF(to.x(), from.y()), to, QPointF(from.x(), to.y()) }, name);
        // Not 0, so that the finished snip's thickness of 0 is seen to be set.
        snip.thickness = 8;
        snip.fillStyle = store->currentStyle();
        snip.borderStyle = store->currentStyle();
        // Just the current annotation so far: a snip joins the board's list after it is finished.
        store->setCurrentAnnotation(snip);
        return snip;
    }

    // Lets the deferred stages of the snip tool run, as the event loop would, and waits for its
    // picture to be made ready and placed.
    void runDeferred()
    {
        // The order matters: the posted events bring about the capture, and its picture is what
        // finishAll() then waits for.
        QCoreApplication::sendPostedEvents();
        store->pendingPictures().finishAll();
    }
    // The picture as it comes to be placed, made ready off the main thread.
    static PreparedPicture prepared(const QColor& color)
    {
        return PreparedPicture::fromImage(*picture(color)).value();
    }

    QWindow overlay;
    FakeScreenCapture capture;
    QImage captured;
};

TEST_F(SnipsTest, FinishedSnipHoldsThePictureOfItsBoxSelectedWithTheMoveTool)
{
    // Half transparent on purpose: the finished snip has to carry the same colour at opacity 1.
    const ColorStyle halfRed(Color { 1, 0, 0, 0.5 });
    store->setCurrentStyle(halfRed);
    const QRectF box(10, 20, 50, 30);
    const std::pair<QPointF, QPointF> drags[] = {
        { box.topLeft(), box.bottomRight() },
        { box.bottomRight(), box.topLeft() },
    };
    for (const auto& [from, to] : drags) {
        // The second pass would otherwise start from what the first left behind: a placed and
        // selected snip, the move tool, a recorded call and a picture on the clipboard.
        store->setAnnotations({ makeRectangle(300, 300) });
        store->setSelectedAnnotations({});
        store->assignCurrentTool(AnnotationType::snip);
        capture.calls.clear();
        QGuiApplication::clipboard()->clear();
        endEvent();
        const Annotation drawn = drawSnip(from, to, QStringLiteral("Image 3"));

        // The SnipCreation object is a temporary and gone after this statement, so the deferred
        // stages cannot lean on it.
        SnipCreation(*store).finalizeSnipAnnotation();
        EXPECT_FALSE(store->currentAnnotation());
        EXPECT_EQ(store->annotations().size(), 1u); // not there before the capture
        runDeferred();
        endEvent();

        ASSERT_EQ(capture.calls.size(), 1u);
        EXPECT_TRUE(capture.calls[0].below);
        EXPECT_EQ(capture.calls[0].window, &overlay);
        EXPECT_EQ(capture.calls[0].rect, QRect(110, 220, 50, 30));

        ASSERT_EQ(store->annotations().size(), 2u);
        const Annotation& snip = store->annotations().back();
        EXPECT_EQ(snip.id, drawn.id);
        EXPECT_EQ(snip.name, QStringLiteral("Image 3"));
        // Top left first and then clockwise, whichever corner the drag began at.
        EXPECT_EQ(
            snip.points, (std::vector<QPointF> { { 10, 20 }, { 60, 20 }, { 60, 50 }, { 10, 50 } }));
        EXPECT_EQ(snip.bounds, box);
        EXPECT_EQ(snip.thickness, 0);
        EXPECT_TRUE(snip.filled);
        EXPECT_EQ(snip.fillStyle, halfRed.withOpacity(1));
        EXPECT_EQ(snip.borderStyle, halfRed.withOpacity(1));
        ASSERT_TRUE(snip.backgroundImage);
        EXPECT_EQ(snip.backgroundImage->convertToFormat(QImage::Format_ARGB32), captured);
        ASSERT_TRUE(snip.backgroundImageId);
        EXPECT_EQ(*snip.backgroundImageId, ImageCache::shared().getImageId(captured));
        EXPECT_TRUE(onBoard(*snip.backgroundImageId));
        EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { snip.id });
        EXPECT_EQ(store->currentTool(), AnnotationType::move);
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(offered && offered->hasFormat(QStringLiteral("image/png")));
        // PNG is lossless, so the decoded clipboard picture has to match the capture pixel for
        // pixel.
        EXPECT_EQ(QImage::fromData(offered->data(QStringLiteral("image/png")))
                      .convertToFormat(QImage::Format_ARGB32),
            captured);
    }
}

TEST_F(SnipsTest, UndoParksTheSnipsPictureAndRedoPutsItBackOnTop)
{
    const Annotation below = makeRectangle(300, 300);
    store->setAnnotations({ below });
    endEvent();
    const Annotation drawn = drawSnip(QPointF(0, 0), QPointF(50, 30), QStringLiteral("Image 1"));
    store->setSelectedAnnotations({});
    SnipCreation(*store).finalizeSnipAnnotation();
    runDeferred();
    endEvent();
    const QString id = *store->annotations().back().backgroundImageId;

    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { below.id });
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    EXPECT_FALSE(onBoard(id));
    EXPECT_TRUE(parked(id));

    const Annotation added = makeRectangle(400, 400);
    store->appendAnnotation(added); // no step of its own: the redo stays available
    store->redo();
    // Redo puts the snip on top, above the rectangle added meanwhile, and not back at its old
    // index 1.
    EXPECT_EQ(ids(), (std::vector<QUuid> { below.id, added.id, drawn.id }));
    EXPECT_TRUE(onBoard(id));
    EXPECT_FALSE(parked(id));
    EXPECT_TRUE(store->selectedAnnotations().isEmpty()); // redo does not select
}

TEST_F(SnipsTest, FailedCaptureStillLeavesASnipWithoutAPictureAndTellsWhy)
{
    const Error failures[] = {
        ScreenCaptureError::make(ScreenCaptureError::unavailable, "No screen capture here"),
        ScreenCaptureError::make(
            ScreenCaptureError::refused, "The desktop did not allow Lumivo to take a picture"),
    };
    for (const Error& failure : failures) {
        SCOPED_TRACE(failure.message.toStdString());
        capture.result = failure;
        QStringList told;
        const QMetaObject::Connection telling
            = QObject::connect(store.get(), &AnnotationManager::userWarning,
                [&told](const QString& message) { told.append(message); });
        const Annotation drawn
            = drawSnip(QPointF(0, 0), QPointF(50, 30), QStringLiteral("Image 1"));

        StoreLog log;
        SnipCreation(*store).finalizeSnipAnnotation();
        runDeferred();
        endEvent();
        // The list told lives for one pass, and the connection holds a reference to it; left
        // connected, the next warning would write into a list that is gone.
        QObject::disconnect(telling);

        ASSERT_EQ(store->annotations().size(), 1u);
        const Annotation& snip = store->annotations().back();
        EXPECT_EQ(snip.id, drawn.id);
        EXPECT_FALSE(snip.backgroundImage);
        EXPECT_FALSE(snip.backgroundImageId);
        // Without a picture the snip keeps the fill style it was drawn with instead of becoming
        // filled and opaque.
        EXPECT_FALSE(snip.filled);
        EXPECT_EQ(snip.fillStyle, drawn.fillStyle);
        EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { snip.id });
        EXPECT_EQ(store->currentTool(), AnnotationType::move);
        EXPECT_TRUE(log.contains("Failed to capture screenshot"));
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.front(),
            QStringLiteral("The snip has no picture of the screen. %1.").arg(failure.message));

        // One undo empties the board and the history: a snip without a picture is a single step
        // too. The next pass relies on that empty board.
        store->undo();
        EXPECT_TRUE(store->annotations().empty());
        EXPECT_FALSE(undoManager.canUndo());
    }
}

TEST_F(SnipsTest, FinishingWithoutASnipBeingDrawnDoesNothing)
{
    const Annotation rectangle = makeRectangle(0, 0);
    // An annotation is being drawn, but it is a rectangle: it stays current and no capture is
    // asked for.
    store->setCurrentAnnotation(rectangle);
    SnipCreation(*store).finalizeSnipAnnotation();
    runDeferred();
    EXPECT_EQ(store->currentAnnotation(), rectangle);
    EXPECT_TRUE(capture.calls.empty());
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(SnipsTest, PlacedPictureIsSelectedAndItsOwnUndoStep)
{
    const Annotation drawn = draw(makeRectangle(300, 300));
    // The name Image 4 is taken on this board, so the placed picture becomes Image 5.
    store->setAnnotations({ drawn,
        makeAnnotation(
            AnnotationType::snip, { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }, "Image 4") });
    endEvent();
    // Placing leaves the tool alone, unlike finishing a snip, which switches to the move tool.
    const AnnotationType tool = store->currentTool();
    const QRectF rect(12.5, 7.25, 40, 20);
    const PreparedPicture image = prepared(Qt::red);

    SnipCreation(*store).createSnipAnnotation(rect, image);
    endEvent();
    const Annotation placed = store->annotations().back();
    EXPECT_EQ(placed.type, AnnotationType::snip);
    EXPECT_EQ(placed.bounds, rect);
    EXPECT_EQ(placed.name, QStringLiteral("Image 5"));
    EXPECT_EQ(placed.backgroundImage, image.picture);
    EXPECT_EQ(placed.backgroundImageId, image.id);
    EXPECT_EQ(placed.thickness, 0);
    EXPECT_TRUE(placed.filled);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { placed.id });
    EXPECT_EQ(store->currentTool(), tool);
    EXPECT_TRUE(onBoard(*placed.backgroundImageId));

    // The next undo takes the placed picture away, not the drawing below it.
    store->undo();
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_FALSE(store->containsAnnotation(placed.id));
    EXPECT_TRUE(store->containsAnnotation(drawn.id));
    store->redo();
    EXPECT_EQ(store->annotations().back(), placed);
}

TEST_F(SnipsTest, UndoingOneOfTwoPlacedTwinsKeepsTheirFile)
{
    const PreparedPicture image = prepared(Qt::green);
    SnipCreation(*store).createSnipAnnotation(QRectF(0, 0, 10, 10), image);
    endEvent();
    SnipCreation(*store).createSnipAnnotation(QRectF(50, 0, 10, 10), image);
    endEvent();
    // Both snips come from one prepared picture and share its id, and so one file. It stays on the
    // board until the second undo removes the last snip that uses it.
    const QString id = *store->annotations().back().backgroundImageId;

    store->undo();
    EXPECT_EQ(store->annotations().size(), 1u);
    EXPECT_TRUE(onBoard(id));
    EXPECT_FALSE(parked(id));
    store->undo();
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_FALSE(onBoard(id));
    EXPECT_TRUE(parked(id));
}

TEST_F(SnipsTest, PlacingWithoutAnOpenBoardChangesNothing)
{
    // A store without a board id replaces the fixture's; placing has to stop with a log message
    // and add neither an item nor a step.
    store = makeStore(std::nullopt);
    StoreLog log;
    SnipCreation(*store).createSnipAnnotation(QRectF(0, 0, 10, 10), prepared(Qt::red));
    endEvent();
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(log.contains("Attempted to create snip annotation without active board"));
}

TEST_F(SnipsTest, CaptureTakesTheRectangleWhereTheZoomedCanvasShowsIt)
{
    // Declared before the store that points to it, so it is destroyed after it.
    FixedZoom zoom;
    zoom.scale = 2;
    zoom.offset = QSizeF(-100, -50);
    AnnotationManagerPeers peers { .undoManager = undoManager };
    peers.zoom = &zoom;
    AnnotationManager zoomed(peers, boardId);
    zoomed.setScreenCapture(&capture, &overlay);
    // 200 × 160 pixels at a ratio of 2 are 100 × 80 points, the size of the rectangle as shown on
    // screen.
    QImage highResolution(200, 160, QImage::Format_ARGB32);
    highResolution.fill(Qt::white);
    highResolution.setDevicePixelRatio(2);
    capture.result = highResolution;

    // For the window background the screen below the overlay is captured; the other two go through
    // captureWindow().
    const struct {
        ExportBackground background;
        bool below;
    } cases[] = {
        { ExportBackground::window, true },
        { ExportBackground::clear, false },
        { ExportBackground::desktop, false },
    };
    for (const auto& c : cases) {
        capture.calls.clear();
        std::optional<QImage> result;
        // Canvas (100, 100, 50, 40) times 2 is (200, 200, 100, 80); the offset (-100, -50) makes
        // it (100, 150) in the view, and the overlay at (100, 200) puts it at (200, 350).
        SnipCreation(zoomed).captureScreen(QRectF(100, 100, 50, 40), c.background,
            [&result](std::optional<QImage> picture) { result = std::move(picture); });
        ASSERT_EQ(capture.calls.size(), 1u);
        EXPECT_EQ(capture.calls[0].below, c.below);
        // View (100, 150, 100 × 80), placed on the desktop by the overlay's position.
        EXPECT_EQ(capture.calls[0].rect, QRect(200, 350, 100, 80));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->deviceIndependentSize(), QSizeF(100, 80));
    }

    // Without a window there is nothing to place the rectangle by, so no capture is made, yet the
    // caller still gets an answer, an empty one, and is not left waiting.
    zoomed.setScreenCapture(&capture, nullptr);
    capture.calls.clear();
    bool answered = false;
    SnipCreation(zoomed).captureScreen(
        QRectF(0, 0, 10, 10), ExportBackground::window, [&answered](std::optional<QImage> picture) {
            answered = true;
            EXPECT_FALSE(picture);
        });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(capture.calls.empty());
}

// Pictures past what the picture readers accept would be stored and shown, then refused after a
// restart: they are scaled down to fit first, at the same size in points, and the user is told.
TEST_F(SnipsTest, PlacedPictureBeyondTheLimitsIsScaledDownAndTheUserTold)
{
    QStringList warnings;
    QObject::connect(store.get(), &AnnotationManager::userWarning,
        [&warnings](const QString& message) { warnings << message; });
    QImage wide(40000, 10, QImage::Format_RGB32);
    wide.fill(Qt::darkYellow);

    SnipCreation(*store).createSnipAnnotation(
        QRectF(0, 0, 40000, 10), PreparedPicture::fromImage(wide).value());
    endEvent();
    ASSERT_EQ(store->annotations().size(), 1u);
    const Annotation& placed = store->annotations().back();
    ASSERT_TRUE(placed.backgroundImage);
    // Scaled by 0.81: 40000 × 0.81 = 32400, and 8.1 rounds to 8. The device pixel ratio takes the
    // same factor, so 32400 / 0.81 is again 40000 points.
    EXPECT_EQ(placed.backgroundImage->size(), QSize(32400, 8));
    EXPECT_DOUBLE_EQ(placed.backgroundImage->devicePixelRatio(), 0.81);
    EXPECT_EQ(*placed.backgroundImageId, ImageCache::shared().getImageId(*placed.backgroundImage));
    EXPECT_TRUE(onBoard(*placed.backgroundImageId));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("40000 × 10")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("32400 × 8")) << warnings[0].toStdString();
}

// A snip across three 8K screens, through the capture, the store, the auto-saver and a restart.
TEST_F(SnipsTest, SnipAcrossThree8KScreensSurvivesARestartWithItsPicture)
{
    ManualClock clock;
    StatePersistence persistence(clock);
    ASSERT_TRUE(persistence.createBoardState(boardId));
    // The queue and the auto-saver connect the store to the persistence object, whose saved state
    // the reopened store further down loads.
    store->setImageFileQueue(&persistence.writeQueue());
    store->setSaveSink(std::make_unique<AutoSaveManager>(*store, persistence, clock, nullptr));
    // The store outlives this test's persistence object; so does the clipboard's copy.
    const auto detach = qScopeGuard([this] {
        store->setSaveSink(nullptr);
        store->setImageFileQueue(nullptr);
        QGuiApplication::clipboard()->clear();
    });
    QStringList warnings;
    QObject::connect(store.get(), &AnnotationManager::userWarning,
        [&warnings](const QString& message) { warnings << message; });
    {
        // At 4 bytes a pixel this is about 398 MB. The block drops this handle, and clearing
        // capture.result later drops the fake's.
        QImage screens(23040, 4320, QImage::Format_RGB32);
        screens.fill(Qt::darkCyan);
        capture.result = screens;
    }
    overlay.setGeometry(0, 0, 23040, 4320);
    drawSnip(QPointF(0, 0), QPointF(23040, 4320), QStringLiteral("Image 1"));

    SnipCreation(*store).finalizeSnipAnnotation();
    runDeferred();
    endEvent();
    capture.result = QImage();
    // Saves now; the clock is manual and nothing here moves it on.
    store->flushPendingSave();
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.value(0).contains("23040 × 4320")) << warnings.value(0).toStdString();

    // The next start.
    ImageCache::shared().resetForTesting();
    // A new persistence object and a new store, with the image cache reset, so the picture has to
    // come from what was saved.
    StatePersistence restarted(clock);
    std::unique_ptr<AnnotationManager> reopened = makeStore(boardId);
    ASSERT_TRUE(loadState(*reopened, restarted, boardId, nullptr));
    ASSERT_EQ(reopened->annotations().size(), 1u);
    const Annotation& snip = reopened->annotations().back();
    EXPECT_EQ(snip.bounds, QRectF(0, 0, 23040, 4320));
    ASSERT_TRUE(snip.backgroundImage);
    EXPECT_TRUE(ImageHandler::isWithinLimits(snip.backgroundImage->size()));
    const QSizeF points = snip.backgroundImage->deviceIndependentSize();
    // One pixel in points: the scaled size is rounded to whole pixels, so the size in points may
    // be off by up to that much.
    const double pixel = 1 / snip.backgroundImage->devicePixelRatio();
    EXPECT_NEAR(points.width(), 23040, pixel);
    EXPECT_NEAR(points.height(), 4320, pixel);
}

} // namespace
