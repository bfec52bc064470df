/*
 * A line edit that paints the symbol named by its text over its own trailing end, looking the name
 * up again on each paint, so it keeps no glyph state.
 */
#include "ui/combos/IconField.h"

#include "ui/combos/ComboWidgets.h"
#include "ui/widgets/FieldPlaceholder.h"
#include "ui/widgets/SymbolImages.h"

#include <QPainter>

namespace {

constexpr int glyphSide = 14;
constexpr int glyphInset = 6;

} // namespace

IconField::IconField(const QString& iconName, QWidget* parent)
    : QLineEdit(iconName, parent)
{
    setPlaceholderText(QStringLiteral("icon name"));
    FieldPlaceholder::follow(*this);
    setFixedWidth(120);
    setTextMargins(0, 0, glyphSide + glyphInset, 0);
    connect(this, &QLineEdit::textChanged, this, [this] { update(); });
}

void IconField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // Names being typed are mostly unknown: only a known one is drawn (and none is logged).
    if (text().isEmpty() || !SymbolImages::resourcePath(text()))
        return;
    const QImage glyph = SymbolImages::render(
        text(), glyphSide, ComboWidgets::secondaryColor(*this), devicePixelRatioF());
    if (glyph.isNull())
        return;
    QPainter painter(this);
    // In a field 120 wide and 24 high the glyph starts at x = 120 - 6 - 14 = 100 and y = (24 - 14)
    // / 2 = 5, within the 20 the text margin keeps free.
    const QPoint topLeft(width() - glyphInset - glyphSide, (height() - glyphSide) / 2);
    painter.drawImage(topLeft, glyph);
}
