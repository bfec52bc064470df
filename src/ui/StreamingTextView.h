#pragma once

#include <QBasicTimer>
#include <QTextEdit>

// A read-only plain text as tall as its text: no scroll bars, no selection, never markup. A new
// text that extends the shown one appends only its tail (a streamed answer stays cheap); any
// other replaces it. Changes are applied at most once a frame.
class StreamingTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int frameMs = 16;

    explicit StreamingTextView(QWidget* parent = nullptr);

    // The text to show; applied on the next frame.
    void setShownText(const QString& text);
    // Applies a pending text now.
    void flush();
    // The text on screen.
    const QString& shownText() const { return shown_; }
    // How many times the whole text was put in anew (not appended).
    int replacementCount() const { return replacements_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void fitHeight();

    QString shown_;
    QString pending_;
    bool hasPending_ = false;
    int replacements_ = 0;
    QBasicTimer frame_;
};
