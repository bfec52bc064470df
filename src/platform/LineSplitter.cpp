/*
 * Cuts a stream into lines across reads: partial_ holds the unfinished line between calls, and a
 * flag remembers that a carriage return ended the last one.
 */
#include "platform/LineSplitter.h"

#include <utility>

bool LineSplitter::feed(QByteArrayView bytes, QList<QByteArray>& lines)
{
    if (overflowed_)
        return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        if (c == '\n' && afterCarriageReturn_ && i == start && partial_.isEmpty()) {
            // The line feed of a CR LF split across reads: the line already ended.
            afterCarriageReturn_ = false;
            start = i + 1;
            continue;
        }
        partial_.append(bytes.sliced(start, i - start));
        // With a limit of 4, "abcd" passes and "abcde" fails; lines found earlier stay in the
        // list.
        if (partial_.size() > maximumLineBytes_) {
            overflowed_ = true;
            return false;
        }
        lines.append(std::exchange(partial_, QByteArray()));
        afterCarriageReturn_ = c == '\r';
        if (afterCarriageReturn_ && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
            afterCarriageReturn_ = false;
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        // A new line has begun, so a line feed opening the next read ends this line.
        afterCarriageReturn_ = false;
        partial_.append(bytes.sliced(start));
    }
    // The unfinished tail is checked too, or a stream without line ends would keep growing it.
    if (partial_.size() > maximumLineBytes_) {
        overflowed_ = true;
        return false;
    }
    return true;
}

void LineSplitter::finish(QList<QByteArray>& lines)
{
    if (!overflowed_ && !partial_.isEmpty())
        lines.append(std::exchange(partial_, QByteArray()));
}
