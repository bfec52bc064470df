/*
 * Draws the contrast card, its WCAG chips and a plain caption as tooltip widgets. The card's
 * constructor first turns the analysis into an AccessibilityCard, then builds labels and chips
 * from it once, top to bottom; nothing is rebuilt later. The card and the caption paint only their
 * plate through paintPlate and leave the text to child labels, while a chip paints its own text
 * and sizes itself to match.
 */
#include "ui/inspector/AccessibilityTooltip.h"

#include "models/StandardColors.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/SymbolImages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Starts from the widget's own font, so the family and other traits carry over and only size and
// weight change.
QFont fontOf(const QWidget* widget, double size, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

// The colour goes into the label's own palette as WindowText, the role QLabel draws its text with.
QLabel* label(
    QWidget* parent, const QString& text, double size, QFont::Weight weight, const QColor& color)
{
    auto* shown = new QLabel(text, parent);
    shown->setFont(fontOf(parent, size, weight));
    QPalette tinted = shown->palette();
    tinted.setColor(QPalette::WindowText, color);
    shown->setPalette(tinted);
    return shown;
}

// The plate of a card: the adaptive background in a rounded rectangle with a faint outline.
void paintPlate(QWidget& widget, double radius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset of 0.25 is half the 0.5 pen width, so the outline, which is centred on the path,
    // is not cut off at the widget's edge.
    shape.addRoundedRect(QRectF(widget.rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    AdaptiveBackground::paint(painter, shape, AdaptiveBackground::colorSchemeOf(widget.palette()));
    QColor outline = widget.palette().color(QPalette::WindowText);
    outline.setAlphaF(0.1);
    painter.strokePath(shape, QPen(outline, 0.5));
}

// The stretch comes last, so whatever the caller adds afterwards is pushed to the right edge. The
// returned row has no parent yet and must be added to another layout, which then owns it.
QHBoxLayout* valueRow(QWidget* parent, const QString& text)
{
    auto* row = new QHBoxLayout();
    row->addWidget(
        label(parent, text, 12, QFont::Medium, parent->palette().color(QPalette::PlaceholderText)));
    row->addStretch(1);
    return row;
}

} // namespace

QColor cardTintColor(CardTint tint)
{
    switch (tint) {
    case CardTint::green:
        return StandardColors::green.toQColor();
    case CardTint::orange:
        return StandardColors::orange.toQColor();
    case CardTint::red:
        break;
    }
    return StandardColors::red.toQColor();
}

// The size is fixed once from the text, which works because the badge never changes after
// construction.
EnhancedComplianceBadge::EnhancedComplianceBadge(ComplianceBadge badge, QWidget* parent)
    : QWidget(parent)
    , badge_(std::move(badge))
{
    setFixedSize(sizeHint());
}

// Must measure with the same fonts and gaps as paintEvent, or the text would be clipped or sit off
// centre. With a level 10 wide and a type 5 wide the width is 10 + 1 + 5 + 6 = 22, the 6 being 3
// of padding on each side; a plus-minus sign 4 wide makes it 27.
QSize EnhancedComplianceBadge::sizeHint() const
{
    const QFontMetricsF level(fontOf(this, 8, QFont::Bold));
    const QFontMetricsF type(fontOf(this, 7, QFont::Medium));
    double width
        = level.horizontalAdvance(badge_.text) + 1 + type.horizontalAdvance(badge_.typeText());
    if (badge_.showsPlusMinus())
        width += 1
            + QFontMetricsF(fontOf(this, 6, QFont::Medium)).horizontalAdvance(QStringLiteral("±"));
    return QSize(int(std::ceil(width + 6)), int(std::ceil(level.height() + 2)));
}

void EnhancedComplianceBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = cardTintColor(badge_.tint());
    // The chip's plate is its text colour at a fifth of the opacity.
    QColor plate = color;
    plate.setAlphaF(0.2);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 3, 3);
    painter.fillPath(shape, plate);
    painter.setPen(color);
    double x = 3;
    const auto draw = [&](const QString& text, const QFont& font) {
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // Centres ascent and descent together: in a height of 14 with ascent 8 and descent 2 the
        // baseline is at 10, leaving 2 above and 2 below. Each piece is centred by its own font,
        // so the smaller ones do not share the level's baseline.
        const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(x, baseline), text);
        // Moves past the piece just drawn plus the gap of 1 that sizeHint counts, so the draw
        // calls must run in reading order.
        x += metrics.horizontalAdvance(text) + 1;
    };
    draw(badge_.text, fontOf(this, 8, QFont::Bold));
    draw(badge_.typeText(), fontOf(this, 7, QFont::Medium));
    if (badge_.showsPlusMinus())
        draw(QStringLiteral("±"), fontOf(this, 6, QFont::Medium));
}

