/*
 * Turns text typed in the colour fields into the model's hue, saturation, brightness and opacity,
 * and writes those values back as text. Every keystroke enters through editText, which acts only
 * on a focused field, while submitText applies a finished entry and ends the focus. Both hand over
 * to one update method per colour notation, which reads its fields, stores the result as fractions
 * from 0 to 1 and calls updateColorValues with the source of the change. Text that can't be used
 * is replaced from the stored colour, except hex, which is padded instead.
 */
#include "ui/colorselector/ColorSelectorModel.h"

#include "ui/colorselector/ColorSelectorLogging.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

namespace {

// The text with only the characters of the set, in their order.
QString keptCharacters(const QString& text, QLatin1StringView allowed)
{
    // Filters rather than rejects, so a pasted "#1a2b3c" becomes "1a2b3c" when the hex set is
    // used.
    QString kept;
    for (const QChar character : text) {
        if (allowed.contains(character))
            kept += character;
    }
    return kept;
}

const QLatin1StringView hexCharacters("0123456789ABCDEFabcdef");
const QLatin1StringView digits("0123456789");

// A value that could not be read counts as out of range, so callers may dereference it once this
// has returned true. Both ends are included.
bool inRange(std::optional<std::int64_t> value, std::int64_t high)
{
    return value && *value >= 0 && *value <= high;
}

// Same rule for fractional input. NaN fails both comparisons and is refused too.
bool inRange(std::optional<double> value, double high)
{
    return value && *value >= 0 && *value <= high;
}

} // namespace

// Stores the text first, whatever the field, and then lets only a focused field change the colour.
// Text set on an unfocused field therefore never feeds back into the colour.
void ColorSelectorModel::editText(TextField field, const QString& text)
{
    // Lives until the method returns; the update methods called below open their own inside it.
    Operation operation(*this);
    setText(field, text);
    if (!isFocused(field))
        return;
    switch (field) {
    case TextField::hex: {
        markUserInteraction();
        const QString kept = keptCharacters(text, hexCharacters);
        if (kept != text)
            setText(TextField::hex, kept);
        // Fewer than six digits are left alone while typing, because updateColorFromHex would pad
        // them and overwrite the unfinished entry.
        if (kept.size() == 6)
            updateColorFromHex();
        break;
    }
    case TextField::opacity: {
        markUserInteraction();
        const QString kept = keptCharacters(text, digits);
        if (kept != text)
            setText(TextField::opacity, kept);
        // An emptied field keeps the current opacity, so the user can clear it and type a new
        // number.
        if (kept.isEmpty())
            break;
        const std::optional<std::int64_t> value = readDecimalInteger(kept);
        if (!inRange(value, 100))
            break; // left as typed until Return or a rewrite
        // Compared as fractions: "50" gives 0.5, and nothing is updated if opacity_ is already
        // within changeThreshold of that.
        if (std::abs(double(*value) / 100 - opacity_) > changeThreshold) {
            opacity_ = double(*value) / 100;
            updateColorValues(UpdateSource::opacityInput);
        }
        break;
    }
    case TextField::red:
    case TextField::green:
    case TextField::blue:
        // The three channels are read together, so editing one also needs the other two to hold
        // valid numbers.
        updateColorFromRGB();
        break;
    case TextField::hue:
    case TextField::saturation:
    case TextField::brightness:
        updateColorFromHSB();
        break;
    case TextField::css:
        break; // applied on Return only
    }
}

// Unlike editText, this doesn't check the focus, and it applies the CSS text and pads a short hex
// entry.
void ColorSelectorModel::submitText(TextField field)
{
    Operation operation(*this);
    switch (field) {
    case TextField::hex:
        updateColorFromHex();
        break;
    case TextField::opacity:
        updateOpacityFromText();
        break;
    case TextField::red:
    case TextField::green:
    case TextField::blue:
        updateColorFromRGB();
        break;
    case TextField::hue:
    case TextField::saturation:
    case TextField::brightness:
        updateColorFromHSB();
        break;
    case TextField::css:
        updateColorFromCSS();
        break;
    }
    // Cleared last, so the field still counts as focused while its update runs.
    focused_[std::size_t(field)] = false;
}

// Takes the first six characters and fills a shorter entry with zeros on the right: "ff8" becomes
// FF8000, not the CSS shorthand's FFFF88.
void ColorSelectorModel::updateColorFromHex()
{
    Operation operation(*this);
    QString six = hexText().left(6);
    while (six.size() < 6)
        six += QLatin1Char('0');
    bool readable = false;
    const uint number = six.toUInt(&readable, 16);
    if (readable) {
        // Picks one byte and scales it to 0..1. For FF8000, shift 16 gives 255 / 255 = 1, shift 8
        // gives 128 / 255, about 0.502, and shift 0 gives 0.
        const auto channel = [number](int shift) { return double((number >> shift) & 0xFF) / 255; };
        const Hsb hsb = hsbFromRgb(channel(16), channel(8), channel(0));
        // One component beyond the threshold is enough. Otherwise the stored values stay, so
        // submitting an unchanged hex text doesn't replace them with ones rounded to bytes.
        if (std::abs(hsb.hue - hue_) > changeThreshold
            || std::abs(hsb.saturation - saturation_) > changeThreshold
            || std::abs(hsb.brightness - brightness_) > changeThreshold) {
            setHsb(hsb);
            placeMarker();
            updateColorValues(UpdateSource::hexInput);
        }
    }
    // Runs even when the colour did not change, so the field always ends up padded and in
    // capitals.
    setText(TextField::hex, six.toUpper());
}

