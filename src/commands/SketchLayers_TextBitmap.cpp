// The text and picture layers of a design-tool page, and the description of a text's font.

#include "commands/SketchLayers_Internal.h"
#include "commands/SketchStyle.h"
#include "models/Annotation.h"
#include "utils/AnnotationGeometry.h"
#include "utils/TextFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QTextBoundaryFinder>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <tuple>

Q_DECLARE_LOGGING_CATEGORY(lcSaveAsSketch)

namespace {

// The PostScript name fontconfig gives the face it picks for the font, or the family name when
// it names none. Remembered per family, weight and slant: the export asks for it per text item.
QString postScriptName(const QFont& font)
{
    // QFontInfo describes the font Qt really picked, not the one requested, so both the cache key
    // and the fontconfig query below rest on the resolved family, weight and slant.
    const QFontInfo info(font);
    const QString family = info.family();
    const int weight = info.weight();
    const bool italic = info.italic();
    static QHash<QString, QString> known;
    // The line break keeps the family apart from the weight, and the last letter marks the slant:
    // bold italic Inter gives "Inter", a line break, then "700i".
    const QString key
        = family + QLatin1Char('\n') + QString::number(weight) + (italic ? u'i' : u'r');
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;

    QString name = family;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray familyBytes = family.toUtf8();
    FcPatternAddString(
        pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyBytes.constData()));
    // Qt's weight is on the OpenType scale, which fontconfig does not use: 400 has to become 80
    // and 700 has to become 200, or the match would lean towards a wrong face.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions, the configured rules and then the defaults, to be
    // applied to the pattern before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* text = nullptr;
        // The string belongs to the matched pattern, so it is copied into name before that pattern
        // is destroyed.
        if (FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &text) == FcResultMatch && text)
            name = QString::fromUtf8(reinterpret_cast<const char*>(text));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // The family fallback is stored as well, so a face without a PostScript name is looked up only
    // once.
    known.insert(key, name);
    return name;
}

// Halves round away from zero: 16.456 becomes 1645.6, then 1646, then 16.46.
double roundToHundredths(double value)
{
    return std::round(value * 100) / 100;
}

// (ascender − descender + leading) × 1.1, to hundredths; the descender counts downwards.
double baseLineHeight(const QFont& font)
{
    // Qt reports the descent as a positive distance below the baseline, so adding it equals
    // subtracting a descender that counts downwards. An ascent of 15, a descent of 4 and no
    // leading give 19 × 1.1 = 20.9.
    const QFontMetricsF metrics(font);
    return roundToHundredths((metrics.ascent() + metrics.descent() + metrics.leading()) * 1.1);
}

// Expresses the item's line height as extra space on top of the fixed base line height; a negative
// result draws the paragraphs together. With a base of 20 the threshold t is 4: a line height of
// 10 gives 6, one of 2 gives 0.5 − 20 × 0.5 = −9.5, and one of 0 gives 0.1 − 20 = −19.9.
double paragraphSpacing(const std::optional<double>& lineHeight, double base)
{
    if (!lineHeight)
        return 0;
    if (*lineHeight <= 0)
        return 0.1 - base;
    const double t = 0.2 * base;
    // The division is reached only when t is greater than a positive line height, so t cannot be
    // zero there, even for a base of 0.
    return t <= *lineHeight ? *lineHeight - t : 0.5 - base * (1 - *lineHeight / t);
}

// Leading alignment, and a value outside the enumeration, leave the switch and give 0.
int alignmentNumber(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::center:
        return 2;
    case TextAlignment::trailing:
        return 1;
    case TextAlignment::leading:
        break;
    }
    return 0;
}

// The text's fill and the colour of its characters, from its stroke style; the gradient's
// points are taken as stored.
std::pair<SketchJson, Color> textFill(const ColorStyle& style)
{
    SketchJson fill = SketchJson::Object { { "_class", "fill" }, { "isEnabled", true } };
    // Black remains only for a gradient without colours; the other cases overwrite it.
    Color color = Color::black();
    if (style.isSolid()) {
        color = style.solidColor();
        fill.set("fillType", 0);
        fill.set("color", SketchStyle::colorToSketchColor(color));
    } else {
        const Gradient& gradient = style.gradientValue();
        // This is the first colour as stored, which need not be the one at the lowest position,
        // since gradientStops sorts only the stops it returns.
        if (!gradient.colors.empty())
            color = gradient.colors.front();
        fill.set("fillType", 1);
        fill.set("gradient",
            SketchJson::Object {
                { "_class", "gradient" },
                { "elipseLength", 0 },
                { "from", sketchPointText(gradient.startPoint.x, gradient.startPoint.y) },
                { "gradientType", 0 },
                { "to", sketchPointText(gradient.endPoint.x, gradient.endPoint.y) },
                { "stops", SketchStyle::gradientStops(gradient) },
            });
    }
    fill.set("contextSettings",
        SketchJson::Object {
            { "_class", "graphicsContextSettings" }, { "blendMode", 0 }, { "opacity", 1 } });
    fill.set("noiseIndex", 0);
    fill.set("noiseIntensity", 0);
    fill.set("patternFillType", 1);
    fill.set("patternTileScale", 1);
    return { fill, color };
}

