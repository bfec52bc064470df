/*
 * Holds jsoncodec::JsonReader to what nlohmann's parser does with the same text: which texts it
 * takes, which of two equal names counts and what value a number has. Some tests drive a reader by
 * hand, with the calls that take values first and finish() last; others go through decodeJson,
 * where the order of checks shows in the error message. numberTexts() supplies the input for two
 * number tests and expectSameNumber() judges both against the library.
 */
#include "appstate/BoardState.h"
#include "appstate/FolderData.h"
#include "appstate/JsonCodec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using jsoncodec::JsonErrorCode;

namespace {

// Whether the reader takes the whole text as one JSON value.
bool readerAccepts(const std::string& text)
{
    try {
        jsoncodec::JsonReader in(text);
        // The order matters: the mark can only stand before the value, and finish() must come
        // last, because skipValue() stops at the end of one value. Without finish() the text "{}
        // {}" would pass on its first pair of braces.
        in.skipByteOrderMark();
        in.skipValue();
        in.finish();
        return true;
    } catch (const jsoncodec::JsonSyntaxError&) {
        // Only a syntax error counts as a refusal; another kind of exception leaves the function
        // and fails the test.
        return false;
    }
}

// Puts `members` after the four required ones. It must not be empty, or the comma before it would
// be left dangling and the text would not be JSON.
QByteArray boardWith(const QByteArray& members)
{
    return R"({"annotations":[],"isBackgroundEnabled":true,"zoomScale":1,"zoomOffset":[0,0],)"
        + members + "}";
}

// Turns success into the word "read", so that a table can hold good and bad outcomes in one column
// and one comparison covers both.
std::string errorText(const Expected<BoardState>& state)
{
    return state ? std::string("read") : state.error().message.toStdString();
}

} // namespace

