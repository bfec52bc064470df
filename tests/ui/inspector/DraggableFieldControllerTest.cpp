/*
 * Checks the controller behind an inspector number field, whose value can be dragged, typed,
 * stepped or picked from presets. While a change goes on, previews go to the command named in the
 * settings; its end sends a single commit if there is something to commit. An edit session keeps
 * the items as they were: cancelling restores them from it, and the commit passes them on. The
 * tests read the calls of a recording command, or register the real stroke width command to check
 * the undo steps.
 */
#include "ui/inspector/DraggableFieldController.h"

#include "commands/ValueCommands.h"
#include "platform/NumberFormatting.h"
#include "support/CategoryLog.h"
#include "support/PollUntil.h"
#include "ui/inspector/InspectorTestSupport.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A field's settings: the recording command unless another id is given.
DraggableFieldSettings settingsOf(RoundingBehavior rounding, double sensitivity = 1,
    double minValue = 0, std::optional<double> maxValue = std::nullopt, int maxDigits = 6)
{
    // The command id stays empty here, and field() then fills in the recording command. The
    // minimum is 0 by default, so a drag test that goes below zero has to pass its own.
    DraggableFieldSettings settings;
    settings.roundingBehavior = rounding;
    settings.dragSensitivity = sensitivity;
    settings.minValue = minValue;
    settings.maxValue = maxValue;
    settings.maxDigits = maxDigits;
    return settings;
}

DraggableFieldSettings typingSettings(int maxDigits = 6)
{
    return settingsOf(RoundingBehavior::none(), 1, 0, std::nullopt, maxDigits);
}

DraggableFieldSettings withCommand(DraggableFieldSettings settings, const QString& commandId)
{
    settings.commandId = commandId;
    return settings;
}

// One field over the recording command (or another id) on the real store, first shown with
// the given text and one rectangle of width 10 selected.
class DraggableFieldControllerTest : public InspectorStoreTest {
protected:
    DraggableFieldControllerTest()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.debug=true"));
        placeSelected({ rectangle });
        // The thickness is set in the store, after the item has been placed there; the local
        // rectangle keeps its own value and serves only to find the item.
        store->updateAnnotation(rectangle.id, [](Annotation& item) { item.thickness = 10; });
    }

    DraggableFieldController& field(DraggableFieldSettings settings, const QString& shown = "10")
    {
        if (settings.commandId.isEmpty())
            settings.commandId = QStringLiteral("set_recorded");
        // The new controller replaces the last one, so a reference returned by an earlier call is
        // no longer valid.
        controller = std::make_unique<DraggableFieldController>(*store, registry, settings);
        controller->show(shown);
        return *controller;
    }
    // Typing starts as it does in the widget: the input takes the focus first.
    void type(const QString& text)
    {
        controller->setFocused(true);
        controller->textEdited(text);
    }

    Annotation rectangle = makeRectangle(0, 0, 40, 20);
    std::unique_ptr<DraggableFieldController> controller;
};

TEST(DraggableFieldTextTest, TypedTextKeepsDigitsAndOnePointWithinMaxDigits)
{
    struct Case {
        const char* typed;
        int maxDigits;
        const char* kept;
    };
    // Letters and further points are dropped, but the word Mixed passes in any letter case. With a
    // point, the limit counts it and cuts only the decimals: "123.4567" keeps 123, the point and
    // two digits, six characters, while "1234567.5" keeps its seven whole digits and loses the
    // decimals. Without a point the digits themselves are cut.
    const Case cases[] = {
        { "12a3.4.5", 6, "123.45" },
        { "123.4567", 6, "123.45" },
        { "1234567", 6, "123456" },
        { "-5", 6, "5" },
        { "Mixed", 6, "Mixed" },
        { "mIxEd", 6, "mIxEd" },
        { "12345678901234", 10, "1234567890" },
        { "1234567.5", 6, "1234567." },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            DraggableFieldController::filterNumericInput(QString::fromUtf8(c.typed), c.maxDigits),
            QString::fromUtf8(c.kept))
            << c.typed;
    }
}

