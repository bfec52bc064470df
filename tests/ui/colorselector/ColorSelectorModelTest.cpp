/*
 * Checks how a colour selector keeps its text fields, sliders and square in step and when it
 * passes a colour on to the store. A test may open a context with a colour style and items, then
 * shows a model and types into its fields or drags its controls. It compares the field texts with
 * the stored style and with a counter that rises when a colour is sent. A field is focused before
 * it is typed into, and a drag is ended before its result is treated as one undo step.
 */
#include "ColorSelectorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

#include <clocale>

namespace {

using TextField = ColorSelectorModel::TextField;

// Each format spells out the same default colour, and the unchanged counter shows that merely
// showing a selector doesn't recolour anything.
TEST_F(ColorSelectorTest, WithoutAColourChangeTheDefaultColourIsShownAndNothingSent)
{
    const int counter = store->colorNeedsUpdateCounter();
    ColorSelectorModel& selector = showModel();
    EXPECT_EQ(selector.hexText(), "0066FF");
    EXPECT_EQ(selector.opacityText(), "100");
    EXPECT_EQ(selector.redText(), "0");
    EXPECT_EQ(selector.greenText(), "102");
    EXPECT_EQ(selector.blueText(), "255");
    EXPECT_EQ(selector.hueText(), "216");
    EXPECT_EQ(selector.saturationText(), "100");
    EXPECT_EQ(selector.brightnessText(), "100");
    EXPECT_EQ(selector.cssText(), "rgba(0, 102, 255, 1.00)");
    EXPECT_EQ(store->colorNeedsUpdateCounter(), counter);
}

TEST_F(ColorSelectorTest, CreationTakesTheFocusedStopOrTheBackdropsSolidColour)
{
    const ColorStyle gradient = gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 });
    const Annotation item = place(gradient);

    // The stop index counts from 0, so 2 picks blue, the third of the three stops.
    openContext(gradient, std::vector<QUuid> { item.id }, 2);
    EXPECT_TRUE(makeModel().isGradientMode());
    EXPECT_EQ(shownHex(), "0000FF");
    EXPECT_EQ(model->gradientColors().size(), 3u);

    // There is no stop 5. The model still works in gradient mode but shows its default colour.
    openContext(gradient, std::vector<QUuid> { item.id }, 5);
    EXPECT_TRUE(makeModel().isGradientMode());
    EXPECT_EQ(model->hexText(), "0066FF");

    openContext(gradient, std::nullopt, 0, false, true);
    EXPECT_FALSE(makeModel().isGradientMode());
    EXPECT_EQ(model->hexText(), "FF0000");
}

TEST_F(ColorSelectorTest, HueSaturationAndBrightnessOfColours)
{
    // Hue is held as a fraction of a full turn, hence the factor 360. Red is the largest channel
    // and blue exceeds green by half the range, which puts the hue 30 degrees before red, at 330.
    EXPECT_NEAR(ColorSelectorModel::getHSBAValues({ 1, 0, 0.5, 1 }).hue * 360, 330, 1e-9);
    // A grey has no hue or saturation, so both are 0 rather than the outcome of a division by
    // zero.
    const ColorSelectorModel::Hsba grey = ColorSelectorModel::getHSBAValues({ 0.5, 0.5, 0.5, 0.3 });
    EXPECT_EQ(grey.hue, 0);
    EXPECT_EQ(grey.saturation, 0);
    EXPECT_EQ(grey.alpha, 0.3);

    // Half of 255 is 127.5, so the two forms differ by one: 7F is 127, while the decimal field
    // says 128.
    openContext(ColorStyle(Color { 0.5, 0.5, 0.5, 1 }), std::nullopt);
    ColorSelectorModel& selector = showModel();
    EXPECT_EQ(selector.hexText(), "7F7F7F"); // hex truncates
    EXPECT_EQ(selector.redText(), "128"); // the decimal forms round
}

TEST_F(ColorSelectorTest, CopyColorPutsTheSelectedFormatsTextOnTheClipboard)
{
    ColorSelectorModel& selector = showModel();
    selector.setFocused(TextField::hex, true);
    selector.editText(TextField::hex, QStringLiteral("FF8800"));
    selector.setSelectedColorFormat(ColorFormat::hsb);
    selector.copyCurrentColorToClipboard();
    // Of the 255 steps, green has 136, so the hue is 60 * 136 / 255 = 32 degrees.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hsb(32°, 100%, 100%)"));

    selector.setSelectedColorFormat(ColorFormat::hex);
    // Two digits are not a complete colour and are not applied, but the field keeps them and
    // copying takes the field's text.
    selector.editText(TextField::hex, QStringLiteral("AB"));
    selector.copyCurrentColorToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "#AB"); // copied as it stands
}

// Each row types into one focused field of a selector showing 0066FF at full opacity, with
// Return or without, and states the colour, opacity and field text that follow.
struct TypedCase {
    const char* name;
    TextField field;
    const char* typed;
    bool submit;
    const char* colour;
    // A fraction from 0 to 1, whereas the opacity field is typed and shown in percent.
    double opacity;
    const char* fieldText;
};

