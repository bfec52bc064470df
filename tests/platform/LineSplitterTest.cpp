/*
 * Checks that a byte stream is split into the same lines however its reads are cut, and that an
 * overlong line ends the splitting.
 */
#include "platform/LineSplitter.h"

#include <gtest/gtest.h>

namespace {

// A cut at 0 or at the end makes one feed empty; finish() hands over a last line without an end.
QList<QByteArray> splitInPieces(const QByteArray& stream, qsizetype cut, qsizetype limit = 1000)
{
    LineSplitter splitter(limit);
    QList<QByteArray> lines;
    splitter.feed(QByteArrayView(stream).first(cut), lines);
    splitter.feed(QByteArrayView(stream).sliced(cut), lines);
    splitter.finish(lines);
    return lines;
}

TEST(LineSplitterTest, EveryLineEndGivesTheSameLinesWhereverAReadEnds)
{
    struct Case {
        const char* stream;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        { "a\nb\n", { "a", "b" } },
        { "a\rb\r", { "a", "b" } },
        { "a\r\nb\r\n", { "a", "b" } },
        { "a\r\n\r\nb", { "a", "", "b" } },
        { "a\r\rb", { "a", "", "b" } },
        { "a\n\rb", { "a", "", "b" } },
        { "data: x\n\ndata: y", { "data: x", "", "data: y" } },
    };
    for (const Case& c : cases) {
        const QByteArray stream(c.stream);
        // Tries every cut, including the one inside "\r\n", which must not yield an extra empty
        // line.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut)
            EXPECT_EQ(splitInPieces(stream, cut), c.lines) << c.stream << " cut at " << cut;
    }
}

TEST(LineSplitterTest, ALineOverTheLimitStopsTheSplitterForGood)
{
    LineSplitter splitter(4);
    QList<QByteArray> lines;
    // Four bytes just fit the limit.
    EXPECT_TRUE(splitter.feed("abcd\nab", lines));
    EXPECT_FALSE(splitter.feed("cde", lines)); // five bytes without an end yet
    EXPECT_TRUE(splitter.overflowed());
    EXPECT_FALSE(splitter.feed("\nx\n", lines));
    // The pending "ab" is not handed over.
    splitter.finish(lines);
    EXPECT_EQ(lines, QList<QByteArray> { "abcd" });
}

} // namespace
