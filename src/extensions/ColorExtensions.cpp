/*
 * Converts colours between hex text, RGB components, and hue, saturation and brightness. Hex text
 * is split into perceived characters, brought to six digits and read as one 24-bit number whose
 * bytes become the channels. An adjustment goes from RGB to HSB, shifts two of the values and
 * comes back to RGB. The functions share no state, so they can be called in any order.
 */
#include "extensions/ColorExtensions.h"

#include "extensions/StringExtensions.h"

#include <QChar>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Reads hexadecimal digits from the start of the text after white space and an optional "0x"
// prefix, stopping at the first other character; 0 when there is no digit.
quint64 scanHex(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // In a six-character text the prefix uses up two places: "0x12" is padded to "0x1200" by
    // colorFromHex and gives red 0, green 0x12, blue 0.
    if (i + 1 < text.size() && text.at(i) == QLatin1Char('0')
        && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')))
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Above 2^60 − 1 another shift by four bits would push set bits out at the top.
        if (value > (~quint64(0) >> 4))
            return ~quint64(0); // more digits than fit: the value saturates
        value = value << 4 | quint64(digit);
    }
    return value;
}

double unitClamped(double value)
{
    // std::clamp would hand a NaN straight back, because every comparison with it is false.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

Hsb hsbFromRgb(double red, double green, double blue)
{
    const double maximum = std::max({ red, green, blue });
    const double minimum = std::min({ red, green, blue });
    const double chroma = maximum - minimum;
    Hsb hsb;
    hsb.brightness = maximum;
    hsb.saturation = maximum > 0 ? chroma / maximum : 0;
    // A grey leaves here with hue 0, before the divisions by chroma below.
    if (chroma <= 0)
        return hsb;
    double sector;
    if (maximum == red)
        sector = std::fmod((green - blue) / chroma, 6.0);
    else if (maximum == green)
        sector = (blue - red) / chroma + 2;
    else
        sector = (red - green) / chroma + 4;
    // fmod keeps the sign of its first operand, so hues between magenta and red come out negative.
    // For (1, 0, 0.5) the sector is −0.5, which becomes 5.5 and a hue of about 0.917.
    if (sector < 0)
        sector += 6;
    hsb.hue = sector / 6;
    return hsb;
}

Color rgbFromHsb(const Hsb& hsb, double opacity)
{
    const double value = hsb.brightness;
    const double chroma = value * hsb.saturation;
    // Hue 1 wraps to sector 0 and so gives the same red as hue 0.
    const double sector = std::fmod(hsb.hue * 6, 6.0);
    // The middle channel rises and falls linearly within each pair of sectors: at sector 5.5 it is
    // half the chroma, which turns the hue of the example in hsbFromRgb back into (1, 0, 0.5).
    const double second = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
    const double minimum = value - chroma;
    double red = 0, green = 0, blue = 0;
    switch (static_cast<int>(sector)) {
    case 0:
        red = chroma;
        green = second;
        break;
    case 1:
        red = second;
        green = chroma;
        break;
    case 2:
        green = chroma;
        blue = second;
        break;
    case 3:
        green = second;
        blue = chroma;
        break;
    case 4:
        red = second;
        blue = chroma;
        break;
    default:
        red = chroma;
        blue = second;
        break;
    }
    return { red + minimum, green + minimum, blue + minimum, opacity };
}

QString hexString(const Color& color)
{
    const ColorComponents c = components(color);
    return QString::asprintf(
        "#%02X%02X%02X", channelByte(c.red), channelByte(c.green), channelByte(c.blue));
}

Color Color::fromHex(const QString& hex)
{
    return colorFromHex(hex);
}

Color colorFromHex(const QString& text)
{
    QString hex = text.trimmed();
    hex.remove(QLatin1Char('#'));
    QStringList characters = userPerceivedCharacters(hex);
    // The short form doubles each digit, so "abc" becomes "aabbcc".
    if (characters.size() == 3) {
        QStringList doubled;
        for (const QString& character : characters)
            doubled << character << character;
        characters = doubled;
    }
    // Padding goes on the right: "#1" becomes "100000", a dark red, and an empty text becomes
    // black.
    while (characters.size() < 6)
        characters << QStringLiteral("0");
    if (characters.size() > 6)
        return Color::black();
    // Digits before a foreign character slide into the low channels: "12g456" reads as 0x12 and
    // gives a blue of 18/255.
    const quint64 number = scanHex(characters.join(QString()));
    const auto channel = [number](int shift) { return double((number >> shift) & 0xFF) / 255; };
    return { channel(16), channel(8), channel(0), 1 };
}

Color adjust(const Color& color, double saturationDelta, double brightnessDelta)
{
    // Hue, saturation and brightness are only defined for colours inside the sRGB cube.
    const ColorComponents c = components(color);
    Hsb hsb = hsbFromRgb(unitClamped(c.red), unitClamped(c.green), unitClamped(c.blue));
    // A grey carries hue 0, so raising its saturation tints it red.
    hsb.saturation = unitClamped(hsb.saturation + saturationDelta);
    hsb.brightness = unitClamped(hsb.brightness + brightnessDelta);
    return rgbFromHsb(hsb, c.opacity);
}
