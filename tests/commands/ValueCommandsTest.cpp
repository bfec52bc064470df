/*
 * Drives the commands behind numeric fields against a real store and a zoom manager, and checks
 * the items, the undo history and the log. An edit takes a snapshot of the selected items, sends
 * previews that change the board without history, and ends with one commit that should add a
 * single undo step. The snapshot is passed to every call, so most results can be checked as
 * starting value plus total. Later tests compare two ways of finding the edited items, by position
 * and by id, and disturb the board between steps.
 */
#include "commands/ValueCommands.h"
#include "commands/CommandRunner.h"
#include "platform/UtcDateTime.h"
#include "store/InteractionState.h"

#include "platform/ManualClock.h"
#include "store/AnnotationManagerEditTestSupport.h"
#include "store/SelectionValueSetters.h"
#include "store/ZoomManager.h"
#include "support/CategoryLog.h"
#include "support/FakeZoomWindow.h"
#include "utils/AnnotationGeometry.h"
#include "utils/RectRules.h"

#include <QLoggingCategory>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using Originals = DraggableValueCommand::OriginalAnnotations;
// Passed where a command needs neither an axis nor a corner to know what it should change.
const ValueContext none;

// QRectF's own == is fuzzy.
bool sameBox(const QRectF& a, const QRectF& b)
{
    // Exact on purpose: a difference from rounding between two ways of computing one box has to
    // count as a failure.
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// The value commands over a store with an overlay window and a zoom manager without animation.
// Each test drives them as the numeric field does: originals taken when the edit begins, then
// previews, then one commit.
class ValueCommandsTest : public AnnotationManagerTest {
protected:
    ValueCommandsTest()
    {
        // Some tests count debug messages, which would not be emitted with the category switched
        // off.
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.debug=true"));
        overlay.resize(1600, 1000);
        store->setScreenCapture(nullptr, &overlay);
        zoomWindow.frame = QSizeF(2000, 1000);
        // With the effect off, a test can read the new scale right after the call.
        zoom.setZoomEffectEnabled(false);
    }

    // Puts the items on the board, selects them and forgets any history.
    void placeSelected(const std::vector<Annotation>& items)
    {
        store->setAnnotations(items);
        QSet<QUuid> selection;
        for (const Annotation& item : items)
            selection.insert(item.id);
        store->setSelectedAnnotations(selection);
        // Comes last, so that steps recorded while the board was being set up cannot be mistaken
        // for those of the edit under test.
        undoManager.removeAllActions(store.get());
    }

    // What the field takes when an edit begins: the selected items, none when none are.
    Originals beginEdit()
    {
        // The snapshot has to be refreshed first, or it would still hold the items of an earlier
        // edit. The result is a copy, so previews that change the board afterwards leave it as it
        // was.
        store->interaction().UpdateOriginalAnnotations();
        if (store->interaction().originalAnnotations().empty())
            return std::nullopt;
        return store->interaction().originalAnnotations();
    }

    Annotation stored(const Annotation& annotation) const
    {
        // Dereferences the lookup without a check, so the item must still be on the board. The
        // returned copy does not follow later edits.
        return *store->getAnnotationById(annotation.id);
    }

    // True when the board holds exactly one undo step, which takes it back to `before` and
    // whose redo brings back what it holds now.
    bool oneStepBetween(const std::vector<Annotation>& before)
    {
        // Expects the history to have been cleared before the edit. That nothing is left to undo
        // after one undo proves there was a single step, not several that together lead back. The
        // final redo leaves the board in its edited state, so a test can go on checking it.
        endEvent();
        const std::vector<Annotation> after = store->annotations();
        store->undo();
        const bool undone = store->annotations() == before && !undoManager.canUndo();
        store->redo();
        return undone && store->annotations() == after;
    }

    // Sets the angle only; the bounds stay those of the unturned rectangle. That is enough for
    // tests that look at the angle alone.
    static Annotation rectangleWithRotation(double x, double rotation)
    {
        Annotation rectangle = makeRectangle(x, 0, 40, 20);
        rectangle.rotation = rotation;
        return rectangle;
    }

    // Enough items of each kind for an edit by position to run on several threads.
    std::vector<Annotation> manyOfEachKind() const
    {
        // Fifty copies of six kinds make 300 items. Coordinates with odd fractions are used so
        // that two ways of computing a result would show differences in rounding. Within each copy
        // the order is pen, turned rectangle, arrow, text, snip, circle; a later test relies on
        // the text having index 3.
        std::vector<Annotation> kinds;
        for (int copy = 0; copy < 50; ++copy) {
            const double x = copy * 37.13;
            kinds.push_back(makeAnnotation(AnnotationType::pen,
                { { x + 0.3, 1.7 }, { x + 5.11, 9.2 }, { x + 12.06, 4.4 }, { x - 0.02, 3 } }));
            Annotation turned = makeRectangle(x, 40.5, 23.3, 11.7);
            // The points are turned in place about the centre, so the centre has to come from the
            // bounds while they are still unturned. Bounds and obbPoints are derived only after
            // points and angle agree.
            turnPointsInto(turned.points, RectRules::standardized(turned.bounds).center(), 33.3,
                turned.points.edit());
            turned.rotation = 33.3;
            turned.bounds = calculateRectangleBounds(turned);
            turned.obbPoints = calculateOBBPoints(turned);
            kinds.push_back(turned);
            kinds.push_back(
                makeAnnotation(AnnotationType::arrow, { { x, 80 }, { x + 30.7, 91.3 } }));
            kinds.push_back(makeText(store->textMeasurer(), { x, 120.25 }, "note", 13));
            Annotation snip = makeRectangle(x, 150, 19.9, 14.1);
            snip.type = AnnotationType::snip;
            snip.filled = true;
            kinds.push_back(snip);
            kinds.push_back(makeAnnotation(AnnotationType::circle,
                { { x, 190 }, { x + 9, 190 }, { x + 9, 201 }, { x, 201 } }));
        }
        return kinds;
    }

    QWindow overlay;
    FakeZoomWindow zoomWindow;
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    // Declared after the window and the clock it refers to, since members are initialised in order
    // of declaration and destroyed in reverse.
    ZoomManager zoom { zoomWindow, clock };

    // The commands keep no items between tests: each is bound to the store of this fixture, apart
    // from setZoomScale, which works on the zoom manager.
    SetWidthCommand setWidth { *store };
    SetAbsoluteWidthCommand setAbsoluteWidth { *store };
    SetRelativeScaleCommand setRelativeScale { *store };
    UpdatePositionCommand updatePosition { *store };
    SetRotationCommand setRotation { *store };
    SetStrokeWidthCommand setStrokeWidth { *store };
    SetCornerRadiusCommand setCornerRadius { *store };
    UpdateSelectedIndividualCornerRadiusCommand updateCorner { *store };
    SetTextSizeCommand setTextSize { *store };
    SetLineHeightCommand setLineHeight { *store };
    SetZoomScaleCommand setZoomScale { zoom };
};

TEST_F(ValueCommandsTest, WidthPreviewsRecomputeFromTheOriginalsAndCommitAsOneStep)
{
    const Annotation narrow = makeRectangle(0, 0, 20, 10);
    const Annotation wide = makeRectangle(0, 50, 40, 10);
    placeSelected({ narrow, wide });
    const std::vector<Annotation> before = store->annotations();
    const Originals originals = beginEdit();

    // The first number is the change since the last step, the second the total since the edit
    // began. After +10 and then -5 the total is 5, so the widths are 20 + 5 = 25 and 40 + 5 = 45.
    // Adding the total to the previewed width of 30 would give 35.
    setWidth.offsetByValue(10, 10, none, true, originals);
    setWidth.offsetByValue(-5, 5, none, true, originals);
    EXPECT_EQ(stored(narrow).bounds.width(), 25);
    EXPECT_EQ(stored(wide).bounds.width(), 45);
    EXPECT_FALSE(undoManager.canUndo());

    // The commit repeats the last total, so the board does not move; what it adds is the undo
    // step.
    setWidth.offsetByValue(5, 5, none, false, originals);
    EXPECT_EQ(stored(narrow).bounds.width(), 25);
    EXPECT_TRUE(oneStepBetween(before));
}

TEST_F(ValueCommandsTest, WithoutOriginalsACommitAppliesWithoutAStepAndAnOffsetIsRefused)
{
    const Annotation rectangle = makeRectangle(0, 0, 20, 10);
    placeSelected({ rectangle });
    // A set value needs no starting point and is applied, but without originals there is no
    // earlier state to record, hence no undo step.
    setWidth.executeSetValue(70, none, false, std::nullopt);
    endEvent();
    EXPECT_EQ(stored(rectangle).bounds.width(), 70);
    EXPECT_FALSE(undoManager.canUndo());

    CategoryLog log("app.lumivo.SetWidthCommand");
    // An offset has nothing to be added to here. A missing snapshot and an empty one are refused
    // alike, and each refusal is logged, which makes two lines.
    setWidth.offsetByValue(5, 5, none, true, std::nullopt);
    setWidth.offsetByValue(5, 5, none, false, std::vector<Annotation> {});
    EXPECT_EQ(stored(rectangle).bounds.width(), 70);
    EXPECT_EQ(log.count("Original annotations missing for offset operation"), 2);
}

TEST_F(ValueCommandsTest, AStepwiseDragCommitChangesNothingFurtherAndAddsItsNamedStep)
{
    StoreLog storeLog;
    Annotation line = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 50, 0 } });
    line.thickness = 2;
    placeSelected({ line });
    const std::vector<Annotation> before = store->annotations();
    const Originals originals = beginEdit();
    setStrokeWidth.offsetByValue(1, 1, none, true, originals);
    setStrokeWidth.offsetByValue(1, 2, none, true, originals);
    const std::vector<Annotation> dragged = store->annotations();
    // The previews have already taken the thickness from 2 to 4. The commit must not add its 2
    // again, which would give 6; it only registers the step under its name.
    setStrokeWidth.offsetByValue(2, 2, none, false, originals);
    EXPECT_EQ(store->annotations(), dragged);
    EXPECT_EQ(stored(line).thickness, 4);
    EXPECT_TRUE(storeLog.contains("Registering undo for group Offset Stroke Width"));
    EXPECT_TRUE(oneStepBetween(before));
}

