/*
 * Drives a whole content view through its store, zoom, panel state and window manager, then checks
 * which panels exist, how they stack and what colour ends up at a given pixel. The fixture
 * supplies a ready view; tests that need other peers drop it and build their own, because peers
 * are handed over at construction. Input goes in as state changes or simulated mouse events, and
 * results come back through widget pointers, geometry or a grabbed picture. Replaced panels are
 * deleted later, so tests that watch one go send the deferred deletions themselves.
 */
#include "ui/canvas/ContentViewTestSupport.h"

#include "commands/CommandRegistry.h"
#include "commands/Commands_Tools.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "store/UIManager.h"
#include "ui/canvas/IndicatorView.h"
#include "ui/canvas/MagnifiedColorPicker.h"
#include "ui/cursors/CustomCursor.h"
#include "ui/toolbar/BottomToolbarView.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A picture of the screen: its left half red, its right half blue.
std::shared_ptr<const QImage> halvesPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    // A QImage made from a size starts with undefined pixels, so the two fills have to cover it
    // all. The right part takes the width less the left part: 5 columns split into 2 and 3.
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    return std::make_shared<const QImage>(std::move(image));
}

class CompositionTest : public ContentViewTest {
protected:
    // Flushes the canvas before grabbing, so that a state change made on the preceding line is in
    // the picture. The grab includes child widgets, and a pixel nobody painted comes back with
    // alpha 0.
    QColor seenAt(QPoint point)
    {
        canvas().flushFrame();
        return view->grab().toImage().pixelColor(point);
    }

    // Counts the panels a container has built.
    static ChromeContainer<ToolbarInputs>::Builder countingBuilder(int& built)
    {
        // The builder holds a reference to the caller's counter, so the counter has to outlive the
        // last rebuild. The panel belongs to the parent it is given.
        return [&built](QWidget* parent) {
            ++built;
            auto* panel = new QWidget(parent);
            panel->setGeometry(0, 0, 10, 10);
            return panel;
        };
    }

    // The view anew and on screen with its toolbars, from a registry that knows the pen, and a
    // palette that is a bare widget: it paints nothing, so whatever lies under it shows, as
    // through a thin plate.
    void buildWithToolbars(
        UIManager& ui, CommandRegistry& registry, InMemoryKeybindingsSource& keybindings)
    {
        registry.registerCommand(
            std::make_shared<ChangeToolCommand>(QStringLiteral("change_tool_pen"),
                QStringLiteral("Pen"), AnnotationType::pen, false, *store));
        // The old view is destroyed before the new one is made, so two views do not react to the
        // same store at once.
        view.reset();
        ContentViewPeers peers = viewPeers();
        peers.uiManager = &ui;
        peers.commandRegistry = &registry;
        peers.keybindings = &keybindings;
        view = std::make_unique<ContentView>(std::move(peers));
        view->commandPalette().setContentBuilder(
            [](QWidget* parent) { return new QWidget(parent); });
        view->resize(1000, 800);
        // Shown without waiting; a test that needs the window exposed waits for that itself.
        view->show();
    }
};

TEST_F(CompositionTest, TheScreenBelowIsShownMagnifiedWhileZoomed)
{
    UIManager windowUi(clock);
    WindowManager windows(false, windowUi);
    view.reset();
    ContentViewPeers peers = viewPeers();
    peers.windowManager = &windows;
    view = std::make_unique<ContentView>(std::move(peers));
    view->resize(1000, 800);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

    const QPoint middleRight(600, 400);
    // The picture has to be in place before zooming starts, as the assertion below expects this
    // very object, compared by pointer, to be the captured one.
    window.picture = halvesPicture(QSize(1000, 800));
    // Zoomed 2 × about the top-left corner, the view's middle shows the picture's first quarter.
    zoom.setZoomLevel(2, QSizeF(0, 0));
    ASSERT_EQ(zoom.capturedBackgroundImage(), window.picture);
    // At 2 × about the origin a view point shows the picture at half its coordinates: (600, 400)
    // shows (300, 200), and (990, 790) shows (495, 395), just left of the colour change at 500.
    EXPECT_EQ(seenAt(middleRight), QColor(Qt::red));
    EXPECT_EQ(seenAt(QPoint(990, 790)), QColor(Qt::red));
    zoom.setZoomScale(1);
    // At scale 1 the captured picture is still shown, now point for point, and 600 lies in its
    // blue half.
    EXPECT_EQ(seenAt(middleRight), QColor(Qt::blue));
    zoom.setZoomScale(2);

    // A blackboard hides it; so does passthrough.
    store->setBlackboardColor(Color { 0, 0, 0, 1 });
    EXPECT_EQ(seenAt(middleRight), QColor(Qt::black));
    store->setBlackboardColor(std::nullopt);
    windows.setIsPassthroughMode(true);
    // Only the absence of the picture is checked here, not which colour takes its place.
    EXPECT_NE(seenAt(middleRight), QColor(Qt::red));
    windows.setIsPassthroughMode(false);
    EXPECT_EQ(seenAt(middleRight), QColor(Qt::red));

    zoom.resetZoom();
    // Unlike setting the scale to 1, a reset drops the picture altogether and leaves the pixel
    // unpainted.
    EXPECT_EQ(seenAt(middleRight).alpha(), 0);
}

