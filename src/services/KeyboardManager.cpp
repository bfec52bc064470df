#include "services/KeyboardManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKeyboardManager, "app.lumivo.KeyboardManager")

KeyboardManager::KeyboardManager(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    qCInfo(lcKeyboardManager) << "Keyboard monitor setup complete";
}

KeyboardManager::~KeyboardManager()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyboardManager::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    // A modal dialog keeps its keys (Return, Escape, its buttons' mnemonics) to itself, and an
    // open menu the keys that move through it and choose an item.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return false;
    }
    // The same press travels on from its window to the focused widget and its parents.
    if (watched->isWindowType())
        return handleKeyEvent(static_cast<QKeyEvent&>(*event));
    return false;
}

bool KeyboardManager::handleKeyEvent(QKeyEvent& event)
{
    if (!delegate_)
        return true;
    return delegate_->keyboardManager(*this, event) == KeyboardManagerDelegate::Outcome::consume;
}
