#include "CoordinatorTestSupport.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/ContentView.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QTest>

#include <vector>

namespace {

// A coordinator that reads its board on a worker thread, as the program's start does.
class BoardOpeningTest : public CoordinatorTest {
protected:
    CoordinatorEnvironment inBackground()
    {
        CoordinatorEnvironment env = environment();
        env.readsBoardInBackground = true;
        return env;
    }

    // Stores a board of two rectangles, opened and saved the way a start without a worker does.
    std::vector<QUuid> storeTwoRectangles()
    {
        Coordinator coordinator(environment());
        AnnotationManager& store = *coordinator.annotationManager();
        store.appendAnnotation(makeRectangle(100, 100, 50, 50));
        store.appendAnnotation(makeRectangle(300, 100, 50, 50));
        coordinator.flushPendingSaves();
        return { store.annotations()[0].id, store.annotations()[1].id };
    }

    static std::vector<QUuid> idsOf(const AnnotationManager& store)
    {
        std::vector<QUuid> ids;
        for (const Annotation& item : store.annotations())
            ids.push_back(item.id);
        return ids;
    }

    static void drawStroke(QWidget* canvas)
    {
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(500, 400));
        QTest::mouseMove(canvas, QPoint(550, 420));
        QTest::mouseMove(canvas, QPoint(600, 450));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(600, 450));
    }
};

// The overlay is built before the board's items are there; until they are, nothing can change
// the board (a stroke is not drawn, nothing is saved, the tray has no menus yet), and once they
// are, the stored items are the board's and input reaches the canvas again.
TEST_F(BoardOpeningTest, TheOverlayIsBuiltBeforeTheStoredItemsAndTakesNoInputUntilThey)
{
    const std::vector<QUuid> stored = storeTwoRectangles();
    Coordinator coordinator(inBackground());
    ASSERT_TRUE(coordinator.isReady());
    coordinator.start();
    AnnotationManager& store = *coordinator.annotationManager();
    auto* content = qobject_cast<ContentView*>(coordinator.windowManager().window()->contentView());
    ASSERT_NE(content, nullptr);
    QWidget* canvas = &content->canvasView();
    store.setCurrentTool(AnnotationType::pen, false);
    // The worker's answer comes through the event loop, which has not run yet.
    EXPECT_FALSE(coordinator.isBoardOpen());
    EXPECT_TRUE(store.annotations().empty());
    EXPECT_EQ(store.saveSink(), nullptr);
    EXPECT_EQ(coordinator.trayIcon(), nullptr);

    drawStroke(canvas);
    EXPECT_FALSE(store.currentAnnotation());
    ASSERT_TRUE(pollUntil([&] { return coordinator.isBoardOpen(); }));
    EXPECT_EQ(idsOf(store), stored);
    EXPECT_NE(store.saveSink(), nullptr);
    EXPECT_FALSE(store.appStateNeedsUpdate());
    EXPECT_NE(coordinator.trayIcon(), nullptr);

    drawStroke(canvas);
    ASSERT_EQ(store.annotations().size(), 3u);
    EXPECT_EQ(store.annotations().back().type, AnnotationType::pen);
}

// What waits for the board runs once it is open, in the order it was given; what comes after
// runs at once. Without a worker the board is open when the constructor returns.
TEST_F(BoardOpeningTest, StepsWaitingForTheBoardRunInTheirOrderOnceItIsOpen)
{
    storeTwoRectangles();
    std::vector<int> ran;
    {
        Coordinator coordinator(inBackground());
        coordinator.whenBoardOpen([&] { ran.push_back(1); });
        coordinator.whenBoardOpen([&] { ran.push_back(2); });
        EXPECT_TRUE(ran.empty());
        ASSERT_TRUE(pollUntil([&] { return coordinator.isBoardOpen(); }));
        EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
        EXPECT_EQ(coordinator.annotationManager()->annotations().size(), 2u);
        coordinator.whenBoardOpen([&] { ran.push_back(3); });
        EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3 }));
    }
    Coordinator coordinator(environment());
    EXPECT_TRUE(coordinator.isBoardOpen());
    coordinator.whenBoardOpen([&] { ran.push_back(4); });
    EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3, 4 }));
}

// A coordinator that ends while its board is still being read waits for the worker and writes
// nothing over the stored board.
TEST_F(BoardOpeningTest, EndingBeforeTheBoardIsOpenKeepsTheStoredBoard)
{
    const std::vector<QUuid> stored = storeTwoRectangles();
    {
        Coordinator coordinator(inBackground());
        coordinator.start();
        EXPECT_FALSE(coordinator.isBoardOpen());
    }
    Coordinator coordinator(environment());
    EXPECT_EQ(idsOf(*coordinator.annotationManager()), stored);
}

} // namespace