TEST_F(ValueCommandsTest, WidthOfAnAutomaticTextStartsFromNothing)
{
    const Annotation text = makeText(store->textMeasurer(), { 0, 0 }, "Some words", 20);
    ASSERT_FALSE(text.textProperties->width.has_value());
    placeSelected({ text });
    const Originals originals = beginEdit();
    // An automatic text has no width, which counts as 0 and not as the width of its box: 0 + 30 =
    // 30. A total of -40 and a set value of -3 both end at the lower limit of 1.
    setWidth.offsetByValue(30, 30, none, true, originals);
    EXPECT_EQ(stored(text).textProperties->width, 30);
    setWidth.offsetByValue(-70, -40, none, true, originals);
    EXPECT_EQ(stored(text).textProperties->width, 1);
    setWidth.executeSetValue(-3, none, true, originals);
    EXPECT_EQ(stored(text).textProperties->width, 1);
}

TEST_F(ValueCommandsTest, AbsoluteWidthScalesEverythingAboutTheCentre)
{
    Annotation rectangle = makeRectangle(0, 0, 100, 50);
    rectangle.cornerRadius = 5;
    Annotation text = makeText(store->textMeasurer(), { 30, 10 }, "A", 10);
    placeSelected({ rectangle, text });
    const QRectF box = RectRules::standardized(calculateSelectionBounds(store->annotations()));
    setAbsoluteWidth.executeSetValue(300, none, true, beginEdit());
    const QRectF scaled = RectRules::standardized(calculateSelectionBounds(store->annotations()));
    EXPECT_NEAR(scaled.width(), 300, 1e-6);
    EXPECT_NEAR(scaled.center().x(), box.center().x(), 1e-6);
    // One factor applies to everything: thickness, corner radius and font size grow by the same
    // ratio as the selection's box. The box is measured before the edit because it also depends on
    // the measured text.
    const double factor = 300 / box.width();
    EXPECT_DOUBLE_EQ(stored(rectangle).thickness, rectangle.thickness * factor);
    EXPECT_DOUBLE_EQ(stored(rectangle).cornerRadius, 5 * factor);
    EXPECT_DOUBLE_EQ(stored(text).textProperties->fontSize, 10 * factor);

    // A selection without width is left alone.
    const Annotation upright = makeAnnotation(AnnotationType::line, { { 5, 0 }, { 5, 80 } });
    placeSelected({ upright });
    // A vertical line has no width to divide by, so no factor exists and even a commit has to
    // leave it unchanged.
    setAbsoluteWidth.executeSetValue(40, none, false, beginEdit());
    EXPECT_EQ(stored(upright), upright);
}

