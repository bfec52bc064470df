#include "appstate/SpreadArrayWriter.h"
#include "appstate/BoardState.h"
#include "appstate/JsonCodec.h"
#include "appstate/SerializableAnnotation.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using jsoncodec::WriteSpread;

// Items of unequal length: strokes of up to 40 points, gradients, texts that need escapes.
SerializableAnnotation item(int i)
{
    SerializableAnnotation a;
    a.id = QUuid::fromString(
        QStringLiteral("5d1f0c2e-7a4b-4c8d-9e0f-%1").arg(i, 12, 10, QChar('0')));
    a.type = QStringLiteral("pen");
    a.fillStyle = SerializableColorStyle::color({ 0.2, 0.4, 0.6, 1 });
    a.borderStyle = SerializableColorStyle::color({ 1, 0.1 * (i % 10), 0, 0.8 });
    a.thickness = 3;
    a.bounds = QRectF(i * 0.37, i / 10.0, 120.5, 64.25);
    for (int p = 0; p < i % 41; ++p)
        a.points.emplace_back(i * 0.37 + p * 1.37, i * 0.5 + p * 0.913);
    if (i % 3 == 1)
        a.borderStyle = SerializableColorStyle::gradient(
            { { { 1, 0, 0, 1 }, { 0, 0, 1, 1 } }, { 0, 0.5 }, { 1, 0.5 }, { 0.1, 0.9 } });
    if (i % 5 == 2) {
        a.type = QStringLiteral("text");
        a.text = QStringLiteral("line %1\n\"quoted\" \u00e9t\u00e9").arg(i);
    }
    return a;
}

std::vector<SerializableAnnotation> items(int count)
{
    std::vector<SerializableAnnotation> all;
    for (int i = 0; i < count; ++i)
        all.push_back(item(i));
    return all;
}

// The text, or the fault and its place.
std::string written(const std::vector<SerializableAnnotation>& values, const WriteSpread* spread)
{
    jsoncodec::JsonWriter out;
    try {
        if (spread)
            jsoncodec::writeSpreadArray(out, values, *spread);
        else
            jsoncodec::writeArray(out, values);
    } catch (const jsoncodec::JsonCodecError& error) {
        return std::string("fault: ") + error.what();
    }
    return out.take().toStdString();
}

} // namespace

// Whatever the blocks and threads, the text and the first fault are those of writing in order.
TEST(SpreadArrayWriter, WritesWhatWritingInOrderWrites)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<SerializableAnnotation> faultInLastBlock = items(100);
    faultInLastBlock[97].thickness = nan;
    std::vector<SerializableAnnotation> twoFaults = items(100);
    twoFaults[41].rotation = std::numeric_limits<double>::infinity();
    twoFaults[90].thickness = nan; // in a later block, which may well be done first
    std::vector<SerializableAnnotation> faultFirst = items(100);
    faultFirst[0].bounds = QRectF(nan, 0, 1, 1);

    const struct {
        const char* what;
        std::vector<SerializableAnnotation> values;
    } arrays[] = {
        { "none", {} },
        { "one", items(1) },
        { "one block", items(8) },
        { "one more than a block", items(9) },
        { "many blocks, the last short", items(203) },
        { "a fault in the last block", faultInLastBlock },
        { "two faults in different blocks", twoFaults },
        { "a fault in the first item", faultFirst },
    };
    const WriteSpread spreads[] = {
        { .threads = 2, .blockElements = 8 },
        { .threads = 4, .blockElements = 1 },
        { .threads = 0, .blockElements = 8 },
        { .threads = 16, .blockElements = 3 },
    };
    for (const auto& array : arrays) {
        const std::string expected = written(array.values, nullptr);
        for (const WriteSpread& spread : spreads) {
            EXPECT_EQ(written(array.values, &spread), expected)
                << array.what << ", " << spread.threads << " threads, blocks of "
                << spread.blockElements;
        }
    }
}

// The calling thread makes every block itself when no thread of the pool is free, as when the
// pool is busy with other work or cannot start threads.
TEST(SpreadArrayWriter, FinishesAloneWhenThePoolNeverHelps)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore release;
    QSemaphore occupied;
    pool.start([&] {
        occupied.release();
        release.acquire();
    });
    occupied.acquire();

    const std::vector<SerializableAnnotation> values = items(50);
    const WriteSpread spread { .threads = 4, .blockElements = 4, .pool = &pool };
    const std::string text = written(values, &spread);
    release.release();
    pool.waitForDone();
    EXPECT_EQ(text, written(values, nullptr));
}

// A save hands the text on as it is made, on the calling thread: the pieces, joined, are the
// text written in order, and no piece is handed on from another thread.
TEST(SpreadArrayWriter, AStreamedBoardIsTheBoardWrittenInOrder)
{
    BoardState board;
    board.annotations = items(2000);
    board.zoomScale = 1.5;
    const QByteArray whole = encodeJson(board).value();

    QByteArray joined;
    bool onOtherThread = false;
    const Qt::HANDLE caller = QThread::currentThreadId();
    const Expected<void> encoded = encodeJsonInto(board, [&](QByteArrayView piece) {
        onOtherThread = onOtherThread || QThread::currentThreadId() != caller;
        joined += piece;
    });
    ASSERT_TRUE(encoded);
    EXPECT_FALSE(onOtherThread);
    EXPECT_TRUE(joined == whole);

    board.annotations[1500].rotation = std::numeric_limits<double>::quiet_NaN();
    const Expected<QByteArray> inOrder = encodeJson(board);
    const Expected<void> spread = encodeJsonInto(board, [](QByteArrayView) {});
    ASSERT_FALSE(inOrder);
    ASSERT_FALSE(spread);
    EXPECT_EQ(spread.error().message, inOrder.error().message);
    EXPECT_TRUE(spread.error().message.contains(QStringLiteral("1500")))
        << spread.error().message.toStdString();
}
