/*
 * Drives the right-hand inspector panel through real Qt events and checks where it stands, when it
 * opens and closes, what it stores and which sections it keeps. The fixture wires the panel to a
 * store, a UIManager and a hand-moved clock, so a test changes state through one of them or sends
 * an event, then reads the result from the panel or the UI state. Some effects show at once and
 * others a turn later; nextTurn marks that boundary. Save requests are compared before and after
 * an action, which tells a stored change from a passing one.
 */
#include "ui/inspector/RightToolbarView.h"

#include "commands/CommandTestSupport.h"
#include "platform/ManualClock.h"
#include "store/UIManager.h"
#include "ui/inspector/InspectorSectionTable.h"
#include "ui/inspector/InspectorTestSupport.h"
#include "ui/inspector/RightToolbarGeometry.h"
#include "ui/inspector/ToolbarSectionView.h"
#include "ui/widgets/ToolbarButton.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A section that counts its contents and refreshes; its identity is the number of selected ids.
class CountingSection final : public InspectorSection {
public:
    // The counters belong to the fixture and are held by reference, so the counts survive when the
    // panel drops one section and builds another.
    CountingSection(int& made, int& refreshes, QWidget* parent)
        : InspectorSection(parent)
        , refreshes_(refreshes)
    {
        ++made;
    }
    void refresh(const SectionSubject&) override { ++refreshes_; }

private:
    int& refreshes_;
};

// The inspector in a 1440 × 900 window over the real store and UI state.
class RightToolbarViewTest : public InspectorStoreTest {
protected:
    // Destroys the panel before the fixture's own members and the base's store, which were handed
    // to it in its peers.
    void TearDown() override { panel.reset(); }

    // Sizes the area before the panel is made and reports the same 1440 × 900 through windowSize,
    // so the expected rectangles are fixed numbers that don't depend on the real screen. Only
    // "position" gets a builder here, which makes the two counters speak for that section alone.
    RightToolbarView& build()
    {
        area.resize(1440, 900);
        RightToolbarPeers peers {
            .sections = { .annotationManager = *store,
                .board = *store,
                .valueSetters = store->selectionValueSetters(),
                .interaction = store->interaction(),
                .commandRegistry = registry },
            .clock = clock,
        };
        peers.sections.uiManager = &ui;
        peers.windowSize = [] { return std::optional<QSizeF>(QSizeF(1440, 900)); };
        InspectorSectionBuilder counting;
        counting.make
            = [this](const InspectorSectionPeers&, const SectionSubject&, QWidget* parent) {
                  return new CountingSection(made, refreshes, parent);
              };
        // One selected id gives "1" and two give "2", so changing the number selected changes the
        // identity, while an edit to the same selection leaves it alone.
        counting.identity
            = [](const SectionSubject& subject) { return QString::number(subject.ids.size()); };
        peers.sectionBuilders.insert(QStringLiteral("position"), counting);
        panel = std::make_unique<RightToolbarView>(std::move(peers), &area);
        area.show();
        return *panel;
    }
    // Lets the work queued for the next turn run, and the frame's spring come to rest.
    void nextTurn()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        // Time moves only when told to, so the clock goes forward before the animation is stepped;
        // the queued work has run by then and has set where the frame is heading.
        clock.advance(1);
        panel->advanceAnimation();
    }
    // Sends the event straight to the widget, so the real cursor plays no part. The point (2, 2)
    // also lies inside the closed panel, which is just 20 wide.
    void enter(QWidget& widget)
    {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(&widget, &event);
    }
    void leave(QWidget& widget)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
    // Unpinning comes first because a pinned panel stays open while drawing. Drawing is then
    // switched on and off again, and the panel remains closed after it ends.
    void closeByDrawing()
    {
        ui.setIsRightToolbarPinned(false);
        ui.setIsAnnotating(true);
        ui.setIsAnnotating(false);
        nextTurn();
    }

    ManualClock clock { QDateTime(QDate(2026, 7, 1), QTime(18, 2)), 1000 };
    // Built from clock, so it has to be declared after it.
    UIManager ui { clock };
    QWidget area;
    // Declared after area, its parent: members are destroyed in reverse order, so the panel is
    // gone before area could delete it as a child.
    std::unique_ptr<RightToolbarView> panel;
    int made = 0;
    int refreshes = 0;
};

