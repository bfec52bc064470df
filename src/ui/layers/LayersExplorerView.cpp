/*
 * Builds the layers pane and joins the list widget, its model and the controller that decides what
 * happens. Events on the list's viewport come in through eventFilter, which turns a point into a
 * row, the row into a board item and the item into a controller call. State comes back by signals
 * of the controller, the board and the UI manager, which end in repaintRows or syncRenameField,
 * while lookOf gathers a row's look from all of them. Hover, rename errors, name scrolls and click
 * gestures are kept by item id, since row numbers shift when the board changes.
 */
#include "ui/layers/LayersExplorerView.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "platform/KeyCodes.h"
#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"
#include "store/UIManager.h"
#include "ui/contextmenu/ContextMenu.h"
#include "ui/explorershared/ClickGesture.h"
#include "ui/explorershared/ExplorerLine.h"
#include "ui/explorershared/ExplorerRowDrag.h"
#include "ui/explorershared/ExplorerRowName.h"
#include "ui/explorershared/ExplorerText.h"
#include "ui/layers/LayerRowDelegate.h"
#include "ui/layers/LayersListModel.h"
#include "ui/layers/ReversedLayers.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/RowScroller.h"
#include "ui/widgets/ToolbarButton.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

// The controller is built from the moved-in peers_, not from the emptied parameter, so peers_ has
// to stay declared before controller_ in the class.
LayersExplorerView::LayersExplorerView(LayersExplorerViewPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , controller_(std::make_unique<LayersExplorerController>(peers_.controller))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const AnnotationReader& store = controller_->board();
    UIManager& ui = peers_.controller.uiManager;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, int(topInset), 0, 0);
    outer->setSpacing(0);

    emptyText_ = new QLabel(QStringLiteral("No layers on this board"), this);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setContentsMargins(16, 16, 16, 16);
    QPalette secondary = emptyText_->palette();
    // The hint uses the palette's own text colour at 60 percent opacity, worked out once here.
    QColor grey = secondary.color(QPalette::WindowText);
    grey.setAlphaF(0.6f);
    secondary.setColor(QPalette::WindowText, grey);
    emptyText_->setPalette(secondary);
    outer->addWidget(emptyText_);

    content_ = new QWidget(this);
    auto* columns = new QHBoxLayout(content_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Needs content_ as the parent of what it builds, and sets sideColumn_, which the next line
    // adds.
    buildSideColumn();
    columns->addWidget(sideColumn_);
    columns->addSpacing(6);
    columns->addWidget(new ExplorerLine(Qt::Vertical, content_));

    model_ = new LayersListModel(store, this);
    LayerRowDelegate::Peers rowPeers;
    rowPeers.annotationAt = [this](int at) { return annotationAt(at); };
    rowPeers.lookOf = [this](const QUuid& id, int at) { return lookOf(id, at); };
    // When syncRenameField opens a persistent editor, the list asks the delegate for a widget;
    // this callback makes that widget the view's own rename field.
    rowPeers.makeEditor
        = [this](QWidget* host, const QModelIndex& index) { return makeRenameField(host, index); };
    delegate_ = new LayerRowDelegate(std::move(rowPeers), this);
    list_ = new QListView(content_);
    list_->setObjectName(QStringLiteral("layersList"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setUniformItemSizes(false); // the drop zone is lower than a row
    // Which rows are selected is the board's matter and reaches the painter through lookOf, so the
    // list keeps no selection of its own.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Renaming starts from the UI manager's state alone. Persistent editors open by an explicit
    // call, which these triggers do not affect.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    // Without tracking, moves would arrive only while a button is held, and the hover could not
    // follow a free pointer.
    list_->setMouseTracking(true);
    // The rows' drags are the view's own: the mode first, as it turns drops off, then drops on.
    list_->setDragDropMode(QAbstractItemView::NoDragDrop);
    list_->setAcceptDrops(true);
    list_->viewport()->setAcceptDrops(true);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->viewport()->setAutoFillBackground(false);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll area gets its pointer and drag events on the viewport, so the filter sits there and
    // sees them before the list does.
    list_->viewport()->installEventFilter(this);
    rowScroller_ = new RowScroller(*list_, peers_.controller.clock, this);
    rowDrag_ = new ExplorerRowDrag([this] { repaintRows(); }, this);
    columns->addWidget(list_, 1);
    outer->addWidget(content_, 1);

    // The number of layers changes only by a model reset, so the empty hint is checked here. The
    // drop zone comes and goes by row inserts and does not count as a layer.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        updateEmptyState();
        syncRenameField();
    });
    // A name changed on the board while its row is being renamed has to reach the open field too.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { syncRenameField(); });
    connect(controller_.get(), &LayersExplorerController::stateChanged, this,
        &LayersExplorerView::repaintRows);
    connect(controller_.get(), &LayersExplorerController::scrollRequested, this,
        &LayersExplorerView::scrollToLayer);
    for (auto changed :
        { &BoardChanges::selectedAnnotationsChanged, &BoardChanges::highlightedAnnotationsChanged })
        connect(&store.changes(), changed, this, &LayersExplorerView::repaintRows);
    for (auto changed : { &UIManager::focusedElementChanged, &UIManager::layersFocusChanged })
        connect(&ui, changed, this, &LayersExplorerView::repaintRows);
    connect(&ui, &UIManager::renamingStateChanged, this, &LayersExplorerView::syncRenameField);
    // A drag that went to another program's window ends there: its state goes.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        // Drop targets count as well as a drag begun here, so a mark left by a drag from elsewhere
        // is also cleared.
        const bool dragging = controller_->isDragging() || controller_->dropTargetIndex()
            || controller_->isBottomDropTarget();
        // A null window means that no window of this program has the focus; another window of the
        // same program ends the drag state too.
        if (dragging && (!focused || focused != window()->windowHandle()))
            controller_->resetDragState();
    });
    // The connections above answer changes only, so the state at the start is applied by hand.
    updateEmptyState();
    syncRenameField();
}

