/*
 * Renders a TextProperties value as one text record for debugging. The two local functions name
 * the enum values, the debugtext helpers format the other fields, and record() puts the name and
 * value pairs together under the type's name.
 */
#include "models/TextProperties.h"

#include "models/DebugText.h"

namespace {

// The names repeat the enumerators by hand, so a new weight needs a case here or it shows as
// "unknown".
QString weightName(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight:
        return QStringLiteral("ultraLight");
    case FontWeight::thin:
        return QStringLiteral("thin");
    case FontWeight::light:
        return QStringLiteral("light");
    case FontWeight::regular:
        return QStringLiteral("regular");
    case FontWeight::medium:
        return QStringLiteral("medium");
    case FontWeight::semibold:
        return QStringLiteral("semibold");
    case FontWeight::bold:
        return QStringLiteral("bold");
    case FontWeight::heavy:
        return QStringLiteral("heavy");
    case FontWeight::black:
        return QStringLiteral("black");
    }
    return QStringLiteral("unknown");
}

QString alignmentName(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::leading:
        return QStringLiteral("leading");
    case TextAlignment::center:
        return QStringLiteral("center");
    case TextAlignment::trailing:
        return QStringLiteral("trailing");
    }
    // Reached only by a value outside the three enumerators.
    return QStringLiteral("unknown");
}

} // namespace

QString TextProperties::description() const
{
    using namespace debugtext;
    // The fields are listed by hand in declaration order: a field added to the struct joins the
    // defaulted comparison by itself, but appears here only once it is listed. Width, height and
    // lineHeight are passed on as optionals, so number() settles how an absent one reads.
    return record(QStringLiteral("TextProperties"),
        {
            { QStringLiteral("text"), quoted(text) },
            { QStringLiteral("fontWeight"), weightName(fontWeight) },
            { QStringLiteral("fontSize"), number(fontSize) },
            { QStringLiteral("width"), number(width) },
            { QStringLiteral("height"), number(height) },
            { QStringLiteral("alignment"), alignmentName(alignment) },
            { QStringLiteral("isUnderlined"), boolean(isUnderlined) },
            { QStringLiteral("isItalic"), boolean(isItalic) },
            { QStringLiteral("fontFamily"), quoted(fontFamily) },
            { QStringLiteral("lineHeight"), number(lineHeight) },
        });
}
