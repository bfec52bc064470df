/*
 * Checks the rules by which records such as Board, BoardState and GlobalState pass through
 * encodeJson and decodeJson, which hand back either a result or an error with a domain, a code and
 * a message. Several tests take the text built by minimalBoardState() and storedItem() and swap
 * exact pieces of it, so those pieces must keep their spelling and spacing. A fault is recognised
 * by its code and by the member path that opens the message, such as "annotations[0].filled: ".
 * Two tests go below that layer, to parseDocument, which throws, and to decodeBase64Strict, which
 * returns an optional.
 */
#include "appstate/BoardJson.h"
#include "appstate/BoardState.h"
#include "appstate/ExportData.h"
#include "appstate/GlobalState.h"
#include "appstate/JsonCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

using jsoncodec::JsonErrorCode;

// A value whose coding runs out of memory, as a large document may.
struct Exhausting { };

// Throws in both directions, so the out-of-memory path can be tested without using up memory. The
// specialization has to stand before the first encodeJson or decodeJson call on Exhausting,
// because a template may not be specialized after it has been instantiated.
template <> struct jsoncodec::JsonCodec<Exhausting> {
    static Json encode(const Exhausting&) { throw std::bad_alloc(); }
    static Exhausting decode(const Json&) { throw std::bad_alloc(); }
};

