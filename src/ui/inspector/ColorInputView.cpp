/*
 * Builds a hex field and an opacity field with its "%" label, and turns what is submitted in them
 * into colours. A submitted text is parsed against color_, which supplies the part that field does
 * not edit, and an accepted result goes to the owner's callback. The view does not store that
 * result itself: color_ changes only through setColor, which also rewrites both texts.
 */
#include "ui/inspector/ColorInputView.h"

#include "extensions/ColorExtensions.h"
#include "ui/inspector/ColorEntries.h"
#include "ui/inspector/ToolbarTextField.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The field's width, or more when the fields' 12-point type needs it for the longest text it
// shows (type sizes differ between desktops; a clipped "100" would misread): the text, the
// field's 2-point margins and its caret, and no more, so that the line fits the inspector's
// column.
double widthFor(double width, const QString& longest, const QFont& base)
{
    QFont small = base;
    small.setPointSizeF(12);
    // The text is rounded up before the 5 is added: a "100" measuring 27.3 gives 28 + 5 = 33, so a
    // field of 30 grows to 33, while one measuring 20 leaves it at 30.
    return std::max(width, std::ceil(QFontMetricsF(small).horizontalAdvance(longest)) + 5);
}

} // namespace

ColorInputView::ColorInputView(
    const Color& color, std::function<void(const Color&)> onColorChange, QWidget* parent)
    : QWidget(parent)
    , color_(color)
    , onColorChange_(std::move(onColorChange))
{
    ToolbarTextField::Options hex;
    hex.placeholder = QStringLiteral("Hex");
    hex.width = widthFor(70, QStringLiteral("#000000"), font());
    hex.alignment = Qt::AlignHCenter;
    hex.onSubmit = [this](const QString& text) { processHexValue(text); };
    hexField_ = new ToolbarTextField(hexString(color_), hex, this);
    hexField_->setObjectName(QStringLiteral("hexField"));

    opacityGroup_ = new QWidget(this);
    ToolbarTextField::Options opacity;
    opacity.placeholder = QStringLiteral("Opacity");
    opacity.width = widthFor(30, QStringLiteral("100"), font());
    opacity.alignment = Qt::AlignHCenter;
    opacity.onSubmit = [this](const QString& text) { processOpacityValue(text); };
    opacityField_ = new ToolbarTextField(opacityText(color_), opacity, opacityGroup_);
    opacityField_->setObjectName(QStringLiteral("opacityField"));
    auto* percent = new QLabel(QStringLiteral("%"), opacityGroup_);
    QFont small = percent->font();
    small.setPointSizeF(12);
    percent->setFont(small);
    percent->setFixedWidth(15);
    percent->setAlignment(Qt::AlignCenter);
    auto* group = new QHBoxLayout(opacityGroup_);
    group->setContentsMargins(0, 0, 2, 0);
    group->setSpacing(2);
    group->addWidget(opacityField_);
    group->addWidget(percent);
    opacityGroup_->setFixedHeight(int(textFieldHeight));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(hexField_, 0, Qt::AlignVCenter);
    row->addWidget(opacityGroup_, 0, Qt::AlignVCenter);
}

void ColorInputView::setColor(const Color& color)
{
    // Stored before the fields are told, so the next entry is parsed against the new colour even
    // if a field being typed in keeps its text.
    color_ = color;
    hexField_->setValue(hexString(color_));
    opacityField_->setValue(opacityText(color_));
}

void ColorInputView::processHexValue(const QString& text)
{
    // The callback comes last because the owner may replace this view while it runs; nothing here
    // touches a member afterwards.
    if (const std::optional<Color> color = colorFromHexEntry(text, color_); color && onColorChange_)
        onColorChange_(*color);
}

void ColorInputView::processOpacityValue(const QString& text)
{
    if (const std::optional<Color> color = colorFromOpacityEntry(text, color_);
        color && onColorChange_)
        onColorChange_(*color);
}

void ColorInputView::paintEvent(QPaintEvent*)
{
    // Each field on the secondary colour at 10%, corner radius 4.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette().color(QPalette::PlaceholderText);
    // Replaces the alpha the palette colour came with instead of multiplying it.
    plate.setAlphaF(0.1);
    // Both are direct children, so their geometry is already in this widget's coordinates;
    // opacityField_ sits inside the group and its geometry would be relative to that.
    for (const QWidget* part : { static_cast<QWidget*>(hexField_), opacityGroup_ }) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(part->geometry()), 4, 4);
        painter.fillPath(shape, plate);
    }
}