void ColorSelectorModel::updateColorFromRGB()
{
    Operation operation(*this);
    markUserInteraction();
    const std::optional<std::int64_t> red = readDecimalInteger(redText());
    const std::optional<std::int64_t> green = readDecimalInteger(greenText());
    const std::optional<std::int64_t> blue = readDecimalInteger(blueText());
    // One bad channel refuses all three: the fields are rewritten from the stored colour, which
    // stays untouched.
    if (!inRange(red, 255) || !inRange(green, 255) || !inRange(blue, 255)) {
        updateRGBTexts();
        return;
    }
    setHsb(hsbFromRgb(double(*red) / 255, double(*green) / 255, double(*blue) / 255));
    placeMarker();
    updateColorValues(UpdateSource::rgbInput);
}

void ColorSelectorModel::updateColorFromHSB()
{
    Operation operation(*this);
    markUserInteraction();
    const std::optional<double> hue = readDecimalNumber(hueText());
    const std::optional<double> saturation = readDecimalNumber(saturationText());
    const std::optional<double> brightness = readDecimalNumber(brightnessText());
    if (!inRange(hue, 360) || !inRange(saturation, 100) || !inRange(brightness, 100)) {
        updateHSBTexts();
        return;
    }
    // The fields hold degrees and percentages, the model fractions: 180, 50 and 100 become 0.5,
    // 0.5 and 1.
    setHsb({ *hue / 360, *saturation / 100, *brightness / 100 });
    placeMarker();
    updateColorValues(UpdateSource::hsbInput);
}

void ColorSelectorModel::updateColorFromCSS()
{
    Operation operation(*this);
    markUserInteraction();
    const std::optional<Color> color = parseCSSColor(cssText());
    if (!color) {
        updateCSSText();
        return;
    }
    const ColorComponents c = components(*color);
    setHsb(hsbFromRgb(c.red, c.green, c.blue));
    // CSS is the one notation here that sets colour and opacity together, so both are stored
    // before the single updateColorValues call.
    opacity_ = c.opacity;
    placeMarker();
    updateColorValues(UpdateSource::cssInput);
}

// The strict counterpart of the opacity case in editText: an unreadable or out-of-range entry is
// replaced by the current opacity instead of being left as typed.
void ColorSelectorModel::updateOpacityFromText()
{
    Operation operation(*this);
    markUserInteraction();
    const std::optional<std::int64_t> value = readDecimalInteger(opacityText());
    if (!inRange(value, 100)) {
        updateOpacityText();
        return;
    }
    if (std::abs(double(*value) / 100 - opacity_) > changeThreshold) {
        opacity_ = double(*value) / 100;
        updateColorValues(UpdateSource::opacityInput);
    }
}

void ColorSelectorModel::updateHexText()
{
    setText(TextField::hex, hexDigits({ hue_, saturation_, brightness_ }));
}

void ColorSelectorModel::updateRGBTexts()
{
    const RgbBytes bytes = roundedRgb({ hue_, saturation_, brightness_ });
    setText(TextField::red, QString::number(bytes.red));
    setText(TextField::green, QString::number(bytes.green));
    setText(TextField::blue, QString::number(bytes.blue));
}

void ColorSelectorModel::updateHSBTexts()
{
    // Rounds to whole numbers, so a hue of 0.9999 shows as 360, which updateColorFromHSB accepts
    // as its upper limit.
    const auto rounded = [](double value) { return QString::number(qint64(std::round(value))); };
    setText(TextField::hue, rounded(hue_ * 360));
    setText(TextField::saturation, rounded(saturation_ * 100));
    setText(TextField::brightness, rounded(brightness_ * 100));
}

void ColorSelectorModel::updateCSSText()
{
    // The leading :: is needed because the member cssText() would otherwise hide the free function
    // that formats the colour.
    setText(TextField::css, ::cssText({ hue_, saturation_, brightness_ }, opacity_));
}

void ColorSelectorModel::updateOpacityText()
{
    setText(TextField::opacity, opacityPercentText(opacity_));
}

void ColorSelectorModel::copyCurrentColorToClipboard()
{
    // Works from the texts of the fields rather than formatting the colour again. They are passed
    // by position, so their order matters.
    const QString text = copiedColorText(selectedColorFormat_,
        { hexText(), redText(), greenText(), blueText(), hueText(), saturationText(),
            brightnessText(), cssText() });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    // What was copied stays out of the log: the clipboard is the user's.
    qCInfo(lcColorSelector) << "Copied the colour to the clipboard";
}
