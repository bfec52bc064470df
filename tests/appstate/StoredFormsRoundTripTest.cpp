/*
 * Checks that the stored and exported forms of boards, folders and program state survive a trip
 * through JSON. The sample functions build the values, `Samples` lists them for each type, and one
 * typed test encodes, decodes and encodes them again, comparing the values with `sameRecord` and
 * then the bytes. Two plain tests pin down the keys of a folder record and the refusal of records
 * that lack a field. A type added to the list needs a `Samples` specialisation, and a `sameRecord`
 * overload if its equality skips fields.
 */
#include "appstate/AppState.h"
#include "appstate/BoardJson.h"
#include "appstate/BoardState.h"
#include "appstate/ExportData.h"
#include "appstate/GlobalState.h"
#include "appstate/JsonCodec.h"
#include "platform/UtcDateTime.h"

#include <gtest/gtest.h>

namespace {

// Dates count milliseconds from the start of 2001 in UTC, and negative values lie before it:
// -1500, used for the sample folder, is 2000-12-31T23:59:58.500Z. The sample board's 735000000123
// ends in 123 ms, so a form that rounds to whole seconds fails the comparison.
QDateTime date(qint64 msecsSince2001)
{
    return utcFromMSecsSinceEpoch(978307200000LL + msecsSince2001);
}

Board sampleBoard(const QString& name, const QString& path)
{
    Board board;
    board.name = name;
    board.path = path;
    board.createdAt = date(735000000123);
    return board;
}

// The seed picks the variant: 1, 2 and 3, as used below, give an unfilled text, an unfilled arrow
// and a filled text. Several numbers bring rounding or clamping to light: 0.1 * 3 is
// 0.30000000000000004 as a double, and the colour parts 1.5 and -0.25 lie outside 0 to 1.
SerializableAnnotation sampleItem(int seed)
{
    SerializableAnnotation a;
    a.id = QUuid::createUuid();
    a.type = seed % 2 ? QStringLiteral("text") : QStringLiteral("arrow");
    a.fillStyle = SerializableColorStyle::color({ 0.1 * seed, 1.5, -0.25, 0.333 });
    a.borderStyle = SerializableColorStyle::gradient(
        { { { 1, 0, 0, 1 }, { 0, 0, 1, 0.5 } }, { 0, 0.5 }, { 1, 0.5 }, { 0.1, 0.9 } });
    a.points = { { 0.1, 0.2 }, { 1e-9, -9999999.875 }, { seed * 1.0, 3.14159 } };
    a.thickness = 2.75;
    a.cornerRadius = 0;
    a.bounds = QRectF(-5.5, 7.25, 100, 0.01);
    a.obbPoints = std::vector<QPointF>(4, QPointF(1.01, 2.02));
    a.filled = seed % 3 == 0;
    a.fontWeight = QStringLiteral("semibold");
    a.fontSize = 24;
    a.isFlippedHorizontally = true;
    a.isFlippedVertically = false;
    a.textAlignment = QStringLiteral("center");
    a.isUnderlined = false;
    a.isItalic = true;
    a.fontFamily = QStringLiteral("System Font");
    a.name = QStringLiteral("Arrow %1 «ü»").arg(seed);
    a.rotation = -270.125;
    if (seed % 2) {
        // The line break, quotes, backslash and tab have to be escaped in JSON; the check mark
        // covers text beyond ASCII.
        a.text = QStringLiteral("line one\nline \"two\" \\ / \t ✓");
        a.textWidth = 320;
        a.lineHeight = 30;
    } else {
        a.backgroundImageID = QString(64, QLatin1Char('f'));
        a.bottomRightRadius = 6;
    }
    return a;
}

BoardState sampleBoardState()
{
    BoardState state;
    state.annotations = { sampleItem(1), sampleItem(2), sampleItem(3) };
    state.backgroundColor = SerializableColorStyle::color({ 0.2, 0.2, 0.2, 0.9 });
    state.isBackgroundEnabled = true;
    state.zoomScale = 1.75;
    state.zoomOffset = QSizeF(-120.5, 33);
    state.blackboardColor = QStringLiteral("#1A2B3C");
    return state;
}

GlobalState sampleGlobalState()
{
    GlobalState s;
    s.currentTool = QStringLiteral("rectangle");
    s.currentStyle = SerializableColorStyle::color({ 1, 0.5, 0, 1 });
    s.lineThickness = 4;
    s.recentCommands = { QStringLiteral("undo"), QStringLiteral("select_pen_tool") };
    s.isUIVisible = false;
    s.isRightToolbarPinned = true;
    s.isLeftToolbarPinned = false;
    s.isBottomToolbarPinned = true;
    s.expandedSections = std::set<QString> { QStringLiteral("fill"), QStringLiteral("stroke") };
    s.expandedFolders = std::set<QString> { QStringLiteral("Work"), QStringLiteral("Work/2024") };
    s.currentFontFamily = QStringLiteral("DejaVu Serif");
    s.recentFontFamilies = std::vector<QString> { QStringLiteral("DejaVu Serif") };
    s.recentColors = std::vector<SerializableColorStyle> { s.currentStyle,
        SerializableColorStyle::gradient({ { { 0, 0, 0, 1 } }, { 0, 0 }, { 1, 1 }, { 0 } }) };
    s.currentTextAlignment = QStringLiteral("trailing");
    s.areSnapGuidesEnabled = false;
    s.areDimensionLabelsEnabled = true;
    s.isIndicatorVisible = false;
    s.isPresentationModeEnabled = true;
    s.isZoomOutDisabled = true;
    return s;
}

BoardExportData sampleBoardExport(const QString& name, const QString& path)
{
    BoardExportData data { sampleBoard(name, path), sampleBoardState(), {} };
    // The key is the image id that the second sample item carries, 64 times f. The value, 64
    // zeros, is in turn the key of the picture's bytes in the payload's shared images.
    data.imageHashes[QString(64, QLatin1Char('f'))] = QString(64, QLatin1Char('0'));
    return data;
}

FolderExportData::ExportedFolder sampleFolderTree()
{
    // An empty folder inside a filled one, so that both nesting and empty lists are covered.
    FolderExportData::ExportedFolder leaf { QStringLiteral("Work/Empty"), QStringLiteral("Empty"),
        {}, {} };
    FolderExportData::ExportedFolder work { QStringLiteral("Work"), QStringLiteral("Work"),
        { sampleBoardExport("Plan.red", "Work") }, { leaf } };
    return work;
}

SharedImagesExportData samplePayload(ExportType type)
{
    SharedImagesExportData payload;
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end and leave nothing. The bytes are 00 01 FF and the letters of "tiff", 7 in all; FF cannot
    // occur in UTF-8, so they cannot stand in JSON unchanged.
    payload.sharedImages[QString(64, QLatin1Char('0'))] = QByteArray("\x00\x01\xFFtiff", 7);
    payload.exportData.type = type;
    // Only the part that matches the type is filled; the other two stay as they were.
    switch (type) {
    case ExportType::board:
        payload.exportData.board = sampleBoardExport("Ideas", "");
        break;
    case ExportType::folder:
        payload.exportData.folder = FolderExportData { sampleFolderTree() };
        break;
    case ExportType::workspace:
        payload.exportData.workspace = WorkspaceExportData { { QStringLiteral("My Space"),
            { QString(), QString(), { sampleBoardExport("Root board", "") },
                { sampleFolderTree() } } } };
        break;
    }
    return payload;
}

// Declared but not defined, so a type listed in `StoredForms` without a specialisation fails to
// compile instead of running with no samples.
template <typename T> struct Samples;

template <> struct Samples<Board> {
    static std::vector<Board> all() { return { sampleBoard("Main Board.blue", "Work/2024") }; }
};

template <> struct Samples<Folder> {
    static std::vector<Folder> all()
    {
        Folder folder;
        folder.path = QStringLiteral("Work");
        folder.name = QStringLiteral("2024.green");
        folder.createdAt = date(-1500);
        folder.isExplicitlyCreated = true;
        return { folder };
    }
};

template <> struct Samples<std::vector<Board>> {
    static std::vector<std::vector<Board>> all()
    {
        return { {}, { sampleBoard("A", ""), sampleBoard("B", "X/Y") } };
    }
};

template <> struct Samples<BoardState> {
    static std::vector<BoardState> all()
    {
        // With almost nothing set, this sample shows how untouched fields are written: the round
        // trip refuses the text "null" anywhere in the output.
        BoardState empty;
        empty.zoomScale = 1;
        return { sampleBoardState(), empty };
    }
};

template <> struct Samples<GlobalState> {
    static std::vector<GlobalState> all()
    {
        GlobalState minimal;
        minimal.currentTool = QStringLiteral("laser");
        return { sampleGlobalState(), minimal };
    }
};

template <> struct Samples<AppState> {
    static std::vector<AppState> all() { return { { sampleBoardState(), sampleGlobalState() } }; }
};

template <> struct Samples<SharedImagesExportData> {
    static std::vector<SharedImagesExportData> all()
    {
        return { samplePayload(ExportType::board), samplePayload(ExportType::folder),
            samplePayload(ExportType::workspace) };
    }
};

// Board compares by id and Folder has no equality: records compare every field here.
bool sameRecord(const Board& a, const Board& b)
{
    return a.id == b.id && a.name == b.name && a.path == b.path && a.createdAt == b.createdAt;
}

bool sameRecord(const Folder& a, const Folder& b)
{
    return a.id == b.id && a.name == b.name && a.path == b.path && a.createdAt == b.createdAt
        && a.isExplicitlyCreated == b.isExplicitlyCreated;
}

bool sameRecord(const std::vector<Board>& a, const std::vector<Board>& b)
{
    // Given both end iterators, std::equal compares the lengths too, so a lost board is noticed.
    // Without this overload the template below would compare the boards by id alone.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const Board& x, const Board& y) { return sameRecord(x, y); });
}

template <typename T> bool sameRecord(const T& a, const T& b)
{
    return a == b;
}

template <typename T> class StoredFormRoundTrip : public testing::Test {
};

using StoredForms = testing::Types<Board, Folder, std::vector<Board>, BoardState, GlobalState,
    AppState, SharedImagesExportData>;
TYPED_TEST_SUITE(StoredFormRoundTrip, StoredForms);

} // namespace

