/*
 * Exercises the bottom toolbar end to end: where it sits in a window, how it drags, collapses,
 * springs open, fills itself with buttons and marks the active ones. The fixture wires one toolbar
 * to a real store, UI manager and command registry, so a test acts by changing that state or by
 * sending synthetic Qt events, then reads the result from the view, the store or the UI manager.
 * Animations move only when a test advances the manual clock and then calls advanceAnimation().
 * Commands are registered before build(), which replaces the toolbar, so a reference taken from an
 * earlier build() must not be used afterwards.
 */
#include "ui/toolbar/BottomToolbarView.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "commands/Commands_Tools.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/ManualClock.h"
#include "platform/UtcDateTime.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"
#include "support/RecordedInput.h"
#include "ui/widgets/CommandTooltip.h"
#include "ui/widgets/ToolbarButton.h"
#include "ui/widgets/TooltipState.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A command with a glyph of its own, counting its runs.
class GlyphCommand final : public TestCommand {
public:
    GlyphCommand(const QString& id, std::optional<VisualAid> aid)
        : TestCommand(id)
        , aid_(std::move(aid))
    {
    }
    // An empty aid is a case of its own: the toolbar then shows the glyph named "command", which
    // ButtonsRunTheirCommandsAndShowTheirShortcuts relies on.
    std::optional<VisualAid> visualAid() const override { return aid_; }

private:
    std::optional<VisualAid> aid_;
};

// A toolbar in a 1440 × 900 window over a store, a UI manager and a registry that holds the
// tool commands and whatever a test adds.
class BottomToolbarViewTest : public AnnotationManagerTest {
protected:
    BottomToolbarViewTest()
    {
        area.resize(1440, 900);
        // The two rectangle commands select the same tool and differ only in the filled flag, so a
        // test can tell whether that flag takes part in the comparison. The store belongs to the
        // base fixture, which is constructed first and is therefore ready here.
        for (const auto& [id, tool, filled] :
            std::initializer_list<std::tuple<const char*, AnnotationType, bool>> {
                { "change_tool_pen", AnnotationType::pen, false },
                { "change_tool_rectangle", AnnotationType::rectangle, false },
                { "change_tool_rectangle_filled", AnnotationType::rectangle, true },
                { "change_tool_move", AnnotationType::move, false } }) {
            registry.registerCommand(std::make_shared<ChangeToolCommand>(QString::fromLatin1(id),
                QStringLiteral("Tool ") + QString::fromLatin1(id), tool, filled, *store));
        }
    }
    void TearDown() override
    {
        // The toolbar goes first, while the store, the UI manager and the window it refers to
        // still exist. The tooltip state is shared by the whole process, so a tooltip left active
        // would show up in the next test.
        toolbar.reset();
        TooltipState::shared().setActiveTooltip(std::nullopt);
    }

