#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class MenuBarManager;
class QAction;
class QMenu;
class QSystemTrayIcon;
struct MenuItem;
struct MenuKeyEquivalent;

// The tray icon and its menu: the menu bar manager's tray menu, with the application menu and
// the Edit menu as submenus. Each item shows its shortcut as text only, so no key is bound here
// (the key dispatch owns every key); its enabled state, visibility and shortcut follow the
// manager. An item standing for a command carries that command's glyph, drawn in the menu's
// text colour (again whenever the menu's palette changes). A click on the icon opens the menu,
// as does the context click. Main thread only.
class StatusTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit StatusTrayIcon(MenuBarManager& menus, QObject* parent = nullptr);
    ~StatusTrayIcon() override;

    // Puts the icon in the tray (where there is one; Qt shows it once a tray appears).
    void show();

    QSystemTrayIcon* trayIcon() const { return trayIcon_.get(); }
    QMenu* menu() const { return menu_.get(); }
    // The action shown for a model item (null for none).
    QAction* actionFor(const MenuItem& item) const;

    // What an item's entry reads: its title, then a tab and its shortcut ("Undo\tCtrl+Z").
    static QString actionText(const QString& title, const MenuKeyEquivalent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        const MenuItem* item;
        QPointer<QAction> action;
    };

    // Adds the items from..to (all by default); the model items must stay where they are.
    void addItems(QMenu& menu, const std::vector<MenuItem>& items, std::size_t from = 0,
        std::size_t to = std::size_t(-1));
    void refresh();
    // Draws each item's glyph in the colours of the menu's palette.
    void paintIcons();

    MenuBarManager& menus_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    std::vector<Entry> entries_;
};
