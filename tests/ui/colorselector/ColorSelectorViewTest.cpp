/*
 * Sends mouse, key and leave events to the page's widgets and checks what reaches the model, the
 * store and the pixels. Most tests set up the store and the colour change first, then show the
 * view, then act, and read the state back through shown() or the store. Gestures are either single
 * synthetic events or recorded event sequences, replayed for each recorded platform where the
 * order of a double click matters. The gradient tests also call endEvent before they look at the
 * store or undo.
 */
#include "ColorSelectorViewTestSupport.h"

#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "support/PollUntil.h"
#include "support/RecordedInput.h"
#include "ui/colorselector/ColorSlider.h"
#include "ui/colorselector/ColorSquare.h"
#include "ui/colorselector/ColorSwatchGrid.h"
#include "ui/colorselector/ColorTextRow.h"
#include "ui/colorselector/GradientBar.h"
#include "ui/widgets/CommandTooltip.h"
#include "ui/widgets/NumberFieldStep.h"
#include "ui/widgets/ToolbarButton.h"
#include "ui/widgets/TooltipState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

using TextField = ColorSelectorModel::TextField;

// ---- Square ----

TEST_F(ColorSelectorViewTest, DraggingTheSquareSetsSaturationAndBrightness)
{
    showView();
    ColorSquare* square = view->square();
    press(square, { 100, 100 });
    // The square is 280 points wide and high, and brightness falls downwards: 140 / 280 = 0.5
    // saturation and 1 - 70 / 280 = 0.75 brightness.
    move(square, { 140, 70 });
    EXPECT_TRUE(shown().isDragging());
    EXPECT_DOUBLE_EQ(shown().saturation(), 0.5);
    EXPECT_DOUBLE_EQ(shown().brightness(), 0.75);
    // Half a point more on both axes is inside the dead band.
    move(square, { 140.5, 70.4 });
    EXPECT_EQ(shown().rectanglePosition(), QPointF(140, 70));
    release(square, { 140.5, 70.4 });
    EXPECT_FALSE(shown().isDragging());
}

TEST_F(ColorSelectorViewTest, APressMovingLessThanTheMinimumDistanceChangesNothing)
{
    showView();
    const double saturation = shown().saturation();
    ColorSquare* square = view->square();
    press(square, { 100, 100 });
    move(square, { 100.6, 100.6 }); // 0.85 points at zoom 1, below 1
    EXPECT_FALSE(shown().isDragging());
    EXPECT_EQ(shown().saturation(), saturation);
    // The release after such a press must not set the colour either, so a plain click on the
    // square has no effect.
    release(square, { 100.6, 100.6 });
    EXPECT_EQ(shown().saturation(), saturation);
}