TEST_F(ValueCommandsTest, RelativeScaleIsBoundedBelowAndNeverCompounds)
{
    const Annotation rectangle = makeRectangle(-50, -50, 100, 100); // centred on the origin
    placeSelected({ rectangle });
    const Originals originals = beginEdit();
    const auto width = [&] { return stored(rectangle).bounds.width(); };

    // The factor is held at 0.01 or more, so the width of 100 never falls below 1. The offset
    // arrives at the same limit: 1 - 1.5 = -0.5 is raised to 0.01.
    setRelativeScale.executeSetValue(0, none, true, originals);
    EXPECT_NEAR(width(), 1, 1e-9);
    setRelativeScale.offsetByValue(-1.5, -1.5, none, true, originals);
    EXPECT_NEAR(width(), 1, 1e-9);
    setRelativeScale.executeSetValue(2, none, true, originals);
    // Three times the original 100 is 300. Scaling the preview of 200 again would give 600.
    setRelativeScale.executeSetValue(3, none, true, originals);
    EXPECT_NEAR(width(), 300, 1e-9);

    // Without originals there is nothing to scale from.
    setRelativeScale.executeSetValue(2, none, false, std::nullopt);
    EXPECT_NEAR(width(), 300, 1e-9);
}

TEST_F(ValueCommandsTest, RotationSetsOneNormalisedAngleFromTheOriginals)
{
    const struct {
        double value;
        double rotation;
    } cases[] = { { 370, 10 }, { -30, 330 }, { 360, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Annotation rectangle = makeRectangle(0, 0, 40, 20);
        placeSelected({ rectangle });
        // Angles are brought into the range from 0 up to but not including 360: 370 becomes 10,
        // -30 becomes 330 and 360 becomes 0.
        setRotation.executeSetValue(c.value, none, false, beginEdit());
        EXPECT_EQ(stored(rectangle).rotation, c.rotation);
    }

    const Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 0 } });
    placeSelected({ pen });
    const Originals originals = beginEdit();
    // The second preview starts from the originals again, so the pen ends at 45 degrees and not at
    // 55.
    setRotation.executeSetValue(10, none, true, originals);
    setRotation.executeSetValue(45, none, true, originals);
    const Annotation turned = stored(pen);
    EXPECT_EQ(turned.rotation, 0); // the points carry the turn
    // Turned about the centre (50, 0), the left end lies at 50 - 50 * cos 45 = 14.6447 and
    // -35.3553. The expected values show that turned points are rounded to two decimals.
    EXPECT_EQ(turned.points[0], QPointF(14.64, -35.36));
    EXPECT_EQ(turned.points[1], QPointF(85.36, 35.36));
}

TEST_F(ValueCommandsTest, RotationDragTurnsEveryItemToTheBottomItemsAnglePlusTheTotal)
{
    const Annotation bottom = rectangleWithRotation(0, 10);
    const Annotation top = rectangleWithRotation(100, 50);
    placeSelected({ bottom, top });
    const std::vector<Annotation> before = store->annotations();
    const Originals originals = beginEdit();
    // The bottom item's angle leads: 10 + 20 = 30 for both. The top item gives up its own 50 and
    // does not go to 70, so a drag also lines up items that were turned differently.
    setRotation.offsetByValue(12, 12, none, true, originals);
    setRotation.offsetByValue(8, 20, none, true, originals);
    setRotation.offsetByValue(20, 20, none, false, originals);
    EXPECT_EQ(stored(bottom).rotation, 30);
    EXPECT_EQ(stored(top).rotation, 30);
    EXPECT_TRUE(oneStepBetween(before));
}

