/*
 * The palette's search row: a frameless text field with an icon painted to its left and a shortcut
 * hint to its right. Typing goes to the controller, and text set there comes back to the field;
 * focus is passed both ways as well. When the results change, update() reads the placeholder, icon
 * and hint from the controller into members, and paintEvent draws from those. The layout margins
 * keep the field clear of the painted parts.
 */
#include "ui/palette/PaletteSearchRow.h"

#include "models/ShortcutText.h"
#include "ui/palette/CommandPaletteController.h"
#include "ui/palette/CommandPaletteView.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/palette/PaletteRowPainter.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/FieldPlaceholder.h"
#include "ui/widgets/VisualAidView.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>

namespace {

constexpr int kInset = 16;
constexpr int kIconWidth = 12;

} // namespace

PaletteSearchRow::PaletteSearchRow(CommandPaletteController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , field_(new QLineEdit(this))
{
    setFixedHeight(PalettePageTable::searchRowHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    field_->setObjectName(QStringLiteral("commandPaletteSearchField"));
    field_->setFrame(false);
    field_->setFont(PaletteRowPainter::font(14));
    QPalette clear = field_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(clear);
    FieldPlaceholder::follow(*field_);
    field_->setText(controller_.searchText());
    auto* layout = new QHBoxLayout(this);
    // The left margin is 16 + 12 + 8 = 36: the inset, the icon and a gap. update() sets the right
    // one again to fit the hint.
    layout->setContentsMargins(kInset + kIconWidth + 8, 12, kInset, 12);
    layout->addWidget(field_);

    // textEdited fires for the user's edits but not for setText, so text coming from the
    // controller is not sent back to it.
    connect(field_, &QLineEdit::textEdited, &controller_, &CommandPaletteController::setSearchText);
    connect(&controller_, &CommandPaletteController::searchTextChanged, this, [this] {
        // Setting the text moves the cursor to the end, so without this comparison typing in the
        // middle of a query would make it jump after each key.
        if (field_->text() != controller_.searchText())
            field_->setText(controller_.searchText());
    });
    connect(&controller_, &CommandPaletteController::searchFieldFocusChanged, this, [this] {
        // The controller can only give the field focus here; when its flag turns false the field
        // is not made to let go.
        if (controller_.isSearchFieldFocused())
            field_->setFocus(Qt::OtherFocusReason);
    });
    connect(
        &controller_, &CommandPaletteController::resultsChanged, this, &PaletteSearchRow::update);
    field_->installEventFilter(this);
    // Has to come after the layout is created, because update() changes that layout's margins.
    update();
}

bool PaletteSearchRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::FocusIn) {
        controller_.setSearchFieldFocused(true);
    } else if (watched == field_ && event->type() == QEvent::FocusOut) {
        // Another window or a popup taking the keys leaves the field its focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            controller_.setSearchFieldFocused(false);
    }
    // The event is only observed: it goes on to the field, which still handles its own focus
    // change.
    return QWidget::eventFilter(watched, event);
}

// Hides QWidget::update(), so a call on this class also reads the controller again; the repaint is
// requested by the explicit base call at the end.
void PaletteSearchRow::update()
{
    field_->setPlaceholderText(controller_.getSearchPlaceholder());
    iconName_ = controller_.searchIconName();
    const std::optional<Keybinding> hint = controller_.getContextualKeybinding();
    hintChips_ = hint ? shortcutKeyCaps(*hint) : QStringList {};
    // Without chips the text is dropped too, so a command with no shortcut shows no hint at all.
    hintText_ = hintChips_.isEmpty() ? QString() : controller_.getContextualKeybindingText();
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    layout->setContentsMargins(kInset + kIconWidth + 8, 12, kInset + int(hintWidth()), 12);
    QWidget::update();
}

// The room reserved for the hint, which must cover what paintEvent draws. A text of 100 with chips
// of 20 and 24 reserves 108 + 22 + 26 = 156, while painting takes 150, so 6 stay free beside the
// field.
double PaletteSearchRow::hintWidth() const
{
    if (hintChips_.isEmpty())
        return 0;
    double width = QFontMetricsF(PaletteRowPainter::font(12)).horizontalAdvance(hintText_) + 8;
    for (const QString& chip : hintChips_)
        width += PaletteRowPainter::chipWidth(chip) + 2;
    return width;
}

void PaletteSearchRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = AdaptiveBackground::colorSchemeOf(palette());
    const QColor secondary = PaletteRowPainter::secondaryTextColor(scheme);
    VisualAidView::paintSymbol(painter, iconName_,
        QRectF(kInset, height() / 2.0 - kIconWidth / 2.0, kIconWidth, kIconWidth), secondary);
    if (hintChips_.isEmpty())
        return;
    double right = width() - kInset;
    const double centreY = height() / 2.0;
    for (auto chip = hintChips_.crbegin(); chip != hintChips_.crend(); ++chip)
        right -= PaletteRowPainter::paintChipAtRight(painter, right, centreY, *chip, scheme) + 2;
    // Together with the 2 taken after the last painted chip, this leaves 4 between the text and
    // the chips.
    right -= 2;
    QColor faint = secondary;
    // Scales the alpha the colour already has, 0.6, to about 0.36, so the text is fainter than the
    // chips.
    faint.setAlphaF(faint.alphaF() * 0.6f);
    painter.setPen(faint);
    painter.setFont(PaletteRowPainter::font(12));
    const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(hintText_);
    painter.drawText(QRectF(right - textWidth, 0, textWidth, height()),
        Qt::AlignVCenter | Qt::AlignLeft, hintText_);
}
