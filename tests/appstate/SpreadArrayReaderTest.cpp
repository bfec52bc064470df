/*
 * Checks that readSpreadArray gives the same items, or the same first fault, however many threads
 * and parts it uses. mixedItem builds items that are hard to split, replaced damages their text at
 * one place, and read turns either result into an Outcome to compare with that of a
 * single-threaded read. The last test takes such items through encodeJson and decodeJson as part
 * of a whole board.
 */
#include "appstate/SpreadArrayReader.h"
#include "appstate/BoardState.h"
#include "appstate/JsonCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using jsoncodec::ArraySpread;

// Items whose text holds the guessed boundary "},{\"" in every way it can: inside a gradient's
// stops, at the end of a text, and escaped inside one.
SerializableAnnotation mixedItem(int i)
{
    SerializableAnnotation a;
    // The index, padded to twelve digits, ends the id: item 57 ends in 000000000057.
    a.id = QUuid::fromString(
        QStringLiteral("0a6e8a51-4b1c-4e3a-9d0b-%1").arg(i, 12, 10, QChar('0')));
    a.type = QStringLiteral("pen");
    a.fillStyle = SerializableColorStyle::color({ 0.2, 0.4, 0.6, 1 });
    a.borderStyle = SerializableColorStyle::color({ 1, 0.1 * (i % 10), 0, 0.8 });
    a.thickness = 3;
    a.bounds = QRectF(i, i / 10.0, 120.5, 64.25);
    a.fontWeight = QStringLiteral("regular");
    // Zero to six points, so items differ in length and do not start at regular offsets.
    for (int p = 0; p < i % 7; ++p)
        a.points.emplace_back(i + p * 1.37, i * 0.5 + p * 0.913);
    switch (i % 4) {
    case 1:
        a.borderStyle
            = SerializableColorStyle::gradient({ { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 } },
                { 0, 0.5 }, { 1, 0.5 }, { 0.1, 0.5, 0.9 } });
        break;
    case 2:
        a.type = QStringLiteral("text");
        // The closing quote of the written string completes the guessed boundary here, so the end
        // of this text looks like the start of an item.
        a.text = QStringLiteral("ends like an item },{");
        break;
    case 3:
        a.type = QStringLiteral("text");
        // Written out, each quote gets a backslash before it, so },{ is followed by a backslash
        // and not by a bare quote.
        a.text = QStringLiteral("holds },{\"borderStyle\":{ inside");
        break;
    default:
        break;
    }
    return a;
}

std::vector<SerializableAnnotation> mixedItems(int count)
{
    std::vector<SerializableAnnotation> items;
    for (int i = 0; i < count; ++i)
        items.push_back(mixedItem(i));
    return items;
}

std::string itemsText(const std::vector<SerializableAnnotation>& items)
{
    jsoncodec::JsonWriter out;
    jsoncodec::writeArray(out, items);
    const QByteArray text = out.take();
    return text.toStdString();
}

// What reading the array of `text` gives: the items, or the fault and where it was met.
struct Outcome {
    // Stays empty when the array itself cannot be read, but is filled when only finish() fails, as
    // with text after the array.
    std::vector<SerializableAnnotation> items;
    std::string fault;
};

Outcome read(const std::string& text, const ArraySpread& spread)
{
    Outcome outcome;
    jsoncodec::JsonReader in(text);
    try {
        outcome.items = jsoncodec::readSpreadArray<SerializableAnnotation>(in, spread);
        in.finish();
    } catch (const jsoncodec::JsonCodecError& error) {
        // The prefixes keep the two kinds of fault apart, so a change of exception type alone
        // fails the comparison.
        outcome.fault = std::string("codec: ") + error.what();
    } catch (const jsoncodec::JsonSyntaxError& error) {
        outcome.fault = std::string("syntax: ") + error.what();
    }
    return outcome;
}