LayersExplorerView::~LayersExplorerView()
{
    // When QWidget's destructor hides the widget, this class's hideEvent no longer runs, so the
    // controller is told here. After an earlier hide this is a second call.
    controller_->disappear();
}

// ---- Building ----

void LayersExplorerView::buildSideColumn()
{
    auto* scroll = new QScrollArea(content_);
    scroll->setObjectName(QStringLiteral("layersSideColumn"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // 30 + 2 gives 32 pixels; the layout's left margin of 2 leaves the buttons the full 30.
    scroll->setFixedWidth(int(sideColumnWidth + 2));
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget(scroll);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(2, 0, 0, 0);
    stack->setSpacing(4);
    const CommandRegistry& registry = peers_.controller.commandRegistry;
    for (const LayersSideButton& entry : controller_->sideButtons()) {
        // Dividers are counted as they are made, because sideButtons() picks out only the
        // ToolbarButtons.
        if (entry.isDivider()) {
            stack->addWidget(new ExplorerLine(Qt::Horizontal, column), 0, Qt::AlignHCenter);
            ++sideDividers_;
            continue;
        }
        // An entry whose command is not registered gets no button, and the next entry moves up
        // into its place.
        const CommandRegistry::CommandPointer command = registry.getCommand(entry.commandId);
        if (!command)
            continue;
        // A symbol named by the entry wins over the command's own picture.
        const VisualAid aid = entry.symbolName ? VisualAid::icon(*entry.symbolName)
                                               : CommandButton::visualAidOf(*command);
        ToolbarButton::Style style;
        style.buttonWidth = entry.width;
        auto* button = new ToolbarButton(entry.action, command->name(),
            CommandButton::shortcutOf(*command, peers_.keybindings), false, aid, style, column);
        // The command's id serves as the object name, so a button can be found by its command.
        button->setObjectName(entry.commandId);
        stack->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Spare height goes below the last button, which keeps the column packed at the top.
    stack->addStretch(1);
    scroll->setWidget(column);
    // The panel's plate shows through (setWidget turns filling on).
    column->setAutoFillBackground(false);
    sideColumn_ = scroll;
}

QList<ToolbarButton*> LayersExplorerView::sideButtons() const
{
    QList<ToolbarButton*> buttons;
    // The cast holds because buildSideColumn is the one place that sets sideColumn_, and it stores
    // a QScrollArea.
    QWidget* column = static_cast<QScrollArea*>(sideColumn_)->widget();
    for (int i = 0; i < column->layout()->count(); ++i) {
        // Lines fail the cast, and the stretch at the end has no widget at all: both give null and
        // are passed over.
        if (auto* button = qobject_cast<ToolbarButton*>(column->layout()->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

void LayersExplorerView::updateEmptyState()
{
    // Exactly one of the two is shown, so the hint gets the whole pane when there are no layers.
    const bool empty = model_->layerCount() == 0;
    emptyText_->setVisible(empty);
    content_->setVisible(!empty);
}

const Annotation* LayersExplorerView::annotationAt(int row) const
{
    // The row is looked up in the board as it is now, not in the model's copy. The result points
    // at the item and is meant for use at once: code that runs later takes a copy, as
    // makeRenameField does, or the id, as gestureFor does.
    const ReversedLayers layers(controller_->board());
    return layers.contains(row) ? &layers.at(row) : nullptr;
}

LayerRowLook LayersExplorerView::lookOf(const QUuid& id, int row) const
{
    const AnnotationReader& store = controller_->board();
    const UIManager& ui = peers_.controller.uiManager;
    LayerRowLook look;
    look.isExplorerFocused = ui.focusedElement() == FocusedElement::layersExplorer;
    // The drop zone has no item behind it, so the id is not looked at and the fields below keep
    // their defaults.
    if (model_->isDropZone(row)) {
        look.isDropTarget = controller_->isBottomDropTarget();
        return look;
    }
    look.isSelected = store.selectedAnnotations().contains(id);
    // This follows the controller's highlighted items, while isLocalHovered further down is just
    // the row under the pointer in this list.
    look.isHovered = controller_->highlightedAnnotations().contains(id);
    look.isDragging = controller_->isRowDragged(id);
    look.isDropTarget = controller_->dropTargetIndex() == row;
    look.isItemFocused = controller_->isRowFocused(id);
    look.isLocalHovered = hoveredRow_ == id;
    look.showsError = rowErrors_.value(id, false);
    // The id alone is not enough: the field pointer clears itself when the list destroys the
    // editor, and the row then has to paint its name again.
    look.isRenaming = renamingId_ == id && renameField_;
    look.nameScroll = nameScrolls_.value(id, 0);
    return look;
}

void LayersExplorerView::repaintRows()
{
    // Goes first, as it may add or remove the zone's row, which the lines below look up. With no
    // zone, the index just past the last layer is invalid and the height check is skipped.
    model_->setHasDropZone(controller_->isDragging());
    // The zone takes its gap while a drag is over it, and gives it back after.
    const QModelIndex zone = model_->index(model_->layerCount());
    if (zone.isValid() && model_->isDropZone(zone.row())) {
        const QSize wanted = delegate_->sizeHint(QStyleOptionViewItem(), zone);
        // Heights are laid out once and kept, so a changed hint has to be announced. Comparing
        // first spares a new layout on each plain repaint.
        if (list_->visualRect(zone).height() != wanted.height())
            emit delegate_->sizeHintChanged(zone);
    }
    list_->viewport()->update();
}

// ---- Renaming ----

void LayersExplorerView::syncRenameField()
{
    // Brings the list's one editor in line with the UI manager: first an editor for another item
    // is closed, then one is opened for the wanted row or the open one gets the current name.
    const std::optional<RenamingState>& state = peers_.controller.uiManager.renamingState();
    std::optional<QUuid> wanted;
    // The state can also name things other than board items; those count here as no renaming at
    // all.
    if (state && state->item.kind() == RenamableItem::Kind::annotation)
        wanted = state->item.id();
    const QModelIndex index = wanted ? model_->indexOf(*wanted) : QModelIndex();
    // When renaming passes from item A to item B, wanted is B and renamingId_ is A: A's editor is
    // closed and both members are cleared, so the test further down finds no field and opens B's.
    if (renamingId_ && (renamingId_ != wanted || !renameField_)) {
        const QModelIndex old = model_->indexOf(*renamingId_);
        // An item that has left the model has no index to close the editor by, so the field itself
        // is removed. The deletion is deferred, which matters if a callback of the field led here.
        if (old.isValid())
            list_->closePersistentEditor(old);
        else if (renameField_)
            renameField_->deleteLater();
        renamingId_.reset();
        renameField_.clear();
    }
    if (index.isValid() && (!renameField_ || renamingId_ != wanted)) {
        // Set before the editor opens, because opening runs makeRenameField and the row's look
        // depends on the id and the field together. If no field results, the next call clears the
        // id and tries again.
        renamingId_ = wanted;
        list_->openPersistentEditor(index);
    } else if (renameField_ && wanted) {
        if (const Annotation* annotation = annotationAt(index.row()))
            renameField_->setText(annotation->name);
    }
    list_->viewport()->update();
}

QWidget* LayersExplorerView::makeRenameField(QWidget* parent, const QModelIndex& index)
{
    const Annotation* annotation = annotationAt(index.row());
    if (!annotation)
        return nullptr;
    // The callbacks run long after this call, when the pointer into the board may no longer hold,
    // so they carry a copy of the item.
    const Annotation shown = *annotation;
    ExplorerText::Callbacks callbacks;
    callbacks.onRename
        = [this, shown](const QString& name) { return controller_->renameAnnotation(shown, name); };
    callbacks.onExitRename = [this, shown] { controller_->exitRename(shown); };
    callbacks.validate
        = [](const QString& name) { return LayersExplorerController::isValidName(name); };
    // The error is kept by id outside the field, so that lookOf can hand it to the painter.
    callbacks.showsErrorChanged = [this, id = shown.id](bool showsError) {
        rowErrors_[id] = showsError;
        list_->viewport()->update();
    };
    auto* field
        = new ExplorerText(peers_.controller.clock, shown.name, true, std::move(callbacks), parent);
    field->setObjectName(QStringLiteral("layerRenameField"));
    // The list's host widget owns the field; this guarded pointer only watches it and turns null
    // when it is destroyed.
    renameField_ = field;
    return field;
}

void LayersExplorerView::scrollToLayer(const QUuid& id, bool animated)
{
    rowScroller_->centre(model_->indexOf(id), animated);
}

// ---- Shown and hidden ----

void LayersExplorerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Paired with disappear() in hideEvent and in the destructor.
    controller_->appear();
}

void LayersExplorerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    controller_->disappear();
    // Hiding need not bring a Leave event, so the hover is ended here; otherwise the controller
    // would keep the row as hovered.
    hoverAt(std::nullopt);
}

// ---- Pointer on the list ----

bool LayersExplorerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list_->viewport())
        return QWidget::eventFilter(watched, event);
    // True keeps an event from the list's own handling, false lets the list have it as well.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt sends a double-click event in place of the second press. Treated as anything else, it
        // would leave the second release without a held press, and the gesture would count one
        // click.
        return pressOnList(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return moveOnList(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return releaseOnList(static_cast<QMouseEvent&>(*event));
    case QEvent::Leave:
        hoverAt(std::nullopt);
        return false;
    case QEvent::Wheel:
        return wheelOnList(static_cast<QWheelEvent&>(*event));
    case QEvent::ContextMenu: {
        // A request beside the rows or on the drop zone opens nothing, but is still used up.
        auto& menu = static_cast<QContextMenuEvent&>(*event);
        const QModelIndex index = list_->indexAt(menu.pos());
        if (index.isValid() && !model_->isDropZone(index.row()))
            showRowMenu(index.row(), menu.globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // One cast serves both events, as QDragEnterEvent derives from QDragMoveEvent.
        return dragOverList(static_cast<QDragMoveEvent&>(*event));
    case QEvent::DragLeave:
        dragLeftList();
        return false;
    case QEvent::Drop:
        return dropOnList(static_cast<QDropEvent&>(*event));
    default:
        return false;
    }
}

bool LayersExplorerView::wheelOnList(QWheelEvent& event)
{
    // A sideways turn over a row whose name is too long scrolls that name; the rest scrolls
    // the list.
    const QModelIndex index = list_->indexAt(event.position().toPoint());
    const Annotation* annotation
        = index.isValid() && !model_->isDropZone(index.row()) ? annotationAt(index.row()) : nullptr;
    // A purely vertical turn has x = 0 and goes on to the list.
    if (!annotation || event.angleDelta().x() == 0)
        return false;
    const QRectF frame = LayerRowDelegate::nameFrame(list_->visualRect(index));
    // The new offset is worked out from the old one, 0 for a row not scrolled before, together
    // with the name, its font and the width it has to fit in.
    nameScrolls_.insert(annotation->id,
        ExplorerRowName::scrolledBy(nameScrolls_.value(annotation->id, 0), event.angleDelta(),
            annotation->name, list_->font(), frame.width()));
    list_->viewport()->update(list_->visualRect(index));
    event.accept();
    return true;
}

bool LayersExplorerView::pressOnList(QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    const QModelIndex index = list_->indexAt(event.position().toPoint());
    // A press off the rows is recorded too, with no row, so that the release can tell a click on
    // the free area from a release that had no press here.
    press_.start(event.position().toPoint(),
        index.isValid() && !model_->isDropZone(index.row()) ? std::optional(index.row())
                                                            : std::nullopt);
    return true;
}

bool LayersExplorerView::moveOnList(QMouseEvent& event)
{
    const QModelIndex index = list_->indexAt(event.position().toPoint());
    hoverAt(index.isValid() && !model_->isDropZone(index.row()) ? std::optional(index.row())
                                                                : std::nullopt);
    // While a row is held, moves are kept from the list, as the view runs the drag itself; other
    // moves pass through.
    if (!press_.holdsRow(event.buttons()))
        return false;
    if (const std::optional<int> row
        = press_.takeDragRow(event.position().toPoint(), event.buttons()))
        startRowDrag(*row);
    return true;
}

bool LayersExplorerView::releaseOnList(QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !press_.isHeld())
        return false;
    // The release point is not handed over: the click belongs to the row noted at the press.
    const std::optional<int> row = press_.end();
    if (!row) {
        controller_->clickListArea();
        return true;
    }
    const Annotation* annotation = annotationAt(*row);
    // The board may have shrunk between press and release, leaving no item at that row.
    if (!annotation)
        return true;
    const QUuid id = annotation->id;
    // Stored before click(), because the gesture's callback reads it whenever it fires.
    modifiersOfClick_ = KeyCode::modifierFlags(event.modifiers());
    gestureFor(id).click();
    return true;
}

ClickGesture& LayersExplorerView::gestureFor(const QUuid& id)
{
    // One gesture per id, so both clicks of a double click reach the same object. The lookup adds
    // an empty entry for a new id, which is filled just below.
    std::shared_ptr<ClickGesture>& gesture = gestures_[id];
    // The gesture lives with the row; what it selects is read when it fires.
    gesture = gesture
        ? gesture
        : std::make_shared<ClickGesture>(
            peers_.controller.clock,
            [this, id] {
                // The row is found again from the id: an item clicked at row 2 is at row 3 if
                // another was put on top meanwhile. An item that is gone gets no call.
                const ReversedLayers layers(controller_->board());
                if (const std::optional<int> index = layers.displayIndexOf(id))
                    controller_->clickRow(layers.at(*index), *index, modifiersOfClick_);
            },
            [this, id] {
                const ReversedLayers layers(controller_->board());
                if (const std::optional<int> index = layers.displayIndexOf(id))
                    controller_->doubleClickRow(layers.at(*index));
            });
    return *gesture;
}

void LayersExplorerView::hoverAt(std::optional<int> row)
{
    std::optional<QUuid> id;
    if (row) {
        if (const Annotation* annotation = annotationAt(*row))
            id = annotation->id;
    }
    // Moves within one row stop here, so the controller hears of a row once on entering and once
    // on leaving. During a divider drag hoveredRow_ stays as it was, so the first move afterwards
    // still sees the difference.
    if (id == hoveredRow_)
        return;
    // Passing over rows while the divider is dragged changes nothing.
    if (peers_.controller.uiManager.isDividerResizing())
        return;
    // The row being left is found by id, as its number may have changed since it was entered.
    if (hoveredRow_) {
        const ReversedLayers layers(controller_->board());
        if (const std::optional<int> index = layers.displayIndexOf(*hoveredRow_))
            controller_->hoverRow(layers.at(*index), false);
    }
    hoveredRow_ = id;
    if (id)
        controller_->hoverRow(*annotationAt(*row), true);
    list_->viewport()->setCursor(id ? Qt::PointingHandCursor : Qt::ArrowCursor);
    list_->viewport()->update();
}

void LayersExplorerView::showRowMenu(int row, QPoint globalPoint)
{
    const Annotation* annotation = annotationAt(row);
    if (!annotation)
        return;
    auto* menu = new ContextMenu(controller_->layerRowMenu(*annotation), this);
    menu->popup(globalPoint);
}

// ---- Dragging rows ----

void LayersExplorerView::startRowDrag(int row)
{
    const Annotation* annotation = annotationAt(row);
    if (!annotation)
        return;
    // Without a payload there is no drag, and nothing has been shown yet.
    std::unique_ptr<QMimeData> payload = controller_->startDrag(*annotation);
    if (!payload)
        return;
    // Comes before run() so that the drop zone is in the list when the drag sets off.
    repaintRows();
    rowDrag_->run(*list_->viewport(), std::move(payload));
}

bool LayersExplorerView::dragOverList(QDragMoveEvent& event)
{
    const QMimeData& offered = *event.mimeData();
    // Drags that carry URLs are refused over the whole list, and dropOnList turns them away by the
    // same test.
    if (offered.hasUrls()) {
        event.ignore();
        return true;
    }
    const QModelIndex index = list_->indexAt(event.position().toPoint());
    // Read before any of the calls below, which change it.
    const std::optional<int> oldTarget = controller_->dropTargetIndex();
    if (isOverDropZone(index, event.position().toPoint())) {
        if (!LayersExplorerController::validateBottomDrop(offered)) {
            event.ignore();
            return true;
        }
        // The old target is left before the new one is entered, here and in the row branch, so
        // that a row and the zone are not marked together.
        if (oldTarget)
            controller_->rowDropExited(*oldTarget);
        controller_->bottomDropEntered();
    } else if (index.isValid()) {
        if (!controller_->validateRowDrop(offered)) {
            event.ignore();
            return true;
        }
        if (controller_->isBottomDropTarget())
            controller_->bottomDropExited();
        // Going from row 2 to row 3 gives rowDropExited(2), then rowDropEntered(3); further moves
        // within row 3 give neither.
        if (oldTarget != index.row()) {
            if (oldTarget)
                controller_->rowDropExited(*oldTarget);
            controller_->rowDropEntered(index.row());
        }
    } else {
        // Beside the rows, or below them with another drag: the sidebar's free area takes it.
        dragLeftList();
        event.ignore();
        return false;
    }
    event.acceptProposedAction();
    list_->viewport()->update();
    return true;
}

bool LayersExplorerView::isOverDropZone(const QModelIndex& index, QPoint point) const
{
    // Over a row, the row alone decides; the point matters only where there is none.
    if (index.isValid())
        return model_->isDropZone(index.row());
    // The zone is a thin line: the space below it, down to the pane's foot, counts as the zone
    // while a row of this list is dragged.
    const int rows = model_->rowCount();
    // QRect's bottom() is the last pixel inside: a zone with top 98 and height 2 has bottom 99, so
    // the space below begins at y = 100.
    return controller_->isDragging() && rows > 0
        && point.y() > list_->visualRect(model_->index(rows - 1)).bottom();
}

void LayersExplorerView::dragLeftList()
{
    // Clears whichever target is marked; with none, this is only a repaint.
    if (const std::optional<int> target = controller_->dropTargetIndex())
        controller_->rowDropExited(*target);
    if (controller_->isBottomDropTarget())
        controller_->bottomDropExited();
    list_->viewport()->update();
}

bool LayersExplorerView::dropOnList(QDropEvent& event)
{
    if (event.mimeData()->hasUrls())
        return false;
    const QModelIndex index = list_->indexAt(event.position().toPoint());
    const bool bottom = isOverDropZone(index, event.position().toPoint());
    if (!index.isValid() && !bottom)
        return false;
    event.acceptProposedAction();
    // Below the last row the index is invalid and this is -1, which goes unused because bottom is
    // then true.
    const int row = index.row();
    // Plain values are captured, since neither the event nor the index outlasts this call.
    rowDrag_->applyDropLater([this, bottom, row] {
        if (bottom)
            controller_->performBottomDrop();
        else
            controller_->performRowDrop(row);
    });
    return true;
}
