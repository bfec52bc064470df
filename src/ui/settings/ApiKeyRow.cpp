/*
 * Lets the user store or remove one secret and reports the outcome in a line of text. The
 * constructor asks the store whether a key exists, and saving and clearing send their requests to
 * the same store. Results arrive through callbacks that hold a QPointer to the row, so an answer
 * that comes after the row is gone is dropped. The store is held by reference and must outlive the
 * row.
 */
#include "ui/settings/ApiKeyRow.h"

#include "platform/SecretStore.h"
#include "ui/widgets/FieldPlaceholder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString keyName = QString::fromLatin1(SecretStore::aiApiKey);

} // namespace

ApiKeyRow::ApiKeyRow(SecretStore& secrets, QWidget* parent)
    : QWidget(parent)
    , secrets_(secrets)
    , field_(new QLineEdit(this))
    , save_(new QPushButton(QStringLiteral("Save"), this))
    , clear_(new QPushButton(QStringLiteral("Clear"), this))
    , state_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("AI API Key"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    field_->setEchoMode(QLineEdit::Password);
    field_->setPlaceholderText(QStringLiteral("Paste a key to store it"));
    FieldPlaceholder::follow(*field_);
    row->addWidget(field_, 1);
    row->addWidget(save_);
    row->addWidget(clear_);
    column->addLayout(row);
    // Store error messages end up in this label, so markup characters in them must show as plain
    // text.
    state_->setTextFormat(Qt::PlainText);
    state_->setWordWrap(true);
    column->addWidget(state_);

    connect(save_, &QPushButton::clicked, this, &ApiKeyRow::save);
    connect(field_, &QLineEdit::returnPressed, this, &ApiKeyRow::save);
    connect(clear_, &QPushButton::clicked, this, &ApiKeyRow::clear);
    // Only the presence of a key is used here; its value never reaches the field.
    secrets_.read(keyName, [row = QPointer<ApiKeyRow>(this)](std::optional<QString> key) {
        if (row)
            row->showState(key ? QStringLiteral("A key is stored.") : QStringLiteral("No key stored."));
    });
}

void ApiKeyRow::save()
{
    const QString key = field_->text();
    // An empty field leaves a stored key alone; removing it takes the Clear button.
    if (key.isEmpty())
        return;
    secrets_.write(keyName, key,
        [row = QPointer<ApiKeyRow>(this)](Expected<SecretStore::Kept> kept) {
            if (!row)
                return;
            // On failure the field keeps its text, so the user can try again without pasting the
            // key anew.
            if (!kept) {
                row->showState(kept.error().message, true);
                return;
            }
            row->field_->clear();
            row->showState(*kept == SecretStore::Kept::inKeyring
                    ? QStringLiteral("A key is stored in the keyring.")
                    : QStringLiteral("No keyring is reachable: the key is held for this run only."));
        });
}

void ApiKeyRow::clear()
{
    // Typed text goes at once, whether or not the store then manages to remove its key.
    field_->clear();
    secrets_.clear(keyName, [row = QPointer<ApiKeyRow>(this)](Expected<void> cleared) {
        if (!row)
            return;
        if (cleared)
            row->showState(QStringLiteral("No key stored."));
        else
            row->showState(
                QStringLiteral("The key could not be removed: %1").arg(cleared.error().message),
                true);
    });
}

void ApiKeyRow::showState(const QString& text, bool isError)
{
    state_->setText(text);
    // Starting from the row's own palette each time drops the red of an earlier error when the
    // next message is an ordinary one.
    QPalette colors = palette();
    if (isError)
        colors.setColor(QPalette::WindowText, QColor(255, 59, 48));
    state_->setPalette(colors);
}
