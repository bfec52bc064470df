/*
 * Tests the open and closed logic shared by both side panels, apart from either real view. Panel
 * stands in for the view: it supplies the resting frame, builds the content and receives the
 * finished drag through callbacks, and it counts and records these calls. The tests change the UI
 * state or call the state's hover and mouse methods, then compare flags, number of builds and
 * geometry. One table of cases runs for both sides, with the other side's flags watched for
 * unwanted changes.
 */
#include "ui/toolbar/SidePanelState.h"

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/ManualClock.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"
#include "support/TestCommand.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The UI state's flags of one side, named here apart from the state under test.
struct SideFlags {
    // Pointers to member functions let one test body read and write either side's flags. They are
    // called as (ui.*flags.isPinned)().
    bool (UIManager::*isPinned)() const;
    void (UIManager::*setPinned)(bool);
    bool (UIManager::*isExpanded)() const;
    void (UIManager::*setExpanded)(bool);
};

SideFlags flagsOf(PanelSide side)
{
    if (side == PanelSide::left)
        return { &UIManager::isLeftToolbarPinned, &UIManager::setIsLeftToolbarPinned,
            &UIManager::isLeftToolbarExpanded, &UIManager::setIsLeftToolbarExpanded };
    return { &UIManager::isRightToolbarPinned, &UIManager::setIsRightToolbarPinned,
        &UIManager::isRightToolbarExpanded, &UIManager::setIsRightToolbarExpanded };
}

PanelSide otherSide(PanelSide side)
{
    return side == PanelSide::left ? PanelSide::right : PanelSide::left;
}

const char* sideName(PanelSide side)
{
    return side == PanelSide::left ? "left" : "right";
}

// A side panel in a 1440 × 900 window whose content is a pin button while open. Open, it rests
// at (20, 30) 230 × 810; closed, it is a 20 × 200 strip at the left edge.
struct Panel {
    Panel(PanelSide side, bool pinned, bool expanded, bool annotating)
        : flags(flagsOf(side))
    {
        area.resize(1440, 900);
        (ui.*flags.setPinned)(pinned);
        (ui.*flags.setExpanded)(expanded);
        // The UI state is complete before the SidePanelState is made, so these settings are its
        // starting point and not changes it reacts to.
        ui.setIsAnnotating(annotating);
        // Owned by area, its parent, which is why the member is a plain pointer.
        panel = new QWidget(&area);
        state = std::make_unique<SidePanelState>(side, *panel, ui, nullptr, clock,
            SidePanelContent {
                [this] { return restingFrame(); },
                [this] { build(); },
                [this](QPointF translation) {
                    storedDrag = translation;
                    translationWhenStored = state->dragTranslation();
                },
            });
        // Has to wait until the pointer is assigned: the callbacks reach back through state, which
        // is still null while the constructor above runs. This first call accounts for the one
        // build the tests start from.
        state->build();
        state->place();
        area.show();
    }

    QRectF restingFrame() const
    {
        // The strip is centred in height: (900 - 200) / 2 = 350. The running drag is added on top,
        // so a translation of (30, -10) moves the open frame to (50, 20).
        const QRectF rest = state->isOpen() ? QRectF(20, 30, 230, 810) : QRectF(0, 350, 20, 200);
        return rest.translated(state->dragTranslation());
    }
    void build()
    {
        ++builds;
        // A click on the pin button can lead here while that button, a child of the old content,
        // is still handling the click. Deleting the content on the spot would destroy the button
        // under its own event.
        if (content)
            content->deleteLater();
        // Closed, the panel gets no pin button, and the state's pinButton() is expected to be
        // null.
        if (!state->isOpen())
            return;
        content = new QWidget(panel);
        state->makePinButton(content);
        content->show();
    }
    // Lets the work queued for the next turn run, and the spring come to rest.
    void nextTurn()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        clock.advance(1);
        state->advanceAnimation();
    }
    // Hands the state a left-button event at a global point, as the view forwards it.
    void send(void (SidePanelState::*forward)(QMouseEvent&), QEvent::Type type, QPointF global,
        Qt::MouseButtons buttons)
    {
        // The one point serves as both local and global position, so what the state makes of it
        // doesn't depend on where the panel is at the moment.
        QMouseEvent event(type, global, global, Qt::LeftButton, buttons, {});
        (state.get()->*forward)(event);
    }

    SideFlags flags;
    ManualClock clock { QDateTime(QDate(2026, 7, 1), QTime(18, 2)), 1000 };
    UIManager ui { clock };
    QWidget area;
    QWidget* panel = nullptr;
    // Becomes null by itself once the deferred deletion has run, so build() doesn't touch a
    // deleted widget.
    QPointer<QWidget> content;
    int builds = 0;
    std::optional<QPointF> storedDrag;
    QPointF translationWhenStored;
    // Declared last and so destroyed first, while the panel, the UI state and the clock it was
    // given are still there.
    std::unique_ptr<SidePanelState> state;
};

