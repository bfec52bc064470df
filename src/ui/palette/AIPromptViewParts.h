#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

class QLabel;
class QToolButton;

// The small pieces the AI page is made of.
namespace AIPromptViewParts {

constexpr int defaultInset = 16;

enum class TextStyle { headline, subheadline, primary, secondary, caption, monospacedCaption };

// The monospaced caption font of the context texts.
QFont monospacedCaptionFont();
// A wrapping label that never reads its text as markup and never cuts it.
QLabel* textLabel(const QString& text, TextStyle style, QWidget* parent);
// A flat button of a symbol and an optional title in the 13 pt font.
QToolButton* symbolButton(
    const QString& title, const QString& symbol, QWidget* parent, QColor color = QColor());
QPixmap symbolPixmap(const QString& symbol, int side, QColor color, double devicePixelRatio);
QColor errorRed();
// The image scaled to the height, aspect kept, with rounded corners and a thin grey outline.
QPixmap roundedThumbnail(const QImage& image, int height, double devicePixelRatio);

// A rounded box on the background of the appearance (black 0.3 when dark, grey 0.1 when
// light), with a vertical layout inset by the margin.
class RoundedBox : public QWidget {
public:
    RoundedBox(int margin, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A quick start: its title on a blue plate, no bezel.
class QuickStartButton : public QPushButton {
public:
    QuickStartButton(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
};

} // namespace AIPromptViewParts