TEST_F(RightToolbarViewTest, AFirstStartShowsThePanelPinnedOpenAtItsDefaultPlace)
{
    build();
    EXPECT_TRUE(panel->isOpen());
    // The right edge is at 1220 + 200 = 1420, which leaves a margin of 20 in the 1440 wide window.
    EXPECT_EQ(QRectF(panel->geometry()), QRectF(1220, 30, 200, 818));
    ASSERT_NE(panel->pinButton(), nullptr);
    EXPECT_TRUE(panel->pinButton()->isActive());
    EXPECT_EQ(panel->pinButton()->glyphRotation(), 0);
    ASSERT_NE(panel->sections(), nullptr);
    // Nothing registered: the header holds the pin and reset buttons alone.
    EXPECT_EQ(panel->commandButton("toggle_right_toolbar"), nullptr);
    EXPECT_EQ(panel->commandButton("toggle_sections"), nullptr);
}

TEST_F(RightToolbarViewTest, TheHeaderRunsTheRegisteredCommands)
{
    // Registered before build, since a header built without the command has no button for it, as
    // the test above shows.
    auto sections = makeCommand(QStringLiteral("toggle_sections"));
    registry.registerCommand(sections);
    build();
    ToolbarButton* button = panel->commandButton("toggle_sections");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(sections->runs, 1);
}

TEST_F(RightToolbarViewTest, DrawingClosesAnUnpinnedPanelAndThePointerOpensItAgain)
{
    build();
    closeByDrawing();
    EXPECT_FALSE(panel->isOpen());
    // A closed panel has no sections object, so code that calls sections() must expect null.
    EXPECT_EQ(panel->sections(), nullptr);
    // Closed, the panel is a strip 20 wide flush with the window's right edge: 1420 + 20 = 1440.
    EXPECT_EQ(QRectF(panel->geometry()), QRectF(1420, 350, 20, 208));
    enter(*panel);
    // The pointer counts as over the interface at once: a drag the same busy moment delivers to
    // the canvas is judged by it. The panel opens a turn later.
    EXPECT_TRUE(ui.isUIHovered());
    EXPECT_FALSE(ui.isRightToolbarExpanded());
    nextTurn();
    EXPECT_TRUE(ui.isRightToolbarExpanded());
    EXPECT_EQ(QRectF(panel->geometry()), QRectF(1220, 30, 200, 818));
    // Leaving clears the hover at once but doesn't close the panel, not even a turn later.
    leave(*panel);
    EXPECT_FALSE(ui.isUIHovered());
    nextTurn();
    EXPECT_TRUE(ui.isRightToolbarExpanded());
}

TEST_F(RightToolbarViewTest, APinnedPanelStaysOpenWhileDrawing)
{
    build();
    // Drawing is left on here, and the panel is still pinned from its first start; that pin is the
    // difference from closeByDrawing.
    ui.setIsAnnotating(true);
    nextTurn();
    EXPECT_TRUE(ui.isRightToolbarExpanded());
}

