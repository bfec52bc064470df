#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Splits a byte stream into lines as it arrives: a line feed, a carriage return or both together
// end a line, also when a read ends between the two. Lines come without their ends; empty lines
// are kept. A line longer than the limit stops the splitter for good.
class LineSplitter {
public:
    explicit LineSplitter(qsizetype maximumLineBytes)
        : maximumLineBytes_(maximumLineBytes)
    {
    }

    // Appends the complete lines found in the bytes; false once a line is over the limit.
    bool feed(QByteArrayView bytes, QList<QByteArray>& lines);
    // The end of the stream: a last line without an end, when there is one.
    void finish(QList<QByteArray>& lines);

    bool overflowed() const { return overflowed_; }

private:
    qsizetype maximumLineBytes_;
    QByteArray partial_;
    bool afterCarriageReturn_ = false;
    bool overflowed_ = false;
};