TEST(DraggableFieldTextTest, AFieldThatTakesNegativeNumbersKeepsALeadingMinusSign)
{
    // The minus sign is kept only in front and takes no place in the limit: "-12345678901" keeps
    // the sign and six digits.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        { "-5", "-5" },
        { "-", "-" },
        { "5-", "5" },
        { "--5", "-5" },
        { "-1234567.5", "-1234567." },
        { "-12345678901", "-123456" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DraggableFieldController::filterNumericInput(QString::fromUtf8(c.typed), 6, true),
            QString::fromUtf8(c.kept))
            << c.typed;
    }
}

TEST(DraggableFieldTextTest, OnlyAWholeFiniteDecimalIsANumber)
{
    EXPECT_EQ(DraggableFieldController::parseNumber("12"), 12.0);
    EXPECT_EQ(DraggableFieldController::parseNumber("12."), 12.0);
    EXPECT_EQ(DraggableFieldController::parseNumber(".5"), 0.5);
    EXPECT_EQ(DraggableFieldController::parseNumber("-3"), -3.0);
    for (const char* text : { "", ".", " 1", "1 ", "1e", "nan", "inf", "Mixed", "1,5" })
        EXPECT_EQ(DraggableFieldController::parseNumber(QString::fromUtf8(text)), std::nullopt)
            << text;
}

TEST(DraggableFieldRoundingTest, EachBehaviourRoundsHalvesAwayFromZero)
{
    EXPECT_DOUBLE_EQ(RoundingBehavior::integer().apply(0.5), 1);
    EXPECT_DOUBLE_EQ(RoundingBehavior::integer().apply(-0.5), -1);
    // 10.15 is 101.5 tenths, rounded to 102. For multiples, 2.5 / 5 = 0.5 goes up to 1 and 2.4 / 5
    // = 0.48 down to 0.
    EXPECT_DOUBLE_EQ(RoundingBehavior::decimal(1).apply(10.15), 10.2);
    EXPECT_DOUBLE_EQ(RoundingBehavior::multiple(5).apply(2.5), 5);
    EXPECT_DOUBLE_EQ(RoundingBehavior::multiple(5).apply(2.4), 0);
    EXPECT_DOUBLE_EQ(RoundingBehavior::none().apply(1.234), 1.234);
}

// ---- Drags ----

TEST_F(DraggableFieldControllerTest, IntegerStepsAreSentAtEachHalfStep)
{
    field(settingsOf(RoundingBehavior::integer(), 0.2, -100));
    // At 0.2 per unit the offsets are 0.2, 0.5, 1, 1.5 and 2.5, rounded to 0, 1, 1, 2 and 3. A
    // call goes out only when the rounded offset changes: at 2.5, 7.5 and 12.5.
    const double positions[] = { 1, 2.5, 5, 7.5, 12.5 };
    for (const double x : positions)
        controller->dragMoved(0, x);
    ASSERT_EQ(recording->calls.size(), 3u);
    for (const auto& call : recording->calls) {
        EXPECT_TRUE(call.isOffset && call.isPreview);
        EXPECT_DOUBLE_EQ(call.value, 1);
    }
    EXPECT_DOUBLE_EQ(recording->calls.back().totalOffset, 3);
    controller->dragEnded();

    recording->calls.clear();
    field(settingsOf(RoundingBehavior::integer(), 0.2, -100));
    // The offset is rounded, not the sum: -2.5 * 0.2 = -0.5 becomes -1. Rounding 10 - 0.5 = 9.5
    // would give 10 again, and no step.
    controller->dragMoved(0, -2.5);
    ASSERT_EQ(recording->calls.size(), 1u);
    EXPECT_DOUBLE_EQ(recording->calls[0].value, -1);
}

