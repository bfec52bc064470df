/*
 * Converts between the item the program works with and the flat record stored for it, and reads
 * and writes that record as JSON. To save, toSerializable flattens the item and the codec writes
 * it through a member table. To load, the codec reads the record and bounds three of its numbers,
 * then annotationFromSerializable fills in defaults for what is absent and looks up the picture.
 * StoredRangeCheck lets a record be judged by the same coordinate rule as an item.
 */
#include "appstate/SerializableAnnotation.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/JsonMembers.h"
#include "appstate/SpreadArrayReader.h"
#include "appstate/SpreadArrayWriter.h"
#include "models/AnnotationLimits.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct WeightName {
    FontWeight weight;
    const char* text;
};

// Used in both directions, so each weight listed reads back from its own text. Keep the array size
// equal to the number of entries: a larger size compiles but leaves entries without a text.
constexpr std::array<WeightName, 9> weightNames { {
    { FontWeight::ultraLight, "ultraLight" },
    { FontWeight::thin, "thin" },
    { FontWeight::light, "light" },
    { FontWeight::regular, "regular" },
    { FontWeight::medium, "medium" },
    { FontWeight::semibold, "semibold" },
    { FontWeight::bold, "bold" },
    { FontWeight::heavy, "heavy" },
    { FontWeight::black, "black" },
} };

// What an item without text settings writes in the text members; the reader drops them again
// because "text" is missing.
const TextProperties& defaultTextSettings()
{
    // One object for the whole run, so toSerializable can keep a reference to it after this
    // function returns.
    static const TextProperties settings {};
    return settings;
}

// Used for a record without "obbPoints". A list that is stored but empty is kept empty and does
// not become four points.
std::vector<QPointF> fourOrigins()
{
    return std::vector<QPointF>(4, QPointF(0, 0));
}

// Applies the limit only to a number that is there. An absent one stays absent, so that
// annotationFromSerializable can still tell it is missing and choose its default.
std::optional<double> bounded(const std::optional<double>& value, double (*bound)(double))
{
    return value ? std::optional<double>(bound(*value)) : std::nullopt;
}

} // namespace

QString fontWeightToString(FontWeight weight)
{
    for (const WeightName& name : weightNames) {
        if (name.weight == weight)
            return QString::fromLatin1(name.text);
    }
    return QStringLiteral("regular");
}

// The match is exact, including case: "semibold" gives semibold, while "Semibold" or an unknown
// name gives regular.
FontWeight stringToFontWeight(const QString& text)
{
    for (const WeightName& name : weightNames) {
        if (text == QLatin1String(name.text))
            return name.weight;
    }
    return FontWeight::regular;
}

QString textAlignmentToString(TextAlignment alignment)
{
    // There is no default case; leading breaks out to the last return, which also serves a value
    // outside the three.
    switch (alignment) {
    case TextAlignment::center:
        return QStringLiteral("center");
    case TextAlignment::trailing:
        return QStringLiteral("trailing");
    case TextAlignment::leading:
        break;
    }
    return QStringLiteral("leading");
}

// Leaves the choice for an unknown text to the caller, which must tell it apart from a missing
// one.
std::optional<TextAlignment> textAlignmentFromString(const QString& text)
{
    if (text == QLatin1String("leading"))
        return TextAlignment::leading;
    if (text == QLatin1String("center"))
        return TextAlignment::center;
    if (text == QLatin1String("trailing"))
        return TextAlignment::trailing;
    return std::nullopt;
}

