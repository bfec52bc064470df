/*
 * Runs the zoom commands that makeZoomCommands builds over a ZoomManager, a store and a fake
 * window. The tests mostly find a command by id, execute it and compare the scale and offset left
 * in the manager. A board point p appears at scale × p + offset, and the expected offsets follow
 * from that: to centre a box, the offset is half the view minus scale × the box's centre. The
 * store supplies the selection and the content to fit, while the clock moves only when a test
 * advances it.
 */
#include "commands/ZoomCommands.h"
#include "platform/UtcDateTime.h"

#include "models/DefaultKeybindings.h"
#include "platform/ManualClock.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/ZoomManager.h"
#include "support/FakeZoomWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The offset is held as a QSizeF, so its width and height stand for x and y.
void expectPosition(const ZoomManager& zoom, double scale, double x, double y)
{
    EXPECT_NEAR(zoom.zoomScale(), scale, 1e-9) << "scale";
    EXPECT_NEAR(zoom.zoomOffset().width(), x, 1e-9) << "offset x";
    EXPECT_NEAR(zoom.zoomOffset().height(), y, 1e-9) << "offset y";
}

// The zoom commands over a store and a zoom manager whose window is 2000 × 1000. The animation
// is off unless a test turns it on, so each command's end state is there when it returns.
class ZoomCommandsTest : public AnnotationManagerTest {
protected:
    ZoomCommandsTest()
    {
        window.frame = QSizeF(2000, 1000);
        zoom.setZoomEffectEnabled(false);
        commands = makeZoomCommands(zoom, *store);
    }

    BaseCommand& command(const QString& id)
    {
        // Inside the lambda the parameter hides the member function of the same name.
        const auto found = std::find_if(commands.begin(), commands.end(),
            [&](const std::unique_ptr<BaseCommand>& command) { return command->id() == id; });
        EXPECT_NE(found, commands.end()) << id.toStdString();
        return **found;
    }

    void run(const char* id) { command(QString::fromLatin1(id)).execute(); }

    // Puts the item on the board, selected.
    Annotation select(Annotation item)
    {
        store->setAnnotations({ item });
        store->setSelectedAnnotations({ item.id });
        return item;
    }

    FakeZoomWindow window;
    // Time stands still until a test advances it, so an animation can be examined at an exact
    // moment.
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    // Declared after the window and clock it is built on, and before the commands, which are built
    // on it and so are destroyed first.
    ZoomManager zoom { window, clock };
    std::vector<std::unique_ptr<BaseCommand>> commands;
};

TEST_F(ZoomCommandsTest, TheNineteenCommandsInTheirOrder)
{
    QStringList ids;
    for (const std::unique_ptr<BaseCommand>& command : commands)
        ids << command->id();
    // The whole list is compared in order, so adding, removing or moving a command has to be
    // matched here.
    EXPECT_EQ(ids,
        QStringList({ "disable_zoom_out", "increase_zoom", "decrease_zoom", "toggle_zoom",
            "toggle_zoom_effect", "set_zoom_level", "zoom_to_selection", "center_on_selection",
            "zoom_fit_all_content", "reset_zoom", "set_zoom_level_100", "set_zoom_level_200",
            "set_zoom_level_300", "set_zoom_level_400", "set_zoom_level_500", "set_zoom_level_600",
            "set_zoom_level_700", "set_zoom_level_800", "set_zoom_level_900" }));
    for (const std::unique_ptr<BaseCommand>& command : commands) {
        SCOPED_TRACE(command->id().toStdString());
        // The one exception among the commands: it is hidden from the user and has neither icon
        // nor shortcut, so the checks below don't apply to it.
        if (command->id() == QLatin1String("set_zoom_level")) {
            EXPECT_EQ(command->commandGroup(),
                CommandGroup({ CommandGroup::InvisibleToUser, CommandGroup::WindowManagement }));
            EXPECT_FALSE(command->visualAid());
            EXPECT_TRUE(command->keybinding().isEmpty());
            continue;
        }
        EXPECT_EQ(command->commandGroup(), CommandGroup { CommandGroup::WindowManagement });
        // An assertion that ends the test, because the next line dereferences the visual aid.
        ASSERT_TRUE(command->visualAid());
        EXPECT_EQ(command->visualAid()->kind(), VisualAid::Kind::icon);
        // Every other zoom command has a built-in shortcut.
        EXPECT_FALSE(command->keybinding().isEmpty());
        EXPECT_EQ(command->keybinding(), DefaultKeybindings::builtInKeybinding(command->id()));
    }
}