TEST_F(ValueCommandsTest, PositionPlacesTheLeftEdgeOnlyForAnAxisAndAMoveBeyondATenth)
{
    const Annotation rectangle = makeRectangle(40, 7, 20, 10);
    placeSelected({ rectangle });
    CategoryLog log("app.lumivo.UpdatePositionCommand");
    // Sets the left edge from 40 to 100 and leaves y at 7, since only the named axis may move.
    updatePosition.executeSetValue(100, QStringLiteral("x"), false, beginEdit());
    EXPECT_EQ(stored(rectangle).bounds, QRectF(100, 7, 20, 10));

    placeSelected({ rectangle });
    for (const ValueContext& context :
        { ValueContext(QStringLiteral("x")), ValueContext(QStringLiteral("z")), none }) {
        // None of these may move the item. For x the distance of 0.05 is below the tenth that
        // counts as a move, and the other two contexts name no axis; only one of them is logged as
        // an invalid type.
        updatePosition.executeSetValue(40.05, context, true, beginEdit());
        EXPECT_EQ(stored(rectangle), rectangle);
    }
    EXPECT_EQ(log.count("Invalid context type provided to executeSetValue"), 1);
    // A corner is the wrong kind of context for a position, so the offset is logged and dropped,
    // not applied to some default axis.
    updatePosition.offsetByValue(3, 3, CornerRadiusContext::all, true, beginEdit());
    EXPECT_EQ(log.count("Invalid context type provided to offsetByValue"), 1);
    EXPECT_EQ(stored(rectangle), rectangle);

    updatePosition.offsetByValue(2, 2, QStringLiteral("y"), true, beginEdit());
    EXPECT_EQ(stored(rectangle).bounds.top(), 9);
}

TEST_F(ValueCommandsTest, StrokeWidthStaysInRangeAndMovesMixedWidthsEach)
{
    CategoryLog log("app.lumivo.SetStrokeWidthCommand");
    const Annotation rectangle = makeRectangle(0, 0, 20, 10);
    placeSelected({ rectangle });
    // Thickness is held between 0 and 1000. The log line checked below shows the value as it was
    // asked for, 1500, not the limited one.
    setStrokeWidth.executeSetValue(1500, none, true, beginEdit());
    EXPECT_EQ(stored(rectangle).thickness, 1000);
    setStrokeWidth.executeSetValue(-3, none, true, beginEdit());
    EXPECT_EQ(stored(rectangle).thickness, 0);
    EXPECT_EQ(log.count("Setting stroke width to 1500.0, isPreview: true"), 1);

    Annotation line = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 10, 0 } });
    line.thickness = 2;
    Annotation arrow = makeAnnotation(AnnotationType::arrow, { { 0, 9 }, { 10, 9 } });
    arrow.thickness = 8;
    placeSelected({ line, arrow });
    // Each item moves from its own width: 2 - 3 is raised to 0, while 8 - 3 gives 5. The limit
    // reached by one item does not hold back the other.
    setStrokeWidth.offsetByValue(-3, -3, none, true, beginEdit());
    EXPECT_EQ(stored(line).thickness, 0);
    EXPECT_EQ(stored(arrow).thickness, 5);

    placeSelected({ line });
    store->setSelectedAnnotations({});
    // With nothing selected the value becomes the current stroke thickness. No item changes, and
    // since the board is untouched there is nothing to undo.
    setStrokeWidth.executeSetValue(6, none, false, beginEdit());
    endEvent();
    EXPECT_EQ(store->currentStrokeThickness(), 6);
    EXPECT_EQ(stored(line), line);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ValueCommandsTest, UniformCornerRadius)
{
    Annotation cornered = makeRectangle(0, 0, 50, 50);
    cornered.topLeftRadius = 3;
    cornered.bottomRightRadius = 7;
    placeSelected({ cornered });
    // A negative radius is raised to 0. Setting the uniform radius also clears the individual
    // ones, which would otherwise still apply to their corners.
    setCornerRadius.executeSetValue(-5, none, true, beginEdit());
    EXPECT_EQ(stored(cornered).cornerRadius, 0);
    EXPECT_FALSE(stored(cornered).topLeftRadius || stored(cornered).bottomRightRadius);

    Annotation rectangle = makeRectangle(0, 0, 50, 50);
    rectangle.cornerRadius = 10;
    Annotation snip
        = makeAnnotation(AnnotationType::snip, { { 60, 0 }, { 90, 0 }, { 90, 30 }, { 60, 30 } });
    snip.cornerRadius = 20;
    placeSelected({ rectangle, snip });
    // Rectangle and snip both take the offset, each from its own radius: 10 + 2 and 20 + 2.
    setCornerRadius.offsetByValue(2, 2, none, true, beginEdit());
    EXPECT_EQ(stored(rectangle).cornerRadius, 12);
    EXPECT_EQ(stored(snip).cornerRadius, 22);

    Annotation even = makeRectangle(0, 0, 50, 50);
    even.cornerRadius = 4;
    // All four corners agree on 10 while the uniform radius says 4. The offset starts from what
    // the corners show, 10 + 1 = 11, stores it as the uniform radius and clears the individual
    // ones.
    even.topLeftRadius = even.topRightRadius = even.bottomLeftRadius = even.bottomRightRadius = 10;
    placeSelected({ even });
    setCornerRadius.offsetByValue(1, 1, none, true, beginEdit());
    EXPECT_EQ(stored(even).cornerRadius, 11);
    EXPECT_FALSE(stored(even).topLeftRadius.has_value());
}

