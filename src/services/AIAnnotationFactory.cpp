/*
 * Builds a board item from one loosely typed JSON object, putting defaults in place of missing or
 * ill-typed values. createAnnotationFromData resolves the kind, reads the shared values into
 * Common and passes them on to the text or the shape builder. Both builders read through the same
 * Fields, which remembers whether a bad number was met, so the values are read first and the
 * verdict is asked for once, before the item is assembled. The finished item must then pass
 * keepsToRange. A refusal comes back as an empty annotation with a debug line that says why.
 */
#include "services/AIAnnotationFactory.h"

#include "extensions/StringExtensions.h"
#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "models/StandardColors.h"
#include "utils/AnnotationGeometry.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace AIAnnotationFactory {

namespace {

using Json = nlohmann::json;

// The object's values by key, with the defaults that stand for a missing or ill-typed value.
class Fields {
public:
    // Keeps a reference only, so the object must outlive its Fields; the pointers that find
    // returns lead into the same object.
    explicit Fields(const Json& object)
        : object_(object)
    {
    }

    const Json* find(const char* key) const
    {
        const auto found = object_.find(key);
        return found == object_.end() ? nullptr : &*found;
    }
    // A value of another type, such as the string "12", counts as missing and gets the caller's
    // default. A number that is not finite is still returned but marks the object invalid, so
    // callers can go on reading and leave the decision to isValid.
    std::optional<double> number(const char* key) const
    {
        const Json* value = find(key);
        if (!value || !value->is_number())
            return std::nullopt;
        const double number = value->get<double>();
        if (!std::isfinite(number))
            valid_ = false;
        return number;
    }
    double number(const char* key, double fallback) const { return number(key).value_or(fallback); }
    // A coordinate or length: also refused beyond the coordinate range.
    double coordinate(const char* key, double fallback) const
    {
        // The fallback goes through the same range test as a value that was read.
        const double value = number(key, fallback);
        if (!AnnotationLimits::isWithinCoordinateRange(value))
            valid_ = false;
        return value;
    }
    std::optional<double> optionalCoordinate(const char* key) const
    {
        const std::optional<double> value = number(key);
        if (value && !AnnotationLimits::isWithinCoordinateRange(*value))
            valid_ = false;
        return value;
    }
    std::optional<QString> text(const char* key) const
    {
        const Json* value = find(key);
        if (!value || !value->is_string())
            return std::nullopt;
        return QString::fromStdString(value->get<std::string>());
    }
    QString text(const char* key, const QString& fallback) const
    {
        return text(key).value_or(fallback);
    }
    bool boolean(const char* key, bool fallback) const
    {
        const Json* value = find(key);
        return value && value->is_boolean() ? value->get<bool>() : fallback;
    }
    void refuse() const { valid_ = false; }
    bool isValid() const { return valid_; }

private:
    const Json& object_;
    // Mutable because the const read methods are what find a bad value. It only goes from true to
    // false, so the order of the reads does not change the verdict.
    mutable bool valid_ = true;
};

// The values every kind reads.
struct Common {
    AnnotationType kind = AnnotationType::rectangle;
    double x = 0;
    double y = 0;
    double thickness = 2;
    Color color;
    QString name;
    double rotation = 0;
};

// Strings come out without quotes and other values as JSON text: a type of 5 is reported as "5", a
// missing one as "nil".
QString writtenOut(const Json* value)
{
    if (!value)
        return QStringLiteral("nil");
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

// A piece of a functional colour: nothing when it is not a number.
std::optional<double> readPiece(const QString& piece)
{
    bool ok = false;
    const double value = piece.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Nothing means that the text is not in this notation, and parseColor goes on to the next one.
// Black means that the notation was recognised but its content could not be read, which ends the
// search.
std::optional<Color> functionalColor(const QString& text)
{
    qsizetype prefix = 0;
    // At most one prefix can match: the fourth character of "rgba(" is "a" where "rgb(" has its
    // bracket. Other spellings such as "Rgb(" match none and end as black in parseColor.
    for (const char* start : { "rgb(", "RGB(", "rgba(" }) {
        if (text.startsWith(QLatin1String(start))) {
            prefix = qsizetype(qstrlen(start));
            break;
        }
    }
    if (prefix == 0)
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    // A text without ")" gives -1, which is below any prefix length, so sliced never sees a
    // negative length.
    if (close < prefix)
        return Color::black();
    const QStringList pieces = text.sliced(prefix, close - prefix).split(QLatin1Char(','));
    if (pieces.size() < 3)
        return Color::black();
    const std::optional<double> red = readPiece(pieces[0]);
    const std::optional<double> green = readPiece(pieces[1]);
    const std::optional<double> blue = readPiece(pieces[2]);
    if (!red || !green || !blue)
        return Color::black();
    // "rgba(255, 51, 0, 0.5)" becomes red 1, green 0.2, blue 0 and opacity 0.5. An unreadable
    // opacity counts as opaque, unlike an unreadable channel, which turns the colour black. Pieces
    // after the fourth are ignored.
    const double opacity = pieces.size() > 3 ? readPiece(pieces[3]).value_or(1.0) : 1.0;
    const Color color { *red / 255, *green / 255, *blue / 255, opacity };
    // "nan" and "inf" read as numbers; a colour made of them could never be saved.
    if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue)
        || !std::isfinite(color.opacity))
        return Color::black();
    return color;
}

std::optional<Color> hexColor(const QString& text)
{
    if (!text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    QString digits = text.sliced(1);
    // Each digit is doubled: "#f80" is read as "ff8800", which gives 1, 136/255 (about 0.53) and
    // 0.
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    // Also refuses the eight-digit form with an opacity pair: after "#" only three or six digits
    // are read.
    if (digits.size() != 6)
        return Color::black();
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = digits.sliced(i * 2, 2).toInt(&ok, 16);
        // toInt accepts a sign; a pair must be two hexadecimal digits.
        if (!ok || !std::isxdigit(digits[i * 2].toLatin1())
            || !std::isxdigit(digits[i * 2 + 1].toLatin1()))
            return Color::black();
        parts[i] = value / 255.0;
    }
    return Color { parts[0], parts[1], parts[2], 1 };
}

FontWeight fontWeightNamed(const QString& name)
{
    const QString lowered = name.toLower();
    if (lowered == QLatin1String("bold"))
        return FontWeight::bold;
    if (lowered == QLatin1String("semibold"))
        return FontWeight::semibold;
    if (lowered == QLatin1String("light"))
        return FontWeight::light;
    if (lowered == QLatin1String("thin"))
        return FontWeight::thin;
    if (lowered == QLatin1String("heavy") || lowered == QLatin1String("black"))
        return FontWeight::heavy;
    return FontWeight::regular;
}

TextAlignment alignmentNamed(const QString& name)
{
    const QString lowered = name.toLower();
    if (lowered == QLatin1String("center"))
        return TextAlignment::center;
    if (lowered == QLatin1String("trailing"))
        return TextAlignment::trailing;
    return TextAlignment::leading;
}

Created invalidValues(AnnotationType kind)
{
    return { std::nullopt, QStringLiteral("Invalid annotation values: ") + rawValue(kind) };
}

// A pen path from "points" when it is an array of objects of numbers only; nothing otherwise.
std::optional<std::vector<QPointF>> penPoints(const Fields& fields)
{
    const Json* points = fields.find("points");
    if (!points || !points->is_array())
        return std::nullopt;
    std::vector<QPointF> path;
    // The capacity is capped, so a huge array in the answer cannot reserve memory for points that
    // would be refused anyway.
    path.reserve(std::min(points->size(), maximumPenPoints + 1));
    for (const Json& point : *points) {
        if (!point.is_object())
            return std::nullopt;
        // Every value of the point must be a number, whatever its key: {"x":1,"y":2,"note":"a"}
        // makes the whole path count as absent, and shapePoints then draws its default stroke.
        for (const auto& [key, value] : point.items()) {
            if (!value.is_number())
                return std::nullopt;
        }
        // Reached with point 10001. The object is marked invalid, so the cut-off path returned
        // here never becomes an item.
        if (path.size() == maximumPenPoints) {
            fields.refuse();
            return path;
        }
        // A point has its own validity, which does not reach the outer object by itself; it is
        // carried over by the refuse below. A missing x or y reads as 0.
        const Fields coordinates(point);
        path.emplace_back(coordinates.coordinate("x", 0), coordinates.coordinate("y", 0));
        if (!coordinates.isValid())
            fields.refuse();
    }
    return path;
}

std::vector<QPointF> shapePoints(const Common& common, const Fields& fields)
{
    // Width and height are read for every kind, so a size out of range refuses even a line that
    // gives its own end points.
    const double width = fields.coordinate("width", 100);
    const double height = fields.coordinate("height", 100);
    const double x = common.x;
    const double y = common.y;
    switch (common.kind) {
    case AnnotationType::line:
    case AnnotationType::arrow: {
        const std::optional<double> startX = fields.optionalCoordinate("startX");
        const std::optional<double> startY = fields.optionalCoordinate("startY");
        const std::optional<double> endX = fields.optionalCoordinate("endX");
        const std::optional<double> endY = fields.optionalCoordinate("endY");
        // All four end values are needed; with one missing, the other three are dropped as well.
        // The fallback is the diagonal of the box: x 10 and y 20 without a size run from (10, 20)
        // to (110, 120).
        if (startX && startY && endX && endY)
            return { { *startX, *startY }, { *endX, *endY } };
        return { { x, y }, { x + width, y + height } };
    }
    case AnnotationType::pen:
        if (std::optional<std::vector<QPointF>> path = penPoints(fields))
            return std::move(*path);
        // Without a usable path the stroke follows the diagonal through the middle of the box, for
        // x 10, y 20 and the default size (10, 20), (60, 70), (110, 120).
        return { { x, y }, { x + width / 2, y + height / 2 }, { x + width, y + height } };
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::text:
    case AnnotationType::snip:
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        break;
    }
    // The kinds that break out of the switch are described by the corners of their box.
    // getAnnotationType never yields move, eraser or hand; they are listed so that the switch
    // names them instead of hiding them under a default.
    return RectRules::cornerPoints(QRectF(x, y, width, height));
}

// The item as made and as its board will open it (bounds and turned corners rebuilt) both keep
// to the range rule, so that what the user sees is saved and reads back.
bool keepsToRange(const Annotation& annotation, const TextMeasurer& measurer)
{
    if (!AnnotationLimits::hasCoordinatesWithinRange(annotation))
        return false;
    // Works on a copy: the geometry rebuilt here only serves the test, and the caller's item keeps
    // the values it was made with.
    Annotation opened = annotation;
    recomputeOpenedGeometry(opened, measurer);
    return AnnotationLimits::hasCoordinatesWithinRange(opened);
}

Created createShapeAnnotation(
    const Common& common, const Fields& fields, const TextMeasurer& measurer)
{
    Annotation annotation;
    annotation.type = common.kind;
    annotation.points = shapePoints(common, fields);
    annotation.filled = fields.boolean("filled", false);
    annotation.cornerRadius = fields.coordinate("cornerRadius", 0);
    annotation.topLeftRadius = fields.optionalCoordinate("topLeftRadius");
    annotation.topRightRadius = fields.optionalCoordinate("topRightRadius");
    annotation.bottomLeftRadius = fields.optionalCoordinate("bottomLeftRadius");
    annotation.bottomRightRadius = fields.optionalCoordinate("bottomRightRadius");
    // Must come after the last read. The flag also covers x, y, thickness and rotation, which
    // createAnnotationFromData read through the same Fields without looking at the result.
    if (!fields.isValid())
        return invalidValues(common.kind);
    annotation.fillStyle = annotation.filled ? common.color : Color::clear();
    annotation.borderStyle = common.color;
    annotation.thickness = common.thickness;
    // The name is empty only when the object itself says "name": "", since a missing name already
    // has a default by now.
    annotation.name = common.name.isEmpty() ? defaultName(common.kind) : common.name;
    annotation.rotation = common.rotation;
    // The points must be set before the bounds, and rotation and bounds before the turned corners,
    // because calculateOBBPoints is given the whole item. Kinds that are not freehand keep the
    // corners of their unturned bounds here, with the angle held in rotation alone.
    annotation.bounds = calculateExactBounds(annotation.points);
    // A turned pen path carries turned corners like any turned stroke.
    annotation.obbPoints = traitsOf(common.kind).isFreehand && common.rotation != 0
        ? calculateOBBPoints(annotation)
        : RectRules::cornerPoints(annotation.bounds);
    if (!keepsToRange(annotation, measurer))
        return invalidValues(common.kind);
    return { std::move(annotation),
        QStringLiteral("Created %1 annotation").arg(rawValue(common.kind)) };
}

Created createTextAnnotation(
    const Common& common, const Fields& fields, const TextMeasurer& measurer)
{
    TextProperties properties;
    properties.text = fields.text("text", QString());
    // Bounding does not hide a number that is not finite: the read has already marked the object
    // invalid.
    properties.fontSize = AnnotationLimits::boundedTextSize(fields.number("fontSize", 18));
    properties.fontFamily = fields.text("fontFamily", QStringLiteral("System Font"));
    properties.fontWeight = fontWeightNamed(fields.text("fontWeight", QStringLiteral("regular")));
    properties.alignment = alignmentNamed(fields.text("alignment", QStringLiteral("leading")));
    properties.isUnderlined = fields.boolean("isUnderlined", false);
    properties.isItalic = fields.boolean("isItalic", false);
    // A negative width or height becomes 0, while one outside the coordinate range refuses the
    // item. When absent, the property keeps its own default.
    if (const std::optional<double> width = fields.optionalCoordinate("width"))
        properties.width = std::max(0.0, *width);
    if (const std::optional<double> height = fields.optionalCoordinate("height"))
        properties.height = std::max(0.0, *height);
    // Lengths are QString sizes, so UTF-16 code units: a character outside the basic plane, such
    // as most emoji, counts as two.
    if (!fields.isValid() || properties.text.size() > maximumTextLength
        || properties.fontFamily.size() > maximumTextLength)
        return invalidValues(AnnotationType::text);

    Annotation annotation;
    annotation.type = AnnotationType::text;
    annotation.fillStyle = common.color;
    annotation.borderStyle = common.color;
    annotation.points = { QPointF(common.x, common.y) };
    annotation.thickness = common.thickness;
    annotation.name = common.name.isEmpty() ? defaultName(AnnotationType::text) : common.name;
    annotation.rotation = common.rotation;
    // A fixed width or height is measured with at once, keeping the anchor where the object put it.
    annotation.bounds
        = calculateTextBounds(measurer, annotation.points.front(), properties, false, false);
    // Moved only now, because the measurement above still reads the properties; from here on they
    // are reached through the item.
    annotation.textProperties = std::move(properties);
    annotation.obbPoints = common.rotation != 0 ? calculateOBBPoints(annotation)
                                                : RectRules::cornerPoints(annotation.bounds);
    if (!keepsToRange(annotation, measurer))
        return invalidValues(AnnotationType::text);
    // The line is built before the return because a braced list is evaluated from left to right:
    // the item would already be moved from when its text is read.
    QString line = createdTextLine + annotation.textProperties->text;
    return { std::move(annotation), std::move(line) };
}

} // namespace