TEST_F(CompositionTest, StrokesArePaintedOverWhatTheOverlayShowsBelowThem)
{
    view.reset();
    OverlayWindow overlay;
    QImage backdrop(1000, 800, QImage::Format_RGB32);
    backdrop.fill(Qt::white);
    overlay.setBackdrop(backdrop);
    ContentViewPeers peers = viewPeers();
    auto* content = new ContentView(std::move(peers));
    overlay.setContentView(content);
    overlay.resize(1000, 800);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));

    store->setCurrentStyle(ColorStyle(Color { 1, 0, 0, 1 }));
    store->setCurrentStrokeThickness(10);
    useTool(AnnotationType::pen);
    // The events go straight to the canvas widget, in its own coordinates. The stroke is 10 thick
    // around y = 100, so the sample at (200, 100) lies midway along it and clear of its softened
    // edges, while (200, 300) is far outside it.
    QTest::mousePress(&content->canvasView(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&content->canvasView(), QPoint(200, 100));
    QTest::mouseMove(&content->canvasView(), QPoint(300, 100));
    QTest::mouseRelease(&content->canvasView(), Qt::LeftButton, {}, QPoint(300, 100));
    content->canvasView().flushFrame();
    const QImage seen = overlay.grab().toImage();
    EXPECT_EQ(seen.pixelColor(200, 100), QColor(Qt::red));
    EXPECT_EQ(seen.pixelColor(200, 300), QColor(Qt::white)) << "the backdrop stays";
    EXPECT_EQ(content->topOffset(), 50);
}

TEST_F(CompositionTest, TheToolbarsExistWhileTheInterfaceIsShownOutsidePassthrough)
{
    UIManager windowUi(clock);
    WindowManager windows(false, windowUi);
    view.reset();
    ContentViewPeers peers = viewPeers();
    peers.windowManager = &windows;
    view = std::make_unique<ContentView>(std::move(peers));
    int leftBuilt = 0;
    int bottomBuilt = 0;
    view->leftToolbar().setContentBuilder(countingBuilder(leftBuilt));
    view->bottomToolbar().setContentBuilder([&bottomBuilt](QWidget* parent) {
        ++bottomBuilt;
        return new QWidget(parent);
    });
    // No input has changed since the builder was set, so one build is the starting count that the
    // later checks rest on.
    EXPECT_TRUE(view->leftToolbar().content());
    EXPECT_EQ(leftBuilt, 1);

    // A pointer move rebuilds nothing; a change of tool rebuilds the bottom toolbar only.
    const int bottomBefore = bottomBuilt;
    moveTo({ 300, 300 });
    EXPECT_EQ(bottomBuilt, bottomBefore);
    useTool(AnnotationType::rectangle);
    EXPECT_EQ(bottomBuilt, bottomBefore + 1);
    EXPECT_EQ(leftBuilt, 1);

    panels.setIsUIVisible(false);
    EXPECT_FALSE(view->leftToolbar().content());
    panels.setIsUIVisible(true);
    EXPECT_TRUE(view->leftToolbar().content());
    // Hiding the interface removed the panel instead of merely concealing it, so showing it again
    // runs the builder a second time.
    EXPECT_EQ(leftBuilt, 2);

    windows.setIsPassthroughMode(true);
    EXPECT_FALSE(view->leftToolbar().content());
    EXPECT_FALSE(view->bottomToolbar().content());
    // The indicator outlives the toolbars in passthrough and has to be told of the mode.
    EXPECT_TRUE(view->indicatorView()->isPassthroughMode());
    windows.setIsPassthroughMode(false);
    EXPECT_TRUE(view->leftToolbar().content());
}

