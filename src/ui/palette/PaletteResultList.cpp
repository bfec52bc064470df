/*
 * Shows a page's results in a list view whose model knows only how many rows there are. The page
 * supplies the contents through callbacks, and the delegate asks for a row each time it paints it,
 * so no row data is cached here. Selection and hover live in the controller: its signals trigger a
 * refresh, and clicks and pointer entries are reported back through the source's callbacks. A
 * selection change also schedules a scroll. The source must supply rowCount and row, which are
 * called without a check; its other callbacks may be empty.
 */
#include "ui/palette/PaletteResultList.h"

#include "ui/palette/CommandPaletteController.h"
#include "ui/palette/PaletteRowPainter.h"
#include "ui/widgets/AdaptiveBackground.h"

#include <QAbstractListModel>
#include <QCursor>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

// The rows' count only: what a row shows is asked of the page when it is painted.
class PaletteResultModel final : public QAbstractListModel {
public:
    // The count is asked for during construction, so the callback must already work then.
    // rowCount_ is declared before rows_ and is therefore ready when rows_ is initialised from it.
    PaletteResultModel(std::function<int()> rowCount, QObject* parent)
        : QAbstractListModel(parent)
        , rowCount_(std::move(rowCount))
        , rows_(rowCount_())
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : rows_;
    }

    QVariant data(const QModelIndex&, int) const override { return {}; }

    // Brings the stored count up to date. A changed count resets the model; an unchanged one only
    // announces that the data changed, because the contents may differ even so. Without rows
    // nothing is announced, as there is no first or last index to name.
    void refresh()
    {
        const int rows = rowCount_();
        if (rows != rows_) {
            beginResetModel();
            // The count changes between the two calls, as the model contract requires, so that the
            // view learns of the reset before rowCount() gives the new number.
            rows_ = rows;
            endResetModel();
        } else if (rows_ > 0) {
            emit dataChanged(index(0), index(rows_ - 1));
        }
    }

private:
    std::function<int()> rowCount_;
    int rows_;
};

namespace {

// Holds references into the list that owns it, so it sees the list's own source and the
// controller's current state at each paint.
class PaletteRowDelegate final : public QStyledItemDelegate {
public:
    PaletteRowDelegate(PaletteResultList& list, CommandPaletteController& controller,
        const PaletteResultList::Source& source)
        : QStyledItemDelegate(&list)
        , list_(list)
        , controller_(controller)
        , source_(source)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), int(PaletteRowPainter::rowHeight));
    }

    // Paints from back to front: backdrop, the selected row's extra layer, the divider and then
    // the row's content. A different order would let the fills cover the text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const int i = index.row();
        const ColorScheme scheme = AdaptiveBackground::colorSchemeOf(list_.palette());
        const QRectF frame = option.rect;
        const PaletteRow row = list_.row(i);
        const bool selected = controller_.selectedIndex() == i;
        // Selection wins over hover, so a row that is both gets only the selected backdrop.
        const bool hovered = !selected && controller_.hoveredIndex() == i;
        // A row that cannot be chosen is not highlighted when selected.
        const QColor backdrop = PaletteRowPainter::rowBackground(
            selected && row.isEnabled, hovered && row.isEnabled, scheme);
        if (backdrop.alpha() > 0)
            painter->fillRect(frame, backdrop);
        if (selected && row.isEnabled && source_.hasOwnSelectionLayer
            && source_.hasOwnSelectionLayer(i))
            painter->fillRect(frame, PaletteRowPainter::ownSelectionLayer());
        if (source_.hasDividerAbove && source_.hasDividerAbove(i)) {
            QColor line(142, 142, 147);
            line.setAlphaF(0.2f);
            painter->fillRect(QRectF(frame.left(), frame.top(), frame.width(), 1), line);
        }
        PaletteRowPainter::paintRow(*painter, frame, row, scheme);
    }

private:
    PaletteResultList& list_;
    CommandPaletteController& controller_;
    const PaletteResultList::Source& source_;
};

} // namespace

// The model takes its callback from source_, not from the parameter, which has been moved from by
// then. This relies on source_ being declared before model_.
PaletteResultList::PaletteResultList(
    CommandPaletteController& controller, Source source, QWidget* parent)
    : QListView(parent)
    , controller_(controller)
    , source_(std::move(source))
    , model_(new PaletteResultModel(source_.rowCount, this))
{
    setModel(model_);
    setItemDelegate(new PaletteRowDelegate(*this, controller_, source_));
    // The view's own selection is switched off because the delegate draws the controller's
    // selected row; otherwise there would be two selections to keep in step.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Lets the view measure one row and use that size for all of them, which holds because
    // sizeHint() gives every row the same height.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, the view would report entered rows only while a mouse button is held down.
    setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Clear behind the rows, keeping the palette's window colour (which tells the appearance).
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (source_.onClick)
            source_.onClick(index.row());
    });
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        if (source_.onHover)
            source_.onHover(index.row());
        updateCursor();
    });
    connect(
        &controller_, &CommandPaletteController::resultsChanged, this, &PaletteResultList::refresh);
    connect(&controller_, &CommandPaletteController::searchTextChanged, this,
        &PaletteResultList::refresh);
    connect(&controller_, &CommandPaletteController::hoveredIndexChanged, this,
        &PaletteResultList::refresh);
    // The refresh comes first, so that the highlight and the row count are current before the
    // scroll is scheduled.
    connect(&controller_, &CommandPaletteController::selectedIndexChanged, this, [this] {
        refresh();
        scrollToSelected();
    });
}

PaletteResultList::~PaletteResultList() = default;

int PaletteResultList::rows() const
{
    return model_->rowCount();
}

PaletteRow PaletteResultList::row(int index) const
{
    return source_.row(index);
}

QRect PaletteResultList::rowRect(int index) const
{
    return visualRect(model_->index(index));
}

// Updates the model first, since the cursor check looks up the row under the pointer by the new
// layout. The cursor is checked here as well as on entering a row because the rows can change
// under a pointer that is not moving.
void PaletteResultList::refresh()
{
    model_->refresh();
    viewport()->update();
    updateCursor();
}

void PaletteResultList::updateCursor()
{
    // The pointing hand over a row a click chooses; a row that cannot be chosen (a create row
    // whose name is taken) leaves the arrow.
    const QModelIndex under = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    // Outside the rows the index is invalid, and the test short-circuits before asking the source
    // for a row that does not exist; the pointing hand is kept there.
    const bool choosable = !under.isValid() || source_.row(under.row()).isEnabled;
    const Qt::CursorShape shape = choosable ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}

void PaletteResultList::scrollToSelected()
{
    // After the lists have taken the change that moved the selection.
    QTimer::singleShot(0, this, [this] {
        const int selected = controller_.selectedIndex();
        // By now the selection may be negative or lie past the end of a list that has shrunk; then
        // the view stays where it is.
        if (selected < 0 || selected >= model_->rowCount())
            return;
        const bool centred = source_.isCentred && source_.isCentred(selected);
        scrollTo(model_->index(selected),
            centred ? QAbstractItemView::PositionAtCenter : QAbstractItemView::PositionAtBottom);
    });
}
