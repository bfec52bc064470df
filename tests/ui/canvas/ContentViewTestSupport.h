#pragma once

#include "platform/ManualClock.h"
#include "platform/UtcDateTime.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/StoreCanvasEditing.h"
#include "store/ZoomManager.h"
#include "support/CanvasPanelState.h"
#include "support/FakeZoomWindow.h"
#include "support/PollUntil.h"
#include "support/RecordedInput.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/ContentView.h"
#include "ui/canvas/ZoomableView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The store's editing rules, with the gradient controls and the marquee as far as a test sets
// them, and a record of what the canvas asked of those.
class FakeEditing final : public StoreCanvasEditing {
public:
    using StoreCanvasEditing::StoreCanvasEditing;

    std::optional<GradientHitTestResult> hitTestGradientControls(QPointF) const override
    {
        return gradientControl;
    }
    void startGradientDrag(const GradientHitTestResult&) override
    {
        calls.push_back("gradient");
        draggingGradient = true;
    }
    bool isDraggingGradientControl() const override { return draggingGradient; }
    void handleGradientControlDrag(QPointF) override { calls.push_back("gradient drag"); }
    bool handleGradientDragEnd(QPointF, QPointF) override
    {
        calls.push_back("gradient end");
        return std::exchange(draggingGradient, false);
    }
    void endGradientDragCutShort() override
    {
        if (std::exchange(draggingGradient, false))
            calls.push_back("gradient end cut short");
    }
    void selectAnnotationsInRect(const QRectF& rect, bool, bool) override
    {
        marquees.push_back(rect);
    }

    std::optional<GradientHitTestResult> gradientControl;
    bool draggingGradient = false;
    std::vector<std::string> calls;
    std::vector<QRectF> marquees;
};

// A shown canvas view, 1000 × 800, over a store on an open board whose zoom is the view's. The
// pointer helpers take view points.
class ContentViewTest : public AnnotationManagerTest {
protected:
    ContentViewTest()
    {
        window.frame = QSizeF(1000, 800);
        AnnotationManagerPeers storePeers { .undoManager = undoManager };
        storePeers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        storePeers.boardSelection = &boards;
        storePeers.zoom = &zoom;
        store = std::make_unique<AnnotationManager>(storePeers, boardId);
        storeEditing = std::make_unique<StoreCanvasEditing>(*store);
        auto sink = std::make_unique<RecordingSaveSink>();
        saves = sink.get();
        store->setSaveSink(std::move(sink));
        QApplication::setWheelScrollLines(3);
    }

    // The view's peers; the editing operations are the store's, as the program gives them,
    // unless a test hands its own.
    ContentViewPeers viewPeers(CanvasEditing* editingPeer = nullptr)
    {
        viewEditing = editingPeer ? editingPeer : storeEditing.get();
        ContentViewPeers peers {
            .annotationManager = *store,
            .zoomManager = zoom,
            .clock = clock,
            .panels = panels,
            .editing = editingPeer ? *editingPeer : *storeEditing,
        };
        peers.grabScreen = grabScreen;
        peers.commandRegistry = commandRegistry;
        return peers;
    }

    // The keys and the drag of the view's gesture, kept by the editing it was made with.
    const GestureState& viewGesture() const { return viewEditing->gesture(); }

    void makeView(CanvasEditing* editingPeer = nullptr)
    {
        view = std::make_unique<ContentView>(viewPeers(editingPeer));
        view->resize(1000, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void SetUp() override { makeView(); }
    void TearDown() override { view.reset(); }

    CanvasView& canvas() { return view->canvasView(); }

    void press(
        QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(&canvas(), button, modifiers, at);
        held |= button;
        endEvent();
    }
    // A move with the held buttons; without one, the pointer hovers.
    void moveTo(QPoint at)
    {
        if (held != Qt::NoButton) {
            QTest::mouseMove(&canvas(), at);
        } else {
            QMouseEvent hover(QEvent::MouseMove, QPointF(at), canvas().mapToGlobal(QPointF(at)),
                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&canvas(), &hover);
        }
        endEvent();
    }
    void release(
        QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(&canvas(), button, modifiers, at);
        held &= ~button;
        endEvent();
    }
    // Two clicks on the canvas as the platform recorded in the fixtures gave them to Qt; Qt
    // hands the canvas the second press as a double-click event alone.
    void doubleClick(QPoint at, const QString& platform)
    {
        QWidget& top = *canvas().window();
        const QPointF there = canvas().mapTo(&top, QPointF(at));
        RecordedInput::load(platform, QStringLiteral("double-click"))
            .replayThroughWindow(*top.windowHandle(), there, there);
        endEvent();
    }
    // A click at `from`, then at once a second press there that moves to `to` and releases, as
    // Qt delivered it under real input on the platform.
    void clickThenDrag(QPoint from, QPoint to, const QString& platform)
    {
        QWidget& top = *canvas().window();
        RecordedInput::load(platform, QStringLiteral("click-then-drag"))
            .replayThroughWindow(*top.windowHandle(), canvas().mapTo(&top, QPointF(from)),
                canvas().mapTo(&top, QPointF(to)));
        endEvent();
    }
    // A press, moves through the points and a release at the last one.
    void drag(const std::vector<QPoint>& points, Qt::MouseButton button = Qt::LeftButton)
    {
        press(points.front(), button);
        for (size_t i = 1; i < points.size(); ++i)
            moveTo(points[i]);
        release(points.back(), button);
    }

    void useTool(AnnotationType tool)
    {
        store->setCurrentTool(tool, false);
        endEvent();
    }

    FakeZoomWindow window;
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    ZoomManager zoom { window, clock };
    CanvasPanelState panels;
    ColorSampler::Grab grabScreen;
    const CommandRegistry* commandRegistry = nullptr; // none: dropped pictures are not inserted
    std::unique_ptr<StoreCanvasEditing> storeEditing;
    CanvasEditing* viewEditing = nullptr; // the editing the last view was made with
    std::unique_ptr<ContentView> view;
    Qt::MouseButtons held;
};