// Written, read back and written again: the same value, and the same bytes the second time.
TYPED_TEST(StoredFormRoundTrip, ReadsBackEqualAndRewritesByteForByte)
{
    for (const TypeParam& original : Samples<TypeParam>::all()) {
        const Expected<QByteArray> first = encodeJson(original);
        ASSERT_TRUE(first) << first.error().message.toStdString();
        const Expected<TypeParam> read = decodeJson<TypeParam>(*first);
        ASSERT_TRUE(read) << read.error().message.toStdString();
        EXPECT_TRUE(sameRecord(*read, original));
        const Expected<QByteArray> second = encodeJson(*read);
        ASSERT_TRUE(second);
        // Catches a change of key order or number format, which equal values would hide.
        EXPECT_EQ(*second, *first);
        // This searches the whole output, so a sample with the word "null" in one of its own texts
        // would fail here too.
        EXPECT_FALSE(first->contains("null"));
    }
}

TEST(StoredForms, FolderRecordsHaveExactlyTheirFields)
{
    const Folder folder = Samples<Folder>::all().front();
    const jsoncodec::Json json = jsoncodec::parseDocument(encodeJson(folder).value());
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    // The round trip alone would not notice a field added to the record; this exact list does.
    EXPECT_EQ(keys,
        (std::vector<std::string> { "createdAt", "id", "isExplicitlyCreated", "name", "path" }));
}

TEST(StoredForms, BoardAndFolderRecordsRequireEveryField)
{
    const QByteArray board = encodeJson(Samples<Board>::all().front()).value();
    for (const char* key : { "id", "name", "path", "createdAt" }) {
        // Parsed afresh for each key, so exactly one field is missing each time. The error has to
        // begin with that key, as in "path: ".
        jsoncodec::Json json = jsoncodec::parseDocument(board);
        json.erase(key);
        const Expected<Board> read = decodeJson<Board>(jsoncodec::dumpDocument(json));
        ASSERT_FALSE(read) << key;
        EXPECT_TRUE(read.error().message.startsWith(QString::fromLatin1(key) + ": "));
    }
    jsoncodec::Json extra = jsoncodec::parseDocument(board);
    // A key the record does not know is ignored, not refused.
    extra["colour"] = "teal";
    EXPECT_TRUE(decodeJson<Board>(jsoncodec::dumpDocument(extra)));

    jsoncodec::Json folder
        = jsoncodec::parseDocument(encodeJson(Samples<Folder>::all().front()).value());
    folder.erase("isExplicitlyCreated");
    EXPECT_FALSE(decodeJson<Folder>(jsoncodec::dumpDocument(folder)));
}