// A width set on the text wins over the frame's, while the height comes from the frame: a set
// width of 120 in a frame 90 wide and 24 high gives 120 by 24.
QString glyphBounds(const TextProperties& properties, const QRectF& frame)
{
    if (properties.text.isEmpty())
        return QStringLiteral("{{0, 0}, {0, 0}}");
    const double width = properties.width.value_or(frame.width());
    return QStringLiteral("{{0, 0}, {") + sketchNumberText(width) + QStringLiteral(", ")
        + sketchNumberText(frame.height()) + QStringLiteral("}}");
}

} // namespace

// Adds the text members to a layer the caller has begun. An item without text properties leaves
// that layer untouched, without even a class. The same font, colour and paragraph attributes go
// into both the layer's text style and the attributed string.
void buildSketchTextLayer(
    SketchJson& layer, const Annotation& annotation, const SketchLayerFrame& frame)
{
    if (!annotation.textProperties)
        return;
    const TextProperties& properties = *annotation.textProperties;
    layer.set("_class", "text");
    const QFont font = createFont(properties);
    const double base = baseLineHeight(font);
    // Equal minimum and maximum heights pin each line to the base height, so the item's own line
    // height acts only through the paragraph spacing.
    const SketchJson paragraph = SketchJson::Object {
        { "_class", "paragraphStyle" },
        { "alignment", alignmentNumber(properties.alignment) },
        { "maximumLineHeight", base },
        { "minimumLineHeight", base },
        { "paragraphSpacing", paragraphSpacing(properties.lineHeight, base) },
        { "paragraphSpacingBefore", 0 },
        { "lineHeightMultiple", 1.0 },
        { "baseWritingDirection", -1 },
    };
    // The fill goes into the layer's style and the plain colour into the character attributes,
    // which have no place for a gradient here.
    const auto [fill, color] = textFill(annotation.borderStyle);
    const SketchJson attributes = SketchJson::Object {
        { "textStyleVerticalAlignmentKey", 0 },
        { "MSAttributedStringFontAttribute",
            SketchJson::Object {
                { "_class", "fontDescriptor" },
                { "attributes", SketchLayers::createSketchFontAttributes(properties) },
            } },
        { "MSAttributedStringColorAttribute", SketchStyle::colorToSketchColor(color) },
        { "paragraphStyle", paragraph },
    };
    SketchJson style = SketchStyle::plainStyle(false);
    style.set("fills", SketchJson::Array { fill });
    style.set("textStyle",
        SketchJson::Object {
            { "_class", "textStyle" },
            { "encodedAttributes", attributes },
            { "verticalAlignment", 0 },
        });
    // Underlining is added to the string's attributes alone; the text style set above does not
    // carry it.
    SketchJson stringAttributes = attributes;
    if (properties.isUnderlined)
        stringAttributes.set("underlineStyle", 1);

    layer.set("style", std::move(style));
    // One attribute run covers the whole text. Its length counts graphemes, not the UTF-16 units
    // of QString::size().
    layer.set("attributedString",
        SketchJson::Object {
            { "_class", "attributedString" },
            { "string", properties.text },
            { "attributes",
                SketchJson::Array { SketchJson::Object {
                    { "_class", "stringAttribute" },
                    { "location", 0 },
                    { "length", SketchLayers::graphemeCount(properties.text) },
                    { "attributes", std::move(stringAttributes) },
                } } },
        });
    layer.set("automaticallyDrawOnUnderlyingPath", false);
    layer.set("dontSynchroniseWithSymbol", false);
    layer.set("lineSpacingBehaviour", 2);
    // The test is whether a width is present, not its value, so a stored width of 0 also selects
    // 1.
    layer.set("textBehaviour", properties.width ? 1 : 2);
    layer.set("hasClippingMask", false);
    layer.set("clippingMaskMode", 0);
    layer.set("glyphBounds", glyphBounds(properties, frame.rect));
}