// Refused numbers put the old value back into the field, while a half-typed or overlong hex stays
// as typed. On Return, the hex field fills "abc" up with zeros to ABC000, but the CSS field
// doubles each digit to AABBCC. An opacity of 150 applies as full opacity at once, yet its text
// becomes 100 only on Return. An alpha that can't be read counts as 1, but one above 1 refuses the
// whole colour.
const TypedCase typedCases[] = {
    { "hex half typed", TextField::hex, "abc", false, "0066FF", 1, "abc" },
    { "hex on Return", TextField::hex, "abc", true, "ABC000", 1, "ABC000" },
    { "hex at six digits", TextField::hex, "ff8800", false, "FF8800", 1, "FF8800" },
    { "hex pasted", TextField::hex, "#FF8800", false, "FF8800", 1, "FF8800" },
    { "hex seventh digit", TextField::hex, "FF88001", false, "0066FF", 1, "FF88001" },
    { "red emptied", TextField::red, "", false, "0066FF", 1, "0" },
    { "red too large", TextField::red, "256", false, "0066FF", 1, "0" },
    { "red with plus", TextField::red, "+12", false, "0C66FF", 1, "+12" },
    { "green minus zero", TextField::green, "-0", false, "0000FF", 1, "-0" },
    { "hue 360", TextField::hue, "360", false, "FF0000", 1, "360" },
    { "hue 361", TextField::hue, "361", false, "0066FF", 1, "216" },
    { "hue after a space", TextField::hue, " 12", false, "0066FF", 1, "216" },
    { "hue nan", TextField::hue, "nan", false, "0066FF", 1, "216" },
    { "hue inf", TextField::hue, "inf", false, "0066FF", 1, "216" },
    { "css typed only", TextField::css, "rgb(255, 0, 0)", false, "0066FF", 1, "rgb(255, 0, 0)" },
    { "css upper case", TextField::css, "RGBA(0,0,255,0.5)", true, "0000FF", 0.5,
        "RGBA(0,0,255,0.5)" },
    { "css among words", TextField::css, "a rgb(1,2,3) b", true, "010203", 1, "a rgb(1,2,3) b" },
    { "css short hex", TextField::css, "#abc", true, "AABBCC", 1, "#abc" },
    { "css unreadable alpha", TextField::css, "rgba(10, 20, 30, 1.2.3)", true, "0A141E", 1,
        "rgba(10, 20, 30, 1.2.3)" },
    { "css alpha above 1", TextField::css, "rgba(0, 0, 0, 1.5)", true, "0066FF", 1,
        "rgba(0, 102, 255, 1.00)" },
    { "css colour name", TextField::css, "red", true, "0066FF", 1, "rgba(0, 102, 255, 1.00)" },
    { "css channel past any integer", TextField::css, "rgb(99999999999999999999, 0, 0)", true,
        "0066FF", 1, "rgba(0, 102, 255, 1.00)" },
    { "opacity 150", TextField::opacity, "150", false, "0066FF", 1, "150" },
    { "opacity 150 on Return", TextField::opacity, "150", true, "0066FF", 1, "100" },
    { "opacity 5a", TextField::opacity, "5a", false, "0066FF", 0.05, "5" },
    { "opacity emptied on Return", TextField::opacity, "", true, "0066FF", 1, "100" },
};

TEST_F(ColorSelectorTest, TypedTextIsAppliedOrRefused)
{
    for (const TypedCase& row : typedCases) {
        // Shown anew for each row, so that each starts from 0066FF and not from the colour of the
        // row before.
        ColorSelectorModel& selector = showModel();
        selector.setFocused(row.field, true);
        selector.editText(row.field, QString::fromUtf8(row.typed));
        if (row.submit)
            selector.submitText(row.field);
        EXPECT_EQ(shownHex(), row.colour) << row.name;
        EXPECT_DOUBLE_EQ(selector.opacity(), row.opacity) << row.name;
        EXPECT_EQ(selector.text(row.field), row.fieldText) << row.name;
        // Return also gives up the focus, so a field is still focused exactly when the row didn't
        // submit.
        EXPECT_EQ(selector.isFocused(row.field), !row.submit) << row.name;
    }
}

// Hue text takes a point as its decimal sign even where the user's locale writes a comma.
TEST_F(ColorSelectorTest, HsbNumbersReadTheSameUnderAnyLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Number functions of the C library follow this setting and Qt's follow the QLocale default,
    // so both are switched. Both apply to the whole process and are put back at the end for the
    // tests that follow.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ColorSelectorModel& selector = showModel();
    selector.setFocused(TextField::hue, true);
    // Written as a German user would, and refused: the field returns to 216.
    selector.editText(TextField::hue, QStringLiteral("12,5"));
    EXPECT_EQ(selector.hueText(), "216");
    for (const char* refused : { "361", " 12", "nan", "inf" }) {
        selector.editText(TextField::hue, QString::fromUtf8(refused));
        EXPECT_EQ(selector.hueText(), "216") << refused;
    }
    selector.editText(TextField::hue, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(selector.hue(), 12.5 / 360);
    selector.editText(TextField::hue, QStringLiteral("360"));
    EXPECT_EQ(selector.hue(), 1);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previous);
}