TEST_F(CompositionTest, TheCanvasShowsTheCursorItsToolAsksFor)
{
    // The current custom cursor is static state shared by the whole process, so it is emptied
    // before and after, to keep other tests from seeing a leftover.
    CustomCursor::reset();
    useTool(AnnotationType::snip);
    moveTo({ 300, 300 });
    // Polled, so that the test does not depend on the cursor changing within the mouse move
    // itself.
    EXPECT_TRUE(pollUntil([this] { return canvas().cursor().shape() == Qt::CrossCursor; }));
    useTool(AnnotationType::pen);
    moveTo({ 310, 300 });
    EXPECT_TRUE(pollUntil([this] { return canvas().cursor().shape() == Qt::BitmapCursor; }));
    ASSERT_TRUE(CustomCursor::current());
    EXPECT_EQ(CustomCursor::current()->size(), QSizeF(16, 16)) << "the default 8-point stroke";
    // Over the palette the record is emptied.
    panels.setPalette(true, true, false);
    moveTo({ 320, 300 });
    EXPECT_TRUE(pollUntil([] { return !CustomCursor::current(); }));
    panels.hidePalette();
    CustomCursor::reset();
}

TEST_F(CompositionTest, TheBottomToolbarRunsToolsAndIsBuiltAnewForTheNewTool)
{
    UIManager ui(clock);
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry(CommandRegistryPeers { keybindings });
    registry.registerCommand(std::make_shared<ChangeToolCommand>(QStringLiteral("change_tool_pen"),
        QStringLiteral("Pen"), AnnotationType::pen, false, *store));
    registry.registerCommand(
        std::make_shared<ChangeToolCommand>(QStringLiteral("change_tool_rectangle"),
            QStringLiteral("Rectangle"), AnnotationType::rectangle, false, *store));
    view.reset();
    ContentViewPeers peers = viewPeers();
    peers.uiManager = &ui;
    peers.commandRegistry = &registry;
    peers.keybindings = &keybindings;
    view = std::make_unique<ContentView>(std::move(peers));
    view->resize(1000, 800);
    view->show();

    auto* toolbar = qobject_cast<BottomToolbarView*>(view->bottomToolbar().content());
    ASSERT_TRUE(toolbar);
    // The default place: centred, 100 points above the bottom edge.
    EXPECT_EQ(toolbar->geometry().bottom() + 1, 700);
    // A QPointer, because the click below leads to the deletion of this button; it turns null by
    // itself then, which the last check relies on.
    QPointer<ToolbarButton> rectangle
        = toolbar->commandButton(QStringLiteral("change_tool_rectangle"));
    ASSERT_TRUE(rectangle);
    EXPECT_FALSE(rectangle->isActive());
    QTest::mouseClick(rectangle, Qt::LeftButton);
    EXPECT_EQ(store->currentTool(), AnnotationType::rectangle);
    auto* rebuilt = qobject_cast<BottomToolbarView*>(view->bottomToolbar().content());
    ASSERT_TRUE(rebuilt);
    // The old toolbar is still alive at this point, so its address cannot have been reused and
    // comparing the pointers does tell the two apart.
    EXPECT_NE(rebuilt, toolbar);
    EXPECT_TRUE(rebuilt->commandButton(QStringLiteral("change_tool_rectangle"))->isActive());
    ASSERT_TRUE(rectangle) << "the clicked toolbar goes after the click";
    // isHidden() is true only for a widget hidden itself, not for one whose parent was hidden, so
    // a button inside a hidden toolbar is recognised by isVisible().
    EXPECT_TRUE(rectangle->isHidden() || !rectangle->isVisible());
    // No event loop runs here to carry out deferred deletions, so they are sent by hand. The
    // button goes together with the toolbar that contains it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rectangle.isNull());
}