TEST_F(RightToolbarViewTest, OpeningOffScreenPutsThePanelBackAndSaves)
{
    struct Case {
        QPointF stored;
        bool resets;
    };
    // The stored x is an offset from the docked place and y is the distance from the window's top.
    // With x = 150 the right edge would be 1220 + 150 + 200 = 1570, beyond 1440; y = -5 puts the
    // top above the window. NaN needs its own case because an ordered comparison with it is false,
    // so a plain "y < 0" would let it pass. The last case is valid without being the default, so a
    // needless reset would show.
    const Case cases[] = {
        { { 150, 30 }, true },
        { { 0, -5 }, true },
        { { 0, std::numeric_limits<double>::quiet_NaN() }, true },
        { { 0, 0 }, false },
    };
    build();
    for (const Case& c : cases) {
        // The check belongs to the change from closed to open, so the panel is closed again before
        // each case and the position is set while it is closed.
        closeByDrawing();
        ui.setRightToolbarPosition(c.stored);
        // Lowered before counting, so a flag left up by the steps above doesn't blur whether
        // opening asks for a save.
        store->setAppStateNeedsUpdate(false);
        const size_t savesBefore = saveRequests();
        ui.setIsRightToolbarExpanded(true);
        // Read without nextTurn: the position is put back within the setter call itself.
        EXPECT_EQ(ui.rightToolbarPosition() == RightToolbarGeometry::defaultPosition, c.resets)
            << c.stored.x() << "," << c.stored.y();
        EXPECT_EQ(saveRequests() > savesBefore, c.resets);
    }
}

TEST_F(RightToolbarViewTest, PinningSavesAndResettingMovesWithoutSaving)
{
    build();
    const size_t savesBefore = saveRequests();
    QTest::mouseClick(panel->pinButton(), Qt::LeftButton);
    EXPECT_FALSE(ui.isRightToolbarPinned());
    // The glyph's angle follows the pin: 0 while pinned, -90 once unpinned.
    EXPECT_EQ(panel->pinButton()->glyphRotation(), -90);
    EXPECT_GT(saveRequests(), savesBefore);
    EXPECT_TRUE(panel->isOpen()); // unpinning leaves it open

    ui.setRightToolbarPosition({ -300, 60 });
    store->setAppStateNeedsUpdate(false);
    const size_t before = saveRequests();
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    EXPECT_EQ(ui.rightToolbarPosition(), RightToolbarGeometry::defaultPosition);
    // Equal, not greater: the reset button changes the position in the UI state without a save
    // request.
    EXPECT_EQ(saveRequests(), before);
}

TEST_F(RightToolbarViewTest, ADragMovesThePanelAndStoresWhereItEnds)
{
    build();
    // The pointer's place on the screen: the panel moves under it.
    const QPointF start = panel->mapToGlobal(QPointF(100, 400));
    // The local point is worked out from the global one for each event, because the panel moves
    // during the drag and a local point kept from the press would be out of date.
    const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, panel->mapFromGlobal(global), global, Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(panel.get(), &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Five pixels are too few to start a drag, so a slightly unsteady click leaves the panel in
    // place.
    send(QEvent::MouseMove, start + QPointF(-5, 0), Qt::LeftButton);
    EXPECT_FALSE(panel->isDragging());
    send(QEvent::MouseMove, start + QPointF(-100, 20), Qt::LeftButton);
    EXPECT_TRUE(panel->isDragging());
    // The whole way from the press counts, including the first pixels that didn't start the drag:
    // 1220 - 100 = 1120 and 30 + 20 = 50.
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(1120, 50));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    // Qt reports the buttons still held after a release, hence NoButton here although the left
    // button caused the event.
    send(QEvent::MouseButtonRelease, start + QPointF(-100, 20), Qt::NoButton);
    EXPECT_FALSE(panel->isDragging());
    // The override cursor holds for the whole application, so a drag that ended without restoring
    // it would leave the closed hand everywhere.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // x is stored against the docked place, 1120 - 1220 = -100, and y as it stands, 50. Placing
    // the panel from these values must give the same corner, or it would jump on release.
    EXPECT_EQ(ui.rightToolbarPosition(), QPointF(-100, 50));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(1120, 50));
}

