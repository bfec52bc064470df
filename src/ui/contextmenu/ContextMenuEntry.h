#pragma once

#include "models/Annotation.h"
#include "services/MenuBarManager.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One row of a right-click menu, as a tree: a command item, a plain button, a caption (text
// that cannot be chosen), a separator or a titled submenu. The rows are built when the menu
// opens and hold their enabled state as it was then. A disabled row stays shown.
struct ContextMenuEntry {
    enum class Kind { command, button, caption, separator, submenu };

    Kind kind = Kind::separator;
    QString label; // the item's text, the caption or the submenu's title, shown verbatim
    QString commandId; // command items: the command they run
    MenuKeyEquivalent key; // the key shown beside the label; choosing by it is the menu's
    std::optional<QColor> tint; // the label's colour
    bool isEnabled = true;
    bool selectFirst = false; // command items: select the annotation before running
    std::shared_ptr<const Annotation> annotation; // what selectFirst selects
    std::function<void()> action; // what choosing the row does (command items and buttons)
    std::vector<ContextMenuEntry> children; // submenus

    static ContextMenuEntry separator() { return {}; }
    static ContextMenuEntry caption(QString text);
    static ContextMenuEntry button(
        QString label, std::function<void()> action, MenuKeyEquivalent key = {});
    static ContextMenuEntry submenu(QString title, std::vector<ContextMenuEntry> children);
};
