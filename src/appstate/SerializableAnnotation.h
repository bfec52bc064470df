#pragma once

#include "appstate/JsonConventions.h"
#include "appstate/SerializableColorStyle.h"
#include "models/Annotation.h"
#include "models/TextProperties.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// One item as stored: the text settings flattened into members of their own, the kind and the
// font weight as texts, the picture replaced by its image id. Member names are the field names.
struct SerializableAnnotation {
    QUuid id;
    QString type;
    SerializableColorStyle fillStyle;
    SerializableColorStyle borderStyle;
    std::vector<QPointF> points;
    double thickness = 0;
    double cornerRadius = 0;
    QRectF bounds;
    std::optional<std::vector<QPointF>> obbPoints;
    std::optional<QString> text;
    std::optional<QString> backgroundImageID;
    bool filled = false;
    QString fontWeight;
    std::optional<double> fontSize;
    std::optional<double> textWidth;
    std::optional<double> textHeight;
    std::optional<bool> isFlippedHorizontally;
    std::optional<bool> isFlippedVertically;
    std::optional<QString> textAlignment;
    std::optional<bool> isUnderlined;
    std::optional<bool> isItalic;
    std::optional<QString> fontFamily;
    std::optional<double> lineHeight;
    std::optional<double> topLeftRadius;
    std::optional<double> topRightRadius;
    std::optional<double> bottomLeftRadius;
    std::optional<double> bottomRightRadius;
    std::optional<QString> name;
    std::optional<double> rotation;

    bool operator==(const SerializableAnnotation&) const = default;
};

// The stored form of an item. An item with a picture but no image id gets the id the image cache
// gives its picture. Never fails.
SerializableAnnotation toSerializable(const Annotation& annotation);
// How a stored item's picture is looked up in the image cache: read wherever it is found (which
// takes long for a large picture), or taken from memory while a PNG file of the board's own
// folder is left to be read later, off the main thread (any other picture, an older TIFF to
// convert or a file kept in another board's folder, is still looked up at once).
enum class PictureLookup { read, ownFilesLater };
// The item of a stored form, for the board it belongs to: defaults for what older versions did
// not write, and the picture looked up in the image cache (the item keeps the stored id even when
// no picture is found). Never fails.
Annotation annotationFromSerializable(const SerializableAnnotation& stored, const QUuid& boardId,
    PictureLookup lookup = PictureLookup::read);

// AnnotationLimits::hasCoordinatesWithinRange of the stored numbers. Readers of stored boards
// leave out the items that fail it.
bool hasCoordinatesWithinRange(const SerializableAnnotation& stored);

// The same test for many items in a row: one item is kept to judge them all, so that their
// lists are copied into room it already has instead of new room each.
class StoredRangeCheck {
public:
    StoredRangeCheck();
    bool operator()(const SerializableAnnotation& stored);

private:
    Annotation item_;
};

// "ultraLight" … "black"; reading is exact and case-sensitive, anything else is regular.
QString fontWeightToString(FontWeight weight);
FontWeight stringToFontWeight(const QString& text);
// "leading", "center", "trailing".
QString textAlignmentToString(TextAlignment alignment);
std::optional<TextAlignment> textAlignmentFromString(const QString& text);

namespace jsoncodec {

template <> struct JsonCodec<SerializableAnnotation> {
    static void write(JsonWriter& out, const SerializableAnnotation& annotation);
    // Bounds what it reads as the setters do: the stroke width and font size to their ranges,
    // the rotation to one turn (AnnotationLimits).
    static SerializableAnnotation read(JsonReader& in);
};

// A board's items. The items of a whole document's own array (a stored board) are read on
// several threads when there are many (SpreadArrayReader.h), with the same values and faults;
// many items are written on as many threads as the writer allows (SpreadArrayWriter.h), with
// the same text and faults.
template <> struct JsonCodec<std::vector<SerializableAnnotation>> {
    static void write(JsonWriter& out, const std::vector<SerializableAnnotation>& items);
    static std::vector<SerializableAnnotation> read(JsonReader& in);
};

} // namespace jsoncodec