    BottomToolbarView& build()
    {
        BottomToolbarPeers peers {
            .annotationManager = *store,
            .uiManager = ui,
            .commandRegistry = registry,
            .clock = clock,
            .keybindings = &keybindings,
        };
        // The size is read at each call rather than copied, so the view would follow a later
        // resize of the area.
        peers.windowSize = [this] { return std::optional<QSizeF>(QSizeF(area.size())); };
        // The old toolbar is destroyed before the new one is constructed. Assigning directly would
        // construct the second while the first was still alive, leaving two toolbars on the same
        // store and UI manager for a moment.
        toolbar.reset();
        toolbar = std::make_unique<BottomToolbarView>(std::move(peers), &area);
        toolbar->show();
        return *toolbar;
    }
    void add(const QString& id, std::optional<VisualAid> aid = std::nullopt)
    {
        registry.registerCommand(std::make_shared<GlyphCommand>(id, std::move(aid)));
    }
    // Lets the opening or collapsing spring come to rest.
    void settle()
    {
        // One second is well past the end of the spring, which the spring test finds at rest after
        // 0.35 s. The clock only supplies the time; advanceAnimation() is what applies it to the
        // geometry.
        clock.advance(1);
        toolbar->advanceAnimation();
    }
    void collapse()
    {
        // Both flags have to be cleared, because a bar that is unpinned but still expanded stays
        // open, as PinAndResetButtons shows.
        ui.setIsBottomToolbarPinned(false);
        ui.setIsBottomToolbarExpanded(false);
    }
    // A pointer event at a point of the screen, to whichever widget is given.
    void mouse(QWidget& widget, QEvent::Type type, QPointF global, Qt::MouseButtons held)
    {
        // Qt's convention is that a move names no button of its own and reports the held ones
        // separately, while a press or release names the button that changed. A release therefore
        // comes with the left button here and with nothing held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The local point is worked out from the global one for every event, since the toolbar may
        // have moved under the pointer since the last one.
        QMouseEvent event(type, widget.mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
    // Presses on the widget's point, moves by the offset in two steps and releases there.
    void dragBy(QWidget& widget, QPoint at, QPointF offset)
    {
        // The start is fixed in global coordinates before the press. Were it mapped again after
        // each move, the toolbar's own movement would be added to the offset.
        const QPointF start = widget.mapToGlobal(QPointF(at));
        mouse(widget, QEvent::MouseButtonPress, start, Qt::LeftButton);
        mouse(widget, QEvent::MouseMove, start + offset / 2, Qt::LeftButton);
        mouse(widget, QEvent::MouseMove, start + offset, Qt::LeftButton);
        mouse(widget, QEvent::MouseButtonRelease, start + offset, Qt::NoButton);
    }
    void enter(QWidget& widget)
    {
        // The event is sent straight to the widget, so hovering does not depend on where the real
        // pointer is or on the window being shown.
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(&widget, &event);
    }
    void leave(QWidget& widget)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
    QStringList itemNames() const
    {
        // Dividers become "|", buttons with an object name (pin and reset) give that name, and the
        // others give their command's id. The null check comes first because the cast fails for a
        // divider.
        QStringList names;
        for (QWidget* item : toolbar->items()) {
            auto* button = qobject_cast<ToolbarButton*>(item);
            names << (!button                         ? QStringLiteral("|")
                    : !button->objectName().isEmpty() ? button->objectName()
                                                      : button->commandName());
        }
        return names;
    }

    // Declaration order matters from here on: the UI manager takes the clock, and the registry
    // takes the keybindings, so each must be declared after what it uses.
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    UIManager ui { clock };
    InMemoryKeybindingsSource keybindings;
    // Its runner records the runs in the store's recent commands, as the program's does.
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    // Declared before the toolbar so that it is destroyed after it. The toolbar is a child of this
    // widget, and a parent destroyed first would delete the child that the unique_ptr also owns.
    QWidget area;
    std::unique_ptr<BottomToolbarView> toolbar;
};

TEST_F(BottomToolbarViewTest, AnOpenToolbarStaysWithinTheWindow)
{
    BottomToolbarView& view = build();
    struct Case {
        QPointF stored;
        QPointF shown;
    };
    // Offsets count from the middle of the bottom edge, with negative y going up. The lowest y is
    // -(900 - 44) = -856, which puts the top of the open bar at the top of the window, and y never
    // goes above 0. Sideways the limit is 400, so 1000 is shown as 400 and -1000 as -400.
    const Case cases[] = {
        { { 0, -100 }, { 0, -100 } },
        { { 1000, 0 }, { 400, 0 } },
        { { -1000, 0 }, { -400, 0 } },
        { { 400, -2000 }, { 400, -856 } },
        { { -50, 50 }, { -50, 0 } },
    };
    for (const Case& c : cases) {
        ui.setBottomToolbarPosition(c.stored);
        EXPECT_EQ(QPointF(view.computeX(1440), view.computeY(900)), c.shown) << c.stored.x();
        // Centred on the bottom edge, moved by the offset shown.
        EXPECT_EQ(view.geometry().bottom() + 1, 900 + int(c.shown.y()));
        // QRect::center() works in whole pixels: a rectangle from 400 to 1039 gives 719 although
        // its true middle is 720. The half pixel and the tolerance of 1 absorb that rounding.
        EXPECT_NEAR(view.geometry().center().x() + 0.5, 720 + c.shown.x(), 1);
        // The limits apply to the shown position only; the stored one keeps the value it was
        // given, even outside the window.
        EXPECT_EQ(ui.bottomToolbarPosition(), c.stored);
    }
    EXPECT_EQ(view.height(), 44);
}

TEST_F(BottomToolbarViewTest, ACollapsedBarSnapsToTheNearerEdgeAndKeepsTheStoredPosition)
{
    collapse();
    BottomToolbarView& view = build();
    EXPECT_EQ(view.height(), 20);
    EXPECT_EQ(view.width(), 240);
    // Collapsed, the bar is shown only at the top or the bottom. An offset of -300 is nearer the
    // bottom and gives 0; -500 is past the middle and gives -(900 - 20) = -880, the top. Sideways
    // it can go (1440 - 240) / 2 = 600 from the centre.
    ui.setBottomToolbarPosition(QPointF(0, -300));
    EXPECT_EQ(view.computeY(900), 0);
    EXPECT_EQ(view.geometry().bottom() + 1, 900);
    ui.setBottomToolbarPosition(QPointF(0, -500));
    EXPECT_EQ(view.computeY(900), -880);
    EXPECT_EQ(view.y(), 0);
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -500));
    ui.setBottomToolbarPosition(QPointF(2000, 0));
    EXPECT_EQ(view.computeX(1440), 600);
}

