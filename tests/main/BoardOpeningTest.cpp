#include "CoordinatorTestSupport.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/ContentView.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QDropEvent>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

#include <linux/input-event-codes.h>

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

    static QWidget* canvasOf(Coordinator& coordinator)
    {
        auto* content
            = qobject_cast<ContentView*>(coordinator.windowManager().window()->contentView());
        return content ? &content->canvasView() : nullptr;
    }

    // A pointer event sent to the canvas as the window sends it, without running the event
    // loop: the board's items wait in the loop meanwhile.
    static void send(QWidget* canvas, QEvent::Type type, QPoint point, Qt::MouseButton button,
        Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, point, canvas->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }

    // The same event at a point of the canvas, sent to its window as the platform sends it: the
    // window hands it to the widget under it, making an event of its own from it.
    static void sendToWindow(QWidget* canvas, QEvent::Type type, QPoint point,
        Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* window = canvas->window();
        const QPoint inWindow = canvas->mapTo(window, point);
        QMouseEvent event(
            type, inWindow, inWindow, canvas->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }

    static void drawStroke(QWidget* canvas)
    {
        send(canvas, QEvent::MouseButtonPress, QPoint(500, 400), Qt::LeftButton, Qt::LeftButton);
        send(canvas, QEvent::MouseMove, QPoint(550, 420), Qt::NoButton, Qt::LeftButton);
        send(canvas, QEvent::MouseMove, QPoint(600, 450), Qt::NoButton, Qt::LeftButton);
        send(canvas, QEvent::MouseButtonRelease, QPoint(600, 450), Qt::LeftButton, Qt::NoButton);
    }
};

// The overlay is built before the board's items are there; until they are, nothing changes the
// board (a stroke is not drawn, nothing is saved, the tray has no menus yet), and what the user
// does meanwhile is held. Once they are there, the stored items are the board's, and the held
// keys and strokes are handled in the order they came: the rectangle's key, then a drag, make a
// rectangle.
TEST_F(BoardOpeningTest, TheOverlayIsBuiltBeforeTheStoredItemsAndHoldsInputUntilThey)
{
    const std::vector<QUuid> stored = storeTwoRectangles();
    Coordinator coordinator(inBackground());
    ASSERT_TRUE(coordinator.isReady());
    coordinator.start();
    AnnotationManager& store = *coordinator.annotationManager();
    QWidget* canvas = canvasOf(coordinator);
    ASSERT_NE(canvas, nullptr);
    store.setCurrentTool(AnnotationType::pen, false);
    // The worker's answer comes through the event loop, which has not run yet.
    EXPECT_FALSE(coordinator.isBoardOpen());
    EXPECT_TRUE(store.annotations().empty());
    EXPECT_EQ(store.saveSink(), nullptr);
    EXPECT_EQ(coordinator.trayIcon(), nullptr);

    pressOnOverlay(coordinator, KEY_R, Qt::Key_R, Qt::NoModifier, "r");
    drawStroke(canvas);
    EXPECT_FALSE(store.currentAnnotation());
    EXPECT_EQ(store.currentTool(), AnnotationType::pen);
    ASSERT_TRUE(pollUntil([&] { return store.annotations().size() == 3; }));
    const std::vector<QUuid> ids = idsOf(store);
    EXPECT_EQ(std::vector<QUuid>(ids.begin(), ids.begin() + 2), stored);
    EXPECT_EQ(store.annotations().back().type, AnnotationType::rectangle);
    EXPECT_NE(store.saveSink(), nullptr);
    EXPECT_NE(coordinator.trayIcon(), nullptr);

    // Input that comes once the held input is handed on reaches the canvas at once. (The
    // stroke above is in the store while its release is handed on, a turn before that ends.)
    ASSERT_TRUE(pollUntil([&] { return coordinator.isTakingInput(); }));
    drawStroke(canvas);
    ASSERT_EQ(store.annotations().size(), 4u);
    EXPECT_EQ(store.annotations().back().type, AnnotationType::rectangle);
}

