#pragma once

#include <QBasicTimer>
#include <QPlainTextEdit>

// A read-only plain text of any length, never markup, in a box as tall as its lines up to a
// height, beyond which it scrolls. A new text reaches the document a slice a frame while the view
// is shown, and only the lines in view are laid out: a text of megabytes never holds the main
// thread, and none of it is cut.
class LongTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int frameMs = 16;
    // About a millisecond of work a frame.
    static constexpr qsizetype charactersPerFrame = 64 * 1024;

    explicit LongTextView(int maximumHeight, QWidget* parent = nullptr);

    // Shows the text in place of the one shown; the same text changes nothing.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Whether the whole text is in the document.
    bool isComplete() const { return handedOver_ == text_.size(); }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Hands the document up to a frame's slice more; asks for another frame if some is left.
    void handOverMore();
    void fitHeight();

    int maximumHeight_;
    QString text_;
    qsizetype handedOver_ = 0;
    QBasicTimer frame_;
};
