/*
 * Checks how a view turns wheel, pinch and press events into changes of the shared zoom state, and
 * when it reports that the transform has come to rest. Events are sent straight to the view, and
 * the results are read from the zoom manager, from the view's own mapping and from a host widget
 * that receives what the view passes on. Time comes from a manual clock, so a test has to advance
 * the clock first and then let the zoom manager or the view act on it.
 */
#include "ui/canvas/ZoomableView.h"
#include "platform/UtcDateTime.h"

#include "platform/ManualClock.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/ZoomManager.h"
#include "support/FakeZoomWindow.h"
#include "support/PollUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Compares with a tiny tolerance, since offsets are the result of floating point arithmetic.
void expectSize(const QSizeF& actual, double width, double height)
{
    EXPECT_NEAR(actual.width(), width, 1e-9) << "width";
    EXPECT_NEAR(actual.height(), height, 1e-9) << "height";
}

// A window's plain background that counts the presses and wheel events passed on to it.
class Host : public QWidget {
public:
    int presses = 0;
    int wheels = 0;

protected:
    // Qt hands a mouse or wheel event that a widget ignores to its parent. As the view's parent,
    // the host therefore counts what the view did not keep.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

// Content that counts its paints and leaves every input to the view below.
class CountingContent : public QWidget {
public:
    int paints = 0;
    // The transform in force at the latest paint, kept to show that the paint used the final state
    // and not one halfway through a change.
    QTransform lastTransform;
    std::function<QTransform()> transform;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        if (transform)
            lastTransform = transform();
    }
};

// Counts the presses a widget receives.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // The base version returns false, so the press is counted and still delivered.
        return QObject::eventFilter(watched, event);
    }
};

// The host, the view and the zoom window all measure 1000 by 800, so the limits of panning follow
// directly from the scale.
class ZoomableViewTest : public AnnotationManagerTest {
protected:
    ZoomableViewTest()
    {
        window.frame = QSizeF(1000, 800);
        host.resize(1000, 800);
        view->setGeometry(0, 0, 1000, 800);
        view->setAnnotationManager(store.get());
        // An application-wide setting, fixed here because the expected pan of a wheel without
        // pixels depends on it and not on the machine's own configuration.
        QApplication::setWheelScrollLines(3);
    }

    // Sends a single wheel event at the middle of the view, without a scroll phase. An empty pixel
    // delta stands for a mouse wheel that reports only angles.
    void wheel(QPoint pixelDelta, QPoint angleDelta = {})
    {
        QWheelEvent event(QPointF(500, 400), QPointF(500, 400), pixelDelta, angleDelta,
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }

    void gesture(Qt::NativeGestureType type, double value = 0, QPointF at = {})
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
            view->mapToGlobal(at), value, QPointF());
        QCoreApplication::sendEvent(view, &event);
    }

    // A whole gesture with one zoom step. Tests that look at the state in between send the three
    // parts themselves.
    void pinch(double magnification, QPointF at = {})
    {
        gesture(Qt::BeginNativeGesture, 0, at);
        gesture(Qt::ZoomNativeGesture, magnification, at);
        gesture(Qt::EndNativeGesture, 0, at);
    }

    // Members are destroyed from the last to the first, so the host goes before the zoom manager
    // and the clock that its view refers to. The view is a child of the host and is deleted by it,
    // which is why a plain pointer is enough.
    FakeZoomWindow window;
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    ZoomManager zoom { window, clock };
    Host host;
    ZoomableView* view = new ZoomableView(zoom, clock, &host);
};

TEST_F(ZoomableViewTest, ViewAndCanvasPointsMapBothWays)
{
    zoom.setZoomScale(2);
    zoom.setZoomOffset(QSizeF(50, 20));
    // A view point is the canvas point times the scale plus the offset, so the way back is (100 -
    // 50) / 2 = 25 and (100 - 20) / 2 = 40.
    EXPECT_EQ(view->mapToCanvas(QPointF(100, 100)), QPointF(25, 40));
    EXPECT_EQ(view->mapToView(QPointF(25, 40)), QPointF(100, 100));
    EXPECT_EQ(view->canvasToView().map(QPointF(0, 0)), QPointF(50, 20));
}

struct DrawnCase {
    double scale;
    double drawn;
};

TEST_F(ZoomableViewTest, UnusableScalesAndOffsetsAreDrawnSafely)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Finite scales below 0.01, negative ones included, are raised to 0.01. NaN and infinity have
    // no nearest usable value and are drawn as 1.
    const DrawnCase cases[] = { { 0.005, 0.01 }, { 0.01, 0.01 }, { -3, 0.01 }, { nan, 1 },
        { infinity, 1 }, { 2.5, 2.5 } };
    for (const DrawnCase& c : cases)
        EXPECT_EQ(ZoomableView::drawnScale(c.scale), c.drawn) << c.scale;
    expectSize(ZoomableView::drawnOffset(QSizeF(nan, -infinity)), 0, 0);
    expectSize(ZoomableView::drawnOffset(QSizeF(3, -4)), 3, -4);
}

