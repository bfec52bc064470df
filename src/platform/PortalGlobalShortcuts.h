#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Global shortcuts through the desktop portal's GlobalShortcuts interface, where the desktop
// offers it (KDE Plasma 5.27, GNOME 48 and later). bind() reads the interface's version (none:
// the desktop has no such portal), creates a session with the shortcuts in CreateSession's
// options under "shortcuts" (KDE binds nothing from BindShortcuts alone) and then binds them.
// The binding counts when the portal answers 0 and lists every shortcut asked for, or answers
// anything else while the session then lists every shortcut with keys: GNOME 48's portal
// answered 2 to a binding the user had accepted, and its answer there is no code it chose, so 1
// ("cancelled") may come as well. Anything else fails, and the session is closed again; nothing
// is kept of a failure, so the next start asks the portal again. What is bound is then read back
// with ListShortcuts (KDE's answer to BindShortcuts names the keys asked for even when another
// component of its shortcut daemon holds them). While bound, the desktop's presses come as
// activated(), whichever window has the focus, and a change the user makes in the desktop's
// own settings as boundChanged(). Main thread only.
//
// The session's handle token stays the same across starts: KDE names the shortcut component of
// a program that is not sandboxed after it, and keeps the keys of that component; a new token
// each start would make a new component, which gets no keys while the old one holds them.
class PortalGlobalShortcuts : public QObject {
    Q_OBJECT
public:
    struct Shortcut {
        QString id;
        QString description;
        // The keys asked for, in the portal's trigger form ("LOGO+ALT+f"); the desktop decides.
        QString preferredTrigger;
    };
    struct Bound {
        QString id;
        QString description;
        // What the desktop says the keys are ("Meta+Alt+F"); empty when none are set.
        QString triggerDescription;
        bool operator==(const Bound&) const = default;
    };
    enum class State { idle, binding, bound, failed };
    Q_ENUM(State)

    static constexpr const char* interfaceName = "org.freedesktop.portal.GlobalShortcuts";

    // The session handle token of this program: derived from its application name.
    static QString defaultSessionToken();

    explicit PortalGlobalShortcuts(QDBusConnection bus,
        QString sessionToken = defaultSessionToken(), QObject* parent = nullptr);
    // Closes the session.
    ~PortalGlobalShortcuts() override;

    // Starts binding the shortcuts; finished() tells the outcome.
    void bind(QList<Shortcut> shortcuts);

    // Holds a BindShortcuts call back until releaseBinding(). KDE Plasma 6.3's portal opens
    // System Settings on its Shortcuts page with every binding (the first start's, as its
    // sessions give no keys before one): it must open once KWin keeps the overlay above it.
    void holdBinding();
    void releaseBinding();
    // Whether a binding waits for releaseBinding().
    bool bindingWaits() const { return bindingWaits_; }

    // The window a dialog about the binding belongs to, in the portal's form ("x11:<hex id>"),
    // asked for at each binding; empty for none. GNOME's dialog that asks to add the shortcuts
    // is stacked above that window, so an overlay kept above others does not hide it.
    void setParentWindow(std::function<QString()> parentWindow);

    // Asks the portal again what is bound (the desktop's settings may have changed it without a
    // signal); boundChanged() tells a difference. Only while bound.
    void readBound();

    State state() const { return state_; }
    const QList<Bound>& bound() const { return bound_; }
    // Why binding failed; empty otherwise.
    const QString& failure() const { return failure_; }

    // The session's object path; empty before it exists.
    const QString& sessionPath() const { return sessionPath_; }

signals:
    void finished(bool bound);
    void activated(const QString& id);
    void boundChanged();

private slots:
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    void createSession();
    // Binds only what the session does not list yet: KDE's portal keeps a program's shortcuts
    // from one start to the next, and opens its shortcut settings on every bind.
    void bindUnlessListed();
    void bindShortcuts();
    // GNOME 48's portal may answer a binding it made with any code other than 0: the binding
    // counts when the session then lists every shortcut asked for, each with keys.
    void takeListedDespiteAnswer(uint response);
    static bool allHaveKeys(const QList<Bound>& listed);
    // Whether the list holds every shortcut asked for.
    bool listsAll(const QList<Bound>& listed) const;
    void finishBinding(QList<Bound> bound);
    // ListShortcuts; done gets the list, or nothing when the portal gave none.
    void listShortcuts(std::function<void(std::optional<QList<Bound>>)> done);
    void setBound(QList<Bound> bound);
    void fail(const QString& why);
    void closeSession();

    QDBusConnection bus_;
    QList<Shortcut> shortcuts_;
    State state_ = State::idle;
    bool bindingHeld_ = false;
    bool bindingWaits_ = false;
    std::function<QString()> parentWindow_;
    QList<Bound> bound_;
    QString failure_;
    QString sessionToken_;
    QString sessionPath_;
};
