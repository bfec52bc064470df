/*
 * Builds a tray menu from the menu manager's model and keeps its entries in step with it. The
 * constructor creates the whole menu once, and addItems() records a pair of model item and action
 * for each plain entry. refresh(), run on menusChanged, and paintIcons(), run on a palette change,
 * walk those pairs and update the actions in place. Triggering an action passes its model item
 * back to the manager. The pairs and the trigger handlers refer to the model items by address, so
 * those items must neither move nor go while the menu lives.
 */
#include "ui/window/StatusTrayIcon.h"

#include "models/ShortcutText.h"
#include "services/MenuBarManager.h"
#include "ui/widgets/SymbolImages.h"

#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>
#include <utility>

namespace {

// The tray glyph, drawn here: a pen stroke across a rounded square, readable on light and dark
// panels alike.
QIcon trayGlyph()
{
    QIcon icon;
    for (const int size : { 16, 22, 24, 32, 48, 64 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Coordinates are on a 16-unit grid, scaled to each size: at 32 pixels a unit is 2, so the
        // tile starts at (1, 1) and is 30 wide, leaving half a unit free on every side.
        const double unit = size / 16.0;
        const QRectF tile(unit * 0.5, unit * 0.5, size - unit, size - unit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(37, 99, 235));
        painter.drawRoundedRect(tile, unit * 3.5, unit * 3.5);
        QPainterPath stroke;
        stroke.moveTo(unit * 3.5, unit * 11);
        stroke.cubicTo(unit * 6, unit * 4, unit * 8, unit * 13, unit * 12.5, unit * 4.5);
        painter.setPen(QPen(Qt::white, unit * 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(stroke);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The glyph of a symbol as a menu shows it: in the text colour, in the highlighted text's on
// the highlighted row, and greyed out while disabled.
QIcon menuGlyph(const QString& symbolName, const QWidget& menu)
{
    constexpr double side = 16;
    const QPalette& palette = menu.palette();
    const std::pair<QIcon::Mode, QColor> modes[] = {
        { QIcon::Normal, palette.color(QPalette::Active, QPalette::Text) },
        { QIcon::Active, palette.color(QPalette::Active, QPalette::HighlightedText) },
        { QIcon::Disabled, palette.color(QPalette::Disabled, QPalette::Text) },
    };
    QIcon icon;
    for (const auto& [mode, color] : modes) {
        // Two pixel densities for each mode, so the glyph stays sharp on a screen at scale 2.
        for (const double ratio : { 1.0, 2.0 }) {
            const QImage glyph = SymbolImages::render(symbolName, side, color, ratio);
            if (!glyph.isNull())
                icon.addPixmap(QPixmap::fromImage(glyph), mode);
        }
    }
    return icon;
}

} // namespace

StatusTrayIcon::StatusTrayIcon(MenuBarManager& menus, QObject* parent)
    : QObject(parent)
    , menus_(menus)
    , menu_(std::make_unique<QMenu>())
{
    // Named apart from the overlay window, which is named "Lumivo".
    menu_->setWindowTitle(QStringLiteral("Lumivo menu"));
    // The tray's own items, with the two main-menu submenus before the last group (Quit).
    const std::vector<MenuItem>& status = menus_.statusMenu();
    // Searches from the back; the distance to rend() is the index just after the last separator.
    // For items A, separator, Quit it is 2: A and the separator come first, then the submenus, a
    // new separator and Quit. With no separator it is 0, and all the items follow the submenus.
    const auto lastSeparator = std::find_if(
        status.rbegin(), status.rend(), [](const MenuItem& item) { return item.isSeparator; });
    const std::size_t tail = std::size_t(status.rend() - lastSeparator);
    addItems(*menu_, status, 0, tail);
    for (const MenuItem& top : menus_.mainMenu()) {
        QMenu* submenu = menu_->addMenu(top.title.isEmpty() ? QStringLiteral("Lumivo") : top.title);
        submenu->setWindowTitle(menu_->windowTitle());
        addItems(*submenu, top.submenu);
    }
    menu_->addSeparator();
    addItems(*menu_, status, tail);
    connect(&menus_, &MenuBarManager::menusChanged, this, &StatusTrayIcon::refresh);
    refresh();
    paintIcons();
    menu_->installEventFilter(this);
}

// Defined here, where QMenu and QSystemTrayIcon are complete types, as their unique_ptr members
// need for deletion.
StatusTrayIcon::~StatusTrayIcon() = default;

void StatusTrayIcon::addItems(
    QMenu& menu, const std::vector<MenuItem>& items, std::size_t from, std::size_t to)
{
    // The default end is the largest size_t, so min() turns it into the list's size.
    for (std::size_t i = from; i < std::min(to, items.size()); ++i) {
        const MenuItem& item = items[i];
        if (item.isSeparator) {
            menu.addSeparator();
            continue;
        }
        // A submenu's parent gets no entry of its own: actionFor() returns null for it, and
        // refresh() leaves its title and state alone.
        if (!item.submenu.empty()) {
            QMenu* submenu = menu.addMenu(item.title);
            submenu->setWindowTitle(menu.windowTitle());
            addItems(*submenu, item.submenu);
            continue;
        }
        QAction* action = menu.addAction(item.title);
        entries_.push_back({ &item, action });
        connect(action, &QAction::triggered, this, [this, &item] { menus_.trigger(item); });
    }
}

QAction* StatusTrayIcon::actionFor(const MenuItem& item) const
{
    for (const Entry& entry : entries_) {
        // Compared by address: an equal copy of a model item finds no action.
        if (entry.item == &item)
            return entry.action;
    }
    return nullptr;
}

QString StatusTrayIcon::actionText(const QString& title, const MenuKeyEquivalent& key)
{
    if (key.isEmpty())
        return title;
    // QMenu shows what follows the tab in its shortcut column, without binding a key.
    return title + QLatin1Char('\t') + shortcutText(key.modifiers, key.key);
}

void StatusTrayIcon::refresh()
{
    for (const Entry& entry : entries_) {
        if (!entry.action)
            continue;
        entry.action->setText(actionText(entry.item->title, entry.item->keyEquivalent));
        entry.action->setEnabled(entry.item->isEnabled);
        entry.action->setVisible(!entry.item->isHidden);
    }
}

void StatusTrayIcon::paintIcons()
{
    for (const Entry& entry : entries_) {
        // Only names the icon table knows: the links' own pictures are not among them.
        if (entry.action && SymbolImages::resourcePath(entry.item->symbolName))
            entry.action->setIcon(menuGlyph(entry.item->symbolName, *menu_));
    }
}

bool StatusTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // Setting the actions' icons leaves the menu's palette as it is, so repainting here does not
    // set off another palette change.
    if (watched == menu_.get() && event->type() == QEvent::PaletteChange)
        paintIcons();
    return QObject::eventFilter(watched, event);
}

void StatusTrayIcon::show()
{
    if (!trayIcon_) {
        trayIcon_ = std::make_unique<QSystemTrayIcon>(trayGlyph());
        trayIcon_->setToolTip(QStringLiteral("Lumivo"));
        // The tray icon does not own the menu. It is declared after menu_, so it is destroyed
        // first and never points to a deleted menu.
        trayIcon_->setContextMenu(menu_.get());
        // A click opens the menu, as the context click does.
        connect(trayIcon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    menu_->popup(QCursor::pos());
            });
    }
    trayIcon_->show();
}