TEST_F(BottomToolbarViewTest, WhichStoredPositionsAreValid)
{
    BottomToolbarView& view = build();
    // Both ends of each range are valid, and one point beyond is not. This range is wider than the
    // one an open bar is shown in: x = 500 is valid although the bar is then drawn at 400.
    const struct {
        QPointF position;
        bool valid;
    } cases[] = {
        { { -600, -856 }, true },
        { { 500, 0 }, true },
        { { -601, 0 }, false },
        { { 501, 0 }, false },
        { { 0, -857 }, false },
        { { 0, 1 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.isPositionValid(c.position, 1440, 900), c.valid)
            << c.position.x() << "," << c.position.y();
    // Without a window a 2000 × 1000 one is assumed.
    BottomToolbarPeers peers {
        .annotationManager = *store, .uiManager = ui, .commandRegistry = registry, .clock = clock
    };
    // Neither windowSize nor keybindings is set in these peers. The fallback size is used although
    // the parent widget is 1440 × 900, so the view does not ask its parent.
    const BottomToolbarView windowless(std::move(peers), &area);
    EXPECT_EQ(windowless.windowSize(), QSizeF(2000, 1000));
}

TEST_F(BottomToolbarViewTest, DraggingMovesTheToolbarAndStoresWhereItEndsWithinTheWindow)
{
    BottomToolbarView& view = build();
    // Near the left end and halfway down the 44-point height, so the press lands on the toolbar
    // itself and not on a button.
    const QPoint margin(5, 22);
    // The distance is √(36 + 25) ≈ 7.8, short of the threshold, so the stored position stays at
    // the default.
    dragBy(view, margin, QPointF(6, 5));
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -100)) << "a drag under 10 points";
    EXPECT_FALSE(view.isDragging());

    // Sent by hand instead of through dragBy(), so that the state can be read in the middle of the
    // drag.
    const QPointF start = view.mapToGlobal(QPointF(margin));
    mouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(view, QEvent::MouseMove, start + QPointF(0, -40), Qt::LeftButton);
    EXPECT_TRUE(view.isDragging());
    // The drag is kept as a separate offset and added to the stored position when the place is
    // computed: -100 - 40 = -140.
    EXPECT_EQ(view.dragState(), QSizeF(0, -40));
    EXPECT_EQ(view.computeY(900), -140);
    // The offset counts from the press, not from the last move: -100 + 300 = 200, which is limited
    // to 0 before it is stored. Unlike a position set directly, the end of a drag is stored within
    // the limits.
    mouse(view, QEvent::MouseMove, start + QPointF(0, 300), Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, start + QPointF(0, 300), Qt::NoButton);
    EXPECT_FALSE(view.isDragging());
    EXPECT_EQ(view.dragState(), QSizeF(0, 0));
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, 0)) << "past the bottom edge";

    dragBy(view, margin, QPointF(3000, 0));
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(400, 0)) << "past the right edge";
}

