#include "ui/inspector/DraggableField.h"

#include "platform/NumberFormatting.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CommandTooltip.h"
#include "ui/widgets/NumberFieldStep.h"
#include "ui/widgets/OpenFieldEdit.h"
#include "ui/widgets/SymbolImages.h"
#include "ui/widgets/TooltipState.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace {

constexpr double kPadding = 8;
constexpr double kSpacing = 4;
constexpr double kPrefixWidth = 12;
constexpr double kMenuButtonWidth = 10;
constexpr double kMinimumInputWidth = 20;
constexpr double kCornerRadius = 4;
constexpr double kTextPointSize = 12;
// A value too wide for its field is drawn smaller, down to this size, rather than cut.
constexpr double kSmallestTextPointSize = 6;

// A disabled field is drawn at this opacity, its custom prefix at half of it.
constexpr float kDisabledOpacity = 0.8f;

QColor secondaryColor(const QWidget& widget)
{
    QColor colour
        = AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(widget.palette()));
    colour.setAlphaF(colour.alphaF() * 0.6f);
    return colour;
}

} // namespace

DraggableField::DraggableField(AnnotationManager& annotationManager,
    const CommandRegistry& commandRegistry, DraggableFieldSettings settings,
    DraggableFieldLook look, const QString& text, QWidget* parent)
    : QWidget(parent)
    , look_(std::move(look))
    , opacity_(look_.isEnabled ? 1.0f : kDisabledOpacity)
    , controller_(new DraggableFieldController(
          annotationManager, commandRegistry, std::move(settings), this))
{
    setFixedHeight(int(fieldHeight));
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(kPadding), 0, int(kPadding), 0);
    row->setSpacing(int(kSpacing));
    prefix_ = makePrefix();
    if (prefix_)
        row->addWidget(prefix_);

    input_ = new QLineEdit(this);
    input_->setFrame(false);
    // The field gives the focus itself, to a press that did not drag; never the window's
    // activation or Tab, so that keys stay the canvas's.
    input_->setFocusPolicy(Qt::NoFocus);
    input_->setTextMargins(2, 0, 0, 0);
    // A value too wide is drawn smaller: the field may be as narrow as its row needs.
    input_->setMinimumWidth(int(kMinimumInputWidth));
    input_->setPlaceholderText(look_.placeholder);
    QPalette plain = input_->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    if (!look_.isEnabled)
        plain.setColor(QPalette::Text, faded(secondaryColor(*this)));
    input_->setPalette(plain);
    QFont small = input_->font();
    small.setPointSizeF(kTextPointSize);
    input_->setFont(small);
    input_->installEventFilter(this);
    row->addWidget(input_, 1);
    if (!look_.isEnabled) {
        input_->setReadOnly(true);
    } else if (!look_.menuValues.empty()) {
        buildMenu();
        row->addWidget(menuButton_);
    }
    installEventFilter(this);
    // The width the field asks for is the one its full-size type asks, whatever size the type
    // is drawn at: a smaller type must not make a narrower field, and that a smaller type again.
    stableSizeHint_ = row->sizeHint();
    input_->setSizePolicy(QSizePolicy::Ignored, input_->sizePolicy().verticalPolicy());

    connect(controller_, &DraggableFieldController::localTextChanged, this,
        &DraggableField::showLocalText);
    connect(
        controller_, &DraggableFieldController::focusRequested, this, &DraggableField::applyFocus);
    connect(
        controller_, &DraggableFieldController::textWritten, this, &DraggableField::textWritten);
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        if (!isSyncing_)
            controller_->textEdited(typed);
    });
    // Up and Down step the number within the typed edit, which Return ends.
    input_->setProperty(NumberFieldStep::selfSteppingProperty, true);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        if (input_->hasFocus())
            controller_->submit();
    });
    controller_->show(text);
    showLocalText(controller_->localText());
    fitText();
}

DraggableField::~DraggableField()
{
    OpenFieldEdit::end(*input_);
    OpenFieldEdit::endPreview(*this);
    endDrag();
}

void DraggableField::takeBackPreview()
{
    OpenFieldEdit::endPreview(*this);
    if (menu_ && menu_->isVisible())
        menu_->hide();
    controller_->menuItemLeft();
}

