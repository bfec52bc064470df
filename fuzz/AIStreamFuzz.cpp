// The AI service's streamed answer as it arrives: the line splitter, fed the stream whole and
// in pieces of sizes the input chooses, gives the same lines, none longer than its limit or
// holding a line end; the answer reader gives the same text and end whether it reads the lines
// at once or one by one, and never more text than its limit.
#include "FuzzSupport.h"

#include "platform/LineSplitter.h"
#include "services/AIAnswerReader.h"

#include <QList>

#include <algorithm>

namespace {

struct Split {
    QList<QByteArray> lines;
    bool overflowed = false;
};

Split split(const QByteArray& stream, qsizetype limit, const QByteArray& pieceSizes)
{
    LineSplitter splitter(limit);
    Split result;
    qsizetype at = 0;
    for (qsizetype i = 0; at < stream.size(); ++i) {
        const qsizetype size = pieceSizes.isEmpty()
            ? stream.size()
            : 1 + qsizetype(quint8(pieceSizes[i % pieceSizes.size()]));
        const qsizetype taken = std::min(size, stream.size() - at);
        if (!splitter.feed(QByteArrayView(stream).sliced(at, taken), result.lines))
            break;
        at += taken;
    }
    if (!splitter.overflowed())
        splitter.finish(result.lines);
    result.overflowed = splitter.overflowed();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const qsizetype limit = 1 + qsizetype(input.byte()) * 64;
    const QByteArray pieceSizes = input.bytes(input.choice(8));
    const QByteArray stream = input.rest();

    const Split whole = split(stream, limit, {});
    const Split pieces = split(stream, limit, pieceSizes);
    fuzz::require(whole.overflowed == pieces.overflowed, "pieces overflow as the whole does");
    if (!whole.overflowed)
        fuzz::require(whole.lines == pieces.lines, "pieces split into the same lines");
    for (const QByteArray& line : whole.lines) {
        fuzz::require(line.size() <= limit, "no line is longer than the limit");
        fuzz::require(!line.contains('\n') && !line.contains('\r'), "no line holds a line end");
    }

    AIAnswerReader atOnce;
    const AIAnswerReader::Outcome outcome = atOnce.readLines(whole.lines);
    AIAnswerReader oneByOne;
    AIAnswerReader::End end = AIAnswerReader::End::none;
    for (const QByteArray& line : whole.lines) {
        const AIAnswerReader::Outcome step = oneByOne.readLines({ line });
        if (step.end != AIAnswerReader::End::none)
            end = step.end;
    }
    fuzz::require(atOnce.text() == oneByOne.text(), "lines read one by one give the same text");
    fuzz::require(outcome.end == end, "lines read one by one end the same way");
    fuzz::require(atOnce.text().size() <= AIAnswerReader::maximumTextLength,
        "an answer holds no more text than its limit");
    return 0;
}