TEST_F(DraggableFieldControllerTest, DecimalAndMultipleRoundingShapeTextAndSteps)
{
    field(settingsOf(RoundingBehavior::decimal(1), 0.15));
    controller->dragMoved(0, 1);
    EXPECT_EQ(controller->localText(), "10.2");
    EXPECT_EQ(controller->text(), "10.2");
    ASSERT_EQ(recording->calls.size(), 1u);
    EXPECT_DOUBLE_EQ(recording->calls[0].value, 0.2);
    controller->dragEnded();

    recording->calls.clear();
    field(settingsOf(RoundingBehavior::multiple(5)));
    // An offset of 2.4 is nearer to 0 than to 5, so nothing is sent until 2.5, where a whole step
    // of 5 goes out at once.
    controller->dragMoved(0, 2.4);
    EXPECT_TRUE(recording->calls.empty());
    controller->dragMoved(0, 2.5);
    ASSERT_EQ(recording->calls.size(), 1u);
    EXPECT_DOUBLE_EQ(recording->calls[0].value, 5);
}

TEST_F(DraggableFieldControllerTest, BelowTheMinimumStepsAreSwallowedAndTheTextStaysClamped)
{
    field(settingsOf(RoundingBehavior::integer()));
    struct Step {
        double x;
        const char* shown;
        std::optional<double> sent;
    };
    // The field starts at 10 with a minimum of 0. The move to -10 reaches the minimum and is sent.
    // Below it nothing is sent, but the position is still remembered, so the move from -12 back to
    // -10 sends 2, and the one from there to -5 sends 5.
    const Step steps[] = {
        { -10, "0", -10 },
        { -20, "0", std::nullopt },
        { -12, "0", std::nullopt },
        { -10, "0", 2 },
        { -5, "5", 5 },
    };
    for (const Step& step : steps) {
        const size_t before = recording->calls.size();
        controller->dragMoved(0, step.x);
        EXPECT_EQ(controller->localText(), QString::fromUtf8(step.shown)) << step.x;
        if (step.sent) {
            ASSERT_EQ(recording->calls.size(), before + 1) << step.x;
            EXPECT_DOUBLE_EQ(recording->calls.back().value, *step.sent) << step.x;
        } else {
            EXPECT_EQ(recording->calls.size(), before) << step.x;
        }
    }
    // The steps sent add up to -10 + 2 + 5 = -3, so the item is at 7 although the text shows 5.
    // The commit carries that same sum.
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 7);
    controller->dragEnded();
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, -3);
    EXPECT_DOUBLE_EQ(recording->commits()[0].totalOffset, -3);
    EXPECT_EQ(recording->commits()[0].originals, 1u);
    EXPECT_FALSE(controller->isDragging());
    EXPECT_FALSE(controller->isEditSession());
    EXPECT_FALSE(controller->originalAnnotations());
}

TEST_F(DraggableFieldControllerTest, AboveTheMaximumTheTextStopsButTheStepsGoOn)
{
    field(settingsOf(RoundingBehavior::integer(), 1, 0, 360), "350");
    // The text is held at 360, but the commit has the full 30 and not the 10 by which the text
    // moved.
    controller->dragMoved(0, 30);
    EXPECT_EQ(controller->localText(), "360");
    controller->dragEnded();
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 30);
}

TEST_F(DraggableFieldControllerTest, ADragOutAndBackCommitsNothingAndLogsNothing)
{
    CategoryLog log("app.lumivo.DraggableField");
    field(settingsOf(RoundingBehavior::integer()));
    controller->dragMoved(0, 10);
    // Back at the start the offset is 0, so there is no change left to commit, yet the session
    // must still be closed.
    controller->dragMoved(0, 0);
    controller->dragEnded();
    EXPECT_TRUE(recording->commits().empty());
    EXPECT_EQ(log.lines().filter("Finalizing drag").size(), 0);
    EXPECT_FALSE(controller->isEditSession());
    EXPECT_FALSE(controller->isFocused());
}

// ---- Typing ----