TEST_F(BottomToolbarViewTest, APressOnAButtonThatBecomesADragClicksNothing)
{
    BottomToolbarView& view = build();
    ToolbarButton* rectangle = view.commandButton(QStringLiteral("change_tool_rectangle"));
    ASSERT_TRUE(rectangle);
    // The point is the middle of a 24-point button. The tool is still the pen afterwards, so the
    // release did not click, and the stored position becomes (0 - 50, -100 - 20).
    dragBy(*rectangle, QPoint(12, 12), QPointF(-50, -20));
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(-50, -120));
}

// Qt hands a widget the second press of a quick second click as the double-click event alone:
// that press drags the toolbar as any press does, from its margin, a divider or a button, and
// the button runs for the first click alone.
TEST_F(BottomToolbarViewTest, AQuickSecondPressThatMovesDragsTheToolbarAndClicksNothing)
{
    // Registered directly rather than through add(), because the test needs the pointer to read
    // and reset the count of runs.
    auto red = std::make_shared<GlyphCommand>(
        QStringLiteral("change_color_red"), VisualAid::color(Color { 1, 0, 0, 1 }));
    registry.registerCommand(red);
    BottomToolbarView& view = build();
    // The replay goes through the native window, and windowHandle() is null until the widget has
    // one.
    area.show();
    QWidget* divider = nullptr;
    // Any divider will do; the loop ends up with the last one.
    for (QWidget* item : view.items()) {
        if (!qobject_cast<ToolbarButton*>(item))
            divider = item;
    }
    ToolbarButton* button = view.commandButton(QStringLiteral("change_color_red"));
    ASSERT_TRUE(divider && button);
    const struct {
        const char* label;
        QWidget* widget;
        int runs; // of the button's command
    } cases[] = {
        { "the toolbar's margin", &view, 0 },
        { "a divider", divider, 0 },
        { "a button", button, 1 },
    };
    const QPointF translation(-60, -40);
    for (const QString& platform : RecordedInput::platforms()) {
        SCOPED_TRACE(platform.toStdString());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            // Each pass starts from the same place and count, since the one before has moved the
            // toolbar by (-60, -40) and may have run the command. The starting point is computed
            // after this, once the toolbar is back.
            ui.setBottomToolbarPosition(QPointF(0, -100));
            red->runs = 0;
            const QPointF from = c.widget == &view
                ? view.mapTo(&area, QPointF(5, 22))
                : c.widget->mapTo(&area, QRectF(c.widget->rect()).center());
            RecordedInput::load(platform, QStringLiteral("click-then-drag"))
                .replayThroughWindow(*area.windowHandle(), from, from + translation);
            EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(-60, -140));
            EXPECT_FALSE(view.isDragging());
            EXPECT_EQ(red->runs, c.runs);
        }
    }
}

TEST_F(BottomToolbarViewTest, UnregisteredIdsLeaveNoGapAndEveryDividerShows)
{
    // Only one command outside the tool group is registered, so groups without buttons leave their
    // dividers standing next to each other. The order is the toolbar's own: the move tool comes
    // before the filled rectangle although it was registered after it.
    add(QStringLiteral("clear_annotations"), VisualAid::icon(QStringLiteral("trash")));
    build();
    EXPECT_EQ(itemNames(),
        (QStringList { QStringLiteral("Pin Toolbar"),
            QStringLiteral("Reset toolbar to default position"), QStringLiteral("|"),
            QStringLiteral("|"), QStringLiteral("|"), QStringLiteral("change_tool_pen"),
            QStringLiteral("change_tool_rectangle"), QStringLiteral("change_tool_move"),
            QStringLiteral("change_tool_rectangle_filled"), QStringLiteral("|"),
            QStringLiteral("clear_annotations") }));

    // The new id takes the place after pin and reset, where the first divider stood, although it
    // was registered last.
    add(QStringLiteral("toggle_bottom_toolbar"), VisualAid::icon(QStringLiteral("dock.rectangle")));
    build();
    EXPECT_EQ(itemNames().value(2), QStringLiteral("toggle_bottom_toolbar"));
}