TEST(ColorSquareTest, TheMinimumDistanceIsOneOverTheZoomAtMostFive)
{
    const struct {
        double zoom;
        double distance;
    } cases[] = { { 0.1, 5 }, { 0.2, 5 }, { 1, 1 }, { 4, 0.25 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ColorSquare::minimumDistance(c.zoom), c.distance) << c.zoom;
}

// Just the drawn centre is limited, to 8 to 272 on a side of 280. Points further inside, such as
// (140, 70), are drawn where they are.
TEST(ColorSquareTest, TheMarkerStaysEightPointsInside)
{
    const QSizeF size(280, 280);
    EXPECT_EQ(ColorSquare::markerCentre({ 0, 0 }, size), QPointF(8, 8));
    EXPECT_EQ(ColorSquare::markerCentre({ 280, 280 }, size), QPointF(272, 272));
    EXPECT_EQ(ColorSquare::markerCentre({ 140, 70 }, size), QPointF(140, 70));
}

TEST_F(ColorSelectorViewTest, LeavingDuringADragKeepsTheClosedHand)
{
    showView();
    // Sent directly, so the widget has handled the leave when the call returns and the cursor can
    // be read at once.
    const auto leave = [](QWidget* widget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    };
    ColorSquare* square = view->square();
    press(square, { 100, 100 });
    move(square, { 120, 100 });
    leave(square);
    EXPECT_EQ(square->cursor().shape(), Qt::ClosedHandCursor);
    release(square, { 120, 100 });
    EXPECT_EQ(square->cursor().shape(), Qt::PointingHandCursor);

    ColorSlider* hue = view->hueSlider();
    // A slider is being dragged from the press on, so the closed hand needs no move first, unlike
    // on the square.
    press(hue, { 50, 8 });
    leave(hue);
    EXPECT_EQ(hue->cursor().shape(), Qt::ClosedHandCursor);
    release(hue, { 50, 8 });
    leave(hue);
    EXPECT_EQ(hue->cursor().shape(), Qt::ArrowCursor);
}

// ---- Sliders ----

TEST_F(ColorSelectorViewTest, APressOnTheHueSliderSetsTheHueWithoutMoving)
{
    showView();
    const double left = ColorSlider::trackRect().left();
    // The track is 240 points wide, so 120 points from its left end is a hue of 120 / 240 = 0.5.
    press(view->hueSlider(), { left + 120, 8 });
    EXPECT_TRUE(shown().isHueDragging());
    EXPECT_DOUBLE_EQ(shown().hue(), 0.5);
    release(view->hueSlider(), { left + 120, 8 });
    EXPECT_FALSE(shown().isHueDragging());
}

TEST_F(ColorSelectorViewTest, DraggingPastTheEndsGivesExactlyZeroAndOne)
{
    showView();
    const double left = ColorSlider::trackRect().left();
    // One loop serves both sliders; value reads whichever of hue and opacity belongs to the
    // current one.
    for (ColorSlider* slider : { view->hueSlider(), view->opacitySlider() }) {
        const auto value
            = [&] { return slider == view->hueSlider() ? shown().hue() : shown().opacity(); };
        press(slider, { left + 100, 8 });
        // The track ends 240 points from its left edge, so this is 60 points beyond it. The value
        // is cut to exactly 1, and a hue of 1 is not wrapped round to 0.
        move(slider, { left + 300, 8 });
        EXPECT_EQ(value(), 1.0);
        move(slider, { -40, 8 });
        EXPECT_EQ(value(), 0.0);
        release(slider, { -40, 8 });
    }
}

// A click at the widget's point `from`, then at once a second press there that moves to `to` and
// releases, as Qt delivered it under real input on the platform.
void clickThenDrag(QWidget* widget, QPointF from, QPointF to, const QString& platform)
{
    // The recording is replayed through the top-level window, so both points are mapped from the
    // widget into that window.
    QWidget* top = widget->window();
    RecordedInput::load(platform, QStringLiteral("click-then-drag"))
        .replayThroughWindow(
            *top->windowHandle(), widget->mapTo(top, from), widget->mapTo(top, to));
}

// Qt hands a widget the second press of a quick second click as the double-click event alone:
// the square and the sliders take it as a press, so that a quick second press that moves drags
// them, and its release ends the drag.
TEST_F(ColorSelectorViewTest, AQuickSecondPressThatMovesDragsTheSquareAndTheSliders)
{
    showView();
    const double left = ColorSlider::trackRect().left();
    for (const QString& platform : RecordedInput::platforms()) {
        SCOPED_TRACE(platform.toStdString());
        // Ends at the same point as the plain drag of the square and must give the same 0.5 and
        // 0.75. The dragging flag checked afterwards shows that the release was matched to the
        // second press.
        clickThenDrag(view->square(), { 100, 100 }, { 140, 70 }, platform);
        EXPECT_DOUBLE_EQ(shown().saturation(), 0.5);
        EXPECT_DOUBLE_EQ(shown().brightness(), 0.75);
        EXPECT_FALSE(shown().isDragging());
        clickThenDrag(view->hueSlider(), { left + 60, 8 }, { left + 120, 8 }, platform);
        EXPECT_DOUBLE_EQ(shown().hue(), 0.5);
        EXPECT_FALSE(shown().isHueDragging());
        // Dragged leftwards from 180 / 240 = 0.75 to 120 / 240 = 0.5.
        clickThenDrag(view->opacitySlider(), { left + 180, 8 }, { left + 120, 8 }, platform);
        EXPECT_DOUBLE_EQ(shown().opacity(), 0.5);
        EXPECT_FALSE(shown().isOpacityDragging());
        // Somewhere else, for the next platform's drags to change something.
        clickThenDrag(view->square(), { 60, 60 }, { 20, 20 }, platform);
        clickThenDrag(view->hueSlider(), { left + 60, 8 }, { left + 30, 8 }, platform);
        clickThenDrag(view->opacitySlider(), { left + 60, 8 }, { left + 30, 8 }, platform);
    }
}

// ---- Gradient bar ----

class ColorSelectorGradientViewTest : public ColorSelectorViewTest {
protected:
    // The middle stop is the translucent one, with opacity 0.4; the other two are opaque.
    const ColorStyle threeStops = gradientOf({ red, { 0, 1, 0, 0.4 }, blue }, { 0.1, 0.5, 0.9 });

    Annotation editItemGradient()
    {
        const Annotation item = place(threeStops);
        store->setSelectedAnnotations({ item.id });
        openContext(threeStops, std::vector<QUuid> { item.id });
        showView();
        return item;
    }
};

// A press and a release on the same spot of a stop must change the focus and nothing in the item's
// style.
TEST_F(ColorSelectorGradientViewTest, AClickOnAStopOnlyFocusesItWithABlueRingOnTop)
{
    editItemGradient();
    GradientBar* bar = view->gradientBar();
    ASSERT_NE(bar, nullptr);
    const QPointF stop = GradientBar::handleCentre(0.9);
    press(bar, stop);
    release(bar, stop);
    endEvent();
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 2);
    EXPECT_EQ(store->annotations().front().borderStyle, threeStops);

    const QImage image = grabbed(bar);
    // The focused ring is 2 points of blue inside the handle's edge.
    const QColor ring = image.pixelColor(QPoint(int(stop.x()), int(stop.y() - 7)));
    // Limits rather than exact values, which leaves room for blending at the edges of the ring.
    EXPECT_GT(ring.blue(), 200);
    EXPECT_LT(ring.red(), 60);
    // An unfocused ring is white.
    const QPointF other = GradientBar::handleCentre(0.1);
    const QColor white = image.pixelColor(QPoint(int(other.x()), int(other.y() - 8)));
    // The smallest channel has to be high for white. A red pixel of the stop itself would give 0
    // here.
    EXPECT_GT(std::min({ white.red(), white.green(), white.blue() }), 240);
}