TEST_F(ValueCommandsTest, IndividualCornerRadius)
{
    CategoryLog log("app.lumivo.UpdateSelectedIndividualCornerRadiusCommand");
    Annotation rectangle = makeRectangle(0, 0, 50, 50);
    rectangle.cornerRadius = 10;
    rectangle.topLeftRadius = 6;
    placeSelected({ rectangle });
    // Here a negative set value is ignored and the corner keeps its 6, unlike the uniform command,
    // which raises it to 0. The request is logged all the same.
    updateCorner.executeSetValue(-3, CornerRadiusContext::topLeft, true, beginEdit());
    EXPECT_EQ(stored(rectangle).topLeftRadius, 6);
    EXPECT_EQ(log.count("Executing set value -3.0 for context topLeft, isPreview: true"), 1);
    // Setting all corners fills in the individual radii and leaves the uniform radius of 10 as it
    // was.
    updateCorner.executeSetValue(12, CornerRadiusContext::all, true, beginEdit());
    const Annotation all = stored(rectangle);
    EXPECT_EQ(all.topLeftRadius, 12);
    EXPECT_EQ(all.bottomRightRadius, 12);
    EXPECT_EQ(all.cornerRadius, 10);

    rectangle.topLeftRadius.reset();
    placeSelected({ rectangle });
    // A corner without its own radius starts from the uniform 10; 10 - 100 is raised to 0. Only
    // the named corner gets a value, so the other three go on following the uniform radius.
    updateCorner.offsetByValue(-100, -100, CornerRadiusContext::topRight, true, beginEdit());
    EXPECT_EQ(stored(rectangle).topRightRadius, 0);
    EXPECT_FALSE(stored(rectangle).topLeftRadius || stored(rectangle).bottomLeftRadius
        || stored(rectangle).bottomRightRadius);
    updateCorner.executeSetValue(5, QStringLiteral("x"), true, beginEdit());
    EXPECT_EQ(log.count("Invalid context type provided to executeSetValue"), 1);
}

TEST_F(ValueCommandsTest, TextSizeAndLineHeight)
{
    Annotation small = makeText(store->textMeasurer(), { 0, 0 }, "a", 10);
    Annotation large = makeText(store->textMeasurer(), { 0, 100 }, "b", 20);
    small.textProperties->lineHeight = 20;
    placeSelected({ small, large });
    const auto size = [&](const Annotation& text) { return stored(text).textProperties->fontSize; };

    // Font sizes are held between 0.2 and 1000, so neither 0 nor 5000 gets through as given.
    setTextSize.executeSetValue(0, none, true, beginEdit());
    EXPECT_EQ(size(small), 0.2);
    setTextSize.executeSetValue(5000, none, true, beginEdit());
    EXPECT_EQ(size(large), 1000);
    // Puts the sizes back to 10 and 20 first, since the previews above changed both items. The
    // offset of -15 then takes 10 to the limit of 0.2 and 20 to 5.
    placeSelected({ small, large });
    setTextSize.offsetByValue(-15, -15, none, true, beginEdit());
    EXPECT_EQ(size(small), 0.2);
    EXPECT_EQ(size(large), 5);

    const auto lineHeight
        = [&](const Annotation& text) { return stored(text).textProperties->lineHeight; };
    placeSelected({ small, large });
    setLineHeight.offsetByValue(-3, -3, none, true, beginEdit());
    EXPECT_EQ(lineHeight(small), 17);
    // An unset line height starts from 1, and 1 - 3 = -2 is raised to 0. A value of 0 is still a
    // set one.
    EXPECT_EQ(lineHeight(large), 0); // automatic counts as 1
    // Setting a negative line height directly removes it, which returns the text to automatic
    // height, whereas an offset stops at 0.
    setLineHeight.executeSetValue(-4, none, true, beginEdit());
    EXPECT_FALSE(lineHeight(small).has_value());
}

