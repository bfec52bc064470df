#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the streamed answer of the messages service, one server-sent-event line at a time, and
// collects the text of its deltas. Pure: the caller publishes what it reports.
class AIAnswerReader {
public:
    // The most text an answer may carry, in UTF-16 code units.
    static constexpr qsizetype maximumTextLength = 1024 * 1024;

    enum class End {
        none, // keep reading
        messageStop, // the stop event: hand the answer over now
        done, // a "[DONE]" line
        errorEvent, // the service reported an error; errorMessage says which
        tooLarge, // the text went past maximumTextLength
    };

    struct Outcome {
        bool textChanged = false;
        QStringList debugLines; // in order
        End end = End::none;
        QString errorMessage;
    };

    // Reads the lines in order until one ends the answer; later lines are not read.
    Outcome readLines(const QList<QByteArray>& lines);

    const QString& text() const { return buffers_[current_]; }
    bool hasEnded() const { return ended_; }

private:
    void readLine(const QByteArray& line, Outcome& outcome);
    void append(const QString& piece);

    // The text in two buffers taking turns: while one is shared with a holder of text(),
    // pieces go to the other, caught up first with what it missed, so an append never copies
    // the whole text.
    QString buffers_[2];
    int current_ = 0;
    QString missedByOther_;
    bool ended_ = false;
};