TEST_F(ColorSelectorGradientViewTest, ATranslucentStopShowsTheCheckerboard)
{
    editItemGradient();
    const QImage image = grabbed(view->gradientBar());
    const QPointF translucent = GradientBar::handleCentre(0.5);
    const QPointF opaque = GradientBar::handleCentre(0.1);
    // Inside the ring: neighbouring checker squares differ under a translucent colour only.
    const auto differs = [&](QPointF centre) {
        // Both pixels lie on one row, 2 apart, so over an opaque stop they have the same colour
        // and over a translucent one they fall on different squares.
        return image.pixel(int(centre.x()) - 3, int(centre.y()) - 3)
            != image.pixel(int(centre.x()) - 1, int(centre.y()) - 3);
    };
    EXPECT_TRUE(differs(translucent));
    EXPECT_FALSE(differs(opaque));
}

TEST_F(ColorSelectorGradientViewTest, AReleaseOnAnEmptyPartAddsAFocusedStop)
{
    editItemGradient();
    GradientBar* bar = view->gradientBar();
    const QPointF empty = GradientBar::handleCentre(0.3);
    press(bar, empty);
    release(bar, empty);
    endEvent();
    const Gradient& gradient = store->annotations().front().borderStyle.gradientValue();
    ASSERT_EQ(gradient.colors.size(), 4u);
    const int focused = store->interaction().changeColorContext()->focusedStopIndex;
    // The position is looked up by the focused index, so this proves both that the stop is where
    // the click was and that it is the focused one.
    EXPECT_NEAR(gradient.positions[std::size_t(focused)], 0.3, 1e-9);
}

// A click on a stop, then at once a second press on it that moves: the stop follows the pointer,
// and no stop is added.
TEST_F(ColorSelectorGradientViewTest, AQuickSecondPressThatMovesDragsAStop)
{
    editItemGradient();
    GradientBar* bar = view->gradientBar();
    ASSERT_NE(bar, nullptr);
    const QStringList platforms = RecordedInput::platforms();
    for (qsizetype index = 0; index < platforms.size(); ++index) {
        SCOPED_TRACE(platforms[index].toStdString());
        // Back and forth between 0.5 and 0.7.
        const double from = index % 2 == 0 ? 0.5 : 0.7;
        const double to = index % 2 == 0 ? 0.7 : 0.5;
        clickThenDrag(
            bar, GradientBar::handleCentre(from), GradientBar::handleCentre(to), platforms[index]);
        endEvent();
        EXPECT_FALSE(shown().isDraggingStop());
        const Gradient& gradient = store->annotations().front().borderStyle.gradientValue();
        // Fails if the click or the drag added a stop, and guards the index read below.
        ASSERT_EQ(gradient.positions.size(), 3u);
        // To within a point of the bar.
        EXPECT_NEAR(gradient.positions[1], to, 0.005);
    }
}

