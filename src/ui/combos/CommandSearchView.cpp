/*
 * Filters the registered commands by the typed text and paints the hits in a list. A text change
 * runs refilter, which asks the registry for its commands, passes them through filteredCommands
 * and hands the results to the model; the model's reset makes the list repaint through the
 * delegate. The delegate reads the same result vector by row number, so model and list must change
 * together. A click sends out the command of that row and leaves text and list alone.
 */
#include "ui/combos/CommandSearchView.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "services/KeybindingsManager.h"
#include "ui/combos/ComboWidgets.h"
#include "ui/palette/PaletteRowPainter.h"
#include "ui/widgets/FieldPlaceholder.h"
#include "ui/widgets/KeyCapsView.h"
#include "ui/widgets/VisualAidView.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int listHeight = 200;
constexpr int rowHeight = 24;
constexpr int glyphSide = 15;

} // namespace

// The results as list rows; the delegate reads them whole.
class CommandSearchModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override
    {
        // The list is flat: only the invisible root has rows.
        return parent.isValid() ? 0 : int(results.size());
    }
    // Gives the plain name to readers such as Qt's accessibility support; the delegate paints from
    // results instead.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() < int(results.size()))
            return results[std::size_t(index.row())].command->name();
        return {};
    }
    // The results must be replaced between the two reset calls, so that the list drops its old row
    // indexes before it asks for rows again.
    void setResults(std::vector<CommandSearchView::Result> fresh)
    {
        beginResetModel();
        results = std::move(fresh);
        endResetModel();
    }

    std::vector<CommandSearchView::Result> results;
};

namespace {

// A row: the glyph, the name with its matched characters, the shortcut's chips at the end.
class CommandSearchDelegate final : public QStyledItemDelegate {
public:
    CommandSearchDelegate(
        const CommandSearchModel& model, KeybindingsManager& keybindings, QObject* parent)
        : QStyledItemDelegate(parent)
        , model_(model)
        , keybindings_(keybindings)
        , caps_(Keybinding())
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The height is the same for each row, which setUniformItemSizes on the list relies on.
        return QSize(option.rect.width(), rowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const CommandSearchView::Result& result = model_.results[std::size_t(index.row())];
        const QRect frame = option.rect.adjusted(8, 0, -8, 0);
        const QColor primary = option.palette.color(QPalette::Text);
        QColor secondary = primary;
        secondary.setAlphaF(0.6);
        if (option.state & QStyle::State_MouseOver) {
            QColor hover = primary;
            hover.setAlphaF(0.08);
            painter->fillRect(option.rect, hover);
        }
        // left and right close in on the space for the name. In a row 300 wide starting at 0 the
        // frame runs from 8 to 291; a glyph moves left to 8 + 15 + 6 = 29, and chips 30 wide move
        // right to 291 - 30 - 8 = 253, leaving 224 for the name.
        double left = frame.left();
        if (const std::optional<VisualAid> aid = result.command->visualAid()) {
            const QRectF glyph(left, frame.center().y() - glyphSide / 2.0, glyphSide, glyphSide);
            VisualAidView::paint(*painter, *aid, glyph, primary, secondary);
            left += glyphSide + 6;
        }
        double right = frame.right();
        // Looked up at each paint, so a changed shortcut appears the next time the row is drawn.
        const std::optional<Keybinding> shortcut = keybindings_.getKeybinding(result.command->id());
        if (shortcut && !shortcut->isEmpty()) {
            caps_.setKeybinding(*shortcut);
            // No layout sizes this widget, so it must be given its size for the new shortcut
            // before its width is used.
            caps_.resize(caps_.sizeHint());
            right -= caps_.width();
            // With DrawChildren alone the widget's own window background is left out, so the hover
            // tint stays visible behind the chips.
            caps_.render(painter, QPoint(int(right), frame.center().y() - caps_.height() / 2 + 1),
                QRegion(), QWidget::DrawChildren);
            right -= 8;
        }
        // Wide chips in a narrow row could push right past left; the width then stops at zero
        // instead of going negative.
        const QRectF nameFrame(left, frame.top(), std::max(0.0, right - left), frame.height());
        PaletteRowPainter::paintHighlightedText(
            *painter, nameFrame, result.command->name(), result.matches, option.font, primary);
    }

private:
    const CommandSearchModel& model_;
    KeybindingsManager& keybindings_;
    mutable KeyCapsView caps_; // drawn into each row, never shown
};

} // namespace