QSize DraggableField::sizeHint() const
{
    return QSize(stableSizeHint_.width(), int(fieldHeight));
}

QColor DraggableField::faded(QColor colour) const
{
    colour.setAlphaF(colour.alphaF() * opacity_);
    return colour;
}

QWidget* DraggableField::makePrefix()
{
    if (!look_.prefixSymbol.isEmpty() || !look_.prefixSystemImage.isEmpty()) {
        auto* label = new QLabel(this);
        QFont small = label->font();
        small.setPointSizeF(10);
        label->setFont(small);
        QPalette secondary = label->palette();
        secondary.setColor(QPalette::WindowText, faded(secondaryColor(*this)));
        label->setPalette(secondary);
        label->setAlignment(Qt::AlignCenter);
        if (!look_.prefixSymbol.isEmpty()) {
            label->setText(look_.prefixSymbol);
        } else {
            label->setPixmap(QPixmap::fromImage(SymbolImages::render(look_.prefixSystemImage,
                kPrefixWidth, faded(secondaryColor(*this)), devicePixelRatioF())));
        }
        label->setFixedWidth(int(kPrefixWidth));
        label->setObjectName(QStringLiteral("prefix"));
        if (look_.isEnabled)
            label->setCursor(Qt::SizeHorCursor);
        label->installEventFilter(this);
        return label;
    }
    if (look_.prefixCustomView) {
        look_.prefixCustomView->setParent(this);
        look_.prefixCustomView->setFixedWidth(int(kPrefixWidth));
        if (look_.isEnabled) {
            look_.prefixCustomView->setCursor(Qt::SizeHorCursor);
        } else {
            auto* fade = new QGraphicsOpacityEffect(look_.prefixCustomView);
            fade->setOpacity(0.5 * kDisabledOpacity);
            look_.prefixCustomView->setGraphicsEffect(fade);
        }
        look_.prefixCustomView->installEventFilter(this);
        return look_.prefixCustomView;
    }
    return nullptr;
}

void DraggableField::buildMenu()
{
    menuButton_ = new QToolButton(this);
    menuButton_->setAutoRaise(true);
    menuButton_->setFocusPolicy(Qt::NoFocus);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setFixedWidth(int(kMenuButtonWidth));
    menuButton_->setCursor(Qt::PointingHandCursor);
    menuButton_->setObjectName(QStringLiteral("presets"));
    menu_ = new QMenu(menuButton_);
    for (const double value : look_.menuValues) {
        QAction* action = menu_->addAction(formatted(value));
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] {
            OpenFieldEdit::endPreview(*this);
            controller_->menuItemChosen(value);
        });
    }
    // Moving from one preset to the next leaves the first.
    connect(menu_, &QMenu::hovered, this, [this](QAction* action) {
        const double value = action->data().toDouble();
        const std::optional<double> previewed = controller_->previewMenuValue();
        if (previewed && *previewed == value)
            return;
        controller_->menuItemLeft();
        controller_->menuItemHovered(value);
        // A hide, passthrough, a board switch or a quit takes the preview back too.
        OpenFieldEdit::beginPreview(*this, [this] { takeBackPreview(); });
    });
    // A closed menu takes back a preview that was not picked; the pick, if any, comes first.
    connect(
        menu_, &QMenu::aboutToHide, this, [this] { takeBackPreview(); }, Qt::QueuedConnection);
    menuButton_->setMenu(menu_);
    menuButton_->installEventFilter(this);
}

void DraggableField::setText(const QString& text)
{
    controller_->setText(text);
}

void DraggableField::showLocalText(const QString& text)
{
    if (input_->text() == text)
        return;
    isSyncing_ = true;
    input_->setText(text);
    isSyncing_ = false;
    fitText();
}

void DraggableField::fitText()
{
    const QString shown = input_->text().isEmpty() ? input_->placeholderText() : input_->text();
    const QMargins margins = input_->textMargins();
    // A line edit keeps 2 pixels on each side of its text, and the caret takes one more.
    const double room
        = input_->contentsRect().width() - margins.left() - margins.right() - 2 * 2 - 1;
    QFont font = input_->font();
    font.setPointSizeF(kTextPointSize);
    // Sizes do not scale glyphs evenly (hinting): step down until the text fits.
    while (room > 0 && font.pointSizeF() > kSmallestTextPointSize
        && QFontMetricsF(font).horizontalAdvance(shown) > room)
        font.setPointSizeF(std::max(kSmallestTextPointSize, font.pointSizeF() - 0.5));
    if (font != input_->font())
        input_->setFont(font);
    if (!input_->hasFocus())
        input_->setCursorPosition(0);
}