TEST_F(DraggableFieldControllerTest, ATypedNumberIsPreviewedThenCommittedOnceOnReturn)
{
    CategoryLog log("app.lumivo.DraggableField");
    field(typingSettings(10));
    type("12");
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 12);
    EXPECT_EQ(controller->text(), "12");
    controller->submit();
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 12);
    EXPECT_EQ(recording->commits()[0].originals, 1u);
    EXPECT_EQ(log.count("Finalizing edit from 10 to 12.0 with 1 original annotations"), 1);
    EXPECT_FALSE(controller->isFocused());
    // The focus loss that follows the submit commits nothing more.
    controller->setFocused(false);
    EXPECT_EQ(recording->commits().size(), 1u);
}

TEST_F(DraggableFieldControllerTest, TheValueMapTurnsTypedAndPickedValues)
{
    DraggableFieldSettings settings = typingSettings(10);
    // Adds 100 when it is given the session's items and 1000 when it is not, so the results 112
    // and 103 show that a session was open before either value was mapped.
    settings.valueMap
        = [](double value, const DraggableValueCommand::OriginalAnnotations& originals) {
              return value + (originals ? 100 : 1000);
          };
    field(settings);
    type("12");
    controller->submit();
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 112); // against the session's snapshot
    field(settings);
    controller->menuItemChosen(3);
    ASSERT_GE(recording->commits().size(), 2u);
    EXPECT_DOUBLE_EQ(recording->commits()[1].value, 103);
}

TEST_F(DraggableFieldControllerTest, ATypedEditThatDoesNotEndAsAChangedNumberCommitsNothing)
{
    field(typingSettings(10));
    // A difference of 0.0004 from the shown 10 is too small to commit, but the preview has already
    // reached the item and stays.
    type("10.0004");
    controller->submit();
    EXPECT_TRUE(recording->commits().empty());
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 10.0004);

    field(typingSettings(10));
    // Clearing the text ends the edit without a number. The item goes back to its own 10.0004, not
    // to the 10 that is shown.
    type("25");
    type("");
    controller->submit();
    EXPECT_TRUE(recording->commits().empty());
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 10.0004); // the preview taken back
    EXPECT_FALSE(controller->isEditSession());
}

TEST_F(DraggableFieldControllerTest, AKeyThatStepsTheNumberCommitsItOnce)
{
    // The key dispatcher replaces the focused field's text and finishes the edit.
    field(typingSettings());
    controller->setFocused(true);
    controller->textEdited("11");
    controller->submit();
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 11);
}

TEST_F(DraggableFieldControllerTest, TheOwnersTextWaitsWhileTheUserTypes)
{
    field(typingSettings());
    type("12");
    // The new text is held back during the edit. Cancelling first brings back the old 10, and 30
    // follows later, which is why the test polls for it.
    controller->setText("30");
    EXPECT_EQ(controller->localText(), "12");
    controller->cancelEdit();
    EXPECT_EQ(controller->localText(), "10");
    // Shown again once the focus has gone.
    EXPECT_TRUE(pollUntil([&] { return controller->localText() == "30"; }));
}

// ---- Escape and presets ----

TEST_F(DraggableFieldControllerTest, EscapeRestoresEverySelectedItemWithoutAnUndoStep)
{
    Annotation second = makeRectangle(50, 0, 10, 10);
    second.thickness = 2;
    Annotation first = rectangle;
    first.thickness = 10;
    placeSelected({ first, second });
    // Both items are previewed at 12, but each must come back to its own thickness, 10 and 2,
    // which the shown word Mixed can't tell.
    field(typingSettings(), "Mixed");
    type("12");
    EXPECT_DOUBLE_EQ(thicknessOf(second), 12);
    const size_t savesBefore = saveRequests();
    controller->cancelEdit();
    EXPECT_DOUBLE_EQ(thicknessOf(first), 10);
    EXPECT_DOUBLE_EQ(thicknessOf(second), 2);
    EXPECT_EQ(controller->localText(), "Mixed");
    EXPECT_FALSE(controller->isEditSession());
    // Restoring changes the items once more, so it has to ask for a save even though it adds no
    // undo step.
    EXPECT_GT(saveRequests(), savesBefore);
    endEvent();
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(recording->commits().empty());
}