// A stop's drag cut short by the bar's hiding (the overlay hidden), its release never coming:
// the stop stays where the drag left it, as one undo step.
TEST_F(ColorSelectorGradientViewTest, AStopDragCutShortByAHideEndsWhereItWasAsOneUndoStep)
{
    editItemGradient();
    GradientBar* bar = view->gradientBar();
    ASSERT_NE(bar, nullptr);
    press(bar, GradientBar::handleCentre(0.1));
    move(bar, GradientBar::handleCentre(0.2));
    // 0.3 is still left of the stop at 0.5, so the order does not change and index 0 remains the
    // dragged stop to the end of the test.
    move(bar, GradientBar::handleCentre(0.3));
    endEvent();
    // Makes sure the drag is still open when the view is hidden; otherwise the hide would have
    // nothing to end.
    ASSERT_TRUE(shown().isDraggingStop());
    view->hide();
    endEvent();
    EXPECT_FALSE(shown().isDraggingStop());
    // Reads the store on each call, as undo and redo change the item in between.
    const auto firstPosition
        = [this] { return store->annotations().front().borderStyle.gradientValue().positions[0]; };
    EXPECT_NEAR(firstPosition(), 0.3, 0.005);
    // One undo goes back to 0.1 and not to 0.2, so the two moves did not become steps of their
    // own.
    store->undo();
    endEvent();
    EXPECT_NEAR(firstPosition(), 0.1, 1e-9);
    store->redo();
    endEvent();
    EXPECT_NEAR(firstPosition(), 0.3, 0.005);
}

TEST_F(ColorSelectorViewTest, TheBackdropHasNeitherConvertButtonNorBar)
{
    // The last argument opens the colour change for the backdrop. The view then builds neither
    // widget, and both getters return null.
    openContext(ColorStyle(red), std::nullopt, 0, false, true);
    showView();
    EXPECT_EQ(view->convertButton(), nullptr);
    EXPECT_EQ(view->gradientBar(), nullptr);
}

TEST_F(ColorSelectorViewTest, TheConvertButtonFollowsTheMode)
{
    const Annotation item = place(ColorStyle(red));
    store->setSelectedAnnotations({ item.id });
    openContext(ColorStyle(red), std::vector<QUuid> { item.id });
    showView();
    ASSERT_NE(view->convertButton(), nullptr);
    EXPECT_EQ(view->convertButton()->commandName(), "Convert to Gradient");
    // The bar exists in gradient mode only; on a solid colour the getter returns null.
    EXPECT_EQ(view->gradientBar(), nullptr);
}

// ---- Text row ----

TEST_F(ColorSelectorViewTest, TheCssFormatShowsOneFieldWithItsPlaceholder)
{
    showView();
    shown().setSelectedColorFormat(ColorFormat::css);
    ColorTextRow* row = view->textRow();
    EXPECT_EQ(row->formatButton()->text(), "CSS");
    QLineEdit* css = row->field(TextField::css);
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(css->width(), 150);
    EXPECT_EQ(css->placeholderText(), "rgba(255, 255, 255, 1)");
    // field returns null for a field that the chosen format does not show, so callers have to
    // check it after a change of format.
    EXPECT_EQ(row->field(TextField::opacity), nullptr);
    EXPECT_EQ(row->field(TextField::hex), nullptr);
}