TEST(SidePanelState, OpensAndClosesOnHoverDrawingAndPinOnItsOwnSide)
{
    struct Case {
        const char* name;
        bool pinned;
        bool expanded;
        bool annotating; // when the panel is made
        std::function<void(Panel&)> act;
        bool pinnedAfter;
        bool expandedAfter;
        bool rebuilt; // the open state flipped, so the content was made anew
    };
    // Expanding waits for the next turn, so the hover needs one before its result can be read.
    const auto enter = [](Panel& p) {
        p.state->setHovered(true);
        p.nextTurn();
    };
    // Both calls fall in the same turn, so the pointer is already gone when the queued work runs.
    const auto enterAndLeave = [](Panel& p) {
        p.state->setHovered(true);
        p.state->setHovered(false);
        p.nextTurn();
    };
    const auto draw = [](Panel& p) { p.ui.setIsAnnotating(true); };
    // Needs a panel that is open, by pin or by expansion, since a closed one has no button to
    // click.
    const auto clickPin = [](Panel& p) {
        QTest::mouseClick(p.state->pinButton(), Qt::LeftButton, {}, QPoint(5, 5));
    };
    // A panel is open when it is pinned or expanded, and its content is rebuilt when that result
    // flips, not when one flag does. Pinning an expanded panel changes a flag but leaves it open,
    // so nothing is rebuilt. Unpinning a collapsed one turns true into false and does rebuild. In
    // the repeated drawing case the flag is already set, so there is no change to answer.
    const Case cases[] = {
        { "the pointer entering a closed panel expands it", false, false, false, enter, false, true,
            true },
        { "the pointer leaving an expanded panel leaves it expanded", false, true, false,
            enterAndLeave, false, true, false },
        { "starting to draw collapses an unpinned panel", false, true, false, draw, false, false,
            true },
        { "starting to draw leaves a pinned panel open", true, true, false, draw, true, true,
            false },
        { "drawing announced again collapses nothing", false, true, true, draw, false, true,
            false },
        { "unpinning a collapsed panel closes it", true, false, false, clickPin, false, false,
            true },
        { "pinning an expanded panel keeps its content", false, true, false, clickPin, true, true,
            false },
    };
    for (const PanelSide side : { PanelSide::left, PanelSide::right }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sideName(side)) + ": " + c.name);
            // A new panel with its own UI state for each case, so no flag carries over from the
            // one before.
            Panel p(side, c.pinned, c.expanded, c.annotating);
            const SideFlags other = flagsOf(otherSide(side));
            const bool otherPinned = (p.ui.*other.isPinned)();
            const bool otherExpanded = (p.ui.*other.isExpanded)();
            ASSERT_EQ(p.state->isOpen(), c.pinned || c.expanded);
            ASSERT_EQ(p.builds, 1);

            c.act(p);
            EXPECT_EQ((p.ui.*p.flags.isPinned)(), c.pinnedAfter);
            EXPECT_EQ((p.ui.*p.flags.isExpanded)(), c.expandedAfter);
            EXPECT_EQ(p.state->isOpen(), c.pinnedAfter || c.expandedAfter);
            EXPECT_EQ(p.builds, c.rebuilt ? 2 : 1);
            EXPECT_EQ(p.state->pinButton() != nullptr, p.state->isOpen());
            if (p.state->pinButton()) {
                EXPECT_EQ(p.state->pinButton()->isActive(), c.pinnedAfter);
            }
            EXPECT_EQ((p.ui.*other.isPinned)(), otherPinned);
            EXPECT_EQ((p.ui.*other.isExpanded)(), otherExpanded);
            // Flags and builds are checked right after the act; the frame needs the spring to
            // settle before it matches.
            p.nextTurn();
            EXPECT_EQ(QRectF(p.panel->geometry()), p.restingFrame());
        }
    }
}

