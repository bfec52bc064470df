/*
 * Makes and paints the pieces of a palette page: styled labels, symbol buttons, thumbnails,
 * rounded boxes and quick start buttons. The functions return finished objects whose fonts and
 * colours are worked out once, at the time of the call. The two widget classes instead choose
 * their colours in paintEvent(), so they follow a palette change at the next repaint. Widgets are
 * made under the caller's parent, which then owns them.
 */
#include "ui/palette/AIPromptViewParts.h"

#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/SymbolImages.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace AIPromptViewParts {

namespace {

bool isDark(const QWidget& widget)
{
    return AdaptiveBackground::colorSchemeOf(widget.palette()) == ColorScheme::dark;
}

QColor secondaryColor(const QWidget& widget)
{
    QColor color = widget.palette().color(QPalette::WindowText);
    color.setAlphaF(0.6);
    return color;
}

} // namespace

QFont monospacedCaptionFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QLabel* textLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    switch (style) {
    case TextStyle::headline:
        font.setBold(true);
        break;
    case TextStyle::subheadline:
        font.setPointSizeF(font.pointSizeF() * 0.92);
        break;
    case TextStyle::primary:
        break;
    case TextStyle::secondary:
    case TextStyle::caption: {
        // A caption is a secondary text in a smaller font, so both cases share the faded colour
        // and the size is cut afterwards.
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, secondaryColor(*label));
        label->setPalette(colors);
        if (style == TextStyle::caption)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        break;
    }
    case TextStyle::monospacedCaption:
        // Replaces the label's font altogether; the colour stays the normal one.
        font = monospacedCaptionFont();
        break;
    }
    label->setFont(font);
    return label;
}

QPixmap symbolPixmap(const QString& symbol, int side, QColor color, double devicePixelRatio)
{
    return QPixmap::fromImage(SymbolImages::render(symbol, side, color, devicePixelRatio));
}

QToolButton* symbolButton(
    const QString& title, const QString& symbol, QWidget* parent, QColor color)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(title);
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    // An invalid colour, which is the default argument, selects the palette's button text colour.
    // The glyph is rendered to a picture, so its colour is fixed here.
    const QColor glyph = color.isValid() ? color : button->palette().color(QPalette::ButtonText);
    button->setIcon(symbolPixmap(symbol, 14, glyph, button->devicePixelRatioF()));
    button->setToolButtonStyle(
        title.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return button;
}

QColor errorRed()
{
    return { 255, 59, 48 };
}

QPixmap roundedThumbnail(const QImage& image, int height, double devicePixelRatio)
{
    // qMax avoids a division by zero for an image without rows. A 400 by 200 image at height 100
    // gives scale 0.5 and a size of 200 by 100; at a pixel ratio of 2 the pixmap has 400 by 200
    // pixels.
    const double scale = double(height) / qMax(1, image.height());
    const QSizeF size(image.width() * scale, height);
    QPixmap pixmap((size * devicePixelRatio).toSize());
    // From here on the painter counts in logical units, so the drawing below uses size and not the
    // pixel count.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    // Inset by half a unit so that the 1 wide pen, centred on the path, stays inside the pixmap.
    corners.addRoundedRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), 8, 8);
    painter.setClipPath(corners);
    painter.drawImage(QRectF(QPointF(), size), image);
    // With the clip still on, the outer half of the outline would be cut away.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(128, 128, 128, 77), 1));
    painter.drawPath(corners);
    return pixmap;
}

RoundedBox::RoundedBox(int margin, QWidget* parent)
    : QWidget(parent)
{
    // Callers add their content through layout(), and may cast it to QVBoxLayout because that is
    // the type set here.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(8);
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDark(*this) ? QColor(0, 0, 0, 77) : QColor(128, 128, 128, 26));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

QuickStartButton::QuickStartButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
}

QSize QuickStartButton::sizeHint() const
{
    // A title of 80 by 16 asks for 104 by 28: 12 to spare at the left and right, 6 above and
    // below.
    const QSize label = fontMetrics().size(Qt::TextSingleLine, text());
    return { label.width() + 24, label.height() + 12 };
}

void QuickStartButton::paintEvent(QPaintEvent*)
{
    // QPushButton's own painting is not called, so the plate and the title are all that is drawn.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(*this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(10, 132, 255, dark ? 77 : 26));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    painter.setPen(dark ? QColor(Qt::white) : QColor(10, 132, 255));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace AIPromptViewParts