TEST_F(BottomToolbarViewTest, ButtonsRunTheirCommandsAndShowTheirShortcuts)
{
    add(QStringLiteral("toggle_window_visibility"), std::nullopt);
    add(QStringLiteral("toggle_settings"), VisualAid::text(QStringLiteral("Set")));
    BottomToolbarView& view = build();
    ToolbarButton* rectangle = view.commandButton(QStringLiteral("change_tool_rectangle"));
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->width(), 24);
    EXPECT_EQ(view.commandButton(QStringLiteral("toggle_settings"))->width(), 55);
    EXPECT_EQ(*view.commandButton(QStringLiteral("toggle_window_visibility"))->visualAid().name(),
        QStringLiteral("command"));

    enter(*rectangle);
    // This is a reference to the shared optional, so it follows the state: it is filled now and
    // empty once leave() has run. Nothing may be read through it after that.
    const std::optional<ActiveTooltip>& tooltip = TooltipState::shared().activeTooltip();
    ASSERT_TRUE(tooltip);
    // makeContent() hands over a widget without an owner, so the test takes it and deletes it.
    std::unique_ptr<QWidget> content(tooltip->makeContent());
    auto* shown = qobject_cast<CommandTooltip*>(content.get());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->showsShortcut());
    EXPECT_EQ(shown->nameLabel()->text(), QStringLiteral("Tool change_tool_rectangle"));
    // The tooltip is placed by the middle of the 24-point button, in the window's coordinates
    // rather than the screen's.
    EXPECT_EQ(tooltip->position, QPointF(rectangle->mapTo(&area, QPointF(12, 12))));
    leave(*rectangle);
    EXPECT_FALSE(TooltipState::shared().activeTooltip());

    QTest::mouseClick(rectangle, Qt::LeftButton);
    EXPECT_EQ(store->currentTool(), AnnotationType::rectangle);
    // The run shows up here only because the click goes through the registry's runner; calling the
    // command directly would change the tool without recording it.
    EXPECT_EQ(store->recentCommands().value(0), QStringLiteral("change_tool_rectangle"));
}

TEST_F(BottomToolbarViewTest, WhichButtonsAreActive)
{
    add(QStringLiteral("change_color_red"), VisualAid::color(Color { 1, 0, 0, 1 }));
    add(QStringLiteral("change_color_black"), VisualAid::color(Color::black()));
    // A second swatch of the same hexadecimal colour.
    add(QStringLiteral("change_color_dark"), VisualAid::color(Color { 0.001, 0, 0, 1 }));
    // Same colours as the style set below but with another alpha, other stops and other end
    // points, to show which differences are ignored.
    add(QStringLiteral("change_color_gradient_dark"),
        VisualAid::gradient({ Color::black(), Color { 0, 0, 1, 1 } }, { 0.5, 0 }, { 0.5, 1 }));
    add(QStringLiteral("toggle_color_pick_mode"), VisualAid::icon(QStringLiteral("eyedropper")));
    add(QStringLiteral("clear_annotations"));
    build();
    const auto active = [this](const char* id) {
        return toolbar->isCommandActive(*registry.getCommand(QString::fromLatin1(id)));
    };

    // The second argument is the filled flag. It decides between the two rectangle commands, so
    // just one of them is active.
    store->setCurrentTool(AnnotationType::rectangle, true);
    EXPECT_TRUE(active("change_tool_rectangle_filled"));
    EXPECT_FALSE(active("change_tool_rectangle"));

    store->setCurrentStyle(ColorStyle(Color::black()));
    EXPECT_TRUE(active("change_color_black"));
    EXPECT_TRUE(active("change_color_dark"));
    EXPECT_FALSE(active("change_color_red"));
    EXPECT_FALSE(active("change_color_gradient_dark"));

    // Stop positions and end points are not compared; a gradient makes the swatches inactive.
    store->setCurrentStyle(ColorStyle::gradient(
        { Color::black(), Color { 0, 0, 1, 0.5 } }, { 0.2, 0.7 }, { 0, 0 }, { 1, 1 }));
    // The second colour has alpha 0.5 in the style and 1 in the command, yet they match, so alpha
    // does not count either. A third colour, as in the next style, does make the gradient differ.
    EXPECT_TRUE(active("change_color_gradient_dark"));
    EXPECT_FALSE(active("change_color_black"));
    store->setCurrentStyle(ColorStyle::gradient(
        { Color::black(), Color { 0, 0, 1, 1 }, Color::white() }, { 0, 0 }, { 1, 1 }));
    EXPECT_FALSE(active("change_color_gradient_dark"));

    EXPECT_FALSE(active("toggle_color_pick_mode"));
    store->setIsInColorPickMode(true);
    EXPECT_TRUE(active("toggle_color_pick_mode"));
    // A command that stands for an action rather than a tool, colour or mode has no state to match
    // and stays inactive.
    EXPECT_FALSE(active("clear_annotations"));
    // Built in colour-pick mode, the button carries the dot.
    build();
    EXPECT_EQ(
        toolbar->commandButton(QStringLiteral("toggle_color_pick_mode"))->children().size(), 1);
    EXPECT_TRUE(toolbar->commandButton(QStringLiteral("toggle_color_pick_mode"))->isActive());
}