TEST_F(CompositionTest, ShowingTheOverlayOnASmallerScreenBringsAnOutlyingBottomToolbarBack)
{
    UIManager ui(clock);
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry(CommandRegistryPeers { keybindings });
    view.reset();
    WindowManager windows(false, ui);
    QRectF screen(0, 0, 1600, 900);
    // The source captures the rectangle by reference, so assigning to it later changes the frame
    // the manager reads next.
    windows.setScreenFrameSource([&screen](QScreen*) { return screen; });
    ContentViewPeers peers = viewPeers();
    peers.uiManager = &ui;
    peers.commandRegistry = &registry;
    peers.keybindings = &keybindings;
    peers.windowManager = &windows;
    windows.setupWindow(new ContentView(std::move(peers)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.window()));
    ASSERT_TRUE(qobject_cast<BottomToolbarView*>(
        windows.window()->findChild<ContentView*>()->bottomToolbar().content()));
    // Far to the right, where the wide screen still shows it.
    ui.setBottomToolbarPosition(QPointF(550, -100));
    // The first call hides the window and the second shows it again, which is when the position is
    // checked. Its x counts from the centre: 550 lands at 800 + 550 = 1350 on the 1600-wide
    // screen, but would be 400 + 550 = 950 on one 800 wide.
    windows.toggleWindow();
    windows.toggleWindow();
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(550, -100)) << "still on the screen";

    // Hidden first, so that the smaller frame is in force by the time the window is shown again.
    windows.toggleWindow();
    screen = QRectF(0, 0, 800, 600);
    windows.toggleWindow();
    EXPECT_EQ(windows.window()->size(), QSize(800, 600));
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -100)) << "back at its default place";
}

TEST_F(CompositionTest, ThePaletteExistsWhileOpenOutsidePassthrough)
{
    int built = 0;
    view->commandPalette().setContentBuilder([&built](QWidget* parent) {
        ++built;
        return new QWidget(parent);
    });
    EXPECT_FALSE(view->commandPalette().content());
    panels.setPalette(true, false, false);
    EXPECT_TRUE(view->commandPalette().content());
    panels.setPalette(false, false, false);
    EXPECT_FALSE(view->commandPalette().content());
    // Closing only drops the content; the single build came from opening.
    EXPECT_EQ(built, 1);
}

TEST_F(CompositionTest, TheDotSitsBelowTheTopOffsetAndShowsPassthrough)
{
    IndicatorView& dot = *view->indicatorView();
    EXPECT_EQ(dot.center(), QPointF(20, 20)); // before the first look at the menu bar
    dot.setState(false, 50);
    EXPECT_EQ(dot.center(), QPointF(20, 40));
    // A 10-point square around the centre: 20 - 5 = 15 and 40 - 5 = 35.
    EXPECT_EQ(dot.geometry(), QRect(15, 35, 10, 10));
    const QImage green = dot.grab().toImage();
    dot.setState(true, 50);
    const QImage orange = dot.grab().toImage();
    // Pixel (5, 5) is in the middle of the dot. Comparing channels instead of exact colours lets
    // the shades change as long as green stays greenish and orange stays warm.
    EXPECT_GT(green.pixelColor(5, 5).green(), green.pixelColor(5, 5).red());
    EXPECT_GT(orange.pixelColor(5, 5).red(), orange.pixelColor(5, 5).blue());
}

TEST_F(CompositionTest, TheLoupeShowsInColourPickModeUnlessThePointerIsOnAPanel)
{
    EXPECT_FALSE(view->magnifier()->isVisible());
    store->setIsInColorPickMode(true);
    EXPECT_TRUE(view->magnifier()->isVisible());
    // QRect::center() rounds down for an even width. A loupe 210 wide centred on 100 spans -5 to
    // 204, whose middle comes out as 99.
    EXPECT_EQ(view->magnifier()->geometry().center().x(), 100 - 1);
    panels.setIsUIHovered(true);
    EXPECT_FALSE(view->magnifier()->isVisible());
    panels.setIsUIHovered(false);
    panels.setPalette(true, true, true);
    EXPECT_FALSE(view->magnifier()->isVisible());
}

TEST_F(CompositionTest, AFocusChangeResetsTheDragUnlessTheColourSelectorIsOpen)
{
    useTool(AnnotationType::move);
    press({ 500, 500 });
    moveTo({ 520, 520 });
    view->handleFlagsChanged(Qt::ShiftModifier);
    // The palette state is set before the focus changes, because the decision about the drag is
    // made at that change.
    panels.setPalette(true, false, true);
    panels.setHasFocusedElement(true);
    EXPECT_TRUE(viewGesture().isDragging());
    // The modifier is let go even though the drag survives, so the two are not reset under the
    // same condition.
    EXPECT_FALSE(view->isShiftKeyPressed());
    panels.setPalette(false, false, false);
    // The same kind of change with the palette closed now ends the drag; losing focus counts as
    // much as gaining it.
    panels.setHasFocusedElement(false);
    EXPECT_FALSE(viewGesture().isDragging());
}

} // namespace