// The texts the library refuses are refused, and the ones it takes are taken: the reader is the
// one gate of every stored file.
TEST(JsonReader, AcceptsExactlyWhatTheLibraryAccepts)
{
    struct Case {
        const char* label;
        std::string text;
        bool valid;
    };
    // Some pairs mark a border. 1e400 is refused as too large, while 1e-400 is taken and becomes
    // zero; an integer past 64 bits is taken, but one with 401 digits is beyond a double. The NUL
    // cases give their length because a string built from the bare literal would stop at the NUL:
    // bytes after it are ignored once the value is complete, but a NUL inside the value cuts it
    // short.
    const Case cases[] = {
        { "empty", "", false },
        { "white space only", " \n\t\r", false },
        { "a number", "-12.5e+3", true },
        { "zero with a fraction", "0.0", true },
        { "negative zero", "-0", true },
        { "leading zero", "01", false },
        { "leading zero before many digits", "[0123456789012345, 1]", false },
        { "negative leading zero", "[-0123456789, 1]", false },
        { "leading plus before many digits", "[+123456789012, 1]", false },
        { "point without digits before more text", "[1.         ,1]", false },
        { "two points", "[1.5.5          ,1]", false },
        { "digits up to a letter", "[12345678x9012]", false },
        { "a number too large for a double among others", "[3e999, 1, 2, 3, 4]", false },
        { "leading plus", "+1", false },
        { "bare point", ".5", false },
        { "point without digits", "1.", false },
        { "exponent without digits", "1e", false },
        { "minus alone", "-", false },
        { "too large for a double", "[1e400]", false },
        { "an integer too large for a double", "[1" + std::string(400, '0') + "]", false },
        { "an integer past 64 bits", "[123456789012345678901234567890]", true },
        { "underflows to zero", "[1e-400]", true },
        { "NaN", "[NaN]", false },
        { "literals", "[true,false,null]", true },
        { "a cut literal", "[tru]", false },
        { "capital literal", "[True]", false },
        { "trailing comma in an array", "[1,]", false },
        { "leading comma in an array", "[,1]", false },
        { "trailing comma in an object", R"({"a":1,})", false },
        { "missing colon", R"({"a" 1})", false },
        { "name that is no string", "{a:1}", false },
        { "single quotes", "['a']", false },
        { "comment", "[1]//", false },
        { "text after the value", "{} {}", false },
        { "white space after the value", "{}\n ", true },
        { "unclosed array", "[[1]", false },
        { "unclosed string", "[\"abc", false },
        { "raw control character", "[\"a\tb\"]", false },
        { "escapes", R"(["\" \\ \/ \b \f \n \r \t \u00e9 \uD83D\uDE00"])", true },
        { "unknown escape", R"(["\x"])", false },
        { "short unicode escape", R"(["\u12"])", false },
        { "lone high surrogate", R"(["\uD83D"])", false },
        { "high surrogate then a letter", R"(["\uD83Dx"])", false },
        { "lone low surrogate", R"(["\uDE00"])", false },
        { "two-byte UTF-8", "[\"\xC3\xA9\"]", true },
        { "four-byte UTF-8", "[\"\xF0\x9F\x98\x80\"]", true },
        { "overlong UTF-8", "[\"\xC0\xAF\"]", false },
        { "encoded surrogate", "[\"\xED\xA0\x80\"]", false },
        { "past U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false },
        { "cut UTF-8", "[\"\xE2\x82\"]", false },
        { "stray continuation byte", "[\"\x80\"]", false },
        { "byte order mark", "\xEF\xBB\xBF{}", true },
        { "broken byte order mark", "\xEF\xBB{}", false },
        { "NUL ends the text", std::string("{} \0x", 5), true },
        { "NUL before the end of the value", std::string("[1,\0]", 5), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The library is asked as well, so a wrong entry in the table shows up here instead of
        // being taken as the rule for the reader.
        EXPECT_EQ(jsoncodec::Json::accept(c.text), c.valid);
        EXPECT_EQ(readerAccepts(c.text), c.valid);
    }
}

// A fault in a member the records never read, or after the part that was read, still refuses
// the whole file: nothing is read from a text that is not JSON.
TEST(JsonReader, RefusesFaultsAnywhereInTheText)
{
    struct Case {
        const char* label;
        QByteArray json;
        JsonErrorCode code;
        const char* message;
    };
    // The last three cases fix which fault wins when there are several. "annotations":3 alone
    // would be a typeMismatch, but the stray "]" after the object turns the answer into "not valid
    // JSON". 300 brackets exceed the limit of 256, and that is reported even when a wrong kind or
    // a syntax error stands earlier in the text.
    const Case cases[] = {
        { "malformed in an unknown member", boardWith(R"("future":[1,,2])"),
            JsonErrorCode::dataCorrupted, "not valid JSON" },
        { "a number too large in an unknown member", boardWith(R"("future":{"x":1e999})"),
            JsonErrorCode::dataCorrupted, "not valid JSON" },
        { "bad UTF-8 in an unknown member", boardWith("\"future\":\"\xFF\""),
            JsonErrorCode::dataCorrupted, "not valid JSON" },
        { "bytes after the value", boardWith(R"("blackboardColor":"#FFFFFF")") + "x",
            JsonErrorCode::dataCorrupted, "not valid JSON" },
        { "a wrong kind, then text that is not JSON",
            R"({"annotations":3,"zoomScale":1,"isBackgroundEnabled":true,"zoomOffset":[0,0]} ])",
            JsonErrorCode::dataCorrupted, "not valid JSON" },
        { "nesting too deep after a fault",
            R"({"annotations":3,"x":)" + QByteArray(300, '[') + QByteArray(300, ']') + "}",
            JsonErrorCode::dataCorrupted, "nested more than 256 deep" },
        { "nesting too deep in text that is not JSON",
            "{,\"x\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}",
            JsonErrorCode::dataCorrupted, "nested more than 256 deep" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Expected<BoardState> state = decodeJson<BoardState>(c.json);
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error().code, int(c.code));
        EXPECT_TRUE(state.error().message.contains(QString::fromLatin1(c.message)))
            << state.error().message.toStdString();
    }
}

// Of two members with one name the last counts, as it always has; a fault in the one that does
// not count is no fault.
TEST(JsonReader, TheLastOfTwoMembersWithOneNameCounts)
{
    struct Case {
        const char* label;
        QByteArray members;
        const char* outcome; // "read" or the start of the error message
    };
    // A later null replaces an earlier value instead of being skipped. So "zoomScale":3 followed
    // by null counts as missing, while the same pair on the optional blackboardColor reads without
    // error.
    const Case cases[] = {
        { "two values", R"("zoomScale":2,"zoomScale":3)", "read" },
        { "a wrong kind, then a value", R"("zoomScale":"big","zoomScale":3)", "read" },
        { "a value, then a wrong kind", R"("zoomScale":3,"zoomScale":"big")",
            "zoomScale: expected a number, found string" },
        { "a value, then null", R"("zoomScale":3,"zoomScale":null)",
            "zoomScale: required member is missing" },
        { "an optional, then null", R"("blackboardColor":"#FF0000","blackboardColor":null)",
            "read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The members come first, so that they stand after the ones boardWith() gives.
        QByteArray json = boardWith(c.members);
        // Takes out the scale that boardWith() supplies, leaving only the two under test. The
        // replacement matches the value 1, so the 2, the 3 and the "big" of the cases stay.
        if (c.members.contains("zoomScale"))
            json.replace(R"("zoomScale":1,)", "");
        const Expected<BoardState> state = decodeJson<BoardState>(json);
        EXPECT_EQ(errorText(state), c.outcome);
        const Expected<BoardState> library = [&] {
            // The library's own reading of the same text, for the value that counts.
            const jsoncodec::Json document = jsoncodec::parseDocument(json);
            // Parsing into a tree keeps one value for each name, the last, so the dumped text has
            // no repeated names. Decoding that text must end the same way as decoding the
            // original.
            return decodeJson<BoardState>(jsoncodec::dumpDocument(document));
        }();
        EXPECT_EQ(errorText(library), c.outcome);
        // The values can be compared only when both sides were read; for the failing cases the two
        // messages have been checked already.
        if (state && library) {
            EXPECT_EQ(state->zoomScale, library->zoomScale);
            EXPECT_EQ(state->blackboardColor, library->blackboardColor);
        }
    }
}

// With several faults, the one named is the first the record's reader checks, wherever the
// members stand in the text.
TEST(JsonReader, NamesTheFirstFaultInTheRecordsOrder)
{
    struct Case {
        const char* label;
        QByteArray json;
        const char* message;
    };
    // Together the first two cases show that isBackgroundEnabled and zoomScale are both checked
    // before zoomOffset. In the first, zoomOffset is wrong and stands first in the text, yet the
    // missing zoomScale is named. The two zoomOffset cases differ in path: a wrong count of
    // entries is a fault of the array, a wrong entry is a fault of [1]. The item in the last case
    // also lacks the required `filled`, but its colour is checked sooner.
    const Case cases[] = {
        { "missing before wrong",
            R"({"zoomOffset":"x","annotations":[],"isBackgroundEnabled":true})",
            "zoomScale: required member is missing" },
        { "wrong before missing, whatever the order in the text",
            R"({"zoomScale":1,"isBackgroundEnabled":1,"annotations":[]})",
            "isBackgroundEnabled: expected a boolean, found number" },
        { "a point of three numbers",
            boardWith(R"("blackboardColor":"#000000")").replace("[0,0]", "[0,0,0]"),
            "zoomOffset: expected a size [width, height], found array" },
        { "a point with text in it",
            boardWith(R"("blackboardColor":"#000000")").replace("[0,0]", R"([0,"a"])"),
            "zoomOffset[1]: expected a number, found string" },
        { "an item's colour",
            R"({"annotations":[{"id":"0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10","type":"pen",)"
            R"("fillStyle":{"color":{"red":"x","green":0,"blue":0,"opacity":1}}}],)"
            R"("isBackgroundEnabled":true,"zoomScale":1,"zoomOffset":[0,0]})",
            "annotations[0].fillStyle.color.red: expected a number, found string" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Expected<BoardState> state = decodeJson<BoardState>(c.json);
        // The whole message is compared, not just its start, so changing the wording in the reader
        // means changing this table.
        EXPECT_EQ(errorText(state), c.message);
    }
}

// Names are compared after their escapes are read; a map's members are read in the order of
// their names' bytes.
TEST(JsonReader, ReadsEscapedNamesAndMapsInNameOrder)
{
    const QByteArray escaped = R"({"annotations":[],"is\u0042ackgroundEnabled":true,)"
                               R"("zoomScale":1,"zoomOffset":[0,0]})";
    ASSERT_TRUE(decodeJson<BoardState>(escaped));

    // "a" occurs twice, first as a number and then as text, so the later one clears it and only
    // "c" is left at fault. The rule that the last member counts thus holds inside maps too.
    const Expected<FolderData> folders = decodeJson<FolderData>(
        R"({"folders":[],"canonicalCases":{"b":"x","a":1,"c":2,"a":"A"}})");
    ASSERT_FALSE(folders);
    EXPECT_EQ(
        folders.error().message.toStdString(), "canonicalCases.c: expected a string, found number");
}

namespace {

// Awkward numbers, then many of up to twenty digits with the point anywhere.
std::vector<std::string> numberTexts()
{
    // Many of these sit on a border. 18446744073709551615 is the largest unsigned 64-bit value and
    // the next number must become a double; -9223372036854775808 is the smallest signed one.
    // 9007199254740993 is 2^53 + 1, exact as an integer but, written with .0, halfway between two
    // doubles.
    std::vector<std::string> texts = { "0", "-0", "0.0", "-0.0", "7", "-7", "1.5", "0.1",
        "0.30000000000000004", "1234.5600000000002", "9007199254740992", "9007199254740993",
        "9007199254740993.0", "18446744073709551615", "18446744073709551616",
        "-9223372036854775808", "-9223372036854775809", "1234567890123456789",
        "12345678901234567890", "123456789012345678901", "0.1234567890123456789", "1e3", "1.5E-3",
        "-2.5e+2", "0.000001", "1.7976931348623157e308", "4.9e-324",
        "123.4560000000000000000000001", "1000000000000000000000.5", "1e308", "-1e308",
        "1.7976931348623158e308", "2.2250738585072011e-308", "2.2250738585072014e-308",
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "0.5000000000000000555", "9007199254740993.5", "12345678.12345678", "87654321", "123456789",
        "0.000000001", "99999999.99999999", "1234567812345678123456781234567812" };
    // The seed is fixed, so each run tries the same texts and a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The random shift spreads the lengths. Without it nearly all numbers would have 19 or 20
        // digits and short ones would hardly occur.
        const std::uint64_t digits = random() >> (random() % 64);
        const std::string whole = std::to_string(digits);
        const std::size_t point = random() % (whole.size() + 1);
        std::string text = (i % 2 ? "-" : "") + whole;
        // Counting from the end keeps the minus sign out of the sum: "-12345" with point 2 becomes
        // "-123.45". The values 0 and whole.size() are left as whole numbers, because a point
        // there would have no digit on one side, which JSON does not allow.
        if (point > 0 && point < whole.size())
            text.insert(text.size() - point, ".");
        texts.push_back(text);
    }
    return texts;
}

void expectSameNumber(const jsoncodec::JsonNumber& number, const nlohmann::json& library)
{
    using Form = jsoncodec::JsonNumber::Form;
    // Unsigned has to be asked first, since nlohmann's is_number_integer() is also true for
    // unsigned values. So 7 is expected in the unsigned form and -7 in the signed one.
    if (library.is_number_unsigned()) {
        ASSERT_EQ(number.form, Form::unsignedInteger);
        EXPECT_EQ(number.unsignedValue, library.get<std::uint64_t>());
    } else if (library.is_number_integer()) {
        ASSERT_EQ(number.form, Form::signedInteger);
        EXPECT_EQ(number.signedValue, library.get<std::int64_t>());
    } else {
        ASSERT_EQ(number.form, Form::floating);
        // Comparing the bits tells -0.0 from 0.0, which == treats as equal, and lets no difference
        // in the last digit pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(number.floatValue),
            std::bit_cast<std::uint64_t>(library.get<double>()));
    }
}

} // namespace

// Numbers are read to the very value and form the library gives them: whole numbers keep their
// integer form while they fit 64 bits, the rest are the double nearest to the text.
TEST(JsonReader, ReadsEveryNumberAsTheLibraryDoes)
{
    for (const std::string& text : numberTexts()) {
        SCOPED_TRACE(text);
        jsoncodec::JsonReader in(text);
        const jsoncodec::JsonNumber number = in.readNumber("a number");
        // Fails if the number was ended too early, for example when digits at its end were left
        // unread.
        in.finish();
        expectSameNumber(number, nlohmann::json::parse(text));
    }
}

// Inside a file more text follows each number, and its digits are taken several at a time:
// the values, and where each number ends, stay those of the text read alone.
TEST(JsonReader, ReadsNumbersAlikeWhateverFollowsThem)
{
    // Each tail closes the array opened before the number. They put a bracket, a comma, a short or
    // long run of blanks, another number or a string right behind it, so the digits are followed
    // by different bytes each time.
    const std::string tails[] = { "]", ",1]", " ]", ",-0.5,12345678901]", "]         ", ",\"x\"]" };
    for (const std::string& text : numberTexts()) {
        for (const std::string& tail : tails) {
            const std::string array = "[" + text + tail;
            SCOPED_TRACE(array);
            const nlohmann::json library = nlohmann::json::parse(array);
            jsoncodec::JsonReader in(array);
            in.beginArray("an array");
            // Starts true because no comma stands before the first element. The same variable goes
            // into each nextElement() call, and the loop itself never sets it.
            bool first = true;
            for (const nlohmann::json& element : library) {
                ASSERT_TRUE(in.nextElement(first));
                // Only the last tail holds a string; everything else in these arrays is a number.
                if (element.is_string())
                    EXPECT_EQ(in.readString("a string"), element.get<std::string>());
                else
                    expectSameNumber(in.readNumber("a number"), element);
            }
            // After as many elements as the library found, the reader must stand at the closing
            // bracket. A number ended in the wrong place would show here or in finish().
            EXPECT_FALSE(in.nextElement(first));
            in.finish();
        }
    }
}

// Texts that look alike (one length, first and last bytes alike) and lists read one after
// another on one thread each come back whole, whatever was read before them.
TEST(JsonReader, ReadsRepeatedTextsAndListsInTurnAsTheyAre)
{
    // "pen" and "pan" agree in length, first byte and last byte, so a text recognised by those
    // alone would come back as the wrong word. The two long texts have 32 and 33 characters and
    // differ only at the end.
    const std::string texts
        = R"(["pen","pan","pen","","é€😀","a\"b",)"
          R"("0123456789012345678901234567890x","0123456789012345678901234567890xy"])";
    jsoncodec::JsonReader in(texts);
    const std::vector<QString> read = jsoncodec::JsonCodec<std::vector<QString>>::read(in);
    const std::vector<QString> expected = { "pen", "pan", "pen", "", QString::fromUtf8("é€😀"),
        "a\"b", "0123456789012345678901234567890x", "0123456789012345678901234567890xy" };
    EXPECT_EQ(read, expected);

    struct Case {
        const char* label;
        std::size_t count;
    };
    // The order is part of the test: the longest list is read first, so points left over from it
    // would show up in the three shorter ones that follow.
    const Case cases[] = { { "more than is kept", 70000 }, { "a few after many", 3 }, { "none", 0 },
        { "a stroke", 100 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<QPointF> points;
        std::string text = "[";
        for (std::size_t i = 0; i < c.count; ++i) {
            // Builds the expected points alongside the text: for i = 2 the point is (2.25, -2) and
            // the text "[2.25,-2]". A quarter is exact in binary, so no rounding enters the
            // comparison.
            points.emplace_back(double(i) + 0.25, -double(i));
            text += (i ? "," : "") + std::string("[") + std::to_string(i) + ".25,-"
                + std::to_string(i) + "]";
        }
        text += "]";
        jsoncodec::JsonReader pointsIn(text);
        const std::vector<QPointF> got = jsoncodec::JsonCodec<std::vector<QPointF>>::read(pointsIn);
        EXPECT_EQ(got, points);
        // The list returned must have no spare room: capacity equals the number of points, even
        // for a short list read after one of 70000, and is zero for an empty one.
        EXPECT_EQ(got.capacity(), points.size());
    }
}