// The scroll has no effect, yet the view keeps the event, so the host's count stays at 0.
TEST_F(ZoomableViewTest, TheWheelDoesNothingUnzoomedAndGoesNoFurther)
{
    wheel(QPoint(30, -20));
    expectSize(zoom.zoomOffset(), 0, 0);
    EXPECT_EQ(host.wheels, 0);
}

TEST_F(ZoomableViewTest, TheWheelPansWithinTheWindowWhileZoomingOutIsDisabled)
{
    zoom.setIsZoomOutDisabled(true);
    zoom.setZoomScale(2);
    zoom.setZoomOffset(QSizeF(-100, -100));
    // Moves freely from (-100, -100) by (30, -20) to (-70, -120).
    wheel(QPoint(30, -20));
    expectSize(zoom.zoomOffset(), -70, -120);
    // This would give -70 + 500 = 430 and open a gap at the window's left edge, so the offset
    // stops at 0.
    wheel(QPoint(500, 0));
    expectSize(zoom.zoomOffset(), 0, -120);
    EXPECT_EQ(host.wheels, 0);
}

TEST_F(ZoomableViewTest, AWheelWithoutPixelsPansByLines)
{
    zoom.setZoomScale(2);
    // A notch is 120 angle units. With three lines to a notch, the offset moves by 3, and the two
    // notches below move it by -6.
    wheel(QPoint(), QPoint(0, 120)); // one notch away from the user
    expectSize(zoom.zoomOffset(), 0, 3);
    wheel(QPoint(), QPoint(-240, 0));
    expectSize(zoom.zoomOffset(), -6, 3);
}

TEST_F(ZoomableViewTest, AnOffsetAloneCountsAsZoomedForTheWheel)
{
    // The scale is still 1, but the offset makes the canvas count as zoomed, so the scroll adds
    // up: 3 + 10 = 13.
    zoom.setZoomOffset(QSizeF(0, 3));
    wheel(QPoint(0, 10));
    expectSize(zoom.zoomOffset(), 0, 13);

    // Locked with the canvas as large as the window, the first scroll brings it back.
    zoom.setZoomOffset(QSizeF(0, 3));
    zoom.setIsZoomOutDisabled(true);
    wheel(QPoint(0, 10));
    expectSize(zoom.zoomOffset(), 0, 0);
}

struct PinchCase {
    double from;
    double magnification;
    bool zoomOutDisabled;
    double expected;
};

TEST_F(ZoomableViewTest, APinchZoomsWithinTheLimits)
{
    // The new scale is the old one times 1 + magnification, then limited: 2 * 1.5 = 3, while 1 *
    // 0.01 is raised to 0.02, or to 1 when zooming out is disabled, and 2 * 51 = 102 is cut to 50.
    const PinchCase cases[] = {
        { 2.0, 0.5, false, 3.0 },
        { 1.0, -0.99, false, 0.02 },
        { 1.0, -0.99, true, 1.0 },
        { 2.0, 50, false, 50.0 },
    };
    for (const PinchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.magnification);
        zoom.setIsZoomOutDisabled(c.zoomOutDisabled);
        zoom.setZoomScale(c.from);
        zoom.setZoomOffset(QSizeF(0, 0));
        pinch(c.magnification);
        EXPECT_DOUBLE_EQ(zoom.zoomScale(), c.expected);
    }
}

TEST_F(ZoomableViewTest, ThePointUnderTheFingersStaysUnderThem)
{
    zoom.setZoomScale(2);
    zoom.setZoomOffset(QSizeF(-100, -50));
    const QPointF fingers(400, 300);
    // Canvas point (250, 175). At scale 2.5 it would lie at (625, 437.5) without an offset, so the
    // pinch must move the offset to (-225, -137.5) to keep it under (400, 300).
    const QPointF canvasPoint = view->mapToCanvas(fingers);
    pinch(0.25, fingers);
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 2.5);
    const QPointF shown = view->mapToView(canvasPoint);
    EXPECT_NEAR(shown.x(), fingers.x(), 1e-9);
    EXPECT_NEAR(shown.y(), fingers.y(), 1e-9);
}