TEST_F(ZoomCommandsTest, TheLevelFamilyIsNamedAfterItsPercentage)
{
    const SetSpecificZoomLevelCommand level(3, zoom);
    EXPECT_EQ(level.id(), QStringLiteral("set_zoom_level_300"));
    EXPECT_EQ(level.name(), QStringLiteral("Zoom 300%"));
    EXPECT_EQ(level.description(), QStringLiteral("Set window zoom level to 300%"));
    EXPECT_EQ(level.visualAid(),
        VisualAid::icon(QStringLiteral("arrow.up.left.and.down.right.magnifyingglass")));
    EXPECT_EQ(level.zoomLevel(), 3.0);
    EXPECT_EQ(command("decrease_zoom").name(), QStringLiteral("Decrease Zoom"));
    EXPECT_EQ(command("disable_zoom_out").description(),
        QStringLiteral("Prevents zooming out below 1x (original size)"));
}

TEST_F(ZoomCommandsTest, ALevelShortcutGoesToTheLevelAndBack)
{
    run("set_zoom_level_300");
    EXPECT_EQ(zoom.zoomScale(), 3);
    // Running a level that is already reached returns to 1, so the second run undoes the first.
    // For 100% both ends are 1 and nothing moves.
    run("set_zoom_level_300");
    EXPECT_EQ(zoom.zoomScale(), 1);
    run("set_zoom_level_100");
    EXPECT_EQ(zoom.zoomScale(), 1);
    run("set_zoom_level"); // stands for the numeric field: nothing
    EXPECT_EQ(zoom.zoomScale(), 1);
}

TEST_F(ZoomCommandsTest, CommandsAnimateOverFourTenthsOfASecond)
{
    zoom.setZoomEffectEnabled(true);
    run("set_zoom_level_500");
    // The command only starts the animation. The scale changes when advance() is called after the
    // clock has moved on.
    EXPECT_EQ(zoom.zoomScale(), 1);
    clock.advance(0.2);
    zoom.advance();
    // Half the time covers 1 - 0.5³ = 0.875 of the way, as a cubic ease-out does, so the scale is
    // 1 + 4 × 0.875 = 4.5.
    EXPECT_NEAR(zoom.zoomScale(), 1 + 4 * 0.875, 1e-9);
    clock.advance(0.2);
    zoom.advance();
    EXPECT_EQ(zoom.zoomScale(), 5);
}

TEST_F(ZoomCommandsTest, TogglesStepsAndReset)
{
    window.pointer = QPointF(300, 200);
    run("toggle_zoom");
    // The board point under the pointer stays in place: 2 × 300 - 300 = 300 and 2 × 200 - 200 =
    // 200.
    expectPosition(zoom, 2, -300, -200);
    run("toggle_zoom");
    expectPosition(zoom, 1, 0, 0);

    run("increase_zoom");
    // A step adds or subtracts 0.25, so two steps down from 1.25 give 0.75.
    EXPECT_EQ(zoom.zoomScale(), 1.25);
    run("decrease_zoom");
    run("decrease_zoom");
    EXPECT_EQ(zoom.zoomScale(), 0.75);
    run("reset_zoom");
    expectPosition(zoom, 1, 0, 0);

    run("toggle_zoom_effect");
    EXPECT_TRUE(zoom.zoomEffectEnabled());
    run("toggle_zoom_effect");
    EXPECT_FALSE(zoom.zoomEffectEnabled());
}

TEST_F(ZoomCommandsTest, DisablingZoomOutResetsOnlyAZoomBelowOne)
{
    // 0.5 lies below the limit being switched on, so the view has to return to scale 1 without an
    // offset.
    zoom.setZoomLevel(0.5);
    run("disable_zoom_out");
    EXPECT_TRUE(zoom.isZoomOutDisabled());
    expectPosition(zoom, 1, 0, 0);
    run("disable_zoom_out");
    EXPECT_FALSE(zoom.isZoomOutDisabled());

    // A scale of 2 already respects the limit, so both scale and offset must survive switching it
    // on and off.
    zoom.setZoomLevel(2, QSizeF(-10, -20));
    run("disable_zoom_out");
    EXPECT_TRUE(zoom.isZoomOutDisabled());
    expectPosition(zoom, 2, -10, -20);
    run("disable_zoom_out");
    EXPECT_FALSE(zoom.isZoomOutDisabled());
    expectPosition(zoom, 2, -10, -20);
}

TEST_F(ZoomCommandsTest, ZoomToSelectionFitsTheTighterSideAndCentres)
{
    select(makeRectangle(100, 100, 200, 200));
    run("zoom_to_selection");
    // The box is 200 × 200, so the ratios are 2000 / 200 = 10 and 1000 / 200 = 5, and the smaller
    // one wins. Its centre (200, 200) gives the offsets 1000 - 5 × 200 = 0 and 500 - 5 × 200 =
    // -500.
    expectPosition(zoom, 5, 0, -500);
}

