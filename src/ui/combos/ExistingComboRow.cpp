/*
 * Shows one combo either in a normal view, which is rebuilt from combo_ whenever it has to change,
 * or in an edit view, which is built once and then only shown or hidden. A new combo or edit state
 * goes through showCurrentView(), which drops the old normal view and makes a fresh one unless the
 * row is being edited. Edits stay in the fields until saveChanges() hands a changed copy to the
 * combo store. combo_ itself is replaced only by setCombo(), so a saved edit appears in the normal
 * view once that is called. Hovering rebuilds nothing: it updates the existing controls in place.
 */
#include "ui/combos/ExistingComboRow.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "services/ComboManager.h"
#include "services/KeybindingsManager.h"
#include "ui/combos/ComboWidgets.h"
#include "ui/combos/CommandBlock.h"
#include "ui/combos/IconField.h"
#include "ui/shortcuts/ConfigurableKeybindingView.h"
#include "ui/widgets/FieldPlaceholder.h"
#include "ui/widgets/VisualAidView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString defaultIcon = QStringLiteral("star");

// The glyph of a command line.
class LineGlyph final : public QWidget {
public:
    LineGlyph(VisualAid aid, QWidget* parent)
        : QWidget(parent)
        , aid_(std::move(aid))
    {
        setFixedSize(15, 15);
    }

protected:
    // Both colours are looked up on each paint rather than stored, so a repaint after a palette
    // change already uses the new ones.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        VisualAidView::paint(painter, aid_, rect(), palette().color(QPalette::WindowText),
            ComboWidgets::secondaryColor(*this));
    }

private:
    VisualAid aid_;
};

} // namespace

ExistingComboRow::ExistingComboRow(
    Combo combo, ComboPagePeers peers, FailureReporter reportFailure, QWidget* parent)
    : QWidget(parent)
    , combo_(std::move(combo))
    , peers_(std::move(peers))
    , reportFailure_(std::move(reportFailure))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(8, 6, 8, 6);
    // The edit view has to exist before showCurrentView() runs, since that sets its visibility
    // without a null check.
    editingView_ = makeEditingView();
    layout_->addWidget(editingView_);
    showCurrentView();
}

void ExistingComboRow::setCombo(const Combo& combo)
{
    // During an edit this changes nothing on screen, but it does change what the edit falls back
    // to: if the combo is renamed from "A" to "B" while its name field holds "C", Cancel puts "B"
    // in the field and the normal view is then built with "B".
    combo_ = combo;
    showCurrentView();
}

void ExistingComboRow::setEditing(bool editing)
{
    isEditing_ = editing;
    showCurrentView();
}

void ExistingComboRow::setHovering(bool hovering)
{
    isHovering_ = hovering;
    // These three belong to the normal view and are null while the row is edited; the shortcut
    // control is also null when the registry has no command for the combo. The state is kept in
    // isHovering_ so that makeNormalView() can apply it to the controls it creates later.
    if (editButton_)
        editButton_->setVisible(hovering);
    if (deleteButton_)
        deleteButton_->setVisible(hovering);
    if (shortcutEditor_)
        shortcutEditor_->setHovering(hovering);
}

void ExistingComboRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void ExistingComboRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void ExistingComboRow::showCurrentView()
{
    // The call may come from a click on the pencil, which is a child of this view and still
    // emitting its signal, so the view is hidden now and deleted later from the event loop. The
    // pointers to its children are cleared at once, because they would dangle after that and
    // setHovering() tests them for null.
    if (normalView_) {
        layout_->removeWidget(normalView_);
        normalView_->hide();
        normalView_->deleteLater();
        normalView_ = nullptr;
        editButton_ = nullptr;
        deleteButton_ = nullptr;
        shortcutEditor_ = nullptr;
    }
    editingView_->setVisible(isEditing_);
    if (isEditing_)
        return;
    normalView_ = makeNormalView();
    layout_->addWidget(normalView_);
}