// However long the board takes, what is held stays bounded: past the bound, a move takes the
// place of the last one held, and a stroke begun then still runs from its press to its release.
TEST_F(BoardOpeningTest, AStrokePastTheBoundOfHeldInputKeepsItsEnds)
{
    storeTwoRectangles();
    Coordinator coordinator(inBackground());
    coordinator.start();
    AnnotationManager& store = *coordinator.annotationManager();
    QWidget* canvas = canvasOf(coordinator);
    ASSERT_NE(canvas, nullptr);
    store.setCurrentTool(AnnotationType::pen, false);

    for (int i = 0; i < int(BoardOpening::mostHeldInputs); ++i)
        send(canvas, QEvent::MouseMove, QPoint(100 + i % 400, 200), Qt::NoButton, Qt::NoButton);
    const QPoint start(100, 300);
    const QPoint end(700, 500);
    send(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i < 50; ++i)
        send(
            canvas, QEvent::MouseMove, start + QPoint(12 * i, 4 * i), Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(coordinator.isBoardOpen());

    ASSERT_TRUE(pollUntil([&] { return store.annotations().size() == 3; }, 30'000));
    const Annotation& stroke = store.annotations().back();
    EXPECT_EQ(stroke.type, AnnotationType::pen);
    ASSERT_FALSE(stroke.points.empty());
    EXPECT_LE(QLineF(stroke.points.front(), start).length(), 1);
    EXPECT_LE(QLineF(stroke.points.back(), end).length(), 1);
}

// Events held at the window, where the platform delivers them, keep their own points: Qt
// rewrites a device's current point with each later event, and the window's hand-on makes events
// of its own. A rectangle dragged while the board opens runs from its press to its release.
TEST_F(BoardOpeningTest, InputHeldAtTheWindowKeepsItsPoints)
{
    storeTwoRectangles();
    Coordinator coordinator(inBackground());
    coordinator.start();
    AnnotationManager& store = *coordinator.annotationManager();
    QWidget* canvas = canvasOf(coordinator);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->window()->windowHandle(), nullptr);
    store.setCurrentTool(AnnotationType::rectangle, false);

    sendToWindow(
        canvas, QEvent::MouseButtonPress, QPoint(500, 400), Qt::LeftButton, Qt::LeftButton);
    sendToWindow(canvas, QEvent::MouseMove, QPoint(550, 420), Qt::NoButton, Qt::LeftButton);
    sendToWindow(canvas, QEvent::MouseMove, QPoint(600, 450), Qt::NoButton, Qt::LeftButton);
    sendToWindow(
        canvas, QEvent::MouseButtonRelease, QPoint(600, 450), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(coordinator.isBoardOpen());

    ASSERT_TRUE(pollUntil([&] { return store.annotations().size() == 3; }));
    EXPECT_EQ(store.annotations().back().type, AnnotationType::rectangle);
    EXPECT_EQ(store.annotations().back().bounds, QRectF(500, 400, 100, 50));
}

// What waits for the board runs once it is open, in the order it was given, each step on a
// turn of the event loop of its own: what a step leaves for the loop (such as the frame the board
// asked for) comes before the next step. What comes after runs at once. Without a worker the
// board is open when the constructor returns.
TEST_F(BoardOpeningTest, StepsWaitingForTheBoardRunInTheirOrderOnceItIsOpen)
{
    storeTwoRectangles();
    std::vector<int> ran;
    {
        Coordinator coordinator(inBackground());
        coordinator.whenBoardOpen([&] {
            EXPECT_EQ(coordinator.annotationManager()->annotations().size(), 2u);
            ran.push_back(1);
            QMetaObject::invokeMethod(
                qApp, [&] { ran.push_back(10); }, Qt::QueuedConnection);
        });
        coordinator.whenBoardOpen([&] { ran.push_back(2); });
        EXPECT_TRUE(ran.empty());
        ASSERT_TRUE(pollUntil([&] { return ran.size() == 3; }));
        EXPECT_TRUE(coordinator.isBoardOpen());
        EXPECT_EQ(ran, (std::vector<int> { 1, 10, 2 }));
        EXPECT_EQ(coordinator.annotationManager()->annotations().size(), 2u);
        coordinator.whenBoardOpen([&] { ran.push_back(3); });
        EXPECT_EQ(ran, (std::vector<int> { 1, 10, 2, 3 }));
    }
    Coordinator coordinator(environment());
    EXPECT_TRUE(coordinator.isBoardOpen());
    coordinator.whenBoardOpen([&] { ran.push_back(4); });
    EXPECT_EQ(ran, (std::vector<int> { 1, 10, 2, 3, 4 }));
}

// A drag over the overlay while its board opens is refused, so that the program dragging it goes
// on offering it; a later move of the same drag, once the board is open, is taken, and its drop
// lands. The window gets the drag as the platform hands it on: entered, then moved over.
TEST_F(BoardOpeningTest, ADragIsRefusedWhileTheBoardOpensAndTakenOnceItIsOpen)
{
    storeTwoRectangles();
    Coordinator coordinator(inBackground());
    coordinator.start();
    AnnotationManager& store = *coordinator.annotationManager();
    QWindow* window = coordinator.windowManager().window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QMimeData data;
    data.setText(QStringLiteral("Dropped"));
    const QPointF point(500, 400);
    const auto deliver = [&](auto&& event) {
        event.setDropAction(Qt::CopyAction);
        QCoreApplication::sendEvent(window, &event);
        return event.isAccepted();
    };

    EXPECT_FALSE(deliver(
        QDragEnterEvent(point.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier)));
    EXPECT_FALSE(deliver(
        QDragMoveEvent(point.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier)));
    EXPECT_FALSE(coordinator.isBoardOpen());

    ASSERT_TRUE(pollUntil([&] { return coordinator.isTakingInput(); }));
    EXPECT_TRUE(deliver(
        QDragMoveEvent(point.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier)));
    EXPECT_TRUE(deliver(QDropEvent(point, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier)));
    ASSERT_EQ(store.annotations().size(), 3u);
    EXPECT_EQ(store.annotations().back().type, AnnotationType::text);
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
