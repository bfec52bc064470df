#include "appstate/BoardState.h"
#include "appstate/FolderData.h"
#include "appstate/GlobalState.h"
#include "appstate/JsonCodec.h"
#include "platform/UtcDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The library's own form of the same text: members sorted, its numbers and escapes.
QByteArray libraryForm(const QByteArray& json)
{
    return jsoncodec::dumpDocument(jsoncodec::parseDocument(json));
}

BoardState richBoard()
{
    SerializableAnnotation a;
    a.id = QUuid::fromString(QStringLiteral("0a6e8a51-4b1c-4e3a-9d0b-2d9e1c7f5a10"));
    a.type = QStringLiteral("text");
    a.fillStyle = SerializableColorStyle::color({ 0.1, 1e-7, 1e21, -0.0 });
    a.borderStyle = SerializableColorStyle::gradient(
        { { { 1, 0, 0, 1 }, { 0, 0.5, 1, 0.25 } }, { 0, 0.5 }, { 1, 0.5 }, { 0, 1 } });
    // Awkward numbers beside plain coordinates: shortest forms, subnormals and those just off a
    // short decimal (large whole numbers are in the zoom offset, past the coordinates' range).
    a.points = { { 1.0 / 3.0, -2.5 }, { 12345.125, 5e-324 }, { 1e-7, 0 }, { 0.1 + 0.2, -0.0 },
        { 2.2250738585072014e-308 / 3, 9999999.999 }, { std::nextafter(0.001, 1.0), -0.05 } };
    a.thickness = 3;
    a.bounds = QRectF(10, 20, 100.75, 50);
    a.obbPoints = std::vector<QPointF>(4, QPointF(0.1, 0.2));
    a.text = QString::fromUtf8("quote \" backslash \\ tab \t line \n bell \x07 del \x7F "
                               "\xC3\xA9 \xF0\x9F\x98\x80 </tag>");
    a.backgroundImageID = QStringLiteral("abc");
    a.fontWeight = QStringLiteral("bold");
    a.fontSize = 24;
    a.textWidth = 240.5;
    a.isFlippedHorizontally = true;
    a.textAlignment = QStringLiteral("center");
    a.isItalic = false;
    a.fontFamily = QStringLiteral("Sans");
    a.lineHeight = 1.2;
    a.topLeftRadius = 4;
    a.bottomRightRadius = 0.5;
    a.name = QString::fromUtf8("Item \xE2\x80\x94 1");
    a.rotation = 0.785;
    BoardState state;
    state.annotations = { a, a };
    state.backgroundColor = SerializableColorStyle::color({ 1, 1, 1, 1 });
    state.isBackgroundEnabled = true;
    state.zoomScale = 1.5;
    state.zoomOffset = QSizeF(9007199254740993.0, -123456789012.5);
    state.blackboardColor = QStringLiteral("#112233");
    return state;
}

} // namespace

// The text written straight from the records is, byte for byte, what the library writes for the
// same values: the stored files keep their bytes.
TEST(JsonWriter, WritesTheBytesTheLibraryWrites)
{
    GlobalState global;
    global.currentTool = QStringLiteral("pen");
    global.currentStyle = SerializableColorStyle::color({ 1, 0.8, 0, 1 });
    global.lineThickness = 9;
    global.recentCommands = { QStringLiteral("b"), QStringLiteral("a") };
    global.expandedSections = std::set<QString> { QStringLiteral("z"), QStringLiteral("\u00e9") };
    global.recentColors = std::vector { SerializableColorStyle::color({ 0, 0, 0, 1 }) };
    global.isZoomOutDisabled = true;

    FolderData folders;
    folders.canonicalCases = { { QStringLiteral("work"), QStringLiteral("Work") },
        { QString::fromUtf8("\xEF\xBD\x81"), QStringLiteral("wide") },
        { QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("emoji") } };
    Folder folder;
    folder.name = QStringLiteral("Work");
    folder.createdAt = utcFromMSecsSinceEpoch(978307200123LL);
    folders.folders = { folder };

    const QByteArray written[] = {
        encodeJson(richBoard()).value(),
        encodeJson(global).value(),
        encodeJson(folders).value(),
    };
    for (const QByteArray& json : written)
        EXPECT_EQ(json, libraryForm(json));
    EXPECT_TRUE(written[0].contains(R"(bell \u0007 del)")) << written[0].constData();
    // A supplementary character sorts after U+FF41 by its bytes, before it by UTF-16.
    EXPECT_LT(written[2].indexOf("\xEF\xBD\x81"), written[2].indexOf("\xF0\x9F\x98\x80"));

    const Expected<BoardState> read = decodeJson<BoardState>(written[0]);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_TRUE(*read == richBoard());
}

// A value that cannot be written names the first member the record lists, not the first in
// the text.
TEST(JsonWriter, NamesTheFirstMemberThatCannotBeWritten)
{
    BoardState state = richBoard();
    state.zoomScale = std::numeric_limits<double>::quiet_NaN();
    state.annotations[1].points[2] = QPointF(1, std::numeric_limits<double>::infinity());
    state.annotations[1].bottomRightRadius = std::numeric_limits<double>::quiet_NaN();
    const Expected<QByteArray> json = encodeJson(state);
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().code, int(jsoncodec::JsonErrorCode::invalidValue));
    EXPECT_EQ(json.error().message.toStdString(),
        "annotations[1].points[2][1]: infinity cannot be written");
}

// Text handed on as it is written, for a file to take, is the same text in the same order,
// however many pieces it takes and whatever their sizes.
TEST(JsonWriter, TextHandedOnInPiecesIsTheWholeText)
{
    BoardState large = richBoard();
    while (large.annotations.size() < 16384)
        large.annotations.insert(
            large.annotations.end(), large.annotations.begin(), large.annotations.end());
    const QByteArray whole = encodeJson(large).value();
    ASSERT_GT(whole.size(), 6 * 1024 * 1024); // more than several of the largest pieces

    QByteArray joined;
    int pieces = 0;
    const Expected<void> encoded = encodeJsonInto(large, [&](QByteArrayView piece) {
        EXPECT_FALSE(piece.isEmpty());
        joined += piece;
        ++pieces;
    });
    ASSERT_TRUE(encoded);
    EXPECT_GT(pieces, 3);
    EXPECT_TRUE(joined == whole);
}