namespace {

Board boardAt(const QDateTime& createdAt)
{
    Board board;
    // The id is given in lower case, but QUuid keeps the value and not the letters, so upper case
    // in the output can only come from the encoder.
    board.id = QUuid::fromString(QStringLiteral("6f1e2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    board.name = QStringLiteral("Main Board.blue");
    board.path = QStringLiteral("Work/2024");
    board.createdAt = createdAt;
    return board;
}

// Holds just the four members a board needs. With the default empty list the text has a single
// closing brace, so replacing "}" adds members at the end; with items in the list the same
// replacement would hit their braces too.
QByteArray minimalBoardState(const QByteArray& annotations = "[]")
{
    return R"({"annotations":)" + annotations
        + R"(,"isBackgroundEnabled":true,"zoomScale":1,"zoomOffset":[0,0]})";
}

// A stored item with every required member; `extra` is spliced in after the first brace.
QByteArray storedItem(const QByteArray& extra = {})
{
    // The pieces join without any white space, which the exact replacements in the tests depend
    // on. Only the fill colour contains "green":0,"blue":0, since the border has blue 1, so
    // swapping that text changes one colour and leaves the other alone.
    QByteArray item = R"({"id":"0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10","type":"rectangle",)"
                      R"("fillStyle":{"color":{"red":1,"green":0,"blue":0,"opacity":1}},)"
                      R"("borderStyle":{"color":{"red":0,"green":0,"blue":1,"opacity":1}},)"
                      R"("points":[[1,2],[3,4]],"thickness":2,"cornerRadius":0,)"
                      R"("bounds":[[10,20],[100,50]],"filled":false,"fontWeight":"regular"})";
    // Position 1 is just behind the opening brace. Without the check an empty `extra` would leave
    // a comma there and the item would no longer be JSON.
    if (!extra.isEmpty())
        item.insert(1, extra + ",");
    return item;
}

} // namespace

TEST(JsonConventions, WritesUuidsUpperCaseAndReadsEitherCase)
{
    const Board board = boardAt(QDateTime::fromString("2024-03-01T12:00:00Z", Qt::ISODate));
    const QByteArray json = encodeJson(board).value();
    EXPECT_TRUE(json.contains(R"("id":"6F1E2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B")"))
        << json.constData();

    // If the replacement found nothing, the read below would merely repeat the upper case; the
    // check above on the exact id text reports that case.
    QByteArray lower = json;
    lower.replace("6F1E2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B", "6f1e2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b");
    const Expected<Board> read = decodeJson<Board>(lower);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(read->id, board.id);
}

TEST(JsonConventions, DatesAreSecondsSince2001Utc)
{
    struct Case {
        const char* iso;
        const char* seconds;
    };
    // Covers the epoch itself, one whole day, a moment before the epoch, which gives a negative
    // number, and a fraction. For the last, 8460 days of 86400 seconds plus 43200 for noon make
    // 730987200, and 250 ms add .25. The fractions .5 and .25 are exact in binary, so the text has
    // no rounding tail.
    const Case cases[] = {
        { "2001-01-01T00:00:00.000Z", "0.0" },
        { "2001-01-02T00:00:00.000Z", "86400.0" },
        { "2000-12-31T23:59:59.500Z", "-0.5" },
        { "2024-03-01T12:00:00.250Z", "730987200.25" },
    };
    for (const Case& c : cases) {
        const QDateTime date = QDateTime::fromString(c.iso, Qt::ISODateWithMs);
        ASSERT_TRUE(date.isValid()) << c.iso;
        const QByteArray json = encodeJson(boardAt(date)).value();
        EXPECT_TRUE(json.contains(QByteArray(R"("createdAt":)") + c.seconds)) << json.constData();
        // QDateTime compares moments, so this holds even if the date read back is expressed in
        // another time zone.
        EXPECT_EQ(decodeJson<Board>(json)->createdAt, date) << c.iso;
    }
}

TEST(JsonConventions, GeometryIsWrittenAsArrays)
{
    // The item holds no "[0,0]", so the replacement reaches only the zoom offset.
    const QByteArray json
        = minimalBoardState(QByteArray("[") + storedItem() + "]").replace("[0,0]", "[12.5,-3]");
    const Expected<BoardState> state = decodeJson<BoardState>(json);
    ASSERT_TRUE(state) << state.error().message.toStdString();
    EXPECT_EQ(state->zoomOffset, QSizeF(12.5, -3));
    const SerializableAnnotation& item = state->annotations.at(0);
    // The second pair is width and height, not the opposite corner: [[10,20],[100,50]] is 100 wide
    // and 50 high, where a corner would give 90 by 30.
    EXPECT_EQ(item.bounds, QRectF(10, 20, 100, 50));
    EXPECT_EQ(item.points, (std::vector<QPointF> { { 1, 2 }, { 3, 4 } }));

    const QByteArray written = encodeJson(*state).value();
    // The input had 10 and 20 as whole numbers, yet they are written as 10.0 and 20.0, because the
    // fields hold doubles and a double keeps its fraction part in the text.
    EXPECT_TRUE(written.contains(R"("bounds":[[10.0,20.0],[100.0,50.0]])")) << written.constData();
    EXPECT_TRUE(written.contains(R"("zoomOffset":[12.5,-3.0])")) << written.constData();
    EXPECT_FALSE(written.contains(' '));
    EXPECT_FALSE(written.contains('\n'));
    // Optional members without a value are left out rather than written as null. The plain search
    // works because no string in this board contains the word.
    EXPECT_FALSE(written.contains("null"));
}

TEST(JsonConventions, UnknownMembersAreIgnoredAndNullMeansAbsent)
{
    // The two nulls stand on optional members. On a required member null is an error, as the "null
    // for a required member" case in the next test shows.
    const QByteArray json = R"({"annotations":[],"isBackgroundEnabled":false,"zoomScale":2,)"
                            R"("zoomOffset":[0,0],"futureMember":{"x":[1,2,3]},)"
                            R"("backgroundColor":null,"blackboardColor":null})";
    const Expected<BoardState> state = decodeJson<BoardState>(json);
    ASSERT_TRUE(state) << state.error().message.toStdString();
    EXPECT_FALSE(state->backgroundColor.has_value());
    EXPECT_FALSE(state->blackboardColor.has_value());
    EXPECT_EQ(state->zoomScale, 2);
}

// Each malformed document fails as a whole, with the member at fault named in the message.
TEST(JsonConventions, MalformedDocumentsNameTheMemberAtFault)
{
    struct Case {
        const char* what;
        QByteArray json;
        JsonErrorCode code;
        const char* path;
    };
    // The code tells the kind of fault: keyNotFound for a required member that is missing or null,
    // typeMismatch for a value of the wrong kind or shape, and dataCorrupted for text that cannot
    // be parsed or a string whose content does not fit, such as the bad id. Indexes count from
    // zero, so the rotation in the second item is annotations[1].rotation.
    const Case cases[] = {
        { "zoom offset as an object",
            QByteArray(R"({"annotations":[],"isBackgroundEnabled":true,"zoomScale":1,)"
                       R"("zoomOffset":{"width":0,"height":0}})"),
            JsonErrorCode::typeMismatch, "zoomOffset" },
        { "missing required boolean", R"({"annotations":[],"zoomScale":1,"zoomOffset":[0,0]})",
            JsonErrorCode::keyNotFound, "isBackgroundEnabled" },
        { "null for a required member",
            R"({"annotations":null,"isBackgroundEnabled":true,"zoomScale":1,"zoomOffset":[0,0]})",
            JsonErrorCode::keyNotFound, "annotations" },
        { "optional member of the wrong kind",
            minimalBoardState().replace("}", R"(,"blackboardColor":12})"),
            JsonErrorCode::typeMismatch, "blackboardColor" },
        { "item without filled",
            minimalBoardState("[" + storedItem().replace(R"("filled":false,)", "") + "]"),
            JsonErrorCode::keyNotFound, "annotations[0].filled" },
        { "rotation as text in the second item",
            minimalBoardState("[" + storedItem() + "," + storedItem(R"("rotation":"45")") + "]"),
            JsonErrorCode::typeMismatch, "annotations[1].rotation" },
        { "point with three numbers",
            minimalBoardState("[" + storedItem().replace("[3,4]", "[3,4,5]") + "]"),
            JsonErrorCode::typeMismatch, "annotations[0].points[1]" },
        { "colour component as text",
            minimalBoardState("["
                + storedItem().replace(R"("green":0,"blue":0)", R"("green":"0","blue":0)") + "]"),
            JsonErrorCode::typeMismatch, "annotations[0].fillStyle.color.green" },
        { "id that is not a UUID",
            minimalBoardState("[" + storedItem().replace("0A6E8A51-4B1C", "../../x-4B1C") + "]"),
            JsonErrorCode::dataCorrupted, "annotations[0].id" },
        { "number too large for a double",
            minimalBoardState().replace(R"("zoomScale":1)", R"("zoomScale":1e400)"),
            JsonErrorCode::dataCorrupted, "" },
        { "not JSON", "{\"annotations\":[", JsonErrorCode::dataCorrupted, "" },
        { "not an object", "[1,2]", JsonErrorCode::typeMismatch, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Expected<BoardState> state = decodeJson<BoardState>(c.json);
        // Reading the error is only meaningful on a failure, so a document that decodes ends the
        // whole test here, and the cases after it do not run.
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error().domain, "DecodingError");
        // An empty path marks a fault of the document itself, with no member to name, so only the
        // code is checked.
        if (QByteArray(c.path).isEmpty()) {
            EXPECT_EQ(state.error().code, int(c.code)) << state.error().message.toStdString();
        } else {
            EXPECT_EQ(state.error().code, int(c.code)) << state.error().message.toStdString();
            // The ": " closes the path, so a message about a deeper or longer name does not pass:
            // "annotations: " is not the start of "annotations[0].id: ".
            EXPECT_TRUE(state.error().message.startsWith(QString::fromLatin1(c.path) + ": "))
                << state.error().message.toStdString();
        }
    }
}

TEST(JsonConventions, DeeplyNestedDocumentsAreRefusedBeforeParsing)
{
    // The brackets balance, so depth is the only thing wrong with the syntax. The outermost value
    // is also an array where an object is wanted, which alone would be typeMismatch; getting
    // dataCorrupted shows that depth is judged first.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const Expected<BoardState> state = decodeJson<BoardState>(deep);
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error().code, int(JsonErrorCode::dataCorrupted));
    EXPECT_TRUE(state.error().message.contains("nested")) << state.error().message.toStdString();

    // Brackets inside strings are text, not nesting.
    const QByteArray bracketsInText = minimalBoardState().replace(
        "}", ",\"blackboardColor\":\"" + QByteArray(1000, '[') + "\"}");
    EXPECT_TRUE(decodeJson<BoardState>(bracketsInText));
}

// A document that is not JSON is refused saying where, never quoting the text read there: that
// text is the user's (an item's words, an answer about the screen) and the reason is logged.
TEST(JsonConventions, NotJsonIsRefusedWithoutQuotingTheText)
{
    const char* const words = "Quokka memo 8271";
    // In each case the fault comes after the words, so the parser has already taken them in when
    // it fails and could repeat them in its message.
    const struct Case {
        const char* what;
        std::string json;
    } cases[] = {
        { "a string left open", std::string(R"({"text":")") + words },
        { "a line break inside a string", std::string(R"({"text":")") + words + "\n\"}" },
        { "a bad escape", std::string(R"({"text":")") + words + R"(\q"})" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            jsoncodec::parseDocument(QByteArray::fromStdString(c.json));
            // Reached only if parseDocument returns, since it reports a refusal by throwing and
            // not through an Expected.
            ADD_FAILURE() << "parsed";
        } catch (const jsoncodec::JsonCodecError& error) {
            const std::string reason = error.what();
            EXPECT_NE(reason.find("not valid JSON: "), std::string::npos) << reason;
            EXPECT_NE(reason.find("parse error at line "), std::string::npos) << reason;
            EXPECT_EQ(reason.find("Quokka"), std::string::npos) << reason;
        }
    }
}

// A field that holds text of the wrong form is named, never quoted: the reason is logged.
TEST(JsonConventions, AFieldOfTheWrongFormIsNamedWithoutQuotingIt)
{
    // The id becomes "Quokka memo 8271-4E3A-9D0B-2D9E1C7F5A10": still a string, so the kind is
    // right and only the content is at fault.
    const QByteArray board
        = minimalBoardState("[" + storedItem().replace("0A6E8A51-4B1C", "Quokka memo 8271") + "]");
    const Expected<BoardState> state = decodeJson<BoardState>(board);
    ASSERT_FALSE(state);
    EXPECT_TRUE(state.error().message.startsWith("annotations[0].id: not a UUID"))
        << state.error().message.toStdString();
    EXPECT_FALSE(state.error().message.contains("Quokka")) << state.error().message.toStdString();

    // Here the whole document is one string, so the fault lies at the top level and there is no
    // member to name.
    const Expected<ExportType> document = decodeJson<ExportType>(R"("Quokka memo 8271")");
    ASSERT_FALSE(document);
    EXPECT_FALSE(document.error().message.contains("Quokka"))
        << document.error().message.toStdString();
}

// A number that is not finite cannot be written: the whole write fails, naming the field, and
// no bytes come out to be written anywhere.
TEST(JsonConventions, NonFiniteNumbersAreRefusedOnWriting)
{
    // JSON has no spelling for these values, and nlohmann writes them as null, which the readers
    // here take for a missing member; a write that went through would leave a board that cannot be
    // read back.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    BoardState state;
    state.annotations.resize(2);
    state.annotations[0].type = QStringLiteral("pen");
    state.annotations[1].type = QStringLiteral("pen");
    state.annotations[1].rotation = nan;
    Expected<QByteArray> written = encodeJson(state);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain, "EncodingError");
    EXPECT_EQ(written.error().code, int(JsonErrorCode::invalidValue));
    EXPECT_TRUE(written.error().message.startsWith("annotations[1].rotation: "))
        << written.error().message.toStdString();

    // Each fault is undone before the next is planted, so that only one can decide the message. In
    // points[1][1] the first index is the second point and the second index its y.
    state.annotations[1].rotation = 0;
    state.annotations[0].points = { { 0, 0 }, { 1, -inf } };
    written = encodeJson(state);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().message.startsWith("annotations[0].points[1][1]: "))
        << written.error().message.toStdString();

    state.annotations[0].points.clear();
    state.zoomOffset = QSizeF(inf, 0);
    written = encodeJson(state);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().message.startsWith("zoomOffset[0]: "));

