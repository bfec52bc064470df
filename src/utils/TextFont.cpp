#include "utils/TextFont.h"

#include <QFontDatabase>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

const QString kSystemFontFamily = QStringLiteral("System Font");

// A size the font system accepts: a size that is not a positive number gets the system
// font's own size, as the platform does for a zero size.
double usablePointSize(double requested)
{
    if (std::isfinite(requested) && requested > 0)
        return requested;
    const double systemSize = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    return systemSize > 0 ? systemSize : 12.0;
}

QFont systemFont(double pointSize, FontWeight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setWeight(toQFontWeight(weight));
    return font;
}

// The upright face of the family closest to the weight among those that satisfy the weight's
// trait: semibold and heavier ask for a bold face, lighter ones for a face that is not bold.
// Nothing when the family has no such face, so no bold is ever faked on a named family.
std::optional<int> matchingFaceWeight(const QString& family, FontWeight weight)
{
    const int target = toQFontWeight(weight);
    const bool wantsBold = target >= QFont::DemiBold;
    std::optional<int> best;
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& style : styles) {
        if (QFontDatabase::italic(family, style))
            continue;
        const int faceWeight = QFontDatabase::weight(family, style);
        if (faceWeight < 0 || (faceWeight >= QFont::DemiBold) != wantsBold)
            continue;
        if (!best || std::abs(faceWeight - target) < std::abs(*best - target))
            best = faceWeight;
    }
    return best;
}

} // namespace

QFont::Weight toQFontWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight:
        return QFont::Thin;
    case FontWeight::thin:
        return QFont::ExtraLight;
    case FontWeight::light:
        return QFont::Light;
    case FontWeight::regular:
        return QFont::Normal;
    case FontWeight::medium:
        return QFont::Medium;
    case FontWeight::semibold:
        return QFont::DemiBold;
    case FontWeight::bold:
        return QFont::Bold;
    case FontWeight::heavy:
        return QFont::ExtraBold;
    case FontWeight::black:
        return QFont::Black;
    }
    return QFont::Normal;
}

QFont createFont(const TextProperties& properties)
{
    const double pointSize = usablePointSize(properties.fontSize);
    const QString& family = properties.fontFamily;

    QFont font;
    if (family == kSystemFontFamily || !QFontDatabase::hasFamily(family)) {
        font = systemFont(pointSize, properties.fontWeight);
    } else {
        font = QFont(family);
        font.setPointSizeF(pointSize);
        font.setWeight(QFont::Normal);
        if (properties.fontWeight != FontWeight::regular) {
            if (const auto faceWeight = matchingFaceWeight(family, properties.fontWeight))
                font.setWeight(static_cast<QFont::Weight>(*faceWeight));
        }
    }
    if (properties.isItalic)
        font.setItalic(true);
    return font;
}