TEST_F(BottomToolbarViewTest, HoveringOpensACollapsedBarThatStaysOpenUntilDrawingStarts)
{
    collapse();
    BottomToolbarView& view = build();
    // A collapsed bar holds no buttons or dividers at all, so looking one up needs an open bar.
    EXPECT_TRUE(view.items().isEmpty());
    enter(view);
    EXPECT_TRUE(ui.isUIHovered());
    EXPECT_TRUE(ui.isBottomToolbarExpanded());
    // The state changes as soon as the pointer enters; the height follows only when the clock is
    // advanced.
    EXPECT_TRUE(view.isOpen());
    settle();
    EXPECT_EQ(view.height(), 44);
    EXPECT_FALSE(view.items().isEmpty());
    // Leaving clears the hover flag alone. The expanded flag stays set, and that keeps the bar
    // open.
    leave(view);
    EXPECT_FALSE(ui.isUIHovered());
    EXPECT_TRUE(view.isOpen());

    ui.setIsAnnotating(true);
    EXPECT_FALSE(view.isOpen());
    settle();
    EXPECT_EQ(view.height(), 20);
    // Pinned, it stays open when drawing starts.
    ui.setIsAnnotating(false);
    // Annotating was set back to false first, so that setting it again is a real change and
    // drawing starts a second time.
    ui.setIsBottomToolbarPinned(true);
    ui.setIsAnnotating(true);
    EXPECT_TRUE(view.isOpen());
}