TEST_F(ColorSelectorViewTest, TypingHexMovesTheMarkerAndTheOpacityTrack)
{
    showView();
    // A field can take the keyboard focus in an active window only. Activation may arrive later,
    // which is why the focus is polled for below instead of being read at once.
    view->activateWindow();
    QLineEdit* hex = view->textRow()->field(TextField::hex);
    ASSERT_NE(hex, nullptr);
    hex->setFocus();
    ASSERT_TRUE(pollUntil([&] { return shown().isFocused(TextField::hex); }));
    // With the old text selected, the first key replaces it; otherwise the digits would be added
    // to it.
    hex->selectAll();
    QTest::keyClicks(hex, QStringLiteral("ff8800"));
    EXPECT_EQ(shown().hexText(), "FF8800");
    // FF8800 has one channel at full and one at zero, so saturation and brightness are both 1 and
    // the marker sits in the top right corner (280, 0).
    EXPECT_NEAR(shown().rectanglePosition().x(), 280, 1e-6);
    EXPECT_NEAR(shown().rectanglePosition().y(), 0, 1e-6);
    // The opacity track fades in to the colour at its right end (left of the thumb).
    const QImage track = grabbed(view->opacitySlider());
    const QRectF rect = ColorSlider::trackRect();
    // Sampled 12 of 240 points before the right end, where the colour is about 95% opaque. The
    // background then adds at most about 13 of 255, within the tolerance of 16.
    const QColor end = track.pixelColor(int(rect.right()) - 12, 3);
    EXPECT_NEAR(end.red(), 255, 16);
    EXPECT_NEAR(end.green(), 136, 16);
    EXPECT_NEAR(end.blue(), 0, 16);
    // Return applies and takes the focus off the field (as Qt delivered it under real input).
    RecordedInput::load(RecordedInput::platforms().value(0), QStringLiteral("return-closes-field"))
        .keysFrom(Qt::Key_Return)
        .replayThroughWindow(*hex->window()->windowHandle(), {}, {});
    EXPECT_FALSE(hex->hasFocus());
    EXPECT_FALSE(shown().isFocused(TextField::hex));
}

TEST_F(ColorSelectorViewTest, UpAndDownInAFieldReachTheColour)
{
    // Each case starts from red 255, green 136 and opacity 100%: down gives 254, up with Shift
    // gives 136 + 10 = 146, and down on the opacity gives 99.
    const struct {
        const char* label;
        ColorFormat format;
        TextField field;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        Color color;
    } cases[] = {
        { "red down", ColorFormat::rgb, TextField::red, Qt::Key_Down, Qt::NoModifier, "254",
            { 254 / 255.0, 136 / 255.0, 0, 1 } },
        { "green up by ten", ColorFormat::rgb, TextField::green, Qt::Key_Up, Qt::ShiftModifier,
            "146", { 1, 146 / 255.0, 0, 1 } },
        { "opacity down", ColorFormat::hex, TextField::opacity, Qt::Key_Down, Qt::NoModifier, "99",
            { 1, 136 / 255.0, 0, 0.99 } },
    };
    showView();
    view->activateWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Set again for each case, since the step of the previous one has changed the colour.
        shown().updatePickerValuesFromColor({ 1, 136 / 255.0, 0, 1 });
        shown().setSelectedColorFormat(c.format);
        QApplication::processEvents();
        // Fetched after the change of format, because the fields in the row depend on it.
        QLineEdit* field = view->textRow()->field(c.field);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        ASSERT_TRUE(pollUntil([&] { return shown().isFocused(c.field); }));
        // The evdev codes of the Up and Down arrow keys. The native scan code in the event is 8
        // higher, as X11 numbers its keys.
        const quint32 evdev = c.key == Qt::Key_Up ? 103 : 108;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, evdev + 8, 0, 0);
        // The event names no widget; the step goes to the field that has the focus, so the wait
        // above has to succeed first.
        ASSERT_TRUE(NumberFieldStep::stepFocusedField(press));
        EXPECT_EQ(shown().text(c.field), c.text);
        const Color color = shown().currentColor();
        // The tolerance of 0.003 is smaller than one step of 1 / 255, about 0.0039, so a text that
        // changed without the colour would fail.
        EXPECT_NEAR(color.red, c.color.red, 0.003);
        EXPECT_NEAR(color.green, c.color.green, 0.003);
        EXPECT_NEAR(color.blue, c.color.blue, 0.003);
        EXPECT_NEAR(color.opacity, c.color.opacity, 0.003);
        EXPECT_TRUE(field->hasFocus()) << "the field keeps the focus for the next step";
        // Drops the focus so that the next case waits for its own field to gain it.
        field->clearFocus();
    }
}

TEST_F(ColorSelectorViewTest, CopyInRgbPutsTheRgbTextOnTheClipboard)
{
    showView();
    shown().updatePickerValuesFromColor({ 1, 136 / 255.0, 0, 1 });
    shown().setSelectedColorFormat(ColorFormat::rgb);
    ToolbarButton* copy = view->textRow()->copyButton();
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "rgb(255, 136, 0)");
}

// ---- Grids ----

