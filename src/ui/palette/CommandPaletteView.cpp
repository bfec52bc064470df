#include "ui/palette/CommandPaletteView.h"

#include "services/CommandPaletteManager.h"
#include "ui/inspector/DraggableField.h"
#include "ui/palette/CommandPaletteFooter.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/palette/PaletteSearchRow.h"
#include "ui/palette/PaletteShadow.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/NumberFieldStep.h"
#include "ui/widgets/ToolbarButton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <set>

// ---- The panel ----

namespace {

Q_LOGGING_CATEGORY(lcPaletteView, "app.lumivo.CommandPaletteView")

// Reports a page without a view once per page, however often it is shown.
void reportMissingPage(CommandPaletteContent content)
{
    static std::set<CommandPaletteContent> reported;
    if (!reported.insert(content).second)
        return;
    qCWarning(lcPaletteView).noquote() << "No view for the palette page" << caseName(content);
}

QWidget* framed(QWidget* page, PalettePageFrame frame, QWidget* parent)
{
    if (frame != PalettePageFrame::scrollView)
        return page;
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    return scroll;
}

} // namespace

CommandPaletteView::CommandPaletteView(CommandPaletteViewPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , manager_(peers_.controller.manager)
    , controller_(std::make_unique<CommandPaletteController>(peers_.controller))
{
    setObjectName(QStringLiteral("commandPalette"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    if (parent) {
        shadow_ = new PaletteShadow(parent);
        parent->installEventFilter(this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    searchRow_ = new PaletteSearchRow(*controller_, this);
    searchRow_->setProperty("paletteDraggable", true);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(PalettePageTable::dividerHeight);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    QColor gray(142, 142, 147);
    gray.setAlphaF(0.2f);
    line.setColor(QPalette::Window, gray);
    divider->setPalette(line);
    pages_ = new QStackedWidget(this);
    footer_ = new CommandPaletteFooter(peers_.controller.commandRegistry,
        peers_.controller.annotationManager, manager_, peers_.controller.keybindingsManager, this);
    footer_->setProperty("paletteDraggable", true);
    layout->addWidget(searchRow_);
    layout->addWidget(divider);
    layout->addWidget(pages_);
    layout->addWidget(footer_);

    connect(&manager_, &CommandPaletteManager::contentChanged, this, [this] {
        if (manager_.content() != CommandPaletteContent::hidden)
            showPage();
    });
    showPage();
}

CommandPaletteView::~CommandPaletteView()
{
    leaveScreen();
    if (shadow_)
        shadow_->deleteLater();
}

bool CommandPaletteView::isSearchFieldFocused()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<CommandPaletteView*>(widget))
            return view->isOnScreen_ && focus == static_cast<QWidget*>(view->searchRow_->field());
    }
    return false;
}

bool CommandPaletteView::hasKeyboardFocus()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<CommandPaletteView*>(widget))
            return view->isOnScreen_;
    }
    return false;
}

QWidget* CommandPaletteView::page() const
{
    const auto found = builtPages_.find(manager_.content());
    return found == builtPages_.end() ? nullptr : found->second;
}

void CommandPaletteView::showPage()
{
    const CommandPaletteContent content = manager_.content();
    const QSize size = PalettePageTable::paletteSize(content);
    setFixedSize(size);
    pages_->setFixedHeight(PalettePageTable::contentHeight(content));
    const PalettePageTable::Page* page = peers_.pages ? peers_.pages->page(content) : nullptr;
    auto built = builtPages_.find(content);
    if (built != builtPages_.end() && content != shownContent_ && page
        && page->life == PalettePageLife::freshEachShow) {
        // Made anew: the view left earlier goes once the event that turned the page is handled.
        if (QWidget* left = built->second) {
            pages_->removeWidget(left);
            left->hide();
            left->deleteLater();
        }
        builtPages_.erase(built);
        built = builtPages_.end();
    }
    shownContent_ = content;
    if (built == builtPages_.end()) {
        QWidget* view = nullptr;
        if (page) {
            QWidget* made = page->factory(*controller_, pages_);
            if (made && page->frame == PalettePageFrame::ownScroll)
                made->setProperty("paletteDraggable", true);
            view = made ? framed(made, page->frame, pages_) : nullptr;
        } else {
            reportMissingPage(content);
        }
        built = builtPages_.emplace(content, view).first;
        if (view)
            pages_->addWidget(view);
    }
    if (built->second)
        pages_->setCurrentWidget(built->second);
    else
        pages_->setCurrentIndex(-1);
    if (pages_->currentWidget())
        pages_->currentWidget()->setVisible(built->second != nullptr);
    place();
}

