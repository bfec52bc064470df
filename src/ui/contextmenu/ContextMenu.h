#pragma once

#include "platform/ModifierFlags.h"
#include "ui/contextmenu/ContextMenuEntry.h"

#include <QColor>
#include <QHash>
#include <QMenu>
#include <QPointer>

#include <vector>

class QKeyEvent;

// A right-click menu made from rows when it opens. It is shown with popup(), never a nested
// exec(), and deletes itself once it has closed. Shown keys are text only ("Copy\tCtrl+C"), so
// no key is bound: while the menu is open, a press of the key shown beside an enabled row, in
// any of its submenus, chooses that row as a click would and closes the menu. The arrows and
// Escape keep their menu meaning; Return and Space choose the highlighted row, else the row
// whose key they are. The key of a disabled row does nothing, nor does a click on it; a disabled row stays shown.
//
// A tinted row draws its label in its tint; a caption is a disabled row in the small font; an
// "&" in a label shows as itself. Main thread only.
class ContextMenu final : public QMenu {
    Q_OBJECT
public:
    explicit ContextMenu(const std::vector<ContextMenuEntry>& entries, QWidget* parent = nullptr);

    // The text Qt shows as the label itself: "&" doubled, so that it is no mnemonic.
    static QString escapedText(const QString& text);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct KeyedAction {
        quint16 keyCode;
        ModifierFlags modifiers;
        QPointer<QAction> action;
    };

    // A submenu, whose keys the top-level menu keeps.
    ContextMenu(const std::vector<ContextMenuEntry>& entries, ContextMenu& root, QWidget* parent);
    void addEntries(const std::vector<ContextMenuEntry>& entries);
    // Chooses the row whose shown key was pressed in the open menu; whether a row has that key.
    bool chooseByKey(const QKeyEvent& event, ContextMenu& openMenu);

    ContextMenu& root_;
    std::vector<KeyedAction> keyedActions_; // the top-level menu's: every row with a key
    QHash<const QAction*, QColor> tints_;
};