TEST_F(ColorSelectorViewTest, ThirtyRecentColoursDrawTwentyFourSwatchesInThreeRows)
{
    // Thirty colours that differ in red, so none can be taken for a duplicate of another.
    std::vector<ColorStyle> recent;
    for (int i = 0; i < 30; ++i)
        recent.push_back(ColorStyle(Color { i / 30.0, 0.5, 0.2, 1 }));
    store->setRecentColors(recent);
    showView();
    EXPECT_EQ(view->recentColors()->styles().size(), 24u);
    // A row holds ten swatches, so 24 fill two rows and put four in the third. The height is three
    // swatches of 20 and two gaps of 6.
    EXPECT_EQ(view->recentColors()->rowCount(), 3);
    EXPECT_EQ(view->recentColors()->height(), 3 * 20 + 2 * 6);
    // Index 11 is the second swatch of the second row: one pitch of 20 + 6 = 26 to the right of
    // the margin of 4, and one pitch down.
    EXPECT_EQ(ColorSwatchGrid::swatchRect(11), QRectF(4 + 26, 26, 20, 20));
}

class SwatchTooltipTest : public ColorSelectorViewTest {
protected:
    // The tooltip state is shared by the whole process, so a tooltip left active would still be
    // there for the next test.
    ~SwatchTooltipTest() override { TooltipState::shared().setActiveTooltip(std::nullopt); }

    // Hovers the first swatch, waits for the tooltip and reads the name out of its content. Gives
    // an empty string if no tooltip comes or its content is of another type, so the caller's
    // comparison fails instead of a null pointer being used.
    QString tooltipOver(ColorSwatchGrid* grid)
    {
        hover(grid, ColorSwatchGrid::swatchRect(0).center());
        if (!pollUntil([] { return TooltipState::shared().activeTooltip().has_value(); }))
            return {};
        // makeContent builds a widget that the caller owns; it is deleted on return, after the
        // text was copied.
        std::unique_ptr<QWidget> content(TooltipState::shared().activeTooltip()->makeContent());
        auto* tooltip = qobject_cast<CommandTooltip*>(content.get());
        return tooltip ? tooltip->nameLabel()->text() : QString();
    }
};

TEST_F(SwatchTooltipTest, ARecentSwatchFollowsTheFormatABoardSwatchShowsHex)
{
    // Red 1, green 0.5 and blue 0 make a hue of 30° at full saturation and brightness. In hex, 0.5
    // * 255 = 127.5 is rounded up to 128, which is 80.
    const ColorStyle orange(Color { 1, 0.5, 0, 0.5 });
    store->setRecentColors({ orange });
    place(orange);
    showView();
    shown().setSelectedColorFormat(ColorFormat::hsb);
    EXPECT_EQ(tooltipOver(view->recentColors()), "HSB(30°, 100%, 100%)\nOpacity: 50%");
    // The first tooltip has to go before the second hover, or the wait there would end at once
    // with the old one.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->recentColors(), &leave);
    EXPECT_FALSE(TooltipState::shared().activeTooltip().has_value());
    EXPECT_EQ(tooltipOver(view->boardColors()), "#FF8000\nOpacity: 50%");
}

TEST_F(ColorSelectorViewTest, ClickingASwatchCommitsItsColour)
{
    const Annotation item = place(ColorStyle(red));
    store->setSelectedAnnotations({ item.id });
    openContext(ColorStyle(red), std::vector<QUuid> { item.id });
    // The single recent colour takes swatch 0, the one clicked below.
    store->setRecentColors({ ColorStyle(blue) });
    showView();
    const QPointF swatch = ColorSwatchGrid::swatchRect(0).center();
    press(view->recentColors(), swatch);
    release(view->recentColors(), swatch);
    endEvent();
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(blue));
    // The click is a finished edit, not a preview, so it leaves an undo step.
    EXPECT_TRUE(undoManager.canUndo());
}

TEST_F(ColorSelectorViewTest, ThePickColourButtonIsRebuiltWhenPickingStarts)
{
    showView();
    ASSERT_NE(view->pickColorButton(), nullptr);
    EXPECT_FALSE(view->pickColorButton()->isActive());
    EXPECT_EQ(view->pickColorButton()->commandName(), "Pick Color");
    // Picking is switched on through the store and not by a click, so the view has to follow the
    // store. The button is asked for again afterwards because a pointer kept from before would
    // refer to the replaced one.
    ItemColouring(*store).toggleColorPickMode();
    EXPECT_TRUE(view->pickColorButton()->isActive());
}

} // namespace