// Flattens the item and its text settings into one record. Font weight, size, alignment and the
// other text members are filled even for an item without text, from the default settings; only
// "text" itself shows whether the item had any.
SerializableAnnotation toSerializable(const Annotation& annotation)
{
    const TextProperties& text
        = annotation.textProperties ? *annotation.textProperties : defaultTextSettings();
    SerializableAnnotation stored;
    stored.id = annotation.id;
    stored.type = rawValue(annotation.type);
    stored.fillStyle = toSerializable(annotation.fillStyle);
    stored.borderStyle = toSerializable(annotation.borderStyle);
    stored.points = annotation.points;
    stored.thickness = annotation.thickness;
    stored.cornerRadius = annotation.cornerRadius;
    stored.bounds = annotation.bounds;
    stored.obbPoints = annotation.obbPoints;
    // Tests the item's own settings and not the reference above, which is always bound to
    // something. Writing "text" from the defaults would make a plain item come back as one with
    // text.
    if (annotation.textProperties)
        stored.text = annotation.textProperties->text;
    // The id the item already carries wins, even when no picture is loaded, so saving does not
    // lose the reference. The cache is asked for an id only when there is a picture without one.
    if (annotation.backgroundImageId)
        stored.backgroundImageID = annotation.backgroundImageId;
    else if (annotation.backgroundImage)
        stored.backgroundImageID = ImageCache::shared().getImageId(*annotation.backgroundImage);
    stored.filled = annotation.filled;
    stored.fontWeight = fontWeightToString(text.fontWeight);
    stored.fontSize = text.fontSize;
    stored.textWidth = text.width;
    stored.textHeight = text.height;
    stored.isFlippedHorizontally = annotation.isFlippedHorizontally;
    stored.isFlippedVertically = annotation.isFlippedVertically;
    stored.textAlignment = textAlignmentToString(text.alignment);
    stored.isUnderlined = text.isUnderlined;
    stored.isItalic = text.isItalic;
    stored.fontFamily = text.fontFamily;
    stored.lineHeight = text.lineHeight;
    stored.topLeftRadius = annotation.topLeftRadius;
    stored.topRightRadius = annotation.topRightRadius;
    stored.bottomLeftRadius = annotation.bottomLeftRadius;
    stored.bottomRightRadius = annotation.bottomRightRadius;
    stored.name = annotation.name;
    stored.rotation = annotation.rotation;
    return stored;
}

StoredRangeCheck::StoredRangeCheck()
    : item_(Annotation::empty()) // copied from the placeholder, which costs no new id
{
    // operator() writes through textProperties without looking whether it is set, so it has to
    // exist from here on.
    item_.textProperties = TextProperties {};
}

// Copies only the members set below; thickness, font size and rotation keep what item_ started
// with. If the range rule comes to look at another member, it must be copied here too, or the
// placeholder's value is judged instead. Since each call overwrites item_, one checker must not be
// used by two threads at once.
bool StoredRangeCheck::operator()(const SerializableAnnotation& stored)
{
    // The stored numbers as the item holds them, so that one rule judges both. The lists are
    // copied into the room the item kept from the one before.
    Annotation& item = item_;
    item.points.assign(stored.points.begin(), stored.points.end());
    item.bounds = stored.bounds;
    // The clear matters because item_ is reused: without it, a record that has no corners would be
    // judged by those of the record before.
    if (stored.obbPoints)
        item.obbPoints.assign(stored.obbPoints->begin(), stored.obbPoints->end());
    else
        item.obbPoints.clear();
    item.textProperties->width = stored.textWidth;
    item.textProperties->height = stored.textHeight;
    item.textProperties->lineHeight = stored.lineHeight;
    item.cornerRadius = stored.cornerRadius;
    item.topLeftRadius = stored.topLeftRadius;
    item.topRightRadius = stored.topRightRadius;
    item.bottomLeftRadius = stored.bottomLeftRadius;
    item.bottomRightRadius = stored.bottomRightRadius;
    return AnnotationLimits::hasCoordinatesWithinRange(item);
}

// For a single record. It builds a fresh checker each time, so a loop over many records does
// better to keep one StoredRangeCheck.
bool hasCoordinatesWithinRange(const SerializableAnnotation& stored)
{
    return StoredRangeCheck()(stored);
}