void DraggableField::applyFocus(bool focused)
{
    if (focused) {
        if (!input_->hasFocus())
            input_->setFocus(Qt::MouseFocusReason);
        return;
    }
    // Also while the window is not active (it lost the activation during the commit): it would
    // give the focus back to the text when it is activated again.
    input_->clearFocus();
}

// ---- Events ----

bool DraggableField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == input_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Whatever the user does elsewhere ends the typed edit first.
            OpenFieldEdit::begin(*input_, *this, [this] {
                controller_->setFocused(false);
                input_->clearFocus();
            });
            controller_->setFocused(true);
            break;
        case QEvent::FocusOut:
            OpenFieldEdit::end(*input_);
            controller_->setFocused(false);
            fitText();
            break;
        case QEvent::Resize:
            fitText();
            break;
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (key.key() == Qt::Key_Escape) {
                // A drag under way is cancelled with the edit: the rest of the press moves
                // nothing, and its release commits nothing.
                abandonDrag();
                controller_->cancelEdit();
                return true;
            }
            if (const std::optional<double> step = NumberFieldStep::stepOf(key)) {
                controller_->stepBy(*step);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    if (watched == menuButton_ && event->type() == QEvent::Leave)
        controller_->menuItemLeft();
    if (watched == menuButton_)
        return false;
    return handleMouse(watched, event);
}

bool DraggableField::handleMouse(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    // While the text has the focus, a press on it also places the caret (and a double click
    // selects); only a press that moves drags the number.
    const bool isTyping = watched == input_ && input_->hasFocus();
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF point = mouse->globalPosition();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (!look_.isEnabled) {
            if (look_.onClick)
                look_.onClick();
            return true;
        }
        pressPoint_ = point;
        isPointerDragging_ = false;
        return !isTyping;
    case QEvent::MouseMove:
        if (!pressPoint_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!isPointerDragging_
            && std::hypot(point.x() - pressPoint_->x(), point.y() - pressPoint_->y()) < 1)
            return true;
        if (!isPointerDragging_) {
            isPointerDragging_ = true;
            QGuiApplication::setOverrideCursor(Qt::SizeHorCursor);
            hasDragCursor_ = true;
        }
        controller_->dragMoved(pressPoint_->x(), point.x());
        return true;
    case QEvent::MouseButtonRelease:
        if (!pressPoint_ || mouse->button() != Qt::LeftButton)
            return false;
        if (isPointerDragging_) {
            endDrag();
            return true;
        }
        pressPoint_.reset();
        if (isTyping)
            return false;
        input_->setFocus(Qt::MouseFocusReason);
        return true;
    default:
        return false;
    }
}

void DraggableField::endDrag()
{
    if (abandonDrag())
        controller_->dragEnded();
}

bool DraggableField::abandonDrag()
{
    const bool wasDragging = isPointerDragging_;
    pressPoint_.reset();
    isPointerDragging_ = false;
    if (hasDragCursor_) {
        hasDragCursor_ = false;
        QGuiApplication::restoreOverrideCursor();
    }
    return wasDragging;
}

void DraggableField::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // A disabled field shows no tooltip, not even one left by the control before it.
    if (!look_.isEnabled) {
        TooltipState::shared().setActiveTooltip(std::nullopt);
        return;
    }
    if (look_.tooltipText.isEmpty())
        return;
    const QPointF anchor = mapTo(window(), QRectF(rect()).center());
    TooltipState::shared().setActiveTooltip(
        CommandTooltip::make(look_.tooltipText, std::nullopt, anchor));
}

void DraggableField::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    TooltipState::shared().setActiveTooltip(std::nullopt);
}

void DraggableField::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A drag cut short by the panel closing still ends as one undo step; a preset only
    // previewed is taken back.
    endDrag();
    if (controller_->previewMenuValue())
        takeBackPreview();
}

void DraggableField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = secondaryColor(*this);
    fill.setAlphaF(look_.isEnabled ? 0.1f : 0.05f * kDisabledOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill);
}