// Without a drag, a pass sends only what has changed. During one it sends each time, and the whole
// drag still undoes as a single step.
TEST_F(ColorSelectorTest, APassWithoutMovementSendsNothingADragPreviewsEveryPass)
{
    const Annotation item = place(ColorStyle(red));
    openContext(ColorStyle(red), std::vector<QUuid> { item.id })->markUserInteraction();
    ColorSelectorModel& selector = showModel();
    int counter = store->colorNeedsUpdateCounter();
    selector.updateColorValues(ColorSelectorModel::UpdateSource::rectangle);
    EXPECT_EQ(store->colorNeedsUpdateCounter(), counter);

    selector.setFocused(TextField::hex, true);
    selector.editText(TextField::hex, QStringLiteral("12"));
    // The square is 280 wide and high, so this point means saturation 140 / 280 = 0.5 and
    // brightness 1 - 70 / 280 = 0.75. Red becomes 191.25, and green and blue 95.6, which hex cuts
    // to 5F and the other forms round to 96.
    selector.dragSquare({ 140, 70 });
    EXPECT_EQ(selector.hexText(), "BF5F5F"); // rewritten although it has focus
    EXPECT_EQ(selector.cssText(), "rgba(191, 96, 96, 1.00)");
    EXPECT_EQ(hexString(store->annotations().front().borderStyle.solidColor()), "#BF6060");
    counter = store->colorNeedsUpdateCounter();
    selector.updateColorValues(ColorSelectorModel::UpdateSource::rectangle);
    EXPECT_GT(store->colorNeedsUpdateCounter(), counter); // sent although nothing moved
    selector.endSquareDrag();
    // The page's previews are one undo step, back to the colour before them.
    ASSERT_TRUE(undoManager.canUndo());
    undoManager.undo();
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(red));
}

TEST_F(ColorSelectorTest, AGradientPassRaisesTheColourCounterOnceMore)
{
    // Over the current style, whose previews raise the counter once.
    const auto counterRise = [this](const ColorStyle& style) {
        openContext(style, std::nullopt)->markUserInteraction();
        ColorSelectorModel& selector = makeModel();
        const int before = store->colorNeedsUpdateCounter();
        selector.dragHueSlider(0.3);
        return store->colorNeedsUpdateCounter() - before;
    };
    const int solid = counterRise(ColorStyle(red));
    const int gradient = counterRise(gradientOf({ red, green }, { 0, 1 }));
    EXPECT_EQ(gradient, solid + 1);
    // The changed colour is also written into the gradient's first stop.
    EXPECT_EQ(model->gradientColors().front(), model->currentColor());
}

TEST_F(ColorSelectorTest, ALoadedColourOfAnotherHuePreviewsThroughTheHueObserver)
{
    const Annotation item = place(ColorStyle(red));
    openContext(ColorStyle(red), std::vector<QUuid> { item.id })->markUserInteraction();
    ColorSelectorModel& selector = showModel();
    // No updateColorValues() call follows: loading blue over red changes the hue, and that alone
    // must bring the new colour to the item.
    selector.updatePickerValuesFromColor(blue);
    EXPECT_EQ(store->annotations().front().borderStyle, ColorStyle(blue));
    EXPECT_EQ(selector.hexText(), "0000FF");
}

TEST_F(ColorSelectorTest, ASquareNotLaidOutYetChangesNothing)
{
    // Built directly instead of through showModel(), so the square has no size yet to relate the
    // point to. Saturation keeps its default of 1.
    ColorSelectorModel selector(*store, registry.get(), &pages, clock);
    selector.dragSquare({ 10, 10 });
    EXPECT_EQ(selector.hexText(), "0066FF");
    EXPECT_EQ(selector.saturation(), 1);
}

TEST_F(ColorSelectorTest, SlidersAndSquareClampAndKeepTheHueOfAGrey)
{
    ColorSelectorModel& selector = showModel();
    // Beyond the end of the slider, so the hue stops at 1, a full turn, which is not folded back
    // to 0.
    selector.dragHueSlider(1.4);
    EXPECT_EQ(selector.hue(), 1);
    selector.endHueSliderDrag();
    selector.dragOpacitySlider(-0.2);
    EXPECT_EQ(selector.opacity(), 0);
    EXPECT_EQ(selector.opacityText(), "0");
    selector.endOpacitySliderDrag();
    // Left of the square and below it, so saturation and brightness both stop at 0. The result is
    // black, which has no hue of its own, yet the hue stays at 1.
    selector.dragSquare({ -30, 400 });
    EXPECT_EQ(selector.saturation(), 0);
    EXPECT_EQ(selector.brightness(), 0);
    EXPECT_EQ(selector.hue(), 1);
    // The top right corner means full saturation and brightness. With the kept hue of a full turn
    // this gives pure red.
    selector.dragSquare({ 280, 0 });
    EXPECT_EQ(shownHex(), "FF0000");
}

} // namespace