TEST_F(BottomToolbarViewTest, CollapsingAndOpeningSpringBetweenTheTwoFrames)
{
    BottomToolbarView& view = build();
    // At offset 0 the open and the collapsed frame share the bottom edge and the centre, so only
    // width and height change. From another height the snap to an edge would move the bar as well.
    ui.setBottomToolbarPosition(QPointF(0, 0));
    const QRect open = view.geometry();
    collapse();
    const QRect collapsed = view.restingGeometry();
    EXPECT_EQ(collapsed.size(), QSize(240, 20));
    EXPECT_EQ(view.geometry(), open) << "the frame starts where it was";

    // The share of the way a spring of response 0.2 s and damping 0.8 has gone: it passes its
    // rest by 1.5 % at 1/6 s and comes back.
    const struct {
        double seconds;
        double progress;
    } steps[] = { { 0.02, 0.1406 }, { 0.05, 0.5257 }, { 0.1, 0.9223 }, { 1.0 / 6, 1.0152 },
        { 0.25, 1.0025 } };
    // With ω = 2π / 0.2 and damping 0.8, the progress is 1 - e^(-0.8ωt) · (cos 0.6ωt + 4/3 · sin
    // 0.6ωt). At 0.05 s that is 1 - 0.2846 · 1.6665 ≈ 0.5257, so the height is 44 - 24 · 0.5257 ≈
    // 31.4.
    const auto between
        = [](int from, int to, double progress) { return from + (to - from) * progress; };
    double now = 0;
    for (const auto& step : steps) {
        // The table holds times since the start while the clock takes steps, so only the
        // difference is added.
        clock.advance(step.seconds - now);
        now = step.seconds;
        view.advanceAnimation();
        EXPECT_NEAR(view.width(), between(open.width(), collapsed.width(), step.progress), 1)
            << step.seconds;
        EXPECT_NEAR(view.height(), between(open.height(), collapsed.height(), step.progress), 1)
            << step.seconds;
        EXPECT_NEAR(view.geometry().center().x(), open.center().x(), 1) << "centred";
        EXPECT_EQ(view.geometry().bottom(), open.bottom()) << "on the bottom edge";
    }
    // At 0.25 s the bar is within a pixel of its rest but the spring still runs. At 0.35 s it has
    // ended and the frame is exactly the resting one, with no rounding left over.
    EXPECT_TRUE(view.openingAnimation().isRunning());
    clock.advance(0.1);
    view.advanceAnimation();
    EXPECT_EQ(view.geometry(), collapsed);
    EXPECT_FALSE(view.openingAnimation().isRunning());

    // The pointer opens it again on the same spring.
    enter(view);
    // A new animation starts from the frame shown and changes nothing until time passes. After
    // 0.05 s the height is 20 + 24 · 0.5257 ≈ 32.6.
    EXPECT_EQ(view.geometry(), collapsed);
    clock.advance(0.05);
    view.advanceAnimation();
    EXPECT_NEAR(view.height(), between(20, 44, 0.5257), 1);
    settle();
    EXPECT_EQ(view.geometry(), open);
}

TEST_F(BottomToolbarViewTest, PinAndResetButtons)
{
    BottomToolbarView& view = build();
    ToolbarButton* pin = view.pinButton();
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->isActive());
    EXPECT_EQ(*pin->visualAid().name(), QStringLiteral("pin.fill"));
    // Cleared first, so that finding the flag set afterwards can only come from the click.
    store->setAppStateNeedsUpdate(false);
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_FALSE(ui.isBottomToolbarPinned());
    EXPECT_TRUE(store->appStateNeedsUpdate()) << "the pinned state is saved";
    // The button is looked up again after the click instead of reusing the earlier pointer, which
    // need not outlive a change of the toolbar's contents.
    ToolbarButton* unpinned = view.pinButton();
    ASSERT_TRUE(unpinned);
    EXPECT_FALSE(unpinned->isActive());
    EXPECT_EQ(*unpinned->visualAid().name(), QStringLiteral("pin"));
    EXPECT_EQ(unpinned->glyphRotation(), -90);
    EXPECT_TRUE(view.isOpen()) << "still expanded";

    ui.setBottomToolbarPosition(QPointF(300, -400));
    QTest::mouseClick(view.resetButton(), Qt::LeftButton);
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -100));
    EXPECT_TRUE(ui.isBottomToolbarExpanded());
}

TEST_F(BottomToolbarViewTest, AnInvalidPositionIsResetWhenTheFocusRefreshesOrTheBarOpens)
{
    build();
    ui.setBottomToolbarPosition(QPointF(0, -2000));
    store->setAppStateNeedsUpdate(false);
    // Setting the toggle to the value it already has must not count as a refresh: the check hangs
    // on the change, not on the call.
    ui.setFocusToggle(ui.focusToggle());
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -2000)) << "no flip, no check";
    // -2000 is beyond the limit of -856, so the flip restores the default and marks the state for
    // saving.
    ui.setFocusToggle(!ui.focusToggle());
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -100));
    EXPECT_TRUE(store->appStateNeedsUpdate());

    collapse();
    // Storing a bad position while collapsed is accepted as it is. The check comes with the
    // opening, where x = 900 exceeds the limit of 500.
    ui.setBottomToolbarPosition(QPointF(900, 0));
    ui.setIsBottomToolbarExpanded(true);
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -100));
}

} // namespace
