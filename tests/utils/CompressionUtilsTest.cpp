/*
 * Tests LZFSE compression from three sides: payloads built here must survive a round trip, stored
 * streams must decode to the plain bytes kept beside them, and bad sizes or damaged streams must
 * give an empty optional. The stored pairs matter because a round trip alone would also pass if
 * both directions agreed on a wrong format. The size handed to decompress acts as an upper limit
 * on the output, not as its exact length.
 */
#include "platform/CompressionUtils.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Reports a missing fixture with ADD_FAILURE and goes on with an empty array, because the fatal
// ASSERT macros cannot be used in a function that returns a value.
QByteArray readFixture(const QString& name)
{
    QFile file(QStringLiteral(LUMIVO_FIXTURES "/lzfse/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "fixture missing: " << file.fileName().toStdString();
        return {};
    }
    return file.readAll();
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(42);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

QByteArray jsonLike(int items)
{
    // Each item is written with a trailing comma, and the last comma is then overwritten by the
    // closing bracket. With no items the opening bracket itself would be overwritten, so items
    // must be at least 1.
    QByteArray json = "[";
    for (int i = 0; i < items; ++i)
        json += R"({"id":")" + QByteArray::number(i * 7919) + R"(","points":[[)"
            + QByteArray::number(i) + R"(,2.5]],"name":"Pen )" + QByteArray::number(i) + "\"},";
    json.back() = ']';
    return json;
}

} // namespace

TEST(CompressionUtils, RoundTripsAnyBytes)
{
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        { "one byte", "x" },
        { "short text", "hello, hello, hello" },
        { "random", randomBytes(200 * 1024) },
        { "repetitive", QByteArray(3 * 1024 * 1024, 'a') },
        { "json", jsonLike(20000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> compressed = CompressionUtils::compress(c.data);
        ASSERT_TRUE(compressed);
        // For the one-byte case the two limits are 1 and 1 * 3 + 100 = 103, and both must give the
        // single byte.
        EXPECT_EQ(CompressionUtils::decompress(*compressed, c.data.size()), c.data);
        // A larger expected size still gives exactly the stream's bytes.
        EXPECT_EQ(CompressionUtils::decompress(*compressed, c.data.size() * 3 + 100), c.data);
    }
}

TEST(CompressionUtils, DecodesTheReferenceVectors)
{
    for (const char* name : { "tiny", "json3k", "words4000", "json100k", "random64k", "zeros1m" }) {
        SCOPED_TRACE(name);
        const QByteArray expected = readFixture(QString::fromLatin1(name) + ".bin");
        const QByteArray stream = readFixture(QString::fromLatin1(name) + ".lzfse");
        EXPECT_EQ(CompressionUtils::decompress(stream, expected.size()), expected);
        // A smaller expected size gives the first bytes, as the platform decoder does.
        EXPECT_EQ(CompressionUtils::decompress(stream, 5), expected.left(5));
    }
}

TEST(CompressionUtils, RefusesSizesOutOfRangeAndDamagedStreams)
{
    const QByteArray stream = *CompressionUtils::compress("some payload");
    // The low 32 bits of -1 shifted left by 40 are all zero, so this size would look like 0 if it
    // were cut to 32 bits. The limit plus one is the first size above the range.
    for (qint64 size : { qint64(0), qint64(-1), qint64(-1) << 40,
             CompressionUtils::maxDecompressedSize + 1, std::numeric_limits<qint64>::max() })
        EXPECT_FALSE(CompressionUtils::decompress(stream, size)) << size;
    // From here on the size of 100 is in range, so each refusal must come from the stream itself.
    EXPECT_FALSE(CompressionUtils::decompress({}, 100));
    EXPECT_FALSE(CompressionUtils::decompress("not an lzfse stream at all", 100));
    EXPECT_FALSE(CompressionUtils::decompress(stream.left(stream.size() - 3), 100));
}

// A few hundred bytes that claim a gigabyte give what they really hold; the output buffer grows
// with the stream instead of being set aside at the claimed size.
TEST(CompressionUtils, SmallStreamClaimingHugeOutputGivesItsRealBytes)
{
    const QByteArray stream = readFixture("zeros1m.lzfse");
    // Guards the premise of the test: the stream has to be far smaller than the 1,048,576 bytes it
    // decodes to.
    ASSERT_LT(stream.size(), 1024);
    const std::optional<QByteArray> decoded
        = CompressionUtils::decompress(stream, CompressionUtils::maxDecompressedSize);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, QByteArray(1024 * 1024, '\0'));
}