// Adds the picture members to a layer the caller has begun. For an unmirrored picture the flags
// and rotation already on the layer are left alone.
void buildSketchBitmapLayer(SketchJson& layer, const Annotation& annotation,
    const SketchLayerFrame& frame, const QRectF& artboardBounds,
    const SketchLayers::ImageMap& imageMap)
{
    layer.set("_class", "bitmap");
    // A shape's outline carries its mirror, a picture's content cannot: a mirrored picture is
    // written mirrored by the layer's flags and turned as the canvas draws it, else it arrives
    // half a turn round instead of mirrored.
    if (annotation.isFlippedHorizontally || annotation.isFlippedVertically) {
        layer.set("isFlippedHorizontal", annotation.isFlippedHorizontally);
        layer.set("isFlippedVertical", annotation.isFlippedVertically);
        // The remainder brings the turn into −180…180 before its sign is reversed: 270 becomes −90
        // and is written as 90.
        const double turn = std::remainder(pictureContentTurn(annotation), 360.0);
        // The zero case is written apart so that negating it cannot put −0 in the file.
        layer.set("rotation", turn == 0 ? 0.0 : -turn);
    }
    layer.set("clippingMask", "{{0, 0}, {1, 1}}");
    layer.set("fillReplacesImage", false);
    layer.set("intendedDPI", 144);
    const SketchCornerRadii radii = sketchCornerRadii(annotation);
    // A turned item's points follow its turned outline and would not fit its unturned box, so the
    // plain unit corners stand in for them, as they do when there are fewer than four points.
    if (frame.isTurnedBox || annotation.points.size() < 4) {
        // The order must follow that of the unit corners, clockwise from the top left, or the
        // radii land on the wrong corners.
        const double corners[4]
            = { radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft };
        layer.set("points", sketchUnitCorners(corners, CurvePointKind::plain));
    } else {
        layer.set("points", sketchPointList(annotation, frame.rect, artboardBounds));
    }
    layer.set("topLeftCornerRadius", radii.topLeft);
    layer.set("topRightCornerRadius", radii.topRight);
    layer.set("bottomRightCornerRadius", radii.bottomRight);
    layer.set("bottomLeftCornerRadius", radii.bottomLeft);
    layer.set("cornerRadiusBehavior", 1);
    layer.set("cornerStyle", 0);
    // The map's keys are upper-case UUID text without braces, while toString gives lower case;
    // without the conversion the lookup would miss.
    const QString key = annotation.id.toString(QUuid::WithoutBraces).toUpper();
    // A picture that is not in the map still yields a layer, only without its image member.
    if (const auto found = imageMap.constFind(key); found != imageMap.constEnd()) {
        layer.set("image",
            SketchJson::Object {
                { "_class", "MSJSONFileReference" },
                { "_ref_class", "MSImageData" },
                { "_ref", QStringLiteral("images/") + *found + QStringLiteral(".png") },
            });
    }
    layer.set("style", SketchStyle::plainStyle(false));
}

namespace SketchLayers {

SketchJson createSketchFontAttributes(const TextProperties& properties)
{
    const QString name = postScriptName(createFont(properties));
    SketchJson attributes = SketchJson::Object {
        { "size", properties.fontSize },
        { "weightValue", getFontWeightValue(properties.fontWeight) },
        { "name", name },
    };
    // The requested family is tested too, ignoring case, because the resolved name may be that of
    // another face: "system-ui" counts even if fontconfig names something else.
    const bool isSystemFont = name.contains(QLatin1String("System"))
        || name.contains(QLatin1String(".SFNS")) || name.contains(QLatin1String(".AppleSystemUI"))
        || properties.fontFamily.toLower().contains(QLatin1String("system"));
    if (isSystemFont) {
        QString style;
        // Regular is dropped before Italic, giving "Italic" but "Semibold Italic". The name member
        // set above keeps the PostScript name.
        if (properties.fontWeight == FontWeight::regular)
            style = properties.isItalic ? QStringLiteral("Italic") : QStringLiteral("Regular");
        else
            style = getSystemFontWeightSuffix(properties.fontWeight)
                + (properties.isItalic ? QStringLiteral(" Italic") : QString());
        attributes.set("family", "SF Pro Text");
        attributes.set("style", style);
        qCDebug(lcSaveAsSketch).noquote()
            << "System font detected, using: SF Pro Text with style " + style;
        return attributes;
    }
    // The part before the first hyphen is the family and the rest the style:
    // "Inter-SemiBold-Italic" gives "Inter" and "SemiBold Italic". A name without a hyphen gets
    // neither member.
    const QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() > 1) {
        attributes.set("family", parts.front());
        attributes.set("style", parts.mid(1).join(QLatin1Char(' ')));
    }
    if (properties.isItalic)
        attributes.set("fontStyle", "Italic");
    qCDebug(lcSaveAsSketch).noquote() << "Non-system font: using name=" + name;
    return attributes;
}

// The result depends on the enumeration running from lightest to heaviest without gaps: position 0
// gives 100 and position 3 gives 400. A value outside it gives 400, in step with the "Regular"
// fallback of getSystemFontWeightSuffix.
int getFontWeightValue(FontWeight weight)
{
    const int index = int(weight);
    return index >= 0 && index <= int(FontWeight::black) ? (index + 1) * 100 : 400;
}

QString getSystemFontWeightSuffix(FontWeight weight)
{
    // Indexed by the enumeration's value, so the two orders must change together.
    static const char* const suffixes[] = { "Ultralight", "Thin", "Light", "Regular", "Medium",
        "Semibold", "Bold", "Heavy", "Black" };
    const int index = int(weight);
    if (index < 0 || index >= int(std::size(suffixes)))
        return QStringLiteral("Regular");
    return QString::fromLatin1(suffixes[index]);
}

int graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns −1 past the end, so an empty text counts 0, and an "e"
    // followed by a combining accent counts 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace SketchLayers