    GlobalState global;
    // The bad number sits in the second colour, in the first stop of its gradient, as the second
    // component; the expected path recentColors[1].colors[0].green follows those steps.
    global.recentColors = std::vector<SerializableColorStyle> {
        SerializableColorStyle::color({ 1, 1, 1, 1 }),
        SerializableColorStyle::gradient({ { { 0, nan, 0, 1 } }, {}, {}, { 0 } }),
    };
    const Expected<QByteArray> globalWritten = encodeJson(global);
    ASSERT_FALSE(globalWritten);
    EXPECT_TRUE(globalWritten.error().message.startsWith("recentColors[1].colors[0].green: "))
        << globalWritten.error().message.toStdString();
}

TEST(JsonConventions, RunningOutOfMemoryIsToldApartFromBadData)
{
    // Running out of memory says nothing of the data: a reader must not treat it as damaged.
    const Expected<Exhausting> decoded = decodeJson<Exhausting>("{}");
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().domain, QString(jsoncodec::decodingErrorDomain));
    EXPECT_EQ(decoded.error().code, int(JsonErrorCode::outOfMemory));
    const Expected<QByteArray> encoded = encodeJson(Exhausting {});
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.error().code, int(JsonErrorCode::outOfMemory));
}

TEST(JsonConventions, InvalidDatesAreRefusedOnWriting)
{
    // A default QDateTime is invalid and stands for no moment, so there is no count of seconds to
    // write.
    const Expected<QByteArray> written = encodeJson(boardAt(QDateTime()));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().message.startsWith("createdAt: "));
}