namespace {

// The picture in memory; else, unless the board's own folder holds it as PNG (read later), the
// picture looked up at once, as an opening always did: the repairs made as a board opens take
// an item that holds no picture and has no file in the board's folder for one that lost it.
ImageCache::Picture pictureUnlessOwnFile(const QString& id, const QUuid& boardId)
{
    if (ImageCache::Picture held = ImageCache::shared().held(id, boardId))
        return held;
    // The id is checked first, so a text that is not a valid id is not made part of a path. A null
    // picture here does not mean a lost one: the id stays on the item and the file can be read
    // later.
    if (!ImageHandler::isValidImageId(id)
        || QFileInfo::exists(
            boardImagesFolderPath(boardId) + QLatin1Char('/') + id + QStringLiteral(".png")))
        return nullptr;
    return ImageCache::shared().retrieve(id, boardId);
}

} // namespace

// Fills the item in an order that matters in one place: the type is set before the name, because
// the default name depends on it. The numbers are taken as they stand, as the codec's read has
// already bounded thickness, font size and rotation.
Annotation annotationFromSerializable(
    const SerializableAnnotation& stored, const QUuid& boardId, PictureLookup lookup)
{
    Annotation annotation;
    annotation.id = stored.id;
    // An unknown type becomes a pen item, so the record is kept and not dropped.
    annotation.type = annotationTypeFromRawValue(stored.type).value_or(AnnotationType::pen);
    annotation.fillStyle = colorStyleFromSerializable(stored.fillStyle);
    annotation.borderStyle = colorStyleFromSerializable(stored.borderStyle);
    annotation.points = stored.points;
    annotation.thickness = stored.thickness;
    annotation.cornerRadius = stored.cornerRadius;
    annotation.bounds = stored.bounds;
    annotation.filled = stored.filled;
    annotation.obbPoints = stored.obbPoints.value_or(fourOrigins());
    annotation.isFlippedHorizontally = stored.isFlippedHorizontally.value_or(false);
    annotation.isFlippedVertically = stored.isFlippedVertically.value_or(false);
    annotation.topLeftRadius = stored.topLeftRadius;
    annotation.topRightRadius = stored.topRightRadius;
    annotation.bottomLeftRadius = stored.bottomLeftRadius;
    annotation.bottomRightRadius = stored.bottomRightRadius;
    annotation.rotation = stored.rotation.value_or(0);
    annotation.name = stored.name.value_or(defaultName(annotation.type));
    // The id is set whether or not a picture is found, so toSerializable writes the same reference
    // again. With PictureLookup::read the cache is asked at once; otherwise a PNG in the board's
    // own folder is left unread.
    if (stored.backgroundImageID) {
        annotation.backgroundImageId = stored.backgroundImageID;
        annotation.backgroundImage = lookup == PictureLookup::read
            ? ImageCache::shared().retrieve(*stored.backgroundImageID, boardId)
            : pictureUnlessOwnFile(*stored.backgroundImageID, boardId);
    }
    // "text" alone decides whether the item gets text settings; without it, the other stored text
    // members are ignored.
    if (stored.text) {
        TextProperties text;
        text.text = *stored.text;
        text.fontWeight = stringToFontWeight(stored.fontWeight);
        // A missing size is derived from the line width: thickness 4 asks for 3 * 4 = 12, which is
        // then held to the text size limits. A stored size is used as it is.
        text.fontSize = stored.fontSize ? *stored.fontSize
                                        : AnnotationLimits::boundedTextSize(3 * stored.thickness);
        text.width = stored.textWidth;
        text.height = stored.textHeight;
        // Three outcomes: a known name gives its alignment, an unknown name gives leading, and no
        // name at all gives center.
        text.alignment = stored.textAlignment
            ? textAlignmentFromString(*stored.textAlignment).value_or(TextAlignment::leading)
            : TextAlignment::center;
        text.isUnderlined = stored.isUnderlined.value_or(false);
        text.isItalic = stored.isItalic.value_or(false);
        text.fontFamily = stored.fontFamily.value_or(QStringLiteral("System Font"));
        text.lineHeight = stored.lineHeight;
        annotation.textProperties = std::move(text);
    }
    return annotation;
}