EnhancedAccessibilityTooltip::EnhancedAccessibilityTooltip(const AccessibilityAnalysis& analysis,
    AccessibilityScore score, const ColorStyle& style1, const ColorStyle& style2, QWidget* parent)
    : QWidget(parent)
    , card_(AccessibilityCard::of(analysis, score))
    , style1_(style1)
    , style2_(style2)
{
    // Leaves the corners outside the rounded plate see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through to what lies below, so the card does not take the hover away from
    // the widget under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaximumWidth(maximumWidth);
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = palette().color(QPalette::PlaceholderText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* headline = new QHBoxLayout();
    headline->setSpacing(6);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(QPixmap::fromImage(SymbolImages::render(QStringLiteral("accessibility"), 16,
        accessibilityScoreColor(score).toQColor(), devicePixelRatioF())));
    headline->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(label(this, card_.title, 13, QFont::DemiBold, primary));
    if (card_.showsGradientLine)
        titles->addWidget(
            label(this, AccessibilityCard::gradientLine(), 11, QFont::Normal, secondary));
    headline->addLayout(titles);
    headline->addStretch(1);
    column->addLayout(headline);

    // Appends at the column's current end, so where it is called decides where the line appears.
    const auto divider = [this, column] {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        column->addWidget(line);
    };
    divider();

    auto* rows = new QVBoxLayout();
    rows->setSpacing(6);
    // The value label follows the stretch from valueRow and so ends up on the right, in the tint
    // of its row.
    const auto addRow = [&](const AccessibilityCardRow& row) {
        QHBoxLayout* shown = valueRow(this, row.label);
        shown->addWidget(label(this, row.value, 12, QFont::DemiBold, cardTintColor(row.tint)));
        rows->addLayout(shown);
    };
    addRow(card_.contrast);
    // The badge row is built by hand because it holds chips instead of a value text; it sits
    // between contrast and colour difference.
    QHBoxLayout* wcag = valueRow(this, QStringLiteral("WCAG:"));
    auto* badges = new QHBoxLayout();
    badges->setSpacing(3);
    for (const ComplianceBadge& badge : card_.badges)
        badges->addWidget(new EnhancedComplianceBadge(badge, this), 0, Qt::AlignVCenter);
    wcag->addLayout(badges);
    rows->addLayout(wcag);
    addRow(card_.colorDifference);
    addRow(card_.brightness);
    column->addLayout(rows);

    if (card_.showsGradientLine) {
        divider();
        QLabel* note = label(this, AccessibilityCard::note(), 10, QFont::Normal, secondary);
        // Without wrapping the sentence could not fit: the maximum width of 220 less the side
        // margins of 12 leaves 196.
        note->setWordWrap(true);
        column->addWidget(note);
    }
    // Comes after the last child is added, so that the size covers the whole content.
    adjustSize();
}

void EnhancedAccessibilityTooltip::paintEvent(QPaintEvent*)
{
    paintPlate(*this, 8);
}

CaptionTooltip::CaptionTooltip(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(label(this, text, 12, QFont::Normal, palette().color(QPalette::WindowText)));
}

void CaptionTooltip::paintEvent(QPaintEvent*)
{
    paintPlate(*this, 6);
}