TEST_F(DraggableFieldControllerTest, EscapeWithoutASessionDoesNothing)
{
    field(typingSettings());
    const int shapeCounter = store->shapeNeedsUpdateCounter();
    controller->cancelEdit();
    EXPECT_EQ(store->shapeNeedsUpdateCounter(), shapeCounter);
    EXPECT_TRUE(recording->calls.empty());
}

TEST_F(DraggableFieldControllerTest, LeavingAHoveredPresetRestoresAndKeepsTheSession)
{
    field(typingSettings());
    controller->menuItemHovered(20);
    EXPECT_EQ(controller->localText(), "20");
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 20);
    // Leaving the preset takes back its preview only. The session stays open, with its snapshot of
    // the one item.
    controller->menuItemLeft();
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 10);
    EXPECT_EQ(controller->localText(), "10");
    EXPECT_TRUE(controller->isEditSession());
    ASSERT_TRUE(controller->originalAnnotations());
    EXPECT_EQ(controller->originalAnnotations()->size(), 1u);
    EXPECT_FALSE(controller->previewMenuValue());
}

// A pick commits once, the value shown or another, hovered first or not, on a first field or a
// second one over the same command.
TEST_F(DraggableFieldControllerTest, EachPickedPresetCommitsOnce)
{
    struct Pick {
        double value;
        bool hoveredFirst;
    };
    // The first pick equals the value shown and must still commit, unlike a typed number that has
    // not really changed. In the last one a preview has already gone out for the hover, which must
    // not add a commit.
    for (const Pick pick : { Pick { 10, false }, Pick { 30, false }, Pick { 30, true } }) {
        SCOPED_TRACE(testing::Message() << pick.value << (pick.hoveredFirst ? " hovered" : ""));
        recording->calls.clear();
        field(typingSettings());
        if (pick.hoveredFirst)
            controller->menuItemHovered(pick.value);
        controller->menuItemChosen(pick.value);
        ASSERT_EQ(recording->commits().size(), 1u);
        EXPECT_DOUBLE_EQ(recording->commits()[0].value, pick.value);
        EXPECT_EQ(recording->commits()[0].originals, 1u);
        EXPECT_EQ(controller->text(), formatted(pick.value));
        EXPECT_FALSE(controller->isEditSession());
        EXPECT_FALSE(controller->previewMenuValue());
    }
}

// With the real command, each pick is one undo step back to what was there before it.
TEST_F(DraggableFieldControllerTest, EachPickIsOneUndoStep)
{
    registry.registerCommand(std::make_shared<SetStrokeWidthCommand>(*store));
    const auto pick = [&](double value) {
        field(withCommand(typingSettings(), QStringLiteral("set_stroke_width")),
            formatted(thicknessOf(rectangle)));
        controller->menuItemHovered(value);
        controller->menuItemChosen(value);
        // Ends the event, so that the two picks do not fall into one undo step.
        endEvent();
    };
    pick(4);
    pick(8);
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 8);
    store->undo();
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 4);
    store->undo();
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 10);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(DraggableFieldControllerTest, AnUnknownCommandIsLoggedAndChangesNothing)
{
    CategoryLog log("app.lumivo.DraggableField");
    field(withCommand(settingsOf(RoundingBehavior::integer()), QStringLiteral("set_nothing")));
    type("12");
    controller->submit();
    // The typed 12 stays in the field although no command took it, so the drag starts from 12 and
    // shows 17 while the item stays at 10.
    controller->dragMoved(0, 5);
    controller->dragEnded();
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 10);
    EXPECT_GE(log.count("Command not found: set_nothing"), 2);
    EXPECT_EQ(controller->localText(), "17");
}

