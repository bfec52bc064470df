/*
 * Copies, compares and describes annotations, and works out the default names of new ones.
 * Comparison is exact and covers every field, while the description shortens long point lists for
 * logs. Naming reads the number after a kind's default name and continues from the highest one.
 * The one-off functions and the counter share the same parsing and formatting helpers, so both
 * give the same name for the same items.
 */
#include "models/Annotation.h"

#include "models/DebugText.h"
#include "platform/UuidText.h"

#include <QChar>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <limits>

namespace {

// Both ends are passed for both lists, so lists of different lengths are unequal and neither is
// read past its end.
bool samePoints(const std::vector<QPointF>& a, const std::vector<QPointF>& b)
{
    // QPointF's own == is fuzzy; items compare their points exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

// Compared field by field because QRectF's own == is fuzzy as well.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Covers the Unicode space separators, such as the no-break space, but not line breaks.
bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Only narrows the view, without copying text; the result is valid only as long as the string
// behind it. A text of nothing but spaces becomes empty.
QStringView strippedOfSpaces(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrTab(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrTab(text.back()))
        text.chop(1);
    return text;
}

// An optional sign and one or more ASCII digits, nothing else, within the signed 64-bit range.
std::optional<qint64> parseSigned64(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    // A sign on its own is not a number.
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate the magnitude as unsigned so that the most negative value fits too.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (QChar c : text) {
        // Compared with ASCII digits directly, since QChar's own digit test also accepts digits of
        // other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const quint64 digit = quint64(c.unicode() - u'0');
        // Tests for overflow before multiplying. With the positive limit 9223372036854775807 and
        // 922337203685477580 read so far, a next digit 7 still fits, while 8 lowers the quotient
        // to 922337203685477579 and is refused.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return qint64(magnitude);
    // The magnitude of the most negative value does not fit a qint64, so it cannot be converted
    // and then negated like the others.
    return magnitude == quint64(std::numeric_limits<qint64>::max()) + 1
        ? std::numeric_limits<qint64>::min()
        : -qint64(magnitude);
}

QString pointText(const QPointF& point)
{
    return QStringLiteral("(%1, %2)")
        .arg(debugtext::number(point.x()), debugtext::number(point.y()));
}

QString pointListText(const std::vector<QPointF>& points)
{
    QStringList texts;
    for (const QPointF& point : points)
        texts << pointText(point);
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString colorText(const Color& color)
{
    return QStringLiteral("Color(red: %1, green: %2, blue: %3, opacity: %4)")
        .arg(debugtext::number(color.red), debugtext::number(color.green),
            debugtext::number(color.blue), debugtext::number(color.opacity));
}

QString unitPointText(const UnitPoint& point)
{
    return QStringLiteral("(%1, %2)").arg(debugtext::number(point.x), debugtext::number(point.y));
}

QString styleText(const ColorStyle& style)
{
    // Returns before the gradient is read, as a solid style has none to show.
    if (style.isSolid())
        return QStringLiteral("color(") + colorText(style.solidColor()) + QLatin1Char(')');
    const Gradient& g = style.gradientValue();
    QStringList colors;
    for (const Color& color : g.colors)
        colors << colorText(color);
    QStringList positions;
    for (double position : g.positions)
        positions << debugtext::number(position);
    return QStringLiteral("gradient(colors: [%1], positions: [%2], startPoint: %3, endPoint: %4)")
        .arg(colors.join(QStringLiteral(", ")), positions.join(QStringLiteral(", ")),
            unitPointText(g.startPoint), unitPointText(g.endPoint));
}

QString rectText(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(debugtext::number(rect.x()), debugtext::number(rect.y()),
            debugtext::number(rect.width()), debugtext::number(rect.height()));
}

} // namespace

// The whole item is copied first and its styles are then replaced by their own copies. The
// background picture stays shared with the source.
Annotation Annotation::copy(const Annotation& source, bool preserveId)
{
    Annotation result = source;
    result.fillStyle = source.fillStyle.copy();
    result.borderStyle = source.borderStyle.copy();
    // The plain copy carried over the source's id, so two items would answer to the same id if it
    // were not replaced here.
    if (!preserveId)
        result.id = QUuid::createUuid();
    return result;
}

const Annotation& Annotation::empty()
{
    // Built on the first call, which C++ makes safe across threads. Its id is generated then, so
    // it stays the same during a run but differs between runs.
    static const Annotation placeholder = [] {
        Annotation a;
        a.type = AnnotationType::line;
        a.fillStyle = ColorStyle(Color::clear());
        a.borderStyle = ColorStyle(Color::clear());
        a.points = { QPointF(0, 0) };
        a.bounds = QRectF(0, 0, 0, 0);
        a.obbPoints = { QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0) };
        a.name = QStringLiteral("Line");
        return a;
    }();
    return placeholder;
}

QString Annotation::description() const
{
    using namespace debugtext;
    // Three points are written out, four become "[4 points]". The limit for the obb points is one
    // higher, so a full set of four corners is still shown.
    const QString pointsText = points.size() < 4 ? pointListText(points)
                                                 : QStringLiteral("[%1 points]").arg(points.size());
    const QString obbText = obbPoints.size() <= 4
        ? pointListText(obbPoints)
        : QStringLiteral("[%1 obb points]").arg(obbPoints.size());
    // The picture is reported only as present or absent; its pixels never reach the text.
    return record(QStringLiteral("Annotation"),
        {
            { QStringLiteral("id"), uuidString(id) },
            { QStringLiteral("type"), rawValue(type) },
            { QStringLiteral("fillStyle"), styleText(fillStyle) },
            { QStringLiteral("borderStyle"), styleText(borderStyle) },
            { QStringLiteral("points"), pointsText },
            { QStringLiteral("thickness"), number(thickness) },
            { QStringLiteral("cornerRadius"), number(cornerRadius) },
            { QStringLiteral("bounds"), rectText(bounds) },
            { QStringLiteral("obbPoints"), obbText },
            { QStringLiteral("textProperties"),
                textProperties ? textProperties->description() : nil() },
            { QStringLiteral("backgroundImage"),
                backgroundImage ? QStringLiteral("NSImage(present)") : nil() },
            { QStringLiteral("filled"), boolean(filled) },
            { QStringLiteral("isFlippedHorizontally"), boolean(isFlippedHorizontally) },
            { QStringLiteral("isFlippedVertically"), boolean(isFlippedVertically) },
            { QStringLiteral("topLeftRadius"), number(topLeftRadius) },
            { QStringLiteral("topRightRadius"), number(topRightRadius) },
            { QStringLiteral("bottomLeftRadius"), number(bottomLeftRadius) },
            { QStringLiteral("bottomRightRadius"), number(bottomRightRadius) },
            { QStringLiteral("name"), quoted(name) },
            { QStringLiteral("rotation"), number(rotation) },
            { QStringLiteral("backgroundImageId"), backgroundImageId.value_or(nil()) },
        });
}

// The id counts too, so a copy given a new id is unequal to its source. Pictures are compared by
// pointer, not by pixels: the same picture loaded twice makes two items differ. A new field must
// be added here, or changes to it will go unnoticed by comparisons.
bool Annotation::operator==(const Annotation& other) const
{
    return id == other.id && type == other.type && fillStyle == other.fillStyle
        && borderStyle == other.borderStyle && samePoints(points, other.points)
        && thickness == other.thickness && cornerRadius == other.cornerRadius
        && sameRect(bounds, other.bounds) && samePoints(obbPoints, other.obbPoints)
        && textProperties == other.textProperties && backgroundImage == other.backgroundImage
        && filled == other.filled && isFlippedHorizontally == other.isFlippedHorizontally
        && isFlippedVertically == other.isFlippedVertically && topLeftRadius == other.topLeftRadius
        && topRightRadius == other.topRightRadius && bottomLeftRadius == other.bottomLeftRadius
        && bottomRightRadius == other.bottomRightRadius && name == other.name
        && rotation == other.rotation && backgroundImageId == other.backgroundImageId;
}

namespace {

// N of a name "<prefix> N"; spaces around N are ignored.
std::optional<qint64> numberAfterPrefix(const QString& name, const QString& prefix)
{
    // With the prefix "Rectangle", "Rectangle 3" gives 3, and so does "Rectangle3", as the space
    // is not required. "Rectangle" alone and "Rectangle 3b" give nothing.
    if (!name.startsWith(prefix, Qt::CaseSensitive))
        return std::nullopt;
    const QStringView rest = strippedOfSpaces(QStringView(name).sliced(prefix.size()));
    if (rest.isEmpty())
        return std::nullopt;
    return parseSigned64(rest);
}

// A highest number of 2 gives "Rectangle 3", and 0 gives "Rectangle 1".
QString defaultNameAfter(AnnotationType type, qint64 highest)
{
    // Counted unsigned, one past the highest number the names hold: after the largest signed
    // 64-bit number the next name is still its successor, never an overflow.
    const quint64 next = quint64(highest) + 1;
    return defaultName(type) + QLatin1Char(' ') + QString::number(next);
}

} // namespace

qint64 maxNumberForType(const std::vector<Annotation>& annotations, AnnotationType type)
{
    const QString prefix = defaultName(type);
    // Starting at 0 means that negative numbers in names have no effect.
    qint64 highest = 0;
    for (const Annotation& annotation : annotations) {
        // The item's kind decides, not its name: a circle renamed "Rectangle 9" does not advance
        // the rectangles.
        if (annotation.type != type)
            continue;
        if (const auto number = numberAfterPrefix(annotation.name, prefix))
            highest = std::max(highest, *number);
    }
    return highest;
}

// Gaps are not filled: with numbers 1 and 5 in use the next is 6, so a new name never repeats a
// default name still on the board.
QString nextDefaultName(const std::vector<Annotation>& annotations, AnnotationType type)
{
    return defaultNameAfter(type, maxNumberForType(annotations, type));
}

DefaultNameCounter::DefaultNameCounter(const std::vector<Annotation>& annotations)
{
    for (const Annotation& annotation : annotations)
        add(annotation);
}

QString DefaultNameCounter::nextName(AnnotationType type) const
{
    // Looks the kind up without adding it; a kind not counted yet starts at number 1.
    const auto found = counts_.find(type);
    return defaultNameAfter(type, found == counts_.end() ? 0 : found->second.highest);
}

// Call this for each new item before asking for the next name, otherwise the same name comes back.
// The count only rises: neither a lower number nor the removal of an item brings it down.
void DefaultNameCounter::add(const Annotation& annotation)
{
    KindCount& count = countOf(annotation.type);
    if (const auto number = numberAfterPrefix(annotation.name, count.prefix))
        count.highest = std::max(count.highest, *number);
}

DefaultNameCounter::KindCount& DefaultNameCounter::countOf(AnnotationType type)
{
    // The default name is made once per kind and then reused as the prefix for every later item.
    // The returned reference stays valid as further kinds are added, because a std::map does not
    // move its elements.
    const auto found = counts_.find(type);
    if (found != counts_.end())
        return found->second;
    return counts_.emplace(type, KindCount { defaultName(type), 0 }).first->second;
}