// The palette stays above the bottom toolbar, whichever changes last: the toolbar built anew
// for a new tool, or the palette's own content.
TEST_F(CompositionTest, ThePaletteStaysAboveTheBottomToolbar)
{
    UIManager ui(clock);
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry(CommandRegistryPeers { keybindings });
    buildWithToolbars(ui, registry, keybindings);
    auto* toolbar = view->bottomToolbar().content();
    ASSERT_TRUE(toolbar);
    // Both widgets are fetched anew on each call, since either may have been rebuilt in between; a
    // missing one counts as failure.
    const auto paletteIsAbove = [&] {
        QWidget* shownPalette = view->commandPalette().content();
        QWidget* bar = view->bottomToolbar().content();
        if (!shownPalette || !bar)
            return false;
        // The palette is stretched 10 points beyond the toolbar on each side, so both cover the
        // toolbar's centre and childAt(), which returns the topmost visible child, reveals the
        // stacking. That child may be nested inside the palette, hence the ancestor check.
        shownPalette->setGeometry(bar->geometry().adjusted(-10, -10, 10, 10));
        QWidget* top = view->childAt(bar->geometry().center());
        return top && (top == shownPalette || shownPalette->isAncestorOf(top));
    };
    panels.setPalette(true, false, false);
    EXPECT_TRUE(paletteIsAbove()) << "shown";
    store->setCurrentTool(AnnotationType::rectangle, false);
    EXPECT_TRUE(paletteIsAbove()) << "after the toolbar is built anew";
    ui.setFocusToggle(!ui.focusToggle());
    EXPECT_TRUE(paletteIsAbove()) << "after the focus toggle";
}

TEST_F(CompositionTest, TheToolbarDoesNotShowThroughThePaletteOverIt)
{
    UIManager ui(clock);
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry(CommandRegistryPeers { keybindings });
    buildWithToolbars(ui, registry, keybindings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QWidget* bar = view->bottomToolbar().content();
    ASSERT_TRUE(bar);
    const QRect barRect = bar->geometry();
    // On the toolbar's plate, left of its first button.
    const QPoint point(barRect.left() + 4, barRect.center().y());
    // Takes two reference colours for the same point, without and with the toolbar. As the palette
    // paints nothing, finding the first colour under it later means that the toolbar is not
    // painted there at all, rather than painted over.
    bar->hide();
    const QColor canvasOnly = seenAt(point);
    bar->show();
    const QColor withBar = seenAt(point);
    ASSERT_NE(withBar, canvasOnly) << "the toolbar paints the point";

    // Puts the palette over the sampled point, which ends up 20 from its left edge and 60 from its
    // top, well within 120 × 120. To be called again after a rebuild, and it reports false when
    // there is no palette.
    const auto coverPoint = [&] {
        QWidget* shownPalette = view->commandPalette().content();
        if (shownPalette)
            shownPalette->setGeometry(QRect(point, QSize(120, 120)).translated(-20, -60));
        return shownPalette != nullptr;
    };
    panels.setPalette(true, false, false);
    ASSERT_TRUE(coverPoint());
    EXPECT_EQ(seenAt(point), canvasOnly) << "covered";

    // Only the geometry changes here, with no change of panel state, so the toolbar has to come
    // back in response to the move alone.
    view->commandPalette().content()->move(0, 0);
    EXPECT_EQ(seenAt(point), withBar) << "uncovered when the palette moves away";

    store->setCurrentTool(AnnotationType::rectangle, false);
    ASSERT_TRUE(view->bottomToolbar().content());
    // The old toolbar is compared by address only. Its replacement is a different widget, so being
    // covered has to take effect on it afresh.
    ASSERT_NE(view->bottomToolbar().content(), bar);
    ASSERT_TRUE(coverPoint());
    EXPECT_EQ(seenAt(point), canvasOnly) << "the toolbar built anew";

    // With the palette gone, the new toolbar must paint the point just as the first one did.
    panels.setPalette(false, false, false);
    EXPECT_EQ(seenAt(point), withBar) << "whole again when the palette closes";
}
