/*
 * Builds the form for a new combo and turns its fields into a Combo when "Create" is clicked.
 * Changes of the name or the commands re-evaluate the button. saveCombo() passes the combo to the
 * store, whose callback leads either to the fading message and writeSucceeded() or to
 * writeFailed().
 */
#include "ui/combos/NewComboRow.h"

#include "platform/UuidText.h"
#include "services/ComboManager.h"
#include "ui/combos/ComboWidgets.h"
#include "ui/combos/CommandBlock.h"
#include "ui/combos/IconField.h"
#include "ui/widgets/FieldPlaceholder.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {

const QString defaultIcon = QStringLiteral("star");

} // namespace

NewComboRow::NewComboRow(ComboPagePeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    iconField_ = new IconField(defaultIcon, this);
    top->addWidget(iconField_);
    nameField_ = new QLineEdit(this);
    nameField_->setPlaceholderText(QStringLiteral("Combo name"));
    FieldPlaceholder::follow(*nameField_);
    top->addWidget(nameField_, 1);
    createButton_ = ComboWidgets::textButton(QStringLiteral("Create"), true, this);
    top->addWidget(createButton_);
    savedMessage_ = new QLabel(QStringLiteral("Saved!"), this);
    savedMessage_->setStyleSheet(QStringLiteral("color: #34c759;"));
    savedOpacity_ = new QGraphicsOpacityEffect(savedMessage_);
    savedMessage_->setGraphicsEffect(savedOpacity_);
    savedMessage_->hide();
    top->addWidget(savedMessage_);
    column->addLayout(top);

    block_ = new CommandBlock(peers_.commandRegistry, peers_.keybindings, QString(), this);
    column->addWidget(block_);

    connect(nameField_, &QLineEdit::textChanged, this, &NewComboRow::updateCreateEnabled);
    connect(block_, &CommandBlock::commandsChanged, this, &NewComboRow::updateCreateEnabled);
    connect(createButton_, &QPushButton::clicked, this, &NewComboRow::saveCombo);
    // Sets the first state by hand, since no change signal has come yet: with the name still
    // empty, the button starts disabled.
    updateCreateEnabled();
}

void NewComboRow::updateCreateEnabled()
{
    createButton_->setEnabled(!nameField_->text().isEmpty() && !block_->commands().isEmpty());
}

void NewComboRow::saveCombo()
{
    const QString name = nameField_->text();
    Combo combo;
    // "Copy All" gives "copy_all_" followed by the UUID, so two combos of the same name still get
    // different ids.
    combo.id = name.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_')
        + uuidString(QUuid::createUuid());
    combo.name = name;
    combo.commands = block_->commands();
    combo.iconName = iconField_->text().isEmpty() ? defaultIcon : iconField_->text();
    // The form may be destroyed before the write ends; the callback then finds a null guard and
    // does nothing.
    QPointer<NewComboRow> guard(this);
    peers_.combos.saveCombo(combo, [guard](const Expected<void>& written) {
        if (!guard)
            return;
        if (written) {
            guard->showSavedMessage();
            emit guard->writeSucceeded();
        } else
            emit guard->writeFailed(written.error().message);
    });
}

void NewComboRow::showSavedMessage()
{
    // An earlier fade leaves the opacity at 0, so it has to be put back or a second save would
    // show an invisible label.
    savedOpacity_->setOpacity(1.0);
    savedMessage_->show();
    // With the form as context, the timer does not fire into a form that has been destroyed.
    QTimer::singleShot(savedMessageMilliseconds, this, [this] {
        auto* fade = new QPropertyAnimation(savedOpacity_, "opacity", this);
        fade->setDuration(250);
        fade->setStartValue(savedOpacity_->opacity());
        fade->setEndValue(0.0);
        // Hiding the label after the fade also gives its space in the row back to the name field.
        connect(fade, &QPropertyAnimation::finished, savedMessage_, &QWidget::hide);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