void CommandPaletteView::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    const QSizeF offset = controller_->dragOffset() + dragState_;
    const QPoint topLeft(int(std::round((host->width() - width()) / 2.0 + offset.width())),
        int(std::round((host->height() - height()) / 2.0
            + PalettePageTable::verticalOffset(manager_.content()) + offset.height())));
    move(topLeft);
    if (shadow_) {
        shadow_->follow(geometry());
        shadow_->stackUnder(this);
    }
}

bool CommandPaletteView::event(QEvent* event)
{
    // The shadow stays right under the panel when the panel is raised.
    if (event->type() == QEvent::ZOrderChange && shadow_)
        shadow_->stackUnder(this);
    return QWidget::event(event);
}

void CommandPaletteView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    AdaptiveBackground::paint(painter, shape, AdaptiveBackground::colorSchemeOf(palette()));
    QColor outline(142, 142, 147);
    outline.setAlphaF(0.2f);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

// ---- On screen ----

void CommandPaletteView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    place();
    if (shadow_)
        shadow_->show();
    if (isOnScreen_)
        return;
    isOnScreen_ = true;
    // Installed after the keyboard manager's filter, so it sees each key first.
    QCoreApplication::instance()->installEventFilter(this);
    if (QWidget* overlay = window(); overlay != this)
        overlay->activateWindow();
    controller_->appear();
}

void CommandPaletteView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (shadow_)
        shadow_->hide();
    leaveScreen();
}

void CommandPaletteView::leaveScreen()
{
    if (!isOnScreen_)
        return;
    isOnScreen_ = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (isDragging_)
        QApplication::restoreOverrideCursor();
    isDragging_ = false;
    pressPosition_.reset();
    dragState_ = QSizeF(0, 0);
    endPageGestures();
    controller_->disappear();
    // A palette that goes while the pointer is over it leaves the canvas its pointer.
    controller_->setHovered(false);
}

void CommandPaletteView::endPageGestures()
{
    // The palette hears that it goes before its page does: Escape or passthrough closing it while
    // a gradient stop is dragged would end the colour edit before the drag ended, and the drag
    // would be left out of the undo history. Hidden first, the page ends its drags where the
    // pointer left them; shown again, it comes back with the palette.
    if (!pages_ || pages_->isHidden())
        return;
    pages_->hide();
    pages_->show();
}

void CommandPaletteView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    controller_->setHovered(true);
}

void CommandPaletteView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    controller_->setHovered(false);
}

// ---- Keys and drags ----

bool CommandPaletteView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == parentWidget())
            place();
        return false;
    case QEvent::KeyPress:
        return isOnScreen_ && filterKeyPress(watched, static_cast<QKeyEvent&>(*event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return isOnScreen_ && filterDrag(watched, event);
    default:
        return false;
    }
}