// ---- The real stroke width command ----

TEST_F(DraggableFieldControllerTest, DraggingMixedStrokeWidthsMovesEachAlikeAsOneUndoStep)
{
    registry.registerCommand(std::make_shared<SetStrokeWidthCommand>(*store));
    Annotation thin = makeRectangle(0, 0, 10, 10);
    thin.thickness = 2;
    Annotation thick = makeRectangle(20, 0, 10, 10);
    thick.thickness = 4;
    placeSelected({ thin, thick });
    field(withCommand(
              settingsOf(RoundingBehavior::decimal(1), 0.05), QStringLiteral("set_stroke_width")),
        "Mixed");
    // At 0.05 per unit the offsets are 0.25, 0.5 and 1, rounded to 0.3, 0.5 and 1. Steps are sent,
    // not values, so both items grow by 1 in all. The text stays Mixed, as it has no number to
    // count from.
    for (const double x : { 5.0, 10.0, 20.0 })
        controller->dragMoved(0, x);
    EXPECT_EQ(controller->localText(), "Mixed");
    controller->dragEnded();
    endEvent();
    EXPECT_DOUBLE_EQ(thicknessOf(thin), 3);
    EXPECT_DOUBLE_EQ(thicknessOf(thick), 5);
    store->undo();
    EXPECT_DOUBLE_EQ(thicknessOf(thin), 2);
    EXPECT_DOUBLE_EQ(thicknessOf(thick), 4);
    EXPECT_FALSE(undoManager.canUndo());
}

} // namespace

namespace {

// A step while typing, from the text shown, by the field's bounds.
struct StepCase {
    const char* label;
    DraggableFieldSettings settings;
    const char* shown;
    double step;
    const char* stepped;
};

} // namespace

TEST_F(DraggableFieldControllerTest, AStepKeepsTheDecimalsAndTheFieldsBoundsWithinTheEdit)
{
    // The minimum is 0 and the maximum 360, and the last two cases step past them: with
    // takesNegative set, a step is not held at these bounds.
    DraggableFieldSettings negative = settingsOf(RoundingBehavior::integer(), 1, 0, 360.0);
    negative.takesNegative = true;
    // The results keep the decimals of the text or the step, whichever has more: 9 and 0.1 give
    // 9.1, and 0.5 held at the minimum reads 0.0. Plain binary arithmetic would turn 0.3 - 0.1
    // into 0.19999999999999998.
    const StepCase cases[] = {
        { "decimals kept", typingSettings(), "2.5", 1, "3.5" },
        { "a tenth written", typingSettings(), "9", 0.1, "9.1" },
        { "no binary remainder", typingSettings(), "0.3", -0.1, "0.2" },
        { "held at the minimum", typingSettings(), "0.5", -1, "0.0" },
        { "held at the maximum", settingsOf(RoundingBehavior::none(), 1, 0, 10.0), "9.5", 1,
            "10.0" },
        { "below zero where taken", negative, "0", -1, "-1" },
        { "past the maximum where negatives are taken", negative, "360", 10, "370" },
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.label);
        DraggableFieldController& stepped = field(c.settings, QString::fromUtf8(c.shown));
        stepped.setFocused(true);
        recording->calls.clear();
        stepped.stepBy(c.step);
        EXPECT_EQ(stepped.localText(), QString::fromUtf8(c.stepped));
        ASSERT_EQ(recording->calls.size(), 1u) << "previewed as typed";
        EXPECT_TRUE(recording->calls[0].isPreview);
        EXPECT_TRUE(stepped.isEditSession()) << "the edit stays open";
        stepped.setFocused(false);
    }
    DraggableFieldController& mixed = field(typingSettings(), QStringLiteral("Mixed"));
    mixed.setFocused(true);
    // Mixed is no number, so there is nothing to add the step to.
    mixed.stepBy(1);
    EXPECT_EQ(mixed.localText(), "Mixed");
}