TEST_F(ValueCommandsTest, ZoomScaleDragStopsAtTenPercentAndRecordsNothing)
{
    // A hundred units are a factor of one, so a total of -50 from scale 1 gives 0.5. The next
    // total of -100 would reach 0 and stops at 0.1.
    setZoomScale.offsetByValue(-50, -50, none, true, std::nullopt);
    EXPECT_NEAR(zoom.zoomScale(), 0.5, 1e-9);
    setZoomScale.offsetByValue(-50, -100, none, true, std::nullopt);
    EXPECT_NEAR(zoom.zoomScale(), 0.1, 1e-9);
    setZoomScale.offsetByValue(-100, -100, none, false, std::nullopt);
    EXPECT_NEAR(zoom.zoomScale(), 0.1, 1e-9);
    // Setting the scale takes a percentage and has wider limits than dragging: 1 percent is raised
    // to 0.02, and 10000 percent is lowered to 50.
    setZoomScale.executeSetValue(1, none, false, std::nullopt);
    EXPECT_NEAR(zoom.zoomScale(), 0.02, 1e-9);
    setZoomScale.executeSetValue(10000, none, false, std::nullopt);
    EXPECT_NEAR(zoom.zoomScale(), 50, 1e-9);
    endEvent();
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ValueCommandsTest, NumbersThatAreNotFiniteOrCarryItemsOffTheCanvasChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Annotation rectangle = makeRectangle(40, 0, 20, 10);
    const Annotation text = makeText(store->textMeasurer(), { 0, 50 }, "t", 12);
    const struct {
        const char* name;
        std::function<void(const Originals&)> call;
    } cases[] = {
        { "rotation NaN",
            [&](const Originals& o) { setRotation.executeSetValue(nan, none, false, o); } },
        { "position infinity",
            [&](const Originals& o) {
                updatePosition.offsetByValue(infinity, infinity, QStringLiteral("x"), true, o);
            } },
        { "relative total NaN",
            [&](const Originals& o) { setRelativeScale.offsetByValue(0.5, nan, none, false, o); } },
        { "x far away",
            [&](const Originals& o) {
                updatePosition.executeSetValue(1e8, QStringLiteral("x"), false, o);
            } },
        { "huge scale",
            [&](const Originals& o) { setRelativeScale.executeSetValue(1e9, none, false, o); } },
        { "radius NaN",
            [&](const Originals& o) { setCornerRadius.executeSetValue(nan, none, false, o); } },
        { "line height infinity",
            [&](const Originals& o) { setLineHeight.executeSetValue(infinity, none, false, o); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from fresh items and an empty history, so a failure in one cannot
        // spill into the next.
        placeSelected({ rectangle, text });
        const std::vector<Annotation> before = store->annotations();
        // Each call is a commit, so a refused value must leave neither a changed item nor an empty
        // undo step behind.
        c.call(beginEdit());
        endEvent();
        EXPECT_EQ(store->annotations(), before);
        EXPECT_FALSE(undoManager.canUndo());
    }
}

// However the selection stands to the originals when a scale runs, every touched item is
// scaled and checked: a scale that throws one beyond the canvas puts back all of them, and one
// that stays is one step.
TEST_F(ValueCommandsTest, ScaleChecksAndRecordsEveryTouchedItemHoweverTheSelectionStands)
{
    const Annotation left = makeRectangle(0, 0, 20, 10);
    const Annotation right = makeRectangle(100, 0, 20, 10);
    const struct {
        const char* name;
        std::vector<Annotation> board;
        // Run after the originals are taken.
        std::function<void()> disturb;
    } cases[] = {
        { "the originals are the selection", { left, right }, [] {} },
        { "one original gone since", { left, right },
            [&] {
                store->removeAnnotations({ right.id });
                store->setSelectedAnnotations({ left.id });
            } },
        { "the order changed since", { left, right },
            [&] {
                store->setAnnotations({ stored(right), stored(left) });
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double factor : { 1e9, 2.0 }) {
            store->setAnnotations(c.board);
            store->setSelectedAnnotations({ left.id, right.id });
            // Taken before the disturbance, so the snapshot holds both items in their first order
            // while the board may no longer do so.
            const Originals originals = beginEdit();
            c.disturb();
            // The disturbance can leave steps of its own behind; without this the check for a
            // single step would count them.
            undoManager.removeAllActions(store.get());
            const std::vector<Annotation> before = store->annotations();
            setRelativeScale.executeSetValue(factor, none, true, originals);
            setRelativeScale.executeSetValue(factor, none, false, originals);
            // The factor 1e9 throws the items off the canvas. Preview and commit must both put
            // everything back, so the board equals its state after the disturbance and no step
            // exists.
            if (factor > 2) {
                endEvent();
                EXPECT_EQ(store->annotations(), before);
                EXPECT_FALSE(undoManager.canUndo());
                continue;
            }
            EXPECT_EQ(stored(left).bounds.width(), 40);
            // Walks the current selection because the second case has removed the right item.
            // Every item still there must be doubled, from height 10 to 20.
            for (const QUuid& id : store->selectedAnnotations())
                EXPECT_EQ(store->getAnnotationById(id)->bounds.height(), 20);
            EXPECT_TRUE(oneStepBetween(before));
        }
    }
}

// An edit whose originals are still the selection reaches each item by its position, in one
// pass per item on several threads; one whose items were reordered since finds them by id. Both
// must leave every kind of item, the undo step and the selection's box exactly alike.
TEST_F(ValueCommandsTest, EditsByPositionEqualEditsById)
{
    // Made once and used for every run, because the ids have to be the same for outcomes of
    // separate runs to be compared.
    const std::vector<Annotation> kinds = manyOfEachKind();
    const struct {
        const char* name;
        std::function<void(const Originals&)> drag;
    } cases[] = {
        { "rotation",
            [&](const Originals& o) {
                setRotation.executeSetValue(17.5, none, true, o);
                setRotation.executeSetValue(-61.25, none, true, o);
                setRotation.executeSetValue(-61.25, none, false, o);
            } },
        { "relative scale",
            [&](const Originals& o) {
                setRelativeScale.offsetByValue(0.2, 0.2, none, true, o);
                setRelativeScale.offsetByValue(0.17, 0.37, none, true, o);
                setRelativeScale.offsetByValue(0.37, 0.37, none, false, o);
            } },
        { "stroke width",
            [&](const Originals& o) {
                setStrokeWidth.offsetByValue(1.5, 1.5, none, true, o);
                setStrokeWidth.offsetByValue(0.25, 1.75, none, true, o);
                setStrokeWidth.offsetByValue(1.75, 1.75, none, false, o);
            } },
        { "width",
            [&](const Originals& o) {
                setWidth.offsetByValue(3.5, 3.5, none, true, o);
                setWidth.offsetByValue(3.5, 3.5, none, false, o);
            } },
    };
    // The items by id after the drag, after its undo, and the selection's box after the drag.
    struct Outcome {
        QHash<QUuid, Annotation> after;
        QHash<QUuid, Annotation> undone;
        QRectF selectionBox;
    };
    // The reordered run leaves the board in reverse, so outcomes are matched by id and not by
    // place in the list.
    const auto byId = [](const std::vector<Annotation>& items) {
        QHash<QUuid, Annotation> found;
        for (const Annotation& item : items)
            found.insert(item.id, item);
        return found;
    };
    const auto run = [&](const auto& drag, bool reorder) {
        placeSelected(kinds);
        const Originals originals = beginEdit();
        // Reversing the board after the snapshot means that positions no longer match, which
        // forces the lookup by id. The new list is complete before the store replaces its own.
        if (reorder)
            store->setAnnotations({ store->annotations().rbegin(), store->annotations().rend() });
        drag(originals);
        endEvent();
        Outcome outcome { byId(store->annotations()), {}, store->selectedAnnotationsBounds() };
        // The store's selection box is compared with one calculated afresh from the items, so a
        // box that was not brought up to date after the drag is noticed.
        EXPECT_TRUE(sameBox(outcome.selectionBox,
            calculateSelectedAnnotationsBounds(
                store->annotations(), store->selectedAnnotations())));
        store->undo();
        outcome.undone = byId(store->annotations());
        return outcome;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome byPosition = run(c.drag, false);
        const Outcome byLookup = run(c.drag, true);
        // Guards the comparisons below: two routes that both did nothing would also agree with
        // each other.
        EXPECT_NE(byPosition.after, byId(kinds));
        EXPECT_EQ(byPosition.after, byLookup.after);
        EXPECT_EQ(byPosition.undone, byId(kinds));
        EXPECT_EQ(byLookup.undone, byId(kinds));
        EXPECT_TRUE(sameBox(byPosition.selectionBox, byLookup.selectionBox));
    }
}

// A width or height drag reaches its items by position while its originals are the selection
// in board order, and by id otherwise (here: the same originals handed over in reverse). However
// the drag is disturbed between steps, both must leave the items, the signals in their order,
// the selection's box and the undo step exactly alike.
TEST_F(ValueCommandsTest, ExtentDragsByPositionEqualDragsByIdHoweverDisturbed)
{
    // Adds to the mixed items a text of fixed width, whose bounds are measured again after the
    // width is set, and a spare rectangle that one of the scripts selects during the drag.
    std::vector<Annotation> items = manyOfEachKind();
    Annotation fixedText = makeText(store->textMeasurer(), { 5, 230 }, "a fixed box", 11);
    fixedText.textProperties->width = 47.5;
    updateTextBoundsPreservingPosition(fixedText, std::nullopt, store->textMeasurer());
    items.push_back(fixedText);
    const Annotation spare = makeRectangle(900, 900, 12.5, 7); // not selected when the drag begins
    items.push_back(spare);

    SetHeightCommand setHeight { *store };
    using Script = std::function<void(SetExtentCommand&, bool isWidth, const Originals&)>;
    // Hands over the total as the step as well, so each script only has to list the totals it goes
    // through.
    const auto step
        = [](SetExtentCommand& command, double total, bool isPreview, const Originals& originals) {
              command.offsetByValue(total, total, none, isPreview, originals);
          };
    // Works on a copy of the selection and sets it in one go, so the store sees one change of
    // selection per disturbance.
    const auto reselect = [&](const std::function<void(QSet<QUuid>&)>& change) {
        QSet<QUuid> selection = store->selectedAnnotations();
        change(selection);
        store->setSelectedAnnotations(selection);
    };
    const struct {
        const char* name;
        Script drag;
    } cases[] = {
        { "undisturbed",
            [&](SetExtentCommand& c, bool, const Originals& o) {
                step(c, 3.5, true, o);
                step(c, -1.25, true, o);
                step(c, 6.75, true, o);
                step(c, 6.75, false, o);
            } },
        { "items reordered between steps",
            [&](SetExtentCommand& c, bool, const Originals& o) {
                step(c, 3.5, true, o);
                store->setAnnotations(
                    { store->annotations().rbegin(), store->annotations().rend() });
                step(c, 5, true, o);
                step(c, 5, false, o);
            } },
        { "an item deselected between steps",
            [&](SetExtentCommand& c, bool, const Originals& o) {
                step(c, 3.5, true, o);
                // Index 3 is the text of the first copy. The originals still contain it while the
                // selection does not, so the two no longer match.
                reselect([&](QSet<QUuid>& selection) { selection.remove(items[3].id); });
                step(c, 5, true, o);
                step(c, 5, false, o);
            } },
        { "an item selected between steps",
            [&](SetExtentCommand& c, bool, const Originals& o) {
                step(c, 3.5, true, o);
                reselect([&](QSet<QUuid>& selection) { selection.insert(spare.id); });
                step(c, 5, true, o);
                step(c, 5, false, o);
            } },
        { "a step refused, then the drag goes on",
            [&](SetExtentCommand& c, bool, const Originals& o) {
                step(c, 3.5, true, o);
                // Far too large for the canvas, so this step is refused. The step to 5 that
                // follows must still work from the originals as if the refused one had not
                // happened.
                step(c, 1e300, true, o);
                step(c, 5, true, o);
                step(c, 5, false, o);
            } },
        { "previews committed by the store",
            [&](SetExtentCommand& c, bool isWidth, const Originals& o) {
                step(c, 3.5, true, o);
                step(c, 8, true, o);
                // Its step goes back to where the first preview found the items.
                if (isWidth)
                    store->selectionValueSetters().setSelectionWidth(64, std::nullopt, false);
                else
                    store->selectionValueSetters().setSelectionHeight(64, std::nullopt, false);
            } },
    };
    struct Outcome {
        std::vector<Annotation> after;
        // One letter for each signal as it arrives, so comparing two strings checks number and
        // order of the signals together.
        std::string signalsSeen;
        QRectF selectionBox;
        std::vector<Annotation> undone;
        std::vector<Annotation> redone;
    };
    const auto run
        = [&](SetExtentCommand& command, bool isWidth, const Script& drag, bool inBoardOrder) {
              placeSelected(items);
              // The spare was selected along with all the others and is taken out before the
              // snapshot, so the originals do not contain it.
              reselect([&](QSet<QUuid>& selection) { selection.remove(spare.id); });
              Originals originals = beginEdit();
              // Only the snapshot is reversed, not the board. The edit has to go by id, yet both
              // runs keep the same board order, so whole lists can be compared directly.
              if (!inBoardOrder)
                  std::reverse(originals->begin(), originals->end());
              Outcome outcome;
              {
                  // Owns the connections, which write into outcome. They end with this block, so
                  // signals from the undo and redo below are not recorded, while those sent up to
                  // endEvent are.
                  QObject receiver;
                  const auto record
                      = [&](const BoardChanges* sender, void (BoardChanges::*signal)(), char mark) {
                            QObject::connect(sender, signal, &receiver,
                                [&outcome, mark] { outcome.signalsSeen += mark; });
                        };
                  record(&store->changes(), &BoardChanges::annotationsChanged, 'a');
                  record(&store->changes(), &BoardChanges::textNeedsUpdateCounterChanged, 't');
                  record(&store->changes(), &BoardChanges::shapeNeedsUpdateCounterChanged, 's');
                  record(&store->changes(), &BoardChanges::colorNeedsUpdateCounterChanged, 'c');
                  drag(command, isWidth, originals);
                  endEvent();
              }
              outcome.after = store->annotations();
              outcome.selectionBox = store->selectedAnnotationsBounds();
              store->undo();
              outcome.undone = store->annotations();
              store->redo();
              outcome.redone = store->annotations();
              return outcome;
          };
    const struct {
        const char* name;
        SetExtentCommand& command;
        bool isWidth;
    } axes[] = { { "width", setWidth, true }, { "height", setHeight, false } };
    for (const auto& axis : axes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(axis.name) + ": " + c.name);
            const Outcome byPosition = run(axis.command, axis.isWidth, c.drag, true);
            const Outcome byId = run(axis.command, axis.isWidth, c.drag, false);
            // The drag must have changed something, or the equalities that follow would prove
            // nothing.
            EXPECT_NE(byPosition.after, byPosition.undone);
            EXPECT_EQ(byPosition.after, byId.after);
            EXPECT_EQ(byPosition.signalsSeen, byId.signalsSeen);
            EXPECT_TRUE(sameBox(byPosition.selectionBox, byId.selectionBox));
            EXPECT_EQ(byPosition.undone, byId.undone);
            EXPECT_EQ(byPosition.redone, byPosition.after);
            // Every step goes back to the items as the drag found them.
            std::vector<Annotation> undone = byPosition.undone;
            // The reordering script leaves the board in another order than items, so both lists
            // are sorted by id first. Checking the run by position is enough, since the other
            // run's undone state was just found equal.
            std::vector<Annotation> placed = items;
            const auto byIdOrder
                = [](const Annotation& a, const Annotation& b) { return a.id < b.id; };
            std::sort(undone.begin(), undone.end(), byIdOrder);
            std::sort(placed.begin(), placed.end(), byIdOrder);
            EXPECT_EQ(undone, placed);
        }
    }
}

// A drag step remembers where the originals lay; a step after the items moved within the board
// must not scale an item from another's original.
TEST_F(ValueCommandsTest, AStepAfterTheItemsWereReorderedScalesEachFromItsOwnOriginal)
{
    const Annotation left = makeRectangle(0, 0, 20, 10);
    const Annotation right = makeRectangle(100, 0, 20, 10);
    placeSelected({ left, right });
    const Originals originals = beginEdit();
    // The first step, factor 2, is taken with the items in their first order, so whatever it keeps
    // about their places is out of date after the swap below.
    setRelativeScale.offsetByValue(1, 1, none, true, originals);
    store->setAnnotations({ stored(right), stored(left) });
    // The total of 2 makes the factor 1 + 2 = 3. The left edge goes to 60 - 3 * 60 = -120 and the
    // right item's to 60 + 3 * 40 = 180; in height, 5 - 3 * 5 = -10. With the originals mixed up,
    // the two items would trade places.
    setRelativeScale.offsetByValue(1, 2, none, true, originals);
    // About the centre (60, 5) of the originals' box, three times as large.
    EXPECT_EQ(stored(left).bounds, QRectF(-120, -10, 60, 30));
    EXPECT_EQ(stored(right).bounds, QRectF(180, -10, 60, 30));
}

TEST_F(ValueCommandsTest, RunningAnyValueCommandByIdDoesNothingAndIsNotRemembered)
{
    // These commands are not in the fixture and are made here, so that the list covers the zoom
    // offset and both height commands too.
    UpdateZoomOffsetCommand updateZoomOffset { zoom };
    SetHeightCommand setHeight { *store };
    SetAbsoluteHeightCommand setAbsoluteHeight { *store };
    DraggableValueCommand* const commands[]
        = { &setWidth, &setHeight, &setAbsoluteWidth, &setAbsoluteHeight, &setRelativeScale,
              &updatePosition, &setRotation, &setStrokeWidth, &setCornerRadius, &updateCorner,
              &setTextSize, &setLineHeight, &setZoomScale, &updateZoomOffset };
    placeSelected({ makeRectangle(0, 0, 20, 10) });
    const std::vector<Annotation> before = store->annotations();
    for (DraggableValueCommand* command : commands) {
        SCOPED_TRACE(command->id().toStdString());
        EXPECT_TRUE(command->commandGroup().contains(CommandGroup::InvisibleToUser));
        EXPECT_TRUE(command->keybinding().isEmpty());
        // The runner passes no number, so a value command has nothing to apply. Items, recent
        // commands, history and zoom scale are checked once after the loop, which covers all
        // commands together.
        CommandRunner(store.get()).run(*command);
        endEvent();
    }
    EXPECT_EQ(store->annotations(), before);
    EXPECT_TRUE(store->recentCommands().isEmpty());
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(zoom.zoomScale(), 1);
}

} // namespace
