#pragma once

#include <QBasicTimer>
#include <QTextEdit>

#include <functional>

// A read-only plain text as tall as its text: no scroll bars, no selection, never markup. Told
// that its source changed, it reads the source at the next frame (at most once a frame, and not
// while hidden): a text that extends the shown one appends only its tail, so a streamed answer
// costs what its new pieces cost; any other replaces it. A frame lays out at most
// charactersPerFrame new characters; the rest follows in the next frames.
class StreamingTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int frameMs = 16;
    // A few milliseconds of layout.
    static constexpr qsizetype charactersPerFrame = 8192;
    using Source = std::function<QString()>;

    explicit StreamingTextView(Source source, QWidget* parent = nullptr);

    // The source's text changed; it is shown at the next frame.
    void sourceChanged();
    // Shows all of the source's text now if it changed.
    void flush();
    // The text on screen.
    const QString& shownText() const { return shown_; }
    // How many times the whole text was put in anew (not appended).
    int replacementCount() const { return replacements_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Shows up to `limit` more characters of the source's text; asks for another frame if some
    // are left.
    void showMore(qsizetype limit);
    void fitHeight();

    Source source_;
    // Its own copy, never shared with the source's text, so that neither copies the whole text
    // when the other appends.
    QString shown_;
    bool changed_ = false;
    int replacements_ = 0;
    QBasicTimer frame_;
};