QWidget* ExistingComboRow::makeNormalView()
{
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(ComboWidgets::symbolLabel(combo_.iconName, 20, view));
    header->addWidget(ComboWidgets::heading(combo_.name, view));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    editButton_ = ComboWidgets::symbolButton(QStringLiteral("pencil"),
        palette().color(QPalette::WindowText), QStringLiteral("Edit"), view);
    deleteButton_ = ComboWidgets::symbolButton(
        QStringLiteral("trash"), QColor(255, 59, 48), QStringLiteral("Delete"), view);
    buttons->addWidget(editButton_);
    buttons->addWidget(deleteButton_);
    header->addLayout(buttons);
    header->addStretch(1);
    // The store keeps a command per combo in the registry.
    if (const CommandRegistry::CommandPointer command
        = peers_.commandRegistry.getCommand(ComboManager::commandIdOf(combo_.id))) {
        // The keybindings table is asked first and the command's own keybinding is only the
        // fallback, so a shortcut set for this id wins over the default.
        const QHash<QString, Keybinding>& overrides = peers_.keybindings.keybindings();
        const Keybinding current = overrides.value(command->id(), command->keybinding());
        shortcutEditor_ = new ConfigurableKeybindingView(
            command, peers_.keybindings, peers_.commandRegistry, current, view);
        shortcutEditor_->setHovering(isHovering_);
        header->addWidget(shortcutEditor_);
    }
    column->addLayout(header);

    // Counted anew for each view. Ids the registry does not know get no line: a combo of three
    // commands with one unknown shows two lines and counts 2, while combo_.commands still holds
    // all three.
    shownCommandCount_ = 0;
    for (const QString& id : combo_.commands) {
        const CommandRegistry::CommandPointer command = peers_.commandRegistry.getCommand(id);
        if (!command)
            continue;
        auto* line = new QHBoxLayout;
        line->setContentsMargins(8, 0, 0, 0);
        if (const std::optional<VisualAid> aid = command->visualAid())
            line->addWidget(new LineGlyph(*aid, view));
        auto* name = new QLabel(command->name(), view);
        QFont small = name->font();
        small.setPointSizeF(small.pointSizeF() - 1);
        name->setFont(small);
        QPalette colors = name->palette();
        colors.setColor(QPalette::WindowText, ComboWidgets::secondaryColor(*this));
        name->setPalette(colors);
        line->addWidget(name, 1);
        column->addLayout(line);
        ++shownCommandCount_;
    }

    connect(editButton_, &QToolButton::clicked, this, [this] { setEditing(true); });
    connect(deleteButton_, &QToolButton::clicked, this, &ExistingComboRow::deleteCombo);
    // The pointer may already be over the row when the view is rebuilt, after Cancel for example,
    // so the buttons start from the remembered state instead of waiting for an enter event.
    editButton_->setVisible(isHovering_);
    deleteButton_->setVisible(isHovering_);
    return view;
}

QWidget* ExistingComboRow::makeEditingView()
{
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    iconField_ = new IconField(combo_.iconName, view);
    top->addWidget(iconField_);
    nameField_ = new QLineEdit(combo_.name, view);
    nameField_->setPlaceholderText(QStringLiteral("Combo name"));
    FieldPlaceholder::follow(*nameField_);
    top->addWidget(nameField_, 1);
    saveButton_ = ComboWidgets::textButton(QStringLiteral("Save"), true, view);
    cancelButton_ = ComboWidgets::textButton(QStringLiteral("Cancel"), false, view);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    top->addLayout(buttons);
    column->addLayout(top);
    // A combo may hold itself, but running it that way does nothing, so it is not offered.
    block_ = new CommandBlock(
        peers_.commandRegistry, peers_.keybindings, ComboManager::commandIdOf(combo_.id), view);
    block_->setCommands(combo_.commands);
    column->addWidget(block_);

    // Connected after the fields are filled, since updateSaveEnabled() needs the name field, the
    // block and the button to exist; the call below then sets the first state. The icon field is
    // not watched, because an empty icon does not prevent saving.
    connect(nameField_, &QLineEdit::textChanged, this, &ExistingComboRow::updateSaveEnabled);
    connect(block_, &CommandBlock::commandsChanged, this, &ExistingComboRow::updateSaveEnabled);
    connect(saveButton_, &QPushButton::clicked, this, &ExistingComboRow::saveChanges);
    connect(cancelButton_, &QPushButton::clicked, this, &ExistingComboRow::cancelEditing);
    updateSaveEnabled();
    return view;
}

void ExistingComboRow::updateSaveEnabled()
{
    saveButton_->setEnabled(!nameField_->text().isEmpty() && !block_->commands().isEmpty());
}

void ExistingComboRow::saveChanges()
{
    // Starting from a copy keeps the id, so the store is given the same combo with new contents.
    // combo_ stays as it was, and a write that fails leaves the row showing the old values.
    Combo changed = combo_;
    changed.name = nameField_->text();
    changed.commands = block_->commands();
    changed.iconName = iconField_->text().isEmpty() ? defaultIcon : iconField_->text();
    setEditing(false);
    // The callback holds its own copy of the reporter and not the row, so it can still report a
    // failure if the row is gone by the time the write ends.
    const FailureReporter report = reportFailure_;
    peers_.combos.saveCombo(changed, [report](const Expected<void>& written) {
        if (!written && report)
            report(written.error().message);
    });
}

void ExistingComboRow::cancelEditing()
{
    // The edit view is only hidden, not destroyed, so without this reset the abandoned input would
    // be there again at the next edit. combo_ is the source, which also covers an update that
    // arrived during the edit.
    iconField_->setText(combo_.iconName);
    nameField_->setText(combo_.name);
    block_->setCommands(combo_.commands);
    setEditing(false);
}

void ExistingComboRow::deleteCombo()
{
    const FailureReporter report = reportFailure_;
    // A local copy, because combo_ would die with the row if the row were destroyed during the
    // call, while the store still works with the combo it was given.
    const Combo gone = combo_;
    // The row goes with its combo: nothing of it is touched after this call.
    peers_.combos.deleteCombo(gone, [report](const Expected<void>& written) {
        if (!written && report)
            report(written.error().message);
    });
}