TEST(JsonConventions, Base64IsStrict)
{
    struct Case {
        const char* text;
        std::optional<QByteArray> bytes;
    };
    // In the last two cases the alphabet and the padding are right, but bits that belong to no
    // byte are set. Three characters carry 18 bits for two bytes, so the final two bits must be
    // zero: E is 000100 and passes, F is 000101 and fails. With two characters the final four bits
    // must be zero, as in Q (010000) but not in R (010001).
    const Case cases[] = {
        { "", QByteArray() },
        { "TWFu", QByteArray("Man") },
        { "TWE=", QByteArray("Ma") },
        { "TQ==", QByteArray("M") },
        { "+/+/", QByteArray::fromHex("fbffbf") },
        { "TWE", std::nullopt }, // padding missing
        { "TQ=", std::nullopt },
        { "TW E=", std::nullopt }, // space
        { "TWFu\n", std::nullopt }, // line break
        { "TW=u", std::nullopt }, // padding inside
        { "T===", std::nullopt },
        { "-_-_", std::nullopt }, // URL alphabet
        { "TWF=", std::nullopt }, // leftover bits set
        { "TR==", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals keeps an empty result apart from a refusal: the empty text must give
        // an empty array, not nullopt.
        EXPECT_EQ(jsoncodec::decodeBase64Strict(c.text), c.bytes);
    }
}