TEST_F(RightToolbarViewTest, ATitleClickTogglesTheSectionAndSaves)
{
    build();
    ToolbarSectionView* window = panel->sections()->sectionView("window");
    ASSERT_NE(window, nullptr);
    // Read rather than assumed, so the test holds whether the section starts open or closed. The
    // same view pointer takes both clicks, so toggling must not replace the view.
    const bool open = window->isExpanded();
    const size_t savesBefore = saveRequests();
    QTest::mouseClick(window->titleRow(), Qt::LeftButton);
    EXPECT_EQ(ui.expandedSections().contains("window"), !open);
    EXPECT_GT(saveRequests(), savesBefore);
    store->setAppStateNeedsUpdate(false);
    QTest::mouseClick(window->titleRow(), Qt::LeftButton);
    EXPECT_EQ(ui.expandedSections().contains("window"), open);
    EXPECT_GT(saveRequests(), savesBefore + 1);
}

TEST_F(RightToolbarViewTest, ARebuildKeepsASectionThatStaysUnlessItsIdentityChanges)
{
    Annotation other = makeRectangle(50, 0);
    Annotation rectangle = makeRectangle(0, 0);
    placeSelected({ rectangle, other });
    // Both items are on the board but only one is selected when the panel is built, so the section
    // starts with identity "1".
    store->setSelectedAnnotations({ rectangle.id });
    build();
    RightToolbarSections& sections = *panel->sections();
    EXPECT_EQ(sections.sectionIds(),
        QStringList({ "window", "zoom", "current-color", "selection-colors", "shape", "position",
            "layout", "scale", "accessibility", "import", "export" }));
    ASSERT_EQ(made, 1);
    QWidget* content = sections.sectionView("position")->content();
    // Stands for an edit to the selected shape: the identity stays "1", so the section is
    // refreshed once and its widget is kept.
    store->setShapeNeedsUpdateCounter(store->shapeNeedsUpdateCounter() + 1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(sections.sectionView("position")->content(), content);
    // The identity goes from "1" to "2", so a second section is made. The count is read without
    // nextTurn, so the rebuild happens inside the setter.
    store->setSelectedAnnotations({ rectangle.id, other.id });
    EXPECT_EQ(made, 2);
    store->setSelectedAnnotations({});
    EXPECT_EQ(sections.sectionView("position"), nullptr);
}

} // namespace

// A rectangle selected on a 1280 × 800 screen: more sections than the panel holds, one with a
// wrapped text that grows as the column narrows.
TEST_F(RightToolbarViewTest, SectionsTallerThanThePanelScrollWithoutBeingSqueezed)
{
    Annotation rectangle = makeRectangle(0, 0);
    placeSelected({ rectangle });
    store->setSelectedAnnotations({ rectangle.id });
    area.resize(1280, 800);
    // Set up by hand instead of with build(), which fixes a larger window and a counting section;
    // this test needs the real sections and their true heights.
    RightToolbarPeers peers {
        .sections = { .annotationManager = *store,
            .board = *store,
            .valueSetters = store->selectionValueSetters(),
            .interaction = store->interaction(),
            .commandRegistry = registry },
        .clock = clock,
    };
    peers.sections.uiManager = &ui;
    peers.windowSize = [] { return std::optional<QSizeF>(QSizeF(1280, 800)); };
    peers.sectionBuilders = inspectorSectionBuilders();
    panel = std::make_unique<RightToolbarView>(std::move(peers), &area);
    area.show();
    RightToolbarSections& sections = *panel->sections();
    // Only closed sections are toggled, as toggling an open one would close it and lower the total
    // height.
    for (const QString& id : sections.sectionIds())
        if (!ui.expandedSections().contains(id))
            ui.toggleSectionExpansion(id);
    nextTurn();
    // Without this overflow nothing would press on the sections, and the checks below would pass
    // without proving anything.
    ASSERT_GT(sections.height(), panel->height());
    for (const QString& id : sections.sectionIds()) {
        // A section with wrapped text needs more height at a smaller width, so its need is asked
        // for at the width it really has; sizeHint serves the others.
        const ToolbarSectionView& section = *sections.sectionView(id);
        const int needed = section.hasHeightForWidth() ? section.heightForWidth(section.width())
                                                       : section.sizeHint().height();
        EXPECT_GE(section.height(), needed) << qPrintable(id);
    }
}