namespace jsoncodec {

namespace {

using A = SerializableAnnotation;

// Ties each stored name to its field once, for writing and reading alike. The quoted names are the
// file format, so changing one cuts off the records already stored under it. The array's size is
// deduced, so a new member needs only its own line.
constexpr MemberTable annotationMembers { std::array {
    member<&A::id>("id"),
    member<&A::type>("type"),
    member<&A::fillStyle>("fillStyle"),
    member<&A::borderStyle>("borderStyle"),
    member<&A::points>("points"),
    member<&A::thickness>("thickness"),
    member<&A::cornerRadius>("cornerRadius"),
    member<&A::bounds>("bounds"),
    member<&A::obbPoints>("obbPoints"),
    member<&A::text>("text"),
    member<&A::backgroundImageID>("backgroundImageID"),
    member<&A::filled>("filled"),
    member<&A::fontWeight>("fontWeight"),
    member<&A::fontSize>("fontSize"),
    member<&A::textWidth>("textWidth"),
    member<&A::textHeight>("textHeight"),
    member<&A::isFlippedHorizontally>("isFlippedHorizontally"),
    member<&A::isFlippedVertically>("isFlippedVertically"),
    member<&A::textAlignment>("textAlignment"),
    member<&A::isUnderlined>("isUnderlined"),
    member<&A::isItalic>("isItalic"),
    member<&A::fontFamily>("fontFamily"),
    member<&A::lineHeight>("lineHeight"),
    member<&A::topLeftRadius>("topLeftRadius"),
    member<&A::topRightRadius>("topRightRadius"),
    member<&A::bottomLeftRadius>("bottomLeftRadius"),
    member<&A::bottomRightRadius>("bottomRightRadius"),
    member<&A::name>("name"),
    member<&A::rotation>("rotation"),
} };

} // namespace

// Writes the numbers unbounded; the limits are applied on reading.
void JsonCodec<SerializableAnnotation>::write(JsonWriter& out, const SerializableAnnotation& a)
{
    annotationMembers.write(out, a);
}

SerializableAnnotation JsonCodec<SerializableAnnotation>::read(JsonReader& in)
{
    SerializableAnnotation a;
    annotationMembers.read(in, a);
    // Bounded here, before annotationFromSerializable may derive a missing text size from it. The
    // two numbers after it may be absent, and bounded() leaves them so.
    a.thickness = AnnotationLimits::boundedLineWidth(a.thickness);
    a.fontSize = bounded(a.fontSize, AnnotationLimits::boundedTextSize);
    a.rotation = bounded(a.rotation, AnnotationLimits::rotationWithinOneTurn);
    return a;
}

// Uses as many threads as the writer was set to, which is one unless setThreads was called.
void JsonCodec<std::vector<SerializableAnnotation>>::write(
    JsonWriter& out, const std::vector<SerializableAnnotation>& items)
{
    writeSpreadArray(out, items, { .threads = out.threads() });
}

// Reads the list in one of two ways with the same result type: spread when the array is a direct
// member of the outermost object, in order on the calling thread when it lies deeper.
std::vector<SerializableAnnotation> JsonCodec<std::vector<SerializableAnnotation>>::read(
    JsonReader& in)
{
    // Only a member of the document's own object: little text follows its array then, so that
    // guessed part starts past the array's end cost little.
    if (in.mark().depth == 1)
        return readSpreadArray<SerializableAnnotation>(in);
    std::vector<SerializableAnnotation> items;
    in.beginArray("an array");
    bool first = true;
    // An empty array ends here and gives an empty list. Otherwise readInOrder takes over at the
    // first element, with the end of the whole text as its limit.
    if (in.nextElement(first))
        spread::readInOrder(in, items, in.textEnd());
    return items;
}

} // namespace jsoncodec