// The list holds just the kinds an answer may ask for. Any other kind, even one the program knows,
// gives nothing and ends as an invalid type.
std::optional<AnnotationType> getAnnotationType(const QString& name)
{
    static const std::array kinds { AnnotationType::rectangle, AnnotationType::circle,
        AnnotationType::line, AnnotationType::arrow, AnnotationType::text, AnnotationType::pen,
        AnnotationType::snip };
    const QString lowered = name.toLower();
    for (const AnnotationType kind : kinds) {
        if (lowered == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

// The notations are tried from words to functional to hexadecimal, and the first that recognises
// the text decides. Words are compared in lower case, while the functional form gets the original
// text. Blanks around the text are not trimmed, so " red" ends as black.
Color parseColor(const QString& text)
{
    const QString lowered = text.toLower();
    if (lowered == QLatin1String("black"))
        return StandardColors::black;
    if (lowered == QLatin1String("white"))
        return StandardColors::white;
    for (const SuffixColor& entry : suffixColors()) {
        if (lowered == entry.word)
            return entry.color;
    }
    if (const std::optional<Color> color = functionalColor(text))
        return *color;
    if (const std::optional<Color> color = hexColor(text))
        return *color;
    return Color::black();
}

// Reads the shared values without checking them here; each builder tests the one validity flag.
// The object and the measurer are only read, and the item is handed to the caller by value.
Created createAnnotationFromData(const nlohmann::json& object, const TextMeasurer& measurer)
{
    const Fields fields(object);
    const Json* type = fields.find("type");
    const std::optional<AnnotationType> kind = type && type->is_string()
        ? getAnnotationType(QString::fromStdString(type->get<std::string>()))
        : std::nullopt;
    if (!kind)
        return { std::nullopt, QStringLiteral("Invalid annotation type: ") + writtenOut(type) };

    Common common;
    common.kind = *kind;
    common.x = fields.coordinate("x", 0);
    common.y = fields.coordinate("y", 0);
    common.thickness = AnnotationLimits::boundedLineWidth(fields.number("thickness", 2));
    common.color = parseColor(fields.text("color", QStringLiteral("black")));
    // The type is put in as the answer spelled it, so "Rectangle" gives "AI Generated Rectangle"
    // although the kind was matched in lower case.
    common.name = fields.text("name", QStringLiteral("AI Generated ") + writtenOut(type));
    common.rotation = AnnotationLimits::rotationWithinOneTurn(fields.number("rotation", 0));
    if (traitsOf(*kind).holdsText)
        return createTextAnnotation(common, fields, measurer);
    return createShapeAnnotation(common, fields, measurer);
}

} // namespace AIAnnotationFactory