// A press reaches the host unless two things hold at once: a text is being edited and its editor
// has the focus.
TEST_F(ZoomableViewTest, PressesGoToTheBaseHandlingUnlessATextIsEdited)
{
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(host.presses, 1);

    // Editing, but no editor on the focus chain: the base handling all the same.
    store->setCurrentlyEditingTextAnnotation(QUuid::createUuid());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(host.presses, 2);

    // With the editor focused, the press goes to it and nowhere else.
    auto* editor = new QTextEdit(view);
    // Far from the click at (10, 10), so a press counted by the editor can only have been
    // forwarded by the view.
    editor->setGeometry(600, 600, 200, 100);
    editor->show();
    PressCounter editorPresses;
    // The filter sits on the viewport because that is the widget of a QTextEdit that receives
    // mouse events.
    editor->viewport()->installEventFilter(&editorPresses);
    editor->setFocus();
    ASSERT_EQ(host.focusWidget(), editor);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(editorPresses.presses, 1);
    EXPECT_EQ(host.presses, 2);

    // No longer editing: back to the base handling.
    store->setCurrentlyEditingTextAnnotation(std::nullopt);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(editorPresses.presses, 1);
    EXPECT_EQ(host.presses, 3);
}

TEST_F(ZoomableViewTest, AnAnimationSettlesOnceWhenItEnds)
{
    QSignalSpy settled(view, &ZoomableView::transformSettled);
    zoom.executeZoomChanges(0.4, [this] { zoom.setZoomLevel(2, QSizeF(-10, -10)); });
    EXPECT_TRUE(view->isTransformSettling());
    // Halfway through the 0.4 seconds. Advancing the clock changes nothing by itself: the zoom
    // manager moves the animation on when told to.
    clock.advance(0.2);
    zoom.advance();
    EXPECT_EQ(settled.count(), 0);
    clock.advance(0.2);
    zoom.advance();
    EXPECT_FALSE(view->isTransformSettling());
    EXPECT_EQ(settled.count(), 1);
}

// A wheel without phases has no end of its own, so the pan counts as over once no further event
// has come for panQuietTime.
TEST_F(ZoomableViewTest, APanSettlesOnceTheWheelIsQuiet)
{
    zoom.setZoomScale(2);
    QSignalSpy settled(view, &ZoomableView::transformSettled);
    wheel(QPoint(5, 5));
    clock.advance(0.1);
    wheel(QPoint(5, 5));
    EXPECT_TRUE(view->isTransformSettling());
    // The quiet time runs from the second wheel event. This stops 0.01 short of it, and the next
    // step goes 0.01 past it.
    clock.advance(ZoomableView::panQuietTime - 0.01);
    EXPECT_FALSE(view->settleIfQuiet());
    clock.advance(0.02);
    EXPECT_TRUE(view->settleIfQuiet());
    EXPECT_FALSE(view->isTransformSettling());
    EXPECT_EQ(settled.count(), 1);
}

TEST_F(ZoomableViewTest, APinchSettlesWhenTheFingersLift)
{
    QSignalSpy settled(view, &ZoomableView::transformSettled);
    gesture(Qt::BeginNativeGesture);
    gesture(Qt::ZoomNativeGesture, 0.2);
    gesture(Qt::ZoomNativeGesture, 0.2);
    EXPECT_TRUE(view->isTransformSettling());
    EXPECT_EQ(settled.count(), 0);
    gesture(Qt::EndNativeGesture);
    EXPECT_FALSE(view->isTransformSettling());
    EXPECT_EQ(settled.count(), 1);
    // Each step multiplies the scale reached so far: 1.2 * 1.2 = 1.44, not 1 + 0.4.
    EXPECT_NEAR(zoom.zoomScale(), 1.44, 1e-12);
}

// One tick assigns the scale and the offset separately and signals each, but Qt merges the
// resulting update() calls, so the content paints once with both in place.
TEST_F(ZoomableViewTest, ATickChangesTheTransformOnceForItsContent)
{
    auto* content = new CountingContent;
    content->transform = [this] { return view->canvasToView(); };
    view->setContent(content);
    // The content repaints itself whenever the transform changes.
    QObject::connect(view, &ZoomableView::transformChanged, content, qOverload<>(&QWidget::update));
    EXPECT_EQ(content->geometry(), view->rect());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(pollUntil([&] { return content->paints > 0; }));
    QCoreApplication::processEvents();
    content->paints = 0;

    QSignalSpy changes(view, &ZoomableView::transformChanged);
    zoom.executeZoomChanges(0.4, [this] { zoom.setZoomLevel(2, QSizeF(-10, -20)); });
    QCoreApplication::processEvents();
    // Drops any paint caused by starting the animation, so that only the tick below is counted.
    content->paints = 0;
    clock.advance(0.2);
    zoom.advance(); // assigns the scale and the offset
    ASSERT_TRUE(pollUntil([&] { return content->paints > 0; }));
    // Further rounds give a second, unwanted paint the chance to appear before the count is
    // checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(content->paints, 1);
    EXPECT_EQ(content->lastTransform, view->canvasToView());
    EXPECT_GE(changes.count(), 2);
}

} // namespace
