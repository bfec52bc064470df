/*
 * Converts between the text typed into the colour fields and a Color. Each reader changes one
 * aspect of the current colour and keeps the other: hex entry keeps the opacity, opacity entry
 * keeps red, green and blue. An entry that cannot be read gives nullopt.
 */
#include "ui/inspector/ColorEntries.h"

#include "extensions/ColorExtensions.h"
#include "extensions/StringExtensions.h"
#include "platform/NumberFormatting.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

std::optional<Color> colorFromHexEntry(const QString& text, const Color& current)
{
    QString typed = text.trimmed();
    if (!typed.startsWith(QLatin1Char('#')))
        typed.prepend(QLatin1Char('#'));
    QString digits = typed;
    digits.remove(QLatin1Char('#'));
    QStringList characters = userPerceivedCharacters(digits);
    QString candidate;
    // Three digits are doubled, so abc becomes #aabbcc; other short entries are padded with zeros,
    // so 12 becomes #120000 and an empty entry #000000.
    if (characters.size() == 3) {
        candidate = QStringLiteral("#");
        for (const QString& character : characters)
            candidate += character + character;
    } else if (characters.size() >= 6) {
        candidate = typed;
    } else {
        while (characters.size() < 6)
            characters << QStringLiteral("0");
        candidate = QLatin1Char('#') + characters.join(QString());
    }
    QString checked = candidate.trimmed();
    checked.remove(QLatin1Char('#'));
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{3}$|^[0-9A-Fa-f]{6}$"));
    // Checked after padding, which turns down non-hex characters as well as entries of more than
    // six digits.
    if (!hexDigits.match(checked).hasMatch())
        return std::nullopt;
    Color color = colorFromHex(candidate);
    color.opacity = components(current).opacity;
    return color;
}

std::optional<Color> colorFromOpacityEntry(const QString& text, const Color& current)
{
    bool ok = false;
    const double number = QLocale().toDouble(text, &ok);
    // The locale reader takes "nan" and "inf"; a colour must never hold either.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const ColorComponents c = components(current);
    // The entry is a percentage: 40 gives 0.4, while 150 is held at 1 and -5 at 0.
    return Color { c.red, c.green, c.blue, std::clamp(number / 100, 0.0, 1.0) };
}

QString opacityText(const Color& color)
{
    return formatted(components(color).opacity * 100);
}