// Each text replaced at one place, and how: every fault must be the one met reading in order.
std::string replaced(std::string text, const std::string& from, const std::string& to, int which)
{
    // npos also stands for no match yet, so the first search begins at 0 and the next a character
    // past the match. The count starts from zero: 57 picks the 58th match, the one in the item
    // with index 57.
    std::size_t at = std::string::npos;
    for (int n = 0; n <= which; ++n)
        at = text.find(from, at == std::string::npos ? 0 : at + 1);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

// Whatever the parts, and wherever the guesses fall, the items and the first fault are those
// of reading in order.
TEST(SpreadArrayReader, GivesWhatReadingInOrderGives)
{
    const std::vector<SerializableAnnotation> items = mixedItems(120);
    const std::string text = itemsText(items);
    // The indentation puts line breaks between the items, so no real item start matches the
    // guessed boundary.
    const std::string pretty = nlohmann::json::parse(text).dump(2);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        { "written", text },
        { "indented, with no guessed starts", pretty },
        { "empty", "[]" },
        { "one item", itemsText(mixedItems(1)) },
        { "a wrong kind in the 57th item",
            replaced(text, "\"thickness\":3.0", "\"thickness\":\"3\"", 57) },
        { "a required member missing in the last item",
            replaced(text, "\"type\":", "\"kind\":", 119) },
        { "a syntax fault in the 80th item",
            replaced(text, "\"filled\":false", "\"filled\":fals", 80) },
        { "a syntax fault in the first item",
            replaced(text, "{\"borderStyle\"", "{\"borderStyle\"x", 0) },
        { "a missing comma between items",
            replaced(text, "},{\"borderStyle\"", "}{\"borderStyle\"", 40) },
        { "a text cut in the middle", text.substr(0, text.size() / 2) },
        { "text after the array", text + "]" },
        { "a number too large", replaced(text, "\"thickness\":3.0", "\"thickness\":3e999", 99) },
    };
    const ArraySpread inOrder { .threads = 1 };
    const ArraySpread spreads[] = {
        { .leastPartBytes = 1, .threads = 2 },
        { .leastPartBytes = 1, .threads = 4 },
        { .leastPartBytes = 1, .threads = 16 },
        { .leastPartBytes = 3000, .threads = 3 },
    };
    for (const auto& c : cases) {
        const Outcome expected = read(c.text, inOrder);
        for (const ArraySpread& spread : spreads) {
            const Outcome outcome = read(c.text, spread);
            EXPECT_EQ(outcome.fault, expected.fault) << c.what << ", " << spread.threads;
            EXPECT_TRUE(outcome.items == expected.items) << c.what << ", " << spread.threads;
        }
    }
    // The loop only compares readings with each other, so the reference itself is checked here
    // against the items that were written.
    EXPECT_TRUE(read(text, inOrder).items == items);
    EXPECT_TRUE(read(pretty, inOrder).items == items);
    // Index 4 is the row with the wrong kind; a row added above it would shift this.
    EXPECT_NE(read(cases[4].text, inOrder).fault.find("[57].thickness"), std::string::npos);
}

// A stored board large enough to be read on several threads reads back equal, and a fault deep
// in it is named as it always was: the item's index, or the byte where the text breaks.
TEST(SpreadArrayReader, LargeBoardReadsBackEqualAndNamesItsFaults)
{
    BoardState board;
    board.annotations = mixedItems(6000);
    for (SerializableAnnotation& a : board.annotations) {
        for (int p = 0; p < 40; ++p)
            a.points.emplace_back(p * 1.5, p * 0.25);
    }
    const QByteArray json = encodeJson(board).value();
    // A board that shrank below 4 MiB might be read on one thread and pass without any spreading.
    ASSERT_GT(json.size(), 4 * 1024 * 1024);
    const Expected<BoardState> read = decodeJson<BoardState>(json);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_TRUE(*read == board);

    QByteArray mismatch = json;
    // Starting three quarters in leaves many items before the damaged one. The 15 below is the
    // length of the text found.
    const qsizetype item = mismatch.indexOf("\"thickness\":3.0", json.size() * 3 / 4);
    mismatch.replace(item, 15, "\"thickness\":\"3\"");
    const Expected<BoardState> refused = decodeJson<BoardState>(mismatch);
    ASSERT_FALSE(refused);
    // borderStyle is written before thickness, so the damaged item's own is counted too and one is
    // taken off: 4501 matches mean index 4500. Item texts that mention borderStyle do not count,
    // since their quotes are escaped.
    const qsizetype index = json.left(item).count("\"borderStyle\":") - 1;
    EXPECT_EQ(refused.error().code, int(jsoncodec::JsonErrorCode::typeMismatch));
    EXPECT_NE(
        refused.error().message.indexOf(QStringLiteral("annotations[%1].thickness").arg(index)), -1)
        << refused.error().message.toStdString();

    QByteArray broken = json;
    // The + 1 moves from the bracket to the comma between two arrays. Swapping one byte for
    // another keeps all offsets, so the message must give this position, counted from the start of
    // the whole text.
    const qsizetype at = broken.indexOf("],[", json.size() / 2) + 1;
    broken[at] = ';';
    const Expected<BoardState> notJson = decodeJson<BoardState>(broken);
    ASSERT_FALSE(notJson);
    EXPECT_EQ(notJson.error().code, int(jsoncodec::JsonErrorCode::dataCorrupted));
    EXPECT_TRUE(notJson.error().message.endsWith(QStringLiteral(" at byte %1").arg(at)))
        << notJson.error().message.toStdString();
}
