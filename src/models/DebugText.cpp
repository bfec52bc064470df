/*
 * Callers turn each value into text first, with quoted(), number(), boolean() or nil(), then hand
 * record() the pairs of label and text, which it joins in the given order.
 */
#include "models/DebugText.h"

#include "platform/NumberFormatting.h"

namespace debugtext {

QString record(const QString& typeName, const std::vector<std::pair<QString, QString>>& fields)
{
    // With no fields the text is "Name(", an empty line, then ")".
    QString text = typeName + QStringLiteral("(\n");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(",\n");
        text += QStringLiteral("  ") + fields[i].first + QStringLiteral(": ") + fields[i].second;
    }
    text += QStringLiteral("\n)");
    return text;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString number(double value)
{
    return roundTripText(value);
}

QString number(const std::optional<double>& value)
{
    return value ? number(*value) : nil();
}

QString boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString nil()
{
    return QStringLiteral("nil");
}

} // namespace debugtext