std::vector<CommandSearchView::Result> CommandSearchView::filteredCommands(
    const std::vector<std::shared_ptr<BaseCommand>>& all, const QString& searchText,
    const QString& excludedCommandId)
{
    std::vector<Result> results;
    for (const std::shared_ptr<BaseCommand>& command : all) {
        // An empty excluded id leaves nothing out.
        if (!excludedCommandId.isEmpty() && command->id() == excludedCommandId)
            continue;
        // No value means the name does not match. The score is stored with the result but does not
        // affect the order, which stays that of the input.
        std::optional<FuzzySearchResult> found = fuzzyMatch(command->name(), searchText);
        if (found)
            results.push_back({ command, std::move(found->matches), found->score });
    }
    return results;
}

CommandSearchView::CommandSearchView(CommandRegistry& registry, KeybindingsManager& keybindings,
    QString excludedCommandId, QWidget* parent)
    : QWidget(parent)
    , registry_(registry)
    , excludedCommandId_(std::move(excludedCommandId))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* searchLine = new QWidget(this);
    // The style sheet selects by this name, so its background and rounded corners do not spread to
    // the field and buttons inside.
    searchLine->setObjectName(QStringLiteral("commandSearchLine"));
    searchLine->setAttribute(Qt::WA_StyledBackground);
    searchLine->setStyleSheet(QStringLiteral(
        "#commandSearchLine { background: rgba(128, 128, 128, 26); border-radius: 6px; }"));
    auto* line = new QHBoxLayout(searchLine);
    line->setContentsMargins(10, 6, 10, 6);
    line->addWidget(ComboWidgets::symbolLabel(QStringLiteral("magnifyingglass"), 14, searchLine));
    searchField_ = new QLineEdit(searchLine);
    searchField_->setPlaceholderText(QStringLiteral("Search commands..."));
    searchField_->setFrame(false);
    searchField_->setStyleSheet(QStringLiteral("background: transparent;"));
    FieldPlaceholder::follow(*searchField_);
    line->addWidget(searchField_, 1);
    clearButton_ = ComboWidgets::symbolButton(QStringLiteral("xmark.circle.fill"),
        ComboWidgets::secondaryColor(*this), QStringLiteral("Clear"), searchLine);
    // Overrides the pointing hand that symbolButton sets.
    clearButton_->setCursor(Qt::ArrowCursor);
    clearButton_->hide();
    line->addWidget(clearButton_);
    QPushButton* cancel = ComboWidgets::textButton(QStringLiteral("Cancel"), false, searchLine);
    cancel->setFlat(true);
    line->addWidget(cancel);
    column->addWidget(searchLine);

    model_ = new CommandSearchModel(this);
    list_ = new QListView(this);
    list_->setModel(model_);
    // The list does not take ownership of a delegate set on it; being its parent is what frees it.
    list_->setItemDelegate(new CommandSearchDelegate(*model_, keybindings, list_));
    list_->setFixedHeight(listHeight);
    list_->setUniformItemSizes(true);
    // Without tracking, the list would hear of moves only while a button is held, and the hover
    // tint would not follow the pointer.
    list_->setMouseTracking(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->viewport()->setCursor(Qt::PointingHandCursor);
    column->addWidget(list_);

    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clearButton_->setVisible(!text.isEmpty());
        refilter();
    });
    // Clearing the field sends textChanged, which hides this button and brings back the full list.
    connect(clearButton_, &QToolButton::clicked, searchField_, &QLineEdit::clear);
    connect(cancel, &QPushButton::clicked, this, &CommandSearchView::cancelled);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The signal passes a reference to the model's own entry. A slot that changes this view's
        // search text replaces the results, so it must copy the pointer first.
        if (index.row() < int(model_->results.size()))
            emit commandChosen(model_->results[std::size_t(index.row())].command);
    });
    // Fills the list for the empty text, as no textChanged has been sent yet.
    refilter();
}

CommandSearchView::~CommandSearchView() = default;

// The reference stays valid while the view lives, but its contents are replaced at each refilter,
// so do not keep pointers to single results.
const std::vector<CommandSearchView::Result>& CommandSearchView::results() const
{
    return model_->results;
}

void CommandSearchView::refilter()
{
    model_->setResults(
        filteredCommands(registry_.getAllCommands(), searchField_->text(), excludedCommandId_));
}
