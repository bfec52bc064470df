/*
 * Feeds event stream lines to the answer reader and checks the text gathered, the debug lines and
 * how the answer ended. The reader keeps its text between calls, and each call returns an outcome
 * with the news of those lines alone. Once an end is reported, later lines must add nothing. The
 * last test puts a line splitter in front, as a network body can break at any byte.
 */
#include "services/AIAnswerReader.h"
#include "platform/LineSplitter.h"

#include <gtest/gtest.h>

namespace {

using End = AIAnswerReader::End;

QByteArray textDelta(const QByteArray& text)
{
    return R"(data: {"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":")"
        + text + "\"}}";
}

// Reads the lines, gathering the debug lines and the end.
struct Read {
    QString text;
    QStringList debugLines;
    End end = End::none;
    QString errorMessage;
};

Read readAll(const QList<QByteArray>& lines)
{
    AIAnswerReader reader;
    Read read;
    for (const QByteArray& line : lines) {
        // Each line gets its own call, and reading goes on after the end, which lets the tests
        // show that later text is ignored.
        const AIAnswerReader::Outcome outcome = reader.readLines({ line });
        read.debugLines += outcome.debugLines;
        if (outcome.end != End::none) {
            read.end = outcome.end;
            read.errorMessage = outcome.errorMessage;
        }
    }
    read.text = reader.text();
    return read;
}

TEST(AIAnswerReaderTest, CollectsTextDeltasAndStopsAtTheStopEvent)
{
    const Read read = readAll({
        "event: content_block_delta",
        R"(data: {"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"hmm"}})",
        textDelta("Hello "),
        "data: not json",
        "",
        textDelta("world"),
        R"(data: {"type":"message_stop"})",
        textDelta("IGNORED"),
    });
    EXPECT_EQ(read.text, QStringLiteral("Hello world"));
    EXPECT_EQ(read.end, End::messageStop);
    // Two debug lines for eight input lines: the event line, the thinking delta and the blank line
    // are skipped silently.
    ASSERT_EQ(read.debugLines.size(), 2);
    EXPECT_TRUE(read.debugLines[0].startsWith(QStringLiteral("Error parsing JSON: ")));
    EXPECT_EQ(read.debugLines[1], QStringLiteral("Message complete"));
}

TEST(AIAnswerReaderTest, DoneLinesEndTheAnswerWithOrWithoutABlank)
{
    for (const QByteArray& done : { QByteArray("data: [DONE]"), QByteArray("data:[DONE]") }) {
        const Read read = readAll({ textDelta("a"), done, textDelta("b") });
        EXPECT_EQ(read.text, QStringLiteral("a"));
        EXPECT_EQ(read.end, End::done);
        EXPECT_EQ(read.debugLines, QStringList { QStringLiteral("Stream complete") });
    }
}

TEST(AIAnswerReaderTest, ATextDeltaThatAlsoSaysStopContributesItsTextFirst)
{
    const Read read
        = readAll({ R"(data: {"type":"message_stop","delta":{"text":"last"}})", textDelta("x") });
    EXPECT_EQ(read.text, QStringLiteral("last"));
    EXPECT_EQ(read.end, End::messageStop);
}

TEST(AIAnswerReaderTest, AnErrorEventEndsTheAnswerWithItsMessageKeepingTheText)
{
    const Read read = readAll({ textDelta("Hi"),
        R"(data: {"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
        textDelta("more") });
    EXPECT_EQ(read.text, QStringLiteral("Hi"));
    EXPECT_EQ(read.end, End::errorEvent);
    EXPECT_EQ(read.errorMessage, QStringLiteral("Overloaded"));
}

TEST(AIAnswerReaderTest, TextPastItsLimitEndsTheAnswerKeepingWhatCameBefore)
{
    AIAnswerReader reader;
    const QByteArray piece(100 * 1024, 'x');
    AIAnswerReader::Outcome outcome;
    int deltas = 0;
    // The bound of 100 deltas keeps the loop from running on if the limit were not enforced.
    while (outcome.end == End::none && deltas < 100) {
        outcome = reader.readLines({ textDelta(piece) });
        ++deltas;
    }
    EXPECT_EQ(outcome.end, End::tooLarge);
    // Ten pieces make 1,024,000 characters. The eleventh would pass the limit and is dropped
    // whole, not cut to fit.
    EXPECT_EQ(reader.text().size(), 10 * piece.size());
    EXPECT_LE(reader.text().size(), AIAnswerReader::maximumTextLength);
}

TEST(AIAnswerReaderTest, ReportsTheLengthAtEveryHundredCharacters)
{
    // The running lengths are 60, 100, 150 and 200, so the second and fourth deltas cause a report
    // and the third does not.
    const Read read = readAll({ textDelta(QByteArray(60, 'a')), textDelta(QByteArray(40, 'b')),
        textDelta(QByteArray(50, 'c')), textDelta(QByteArray(50, 'd')) });
    EXPECT_EQ(read.debugLines,
        (QStringList { QStringLiteral("Received 100 characters so far"),
            QStringLiteral("Received 200 characters so far") }));
}

// A body split wherever a read may end gives the same answer.
TEST(AIAnswerReaderTest, ABodyCutAtEveryByteGivesTheSameAnswer)
{
    // The lines end in \r\n, \r and \n by turns, so some cuts fall inside a line ending.
    const QByteArray body = textDelta("Hello ") + "\r\n\r\n" + textDelta("w\\u00f6rld") + "\r"
        + "data: not json\n" + R"(data: {"type":"message_stop"})" + "\n" + textDelta("IGNORED")
        + "\n";
    // Cuts at 0 and at the full size are included, which leaves one of the two parts empty.
    for (qsizetype cut = 0; cut <= body.size(); ++cut) {
        LineSplitter splitter(1024);
        AIAnswerReader reader;
        End end = End::none;
        for (const QByteArrayView part :
            { QByteArrayView(body).first(cut), QByteArrayView(body).sliced(cut) }) {
            QList<QByteArray> lines;
            splitter.feed(part, lines);
            const AIAnswerReader::Outcome outcome = reader.readLines(lines);
            // The stop may be reported for the first part already, and the outcome of the second
            // must not wipe it out.
            if (outcome.end != End::none)
                end = outcome.end;
        }
        EXPECT_EQ(reader.text(), QStringLiteral("Hello w\u00f6rld")) << "cut at " << cut;
        EXPECT_EQ(end, End::messageStop) << "cut at " << cut;
    }
}

} // namespace
