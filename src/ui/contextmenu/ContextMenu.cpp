/*
 * Turns a tree of entries into a menu with nested submenus and runs the chosen entry's action. The
 * top-level menu is the root: each submenu refers to it and records its shown keys there, so one
 * list covers the whole tree. A key press in whichever menu is open goes through keyPressEvent()
 * to the root's chooseByKey(), which closes the open menus and triggers the matching row. Only the
 * root deletes itself on closing; submenus are its descendants and go with it.
 */
#include "ui/contextmenu/ContextMenu.h"

#include "models/Keybinding.h"
#include "platform/KeyCodes.h"
#include "ui/window/StatusTrayIcon.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionMenuItem>

namespace {

// Named apart from the overlay ("Lumivo") and the tray's menu.
const QString windowName = QStringLiteral("Lumivo context menu");

} // namespace

// root_ and the key list are initialised before the body runs, so submenus made by addEntries()
// can already add their keys to this menu.
ContextMenu::ContextMenu(const std::vector<ContextMenuEntry>& entries, QWidget* parent)
    : QMenu(parent)
    , root_(*this)
{
    // Closing deletes it, with its submenus, once the chosen row has run.
    connect(this, &QMenu::aboutToHide, this, &QObject::deleteLater);
    setWindowTitle(windowName);
    addEntries(entries);
}

ContextMenu::ContextMenu(
    const std::vector<ContextMenuEntry>& entries, ContextMenu& root, QWidget* parent)
    : QMenu(parent)
    , root_(root)
{
    setWindowTitle(windowName);
    addEntries(entries);
}

QString ContextMenu::escapedText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void ContextMenu::addEntries(const std::vector<ContextMenuEntry>& entries)
{
    for (const ContextMenuEntry& entry : entries) {
        switch (entry.kind) {
        case ContextMenuEntry::Kind::separator:
            addSeparator();
            break;
        case ContextMenuEntry::Kind::submenu: {
            // The constructor adds the children itself, so nesting of any depth is handled by
            // recursion, with the same root passed down.
            auto* submenu = new ContextMenu(entry.children, root_, this);
            submenu->setTitle(escapedText(entry.label));
            addMenu(submenu);
            break;
        }
        case ContextMenuEntry::Kind::caption: {
            QAction* caption = addAction(escapedText(entry.label));
            caption->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
            caption->setEnabled(false);
            break;
        }
        case ContextMenuEntry::Kind::command:
        case ContextMenuEntry::Kind::button: {
            QAction* action
                = addAction(StatusTrayIcon::actionText(escapedText(entry.label), entry.key));
            action->setEnabled(entry.isEnabled);
            if (entry.tint)
                tints_.insert(action, *entry.tint);
            // The action is copied into the connection, so the entries need not outlive the
            // constructor. An entry without an action closes the menu and does nothing more.
            connect(action, &QAction::triggered, this, [run = entry.action] {
                if (run)
                    run();
            });
            // A key text without a key code is still shown beside the label but cannot choose the
            // row.
            if (const std::optional<quint16> code = KeyCode::stringToKeyCode(entry.key.key))
                root_.keyedActions_.push_back({ *code, entry.key.modifiers, action });
            break;
        }
        }
    }
}

void ContextMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    const auto tint = tints_.constFind(action);
    // A disabled tinted row keeps the style's disabled colours, so it still looks disabled.
    if (tint == tints_.cend() || !action->isEnabled())
        return;
    for (const QPalette::ColorRole role :
        { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        option->palette.setColor(role, *tint);
}

bool ContextMenu::event(QEvent* event)
{
    // A click on a disabled row (a caption among them) leaves the menu open: Qt 6.4 does so by
    // itself, later versions close the menu on the press.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // Enabled rows, separators and places without a row go on to QMenu.
        const QAction* row = actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (row && !row->isEnabled() && !row->isSeparator()) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMenu::event(event);
}

// Keys that move through or close the menu go straight to QMenu. The others are looked up among
// the shown keys first, and only a press that belongs to no row falls back to QMenu.
void ContextMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Escape:
        QMenu::keyPressEvent(event);
        return;
    case Qt::Key_Space:
        if (activeAction()) {
            // Space chooses the highlighted row as Return does, whatever the style says.
            QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, event->modifiers());
            QMenu::keyPressEvent(&choose);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (activeAction()) {
            QMenu::keyPressEvent(event);
            return;
        }
        break;
    default:
        break;
    }
    if (root_.chooseByKey(*event, *this)) {
        event->accept();
        return;
    }
    QMenu::keyPressEvent(event);
}

bool ContextMenu::chooseByKey(const QKeyEvent& event, ContextMenu& openMenu)
{
    const std::optional<Keybinding> press = Keybinding::fromKeyEvent(event);
    if (!press || !press->keyCode())
        return false;
    bool named = false;
    for (const KeyedAction& keyed : keyedActions_) {
        if (keyed.keyCode != *press->keyCode()
            || KeyCode::pressedModifiers(keyed.modifiers) != press->modifiers())
            continue;
        // A match on a disabled row is remembered but the search goes on: if a disabled and an
        // enabled row share a key, the enabled one is chosen. With only the disabled one, true is
        // returned and the press is swallowed.
        named = true;
        if (!keyed.action || !keyed.action->isEnabled())
            continue;
        const QPointer<QAction> chosen = keyed.action;
        // Closes the open submenus and this menu first, as a click on the row does.
        for (QWidget* menu = &openMenu; menu; menu = menu == this ? nullptr : menu->parentWidget())
            menu->hide();
        if (chosen)
            chosen->trigger();
        return true;
    }
    return named;
}