TEST_F(ZoomCommandsTest, ASelectionBoxWithOneEmptySideZoomsByTheOther)
{
    // A vertical line 100 high: the width ratio is unbounded, the height gives 10.
    select(makeAnnotation(AnnotationType::line, { { 50, 0 }, { 50, 100 } }));
    run("zoom_to_selection");
    expectPosition(zoom, 10, 1000 - 500, 0);
}

TEST_F(ZoomCommandsTest, ASelectionThatFitsAtNoFiniteScaleChangesNothing)
{
    // Starts away from scale 1 and offset 0, so that an unwanted reset would show as a change.
    zoom.setZoomLevel(2, QSizeF(-40, -30));
    // A single point: no width, no height.
    select(makeAnnotation(AnnotationType::pen, { { 70, 80 } }));
    run("zoom_to_selection");
    expectPosition(zoom, 2, -40, -30);

    // Ids that name no item give the zero box.
    store->setSelectedAnnotations({ QUuid::createUuid() });
    // Neither command may act on that box: centring on it at scale 2 would move the offset to
    // (1000, 500).
    run("zoom_to_selection");
    run("center_on_selection");
    expectPosition(zoom, 2, -40, -30);

    store->setSelectedAnnotations({});
    run("zoom_to_selection");
    run("center_on_selection");
    expectPosition(zoom, 2, -40, -30);
}

TEST_F(ZoomCommandsTest, CentringOnTheSelectionKeepsTheScale)
{
    zoom.setZoomScale(2);
    select(makeRectangle(150, 100, 100, 100)); // centred on (200, 150)
    run("center_on_selection");
    // 1000 - 2 × 200 = 600 and 500 - 2 × 150 = 200.
    expectPosition(zoom, 2, 600, 200);

    // Without a window the view is taken as 2000 × 1000.
    window.frame.reset();
    zoom.setZoomScale(1);
    run("center_on_selection");
    expectPosition(zoom, 1, 800, 350);
}

TEST_F(ZoomCommandsTest, FittingAllContentNeverZoomsInBeyondOne)
{
    store->setAnnotations({ makeAnnotation(AnnotationType::pen, { { 100, 100 }, { 300, 200 } }) });
    run("zoom_fit_all_content");
    // The content is 200 × 100 and would fit at scale 10 on both sides, but the scale is capped at
    // 1. It is then only centred: 1000 - 200 = 800 and 500 - 150 = 350.
    expectPosition(zoom, 1, 800, 350);

    // Content larger than the view is fitted by its tighter side.
    store->setAnnotations({ makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 4000, 1000 } }) });
    run("zoom_fit_all_content");
    // The width gives 2000 / 4000 = 0.5 and the height 1000 / 1000 = 1, so 0.5 is used. The centre
    // (2000, 500) then gives 1000 - 1000 = 0 and 500 - 250 = 250.
    expectPosition(zoom, 0.5, 0, 250);
}

TEST_F(ZoomCommandsTest, FittingAnEmptyBoardResets)
{
    // Starts zoomed in and shifted, so the reset of both values can be seen.
    zoom.setZoomLevel(3, QSizeF(-100, -100));
    store->setAnnotations({});
    run("zoom_fit_all_content");
    expectPosition(zoom, 1, 0, 0);
}

TEST_F(ZoomCommandsTest, TheContentBoxTakesTextBoundsAndOtherwisePointsOnly)
{
    // A text without points widens the box by its bounds.
    Annotation text;
    text.type = AnnotationType::text;
    text.bounds = QRectF(50, 60, 100, 20);
    // A rectangle contributes its points, not its bounds.
    Annotation rectangle = makeRectangle(0, 0, 10, 10);
    rectangle.bounds = QRectF(-500, -500, 1000, 1000);
    EXPECT_EQ(calculateAllAnnotationsBounds({ text }), QRectF(50, 60, 100, 20));
    // The text spans (50, 60) to (150, 80) and the rectangle's points reach from (0, 0) to (10,
    // 10), which together give 150 × 80. Had the rectangle's bounds counted, the box would start
    // at -500.
    EXPECT_EQ(calculateAllAnnotationsBounds({ text, rectangle }), QRectF(0, 0, 150, 80));

    store->setAnnotations({ text });
    run("zoom_fit_all_content");
    // The text's centre is (100, 70), so the offsets are 1000 - 100 = 900 and 500 - 70 = 430.
    expectPosition(zoom, 1, 900, 430);
}

TEST_F(ZoomCommandsTest, ABoardWithoutPointsOrTextsIsNotFitted)
{
    zoom.setZoomLevel(2, QSizeF(-5, -5));
    store->setAnnotations({ makeAnnotation(AnnotationType::pen, {}) });
    // An item without points yields no box at all. Unlike the empty board, which resets the view,
    // this case leaves scale and offset as they were.
    EXPECT_FALSE(calculateAllAnnotationsBounds(store->annotations()));
    run("zoom_fit_all_content");
    expectPosition(zoom, 2, -5, -5);
}

} // namespace
