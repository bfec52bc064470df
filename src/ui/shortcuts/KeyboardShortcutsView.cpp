/*
 * Shows the commands' shortcuts in two scrolling columns of group boxes, narrowed by a search text
 * and a conflicts-only switch. The groups and their views are made once in the constructor;
 * refresh() then filters the groups, passes each view the ids to show and deals the remaining
 * views out to the columns. Typing, the toggle and the KeybindingsManager's signals all end in
 * refresh(), so the filter state lives only in searchText_ and showOnlyConflicts_.
 */
#include "ui/shortcuts/KeyboardShortcutsView.h"

#include "models/BaseCommand.h"
#include "services/KeybindingsManager.h"
#include "ui/shortcuts/CommandGroupView.h"
#include "ui/widgets/FieldPlaceholder.h"
#include "ui/widgets/SymbolImages.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int searchBoxWidth = 600;
constexpr int appearDelayMs = 100;

// The search field with its magnifying glass, in a thin rounded outline.
class SearchBox : public QWidget {
public:
    explicit SearchBox(QWidget* parent)
        : QWidget(parent)
    {
        setFixedWidth(searchBoxWidth);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setSpacing(8);
        auto* glass = new QLabel(this);
        glass->setPixmap(QPixmap::fromImage(SymbolImages::render(QStringLiteral("magnifyingglass"),
            14, palette().color(QPalette::PlaceholderText), devicePixelRatioF())));
        field_ = new QLineEdit(this);
        field_->setFrame(false);
        field_->setPlaceholderText(QStringLiteral("Search shortcuts..."));
        field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        FieldPlaceholder::follow(*field_);
        layout->addWidget(glass);
        layout->addWidget(field_, 1);
    }

    QLineEdit* field() const { return field_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor outline(142, 142, 147);
        outline.setAlphaF(0.2f);
        painter.setPen(QPen(outline, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    QLineEdit* field_ = nullptr;
};

VisualAid toggleIcon(bool on)
{
    return VisualAid::icon(on ? QStringLiteral("exclamationmark.triangle.fill")
                              : QStringLiteral("exclamationmark.triangle"));
}

} // namespace

KeyboardShortcutsView::KeyboardShortcutsView(CommandRegistry& commandRegistry,
    AnnotationManager* annotationManager, KeybindingsManager& keybindingsManager, QWidget* parent)
    : QWidget(parent)
    , commandRegistry_(commandRegistry)
    , annotationManager_(annotationManager)
    , keybindingsManager_(keybindingsManager)
    , groups_(ShortcutGroups::groupCommands(commandRegistry))
{
    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->addWidget(makeSearchRow());
    page->addSpacing(16);
    auto* columns = new QHBoxLayout();
    columns->setSpacing(20);
    columns_[0] = makeColumn(columnLayouts_[0]);
    columns_[1] = makeColumn(columnLayouts_[1]);
    columns->addWidget(columns_[0], 1);
    columns->addWidget(columns_[1], 1);
    page->addLayout(columns, 1);

    // Every view starts hidden in the second column, just before the closing stretch; refresh()
    // moves it to its place. The order of groupViews_ is the page order it relies on.
    for (const ShortcutGroup& group : groups_) {
        auto* view = new CommandGroupView(group, annotationManager_, keybindingsManager_,
            commandRegistry_, columns_[1]->widget());
        view->hide();
        columnLayouts_[1]->insertWidget(columnLayouts_[1]->count() - 1, view);
        groupViews_.push_back(view);
    }

    connect(&keybindingsManager_, &KeybindingsManager::conflictingKeybindingsChanged, this,
        &KeyboardShortcutsView::conflictsChanged);
    connect(&keybindingsManager_, &KeybindingsManager::keybindingsChanged, this,
        &KeyboardShortcutsView::refresh);
    // Comes last, because it needs the toggle, both column layouts and all group views. It sets
    // the toggle's visibility and does the first refresh().
    conflictsChanged();
}

QWidget* KeyboardShortcutsView::makeSearchRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* box = new SearchBox(row);
    searchField_ = box->field();
    connect(searchField_, &QLineEdit::textChanged, this, &KeyboardShortcutsView::setSearchText);
    layout->addWidget(box);
    ToolbarButton::Style style;
    style.buttonWidth = 24;
    conflictsToggle_ = new ToolbarButton([this] { setShowOnlyConflicts(!showOnlyConflicts_); },
        QStringLiteral("Show only conflicting keybindings"), std::nullopt, false, toggleIcon(false),
        style, row);
    layout->addWidget(conflictsToggle_);
    layout->addStretch(1);
    return row;
}

// Returns the scroll area and hands its content layout back through the reference, which is how
// columnLayouts_ gets filled.
QScrollArea* KeyboardShortcutsView::makeColumn(QVBoxLayout*& layout)
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    layout = new QVBoxLayout(content);
    layout->setSpacing(20);
    // Takes up the spare height below the groups, so that a short column stays at the top.
    layout->addStretch(1);
    scroll->setWidget(content);
    // The column shows the palette's plate (setting the widget turned the fill on).
    content->setAutoFillBackground(false);
    return scroll;
}

