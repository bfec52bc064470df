/*
 * Edits an ordered list of command ids by redrawing itself whole after each change. The state is
 * commands_, isAddingCommand_ and editingCommandIndex_; rebuild turns it into fresh widgets, and
 * their buttons and searches change the state and call rebuild again. Whatever changes the ids
 * emits commandsChanged after the rebuild, so a listener finds the new lines in place, while
 * opening or closing a search emits nothing. Pointers got from the accessors hold good until the
 * next rebuild.
 */
#include "ui/combos/CommandBlock.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "ui/combos/ComboWidgets.h"
#include "ui/combos/CommandSearchView.h"
#include "ui/widgets/VisualAidView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCommandBlock, "app.lumivo.ComboView.commands")

namespace {

constexpr int glyphSide = 15;

// A command's visual aid in a 15 × 15 frame.
class GlyphView final : public QWidget {
public:
    // Keeps the aid it was given when its line was made; a command whose aid changes shows the new
    // one after the next rebuild.
    GlyphView(VisualAid aid, QWidget* parent)
        : QWidget(parent)
        , aid_(std::move(aid))
    {
        setFixedSize(glyphSide, glyphSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Colours are read at each paint, so the glyph follows a palette change without a rebuild.
        const QColor primary = palette().color(QPalette::WindowText);
        VisualAidView::paint(painter, aid_, rect(), primary, ComboWidgets::secondaryColor(*this));
    }

private:
    VisualAid aid_;
};

// A move button: drawn at 0.3 opacity and without the pointing hand while its move is not
// possible.
void setMovable(QToolButton* button, bool movable)
{
    button->setEnabled(movable);
    auto* effect = new QGraphicsOpacityEffect(button);
    effect->setOpacity(movable ? 1.0 : 0.3);
    // The button takes ownership of the effect and deletes the one it had before.
    button->setGraphicsEffect(effect);
    if (movable)
        button->setCursor(Qt::PointingHandCursor);
    else
        button->unsetCursor();
}

} // namespace

CommandBlock::CommandBlock(CommandRegistry& registry, KeybindingsManager& keybindings,
    QString excludedCommandId, QWidget* parent)
    : QWidget(parent)
    , registry_(registry)
    , keybindings_(keybindings)
    , excludedCommandId_(std::move(excludedCommandId))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Emits even when the list is the same as before, so a listener must not answer commandsChanged by
// calling this unconditionally.
void CommandBlock::setCommands(const QStringList& commands)
{
    commands_ = commands;
    rebuild();
    emit commandsChanged();
}

void CommandBlock::setAddingCommand(bool adding)
{
    isAddingCommand_ = adding;
    rebuild();
}

// The index is not checked: one that matches no shown line opens no search. Adding is a separate
// state, so the add search and a replace search can be open together.
void CommandBlock::setEditingCommandIndex(std::optional<qsizetype> index)
{
    editingCommandIndex_ = index;
    rebuild();
}

void CommandBlock::moveCommand(qsizetype from, qsizetype to)
{
    // Covers calls from outside as well as the buttons, whose neighbour at either end would be -1
    // or the size of the list.
    if (from < 0 || to < 0 || from >= commands_.size() || to >= commands_.size())
        return;
    commands_.swapItemsAt(from, to);
    rebuild();
    emit commandsChanged();
}

void CommandBlock::removeCommand(qsizetype index)
{
    if (index < 0 || index >= commands_.size())
        return;
    commands_.removeAt(index);
    rebuild();
    emit commandsChanged();
}

// Looks the position up by value, since entries_ skips ids the registry lacks. With a, x, c and x
// unregistered it holds positions 0 and 2, so entry(1) has four null buttons and entry(2) is the
// line of c.
CommandBlock::Entry CommandBlock::entry(qsizetype index) const
{
    for (const auto& [position, parts] : entries_) {
        if (position == index)
            return parts;
    }
    return {};
}

int CommandBlock::shownEntryCount() const
{
    return int(entries_.size());
}

void CommandBlock::rebuild()
{
    // Rebuilt whole on every change: a combo holds a handful of commands.
    if (content_) {
        // A button of the old content may be the sender that asked for this.
        layout_->removeWidget(content_);
        // Deletion comes later, from the event loop; until then the old lines would be seen along
        // with the new ones.
        content_->hide();
        content_->deleteLater();
    }
    // These point into the content being dropped, so they are cleared before any new part is made.
    // Of addSearch_ and addButton_ exactly one is set again below.
    entries_.clear();
    addSearch_ = nullptr;
    replaceSearch_ = nullptr;
    addButton_ = nullptr;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    layout_->addWidget(content_);

    if (!commands_.isEmpty()) {
        auto* list = new QWidget(content_);
        auto* lines = new QVBoxLayout(list);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // The position i runs over commands_, unregistered ids included, and the handlers capture
        // it by value. That holds because each change of commands_ is followed by a rebuild, which
        // makes new lines with new positions.
        for (qsizetype i = 0; i < commands_.size(); ++i) {
            const CommandRegistry::CommandPointer command = registry_.getCommand(commands_.at(i));
            if (!command)
                continue;
            lines->addWidget(makeEntry(i, command->name(), list));
            // An empty optional equals no position, so without an edit under way no replace search
            // is made.
            if (editingCommandIndex_ == i) {
                replaceSearch_
                    = new CommandSearchView(registry_, keybindings_, excludedCommandId_, list);
                connect(replaceSearch_, &CommandSearchView::commandChosen, this,
                    [this, i](const std::shared_ptr<BaseCommand>& chosen) {
                        if (i < commands_.size())
                            commands_[i] = chosen->id();
                        // Cleared before the rebuild, or the search would open again under the
                        // replaced command. The setter is not used because it would rebuild a
                        // second time.
                        editingCommandIndex_.reset();
                        rebuild();
                        emit commandsChanged();
                    });
                connect(replaceSearch_, &CommandSearchView::cancelled, this,
                    [this] { setEditingCommandIndex(std::nullopt); });
                auto* indented = new QWidget(list);
                auto* indent = new QHBoxLayout(indented);
                indent->setContentsMargins(20, 0, 0, 0);
                indent->addWidget(replaceSearch_);
                lines->addWidget(indented);
            }
        }
        column->addWidget(list);
    }

    if (isAddingCommand_) {
        addSearch_ = new CommandSearchView(registry_, keybindings_, excludedCommandId_, content_);
        connect(addSearch_, &CommandSearchView::commandChosen, this,
            [this](const std::shared_ptr<BaseCommand>& chosen) {
                commands_.append(chosen->id());
                // The search stays open (with its text) for the next choice.
                CommandSearchView* search = addSearch_;
                // The text must be read before the rebuild, which puts a new search with an empty
                // field in addSearch_.
                const QString text = search->searchField()->text();
                rebuild();
                // isAddingCommand_ is still true, so the rebuild has made a new search. Setting
                // its text also filters its list, through the field's textChanged signal.
                addSearch_->searchField()->setText(text);
                emit commandsChanged();
            });
        connect(
            addSearch_, &CommandSearchView::cancelled, this, [this] { setAddingCommand(false); });
        column->addWidget(addSearch_);
        qCDebug(lcCommandBlock) << "Showing the command search";
    } else {
        addButton_ = ComboWidgets::textButton(QStringLiteral("Add Command"), false, content_);
        addButton_->setFlat(true);
        addButton_->setIcon(ComboWidgets::symbolIcon(
            QStringLiteral("plus.circle"), 14, palette().color(QPalette::ButtonText), *this));
        connect(addButton_, &QPushButton::clicked, this, [this] { setAddingCommand(true); });
        column->addWidget(addButton_, 0, Qt::AlignLeft);
    }
}

// The index must be a valid position of commands_, as it is read without a check. Besides making
// the line, this records its buttons in entries_.
QWidget* CommandBlock::makeEntry(qsizetype index, const QString& name, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    if (const CommandRegistry::CommandPointer command = registry_.getCommand(commands_.at(index))) {
        if (const std::optional<VisualAid> aid = command->visualAid())
            row->addWidget(new GlyphView(*aid, line));
    }
    auto* label = new QLabel(name, line);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, ComboWidgets::secondaryColor(*this));
    label->setPalette(colors);
    row->addWidget(label, 1);

    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = ComboWidgets::secondaryColor(*this);
    Entry parts;
    parts.up = ComboWidgets::symbolButton(
        QStringLiteral("chevron.up"), primary, QStringLiteral("Move up"), line);
    parts.down = ComboWidgets::symbolButton(
        QStringLiteral("chevron.down"), primary, QStringLiteral("Move down"), line);
    parts.replace = ComboWidgets::symbolButton(
        QStringLiteral("pencil"), secondary, QStringLiteral("Replace"), line);
    parts.remove = ComboWidgets::symbolButton(
        QStringLiteral("xmark.circle.fill"), secondary, QStringLiteral("Remove"), line);
    // Of three commands, position 0 cannot go up and position 2 cannot go down, since 2 < 2 is
    // false; a single command can do neither. Unregistered ids count as neighbours, so a move may
    // exchange a line with an id that is not shown.
    setMovable(parts.up, index > 0);
    setMovable(parts.down, index < commands_.size() - 1);
    connect(
        parts.up, &QToolButton::clicked, this, [this, index] { moveCommand(index, index - 1); });
    connect(
        parts.down, &QToolButton::clicked, this, [this, index] { moveCommand(index, index + 1); });
    connect(parts.replace, &QToolButton::clicked, this,
        [this, index] { setEditingCommandIndex(index); });
    connect(parts.remove, &QToolButton::clicked, this, [this, index] { removeCommand(index); });
    for (QToolButton* button : { parts.up, parts.down, parts.replace, parts.remove })
        row->addWidget(button);
    entries_.emplace_back(index, parts);
    return line;
}
