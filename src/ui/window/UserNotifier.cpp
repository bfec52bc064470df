/*
 * Shows warnings and errors in message boxes that do not block the caller. Without a parent window
 * warn() queues its text, and setParentWindow() sends the queue through warn() again; showError()
 * opens its box at once either way.
 */
#include "ui/window/UserNotifier.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QWidget>

Q_LOGGING_CATEGORY(lcUserNotifier, "app.lumivo.UserNotifier")

UserNotifier::UserNotifier(QObject* parent)
    : QObject(parent)
{
}

UserNotifier::~UserNotifier()
{
    delete warningBox_;
}

void UserNotifier::setParentWindow(QWidget* window)
{
    parentWindow_ = window;
    // Taken out of the member first: with a null window, warn() appends to that list again while
    // this loop runs.
    const QStringList pending = std::exchange(pendingWarnings_, {});
    for (const QString& message : pending)
        warn(message);
}

void UserNotifier::warn(const QString& message)
{
    if (!parentWindow_) {
        pendingWarnings_.append(message);
        return;
    }
    shownMessages_.append(message);
    // Null again once the closed box has deleted itself, so the next warning opens a new one.
    if (warningBox_) {
        qCInfo(lcUserNotifier) << "Telling the user one more warning in the open box";
        warningBox_->setText(warningBox_->text() + QStringLiteral("\n\n") + message);
    } else {
        warningBox_ = openBox(QStringLiteral("Lumivo warning"), message, QString());
    }
    emit messageShown(message);
}

void UserNotifier::showError(const QString& message, const QString& informativeText)
{
    // The record holds both texts, while the signal carries the message alone.
    shownMessages_.append(message + QStringLiteral(": ") + informativeText);
    openBox(message, message, informativeText);
    emit messageShown(message);
}

QMessageBox* UserNotifier::openBox(
    const QString& title, const QString& text, const QString& details)
{
    // The texts may name the user's boards and files: whoever raised them logged the cause.
    qCInfo(lcUserNotifier).noquote() << "Telling the user in a box titled" << title;
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parentWindow_);
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    box->raise();
    return box;
}