TEST(SidePanelState, ThePointerCountsOverTheInterfaceAtOnceAndExpandsAfterwards)
{
    Panel p(PanelSide::right, false, false, false);
    p.state->setHovered(true);
    EXPECT_TRUE(p.ui.isUIHovered());
    EXPECT_FALSE(p.ui.isRightToolbarExpanded());
    p.nextTurn();
    EXPECT_TRUE(p.ui.isRightToolbarExpanded());
    // A hidden panel may get no leave event, so hiding has to end the hover itself. Otherwise the
    // pointer would go on counting as over the interface.
    p.state->hidden();
    EXPECT_FALSE(p.state->isHovered());
    EXPECT_FALSE(p.ui.isUIHovered());
}

TEST(SidePanelState, ADragMovesTheFrameAndHandsItsEndToTheViewOnceLetGo)
{
    Panel p(PanelSide::left, true, true, false);
    EXPECT_EQ(p.panel->geometry(), QRect(20, 30, 230, 810));
    p.send(&SidePanelState::mousePressed, QEvent::MouseButtonPress, { 100, 100 }, Qt::LeftButton);
    p.send(&SidePanelState::mouseMoved, QEvent::MouseMove, { 106, 107 }, Qt::LeftButton);
    EXPECT_FALSE(p.state->isDragging()) << "9.2 points from the press";
    p.send(&SidePanelState::mouseMoved, QEvent::MouseMove, { 130, 90 }, Qt::LeftButton);
    EXPECT_TRUE(p.state->isDragging());
    // (30, -10) from the press takes (20, 30) to (50, 20). The clock has not moved, so a dragged
    // frame follows the pointer without the spring.
    EXPECT_EQ(p.panel->geometry(), QRect(50, 20, 230, 810));
    EXPECT_FALSE(p.storedDrag.has_value());
    p.send(&SidePanelState::mouseReleased, QEvent::MouseButtonRelease, { 140, 80 }, Qt::NoButton);
    // Measured from the press to the release point (140, 80), not to the last move, which was at
    // (130, 90).
    EXPECT_EQ(p.storedDrag, QPointF(40, -20));
    // The view reads the stored position alone, not the ended drag on top of it.
    EXPECT_EQ(p.translationWhenStored, QPointF());
    EXPECT_FALSE(p.state->isDragging());
}

class SidePanelToggleTest : public AnnotationManagerTest {
protected:
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
};

TEST_F(SidePanelToggleTest, TheToggleButtonRunsItsCommandAndThenThePointerCountsOffTheInterface)
{
    const auto toggle = makeCommand(QStringLiteral("toggle_right_toolbar"));
    registry.registerCommand(toggle);
    Panel p(PanelSide::right, true, true, false);
    p.ui.setIsUIHovered(true);
    // Empty until the command runs, so a command that was not run is told apart from one that saw
    // the flag off.
    std::optional<bool> hoveredWhenRun;
    // Fixes the order: the command still finds the pointer over the interface, and the flag is
    // cleared after it returns.
    toggle->onExecute = [&] { hoveredWhenRun = p.ui.isUIHovered(); };
    const std::unique_ptr<ToolbarButton> button(p.state->makeToggleButton(*toggle,
        CommandButtonPeers {
            .annotationManager = *store, .commandRegistry = registry, .keybindings = &keybindings },
        nullptr));
    EXPECT_EQ(button->objectName(), QStringLiteral("toggle_right_toolbar"));
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(hoveredWhenRun, true);
    EXPECT_FALSE(p.ui.isUIHovered());
}

} // namespace