void KeyboardShortcutsView::setSearchText(const QString& text)
{
    if (text == searchText_)
        return;
    // Stored before the field is written: setText() emits textChanged, which calls this method
    // again, and that inner call then finds the text equal and returns. Text typed by the user
    // already matches the field and skips the write.
    searchText_ = text;
    if (searchField_->text() != text)
        searchField_->setText(text);
    refresh();
}

void KeyboardShortcutsView::setShowOnlyConflicts(bool on)
{
    if (on == showOnlyConflicts_)
        return;
    showOnlyConflicts_ = on;
    conflictsToggle_->setActive(on);
    conflictsToggle_->setVisualAid(toggleIcon(on));
    refresh();
}

QStringList KeyboardShortcutsView::columnTitles(int column) const
{
    QStringList titles;
    QVBoxLayout* layout = columnLayouts_[column];
    for (int index = 0; index < layout->count(); ++index) {
        // The closing stretch has no widget, so the cast gives null and it is skipped.
        auto* view = qobject_cast<CommandGroupView*>(layout->itemAt(index)->widget());
        if (view && !view->isHidden())
            titles.append(view->title());
    }
    return titles;
}

void KeyboardShortcutsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus and the automatic conflicts filter belong to the first showing only; a later one keeps
    // what the user has set.
    if (hasAppeared_)
        return;
    hasAppeared_ = true;
    // With this object as context, Qt drops the call if the page is destroyed within the delay.
    QTimer::singleShot(appearDelayMs, this, [this] {
        searchField_->setFocus();
        if (!keybindingsManager_.conflictingKeybindings().isEmpty())
            setShowOnlyConflicts(true);
    });
}

void KeyboardShortcutsView::conflictsChanged()
{
    const bool anyConflict = !keybindingsManager_.conflictingKeybindings().isEmpty();
    conflictsToggle_->setVisible(anyConflict);
    // Without conflicts the toggle is hidden, so a filter left on would empty the page with no
    // button to turn it off. Both branches refresh exactly once.
    if (!anyConflict && showOnlyConflicts_)
        setShowOnlyConflicts(false); // refreshes
    else
        refresh();
}

void KeyboardShortcutsView::refresh()
{
    const std::vector<ShortcutGroup> shown = ShortcutGroups::filteredGroups(
        groups_, keybindingsManager_, searchText_, showOnlyConflicts_);
    // Filtered groups are matched to their views by title, so titles must be unique: groups
    // sharing one would have their ids merged and shown in each of their views.
    QHash<QString, QSet<QString>> idsByTitle;
    for (const ShortcutGroup& group : shown) {
        QSet<QString>& ids = idsByTitle[group.title];
        for (const CommandRegistry::CommandPointer& command : group.commands)
            ids.insert(command->id());
    }
    // The division rounds down, so the second column gets the odd group: of 5 shown, 2 go to the
    // first and 3 to the second; a single one goes to the second.
    const int firstColumnCount = int(shown.size()) / 2;
    int placed = 0;
    int positions[2] = { 0, 0 };
    for (CommandGroupView* view : groupViews_) {
        const auto ids = idsByTitle.constFind(view->title());
        if (ids == idsByTitle.cend()) {
            // Hiding the rows too makes them count as shown again when the group returns, and so
            // reread their bindings.
            view->showRows({});
            view->hide();
            continue;
        }
        view->showRows(*ids);
        const int column = placed++ < firstColumnCount ? 0 : 1;
        // Kept in page order: each group goes right after the ones placed before it.
        for (QVBoxLayout* layout : columnLayouts_)
            layout->removeWidget(view);
        // The position counts only views placed in this pass. Those still to come, the hidden ones
        // and the stretch slide behind them, so taking a later view out of its old place never
        // shifts one already placed.
        columnLayouts_[column]->insertWidget(positions[column]++, view);
        // Needed even for a view shown before: moving to the other column changes its parent, and
        // Qt hides a widget when that happens.
        view->show();
    }
}