bool CommandPaletteView::filterKeyPress(QObject* watched, QKeyEvent& event)
{
    // A press reaches its window first, then travels on to the focused widget: decided once, at
    // the overlay's window, and never while a menu or a dialog has the keys.
    if (!watched->isWindowType() || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return false;
    const QWidget* overlay = window();
    if (!overlay || static_cast<QWindow*>(watched) != overlay->windowHandle())
        return false;
    const std::optional<Keybinding> pressed = Keybinding::fromKeyEvent(event);
    if (!pressed || manager_.content() == CommandPaletteContent::hidden)
        return false;
    // Up and Down step the number of a page's focused field (the key dispatcher does it); they
    // move the selection only from the search field.
    if (QLineEdit* stepped = NumberFieldStep::fieldSteppedBy(event);
        stepped && stepped != searchRow_->field())
        return false;
    // Ctrl+Z or Ctrl+Shift+Z pressed while a drag on the page is under way (a gradient stop
    // held): the drag ends first, where it stands, as its own step, which the undo then takes
    // back; the rest of the press moves nothing.
    const bool undoes = event.key() == Qt::Key_Z && (event.modifiers() & Qt::ControlModifier);
    if (undoes && QGuiApplication::mouseButtons() != Qt::NoButton)
        endPageGestures();
    return controller_->handleKeyDown(*pressed, focusedPageFieldHasUncommittedChange());
}

bool CommandPaletteView::focusedPageFieldHasUncommittedChange() const
{
    QWidget* pageView = pages_->currentWidget();
    QWidget* focus = QApplication::focusWidget();
    if (!pageView || !focus || !pageView->isAncestorOf(focus))
        return false;
    for (QWidget* widget = focus; widget != pageView; widget = widget->parentWidget()) {
        if (auto* field = qobject_cast<DraggableField*>(widget))
            return field->controller().hasUncommittedChange();
    }
    return false;
}

bool CommandPaletteView::isDragSource(QObject* watched, QPointF globalPosition) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // A press that reaches the panel itself went through every widget under the pointer
    // unclaimed (backgrounds, labels): it drags unless one of them opts out.
    const bool unclaimed = widget == this;
    if (unclaimed) {
        if (QWidget* under = childAt(mapFromGlobal(globalPosition).toPoint()))
            widget = under;
    } else if (!widget || !isAncestorOf(widget)) {
        return false;
    }
    // The nearest widget that says so decides: a control inside a draggable page opts out.
    for (QWidget* step = widget; step && step != this; step = step->parentWidget()) {
        const QVariant draggable = step->property("paletteDraggable");
        if (draggable.isValid())
            return draggable.toBool();
    }
    return unclaimed;
}

bool CommandPaletteView::filterDrag(QObject* watched, QEvent* event)
{
    auto& mouse = static_cast<QMouseEvent&>(*event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt hands a widget the second press of a quick second click as the double-click event
        // alone: it may begin a drag as any press does. The press reaches the panel again when
        // no widget under it took it: one press.
        if (watched == this && pressPosition_ == mouse.globalPosition())
            return false;
        if (mouse.button() == Qt::LeftButton && isDragSource(watched, mouse.globalPosition())) {
            pressPosition_ = mouse.globalPosition();
            pressTarget_ = watched;
        }
        return false;
    case QEvent::MouseMove: {
        if (!pressPosition_ || !(mouse.buttons() & Qt::LeftButton))
            return false;
        const QPointF moved = mouse.globalPosition() - *pressPosition_;
        if (!isDragging_) {
            if (std::hypot(moved.x(), moved.y()) < dragThreshold)
                return false;
            isDragging_ = true;
            QApplication::setOverrideCursor(Qt::ClosedHandCursor);
            if (auto* button = qobject_cast<ToolbarButton*>(pressTarget_.data()))
                button->cancelPress();
        }
        dragState_ = QSizeF(moved.x(), moved.y());
        place();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (mouse.button() != Qt::LeftButton || !pressPosition_)
            return false;
        const QPointF moved = mouse.globalPosition() - *pressPosition_;
        pressPosition_.reset();
        if (!isDragging_)
            return false;
        isDragging_ = false;
        QApplication::restoreOverrideCursor();
        dragState_ = QSizeF(0, 0);
        controller_->endDrag(QSizeF(moved.x(), moved.y()));
        place();
        // The release ends the drag: the row or button under it is not clicked.
        return true;
    }
    default:
        return false;
    }
}
