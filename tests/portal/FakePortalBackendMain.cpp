// A desktop-portal backend of our own for the tests: the real xdg-desktop-portal, started on a
// private session bus with XDG_DESKTOP_PORTAL_DIR at a folder holding this backend's .portal
// file, hands it the GlobalShortcuts, Screenshot and Access calls of the program under test.
//
// It behaves as KDE Plasma 5.27 was measured to: CreateSession already gives keys to the
// shortcuts its options list under "shortcuts" (and its session their presses), and
// BindShortcuts binds those and the ones it asks for (xdg-desktop-portal 1.20 hands CreateSession
// no "shortcuts" at all), and answers 0 with the list of them and the keys asked for (KDE then
// opens its shortcut settings). The keys belong to a component named after the
// session's handle token (the last element of its path), kept for as long as the backend runs:
// a component that had keys for a shortcut keeps them, a new one gets the keys asked for unless
// another component holds them, and then none, though the answer to BindShortcuts still names
// them. ListShortcuts tells the component's real keys. A control interface
// (org.lumivo.test.FakePortal on /control) lets a test choose other answers, press keys, and read
// the calls made:
//   SetBindMode(s): "kde" (above), "bind" (as "kde", but only BindShortcuts gives keys),
//     "empty" (BindShortcuts answers 0 with no shortcuts), "refuse" (BindShortcuts answers 2),
//     "bind-answering-1" and "bind-answering-2" (binds as "bind", yet answers 1 or 2, as GNOME
//     48's portal may)
//   SetScreenshotMode(s): "ok" (writes the picture given by SetPicture), "refuse" (1); the
//     portal's question whether the program may take screenshots is answered as the mode says
//   SetAccessHeld(b): the portal's questions wait, unanswered, until AnswerAccess
//   HeldAccessDialogs() -> u: how many questions wait
//   AnswerAccess(u): answers every waiting question (0 allows, 1 refuses)
//   SetPicture(s path): the PNG copied for each screenshot
//   Reset(): forgets every component and its keys, as a new user's desktop
//   FireActivated(s id): Activated for the last session, as a key press on the desktop
//   PressKeys(s keys) -> b: Activated for the shortcut holding these keys ("Meta+Alt+F"), on the
//     last session of its component; false when no component holds them
//   Calls() -> as: "Interface.Method" of every call so far, in order
//   SessionGotShortcuts() -> b: whether the last CreateSession carried "shortcuts"
//   LastBindParent() -> s: the parent window the last BindShortcuts named
//   LastScreenshotFile() -> s: the file the last screenshot wrote
//   LastScreenshotOptions() -> a{sv}
// Usage: lumivo_fake_portal_backend BUS_NAME
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <utility>

struct WireShortcut {
    QString id;
    QVariantMap properties;
};
using WireShortcuts = QList<WireShortcut>;
Q_DECLARE_METATYPE(WireShortcut)
Q_DECLARE_METATYPE(WireShortcuts)

QDBusArgument& operator<<(QDBusArgument& argument, const WireShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WireShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");

// What the fake desktop says the keys of a preferred trigger are ("LOGO+ALT+f" → "Meta+Alt+F").
QString triggerDescription(const QString& trigger)
{
    QStringList parts = trigger.split(u'+', Qt::SkipEmptyParts);
    for (QString& part : parts) {
        if (part == QLatin1String("LOGO"))
            part = QStringLiteral("Meta");
        else if (part == QLatin1String("ALT"))
            part = QStringLiteral("Alt");
        else if (part == QLatin1String("CTRL"))
            part = QStringLiteral("Ctrl");
        else if (part == QLatin1String("SHIFT"))
            part = QStringLiteral("Shift");
        else
            part = part.toUpper();
    }
    return parts.join(u'+');
}

WireShortcuts readShortcuts(const QVariant& value)
{
    WireShortcuts shortcuts;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> shortcuts;
    else
        shortcuts = value.value<WireShortcuts>();
    return shortcuts;
}

} // namespace

class Backend : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    QString bindMode = QStringLiteral("kde");
    QString screenshotMode = QStringLiteral("ok");
    QString picture;
    QString lastSession;
    // The application id the portal named with the last CreateSession.
    QString lastAppId;
    QString lastScreenshotFile;
    QVariantMap lastScreenshotOptions;
    QHash<QString, WireShortcuts> createdWith;
    bool sessionGotShortcuts = false;
    QString lastBindParent;
    // Component (session token) → shortcut id → keys; the keys' holder; a component's session.
    QHash<QString, QHash<QString, QString>> componentKeys;
    QHash<QString, QString> keysHolder;
    QHash<QString, QString> componentSession;
    bool accessHeld = false;
    QList<QDBusMessage> heldAccess;

    static QString componentOf(const QString& session) { return session.section(u'/', -1); }

    // KDE's shortcut daemon: stored keys are kept, new ones given only when free.
    void assignKeys(const QString& session, const WireShortcuts& shortcuts)
    {
        const QString component = componentOf(session);
        componentSession[component] = session;
        QHash<QString, QString>& keys = componentKeys[component];
        for (const WireShortcut& shortcut : shortcuts) {
            if (keys.contains(shortcut.id))
                continue;
            const QString wanted = triggerDescription(
                shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
            const bool free = !wanted.isEmpty() && !keysHolder.contains(wanted);
            keys.insert(shortcut.id, free ? wanted : QString());
            if (free)
                keysHolder.insert(wanted, component);
        }
    }

    WireShortcuts listed(const QString& session) const
    {
        const QHash<QString, QString> keys = componentKeys.value(componentOf(session));
        WireShortcuts list;
        for (const WireShortcut& shortcut : createdWith.value(session)) {
            list.append({ shortcut.id,
                { { QStringLiteral("description"),
                      shortcut.properties.value(QStringLiteral("description")) },
                    { QStringLiteral("trigger_description"), keys.value(shortcut.id) } } });
        }
        return list;
    }
};

class GlobalShortcutsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit GlobalShortcutsAdaptor(Backend* backend)
        : QDBusAbstractAdaptor(backend)
        , backend_(backend)
    {
    }
    uint version() const { return 1; }

public slots:
    uint CreateSession(const QDBusObjectPath&, const QDBusObjectPath& session, const QString& appId,
        const QVariantMap& options, QVariantMap& results)
    {
        backend_->calls.append(QStringLiteral("GlobalShortcuts.CreateSession"));
        backend_->lastAppId = appId;
        const WireShortcuts created = readShortcuts(options.value(QStringLiteral("shortcuts")));
        backend_->createdWith[session.path()] = created;
        backend_->sessionGotShortcuts = options.contains(QStringLiteral("shortcuts"));
        backend_->lastSession = session.path();
        if (backend_->bindMode == QLatin1String("kde"))
            backend_->assignKeys(session.path(), created);
        results.insert(QStringLiteral("session_handle"), session.path());
        return 0;
    }

    uint BindShortcuts(const QDBusObjectPath&, const QDBusObjectPath& session,
        const WireShortcuts& asked, const QString& parentWindow, const QVariantMap&,
        QVariantMap& results)
    {
        backend_->calls.append(QStringLiteral("GlobalShortcuts.BindShortcuts"));
        backend_->lastBindParent = parentWindow;
        if (backend_->bindMode == QLatin1String("refuse"))
            return 2;
        WireShortcuts bound;
        // "bind-answering-N": binds, yet answers N, as GNOME 48's portal may.
        const bool answersFailed = backend_->bindMode.startsWith(QLatin1String("bind-answering-"));
        if (backend_->bindMode == QLatin1String("kde")
            || backend_->bindMode == QLatin1String("bind") || answersFailed) {
            // What BindShortcuts asks for is bound: xdg-desktop-portal 1.20 no longer hands
            // CreateSession's "shortcuts" on to the backend, so the session may know none yet.
            WireShortcuts& known = backend_->createdWith[session.path()];
            for (const WireShortcut& shortcut : asked) {
                const auto same
                    = [&](const WireShortcut& other) { return other.id == shortcut.id; };
                if (std::none_of(known.cbegin(), known.cend(), same))
                    known.append(shortcut);
            }
            backend_->assignKeys(session.path(), known);
            // The answer names the keys asked for, whoever holds them.
            for (const WireShortcut& shortcut : known) {
                WireShortcut entry { shortcut.id,
                    { { QStringLiteral("description"),
                          shortcut.properties.value(QStringLiteral("description")) },
                        { QStringLiteral("trigger_description"),
                            triggerDescription(
                                shortcut.properties.value(QStringLiteral("preferred_trigger"))
                                    .toString()) } } };
                bound.append(entry);
            }
        }
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        return answersFailed ? backend_->bindMode.section(u'-', -1).toUInt() : 0;
    }

    uint ListShortcuts(const QDBusObjectPath&, const QDBusObjectPath& session, QVariantMap& results)
    {
        backend_->calls.append(QStringLiteral("GlobalShortcuts.ListShortcuts"));
        results.insert(
            QStringLiteral("shortcuts"), QVariant::fromValue(backend_->listed(session.path())));
        return 0;
    }

private:
    Backend* backend_;
};

class ScreenshotAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    explicit ScreenshotAdaptor(Backend* backend)
        : QDBusAbstractAdaptor(backend)
        , backend_(backend)
    {
    }
    uint version() const { return 2; }

public slots:
    uint Screenshot(const QDBusObjectPath&, const QString&, const QString&,
        const QVariantMap& options, QVariantMap& results)
    {
        backend_->calls.append(QStringLiteral("Screenshot.Screenshot"));
        backend_->lastScreenshotOptions = options;
        if (backend_->screenshotMode != QLatin1String("ok"))
            return 1;
        const QString folder = qEnvironmentVariable("FAKE_PORTAL_PICTURES");
        QTemporaryFile file(folder + QStringLiteral("/Screenshot-XXXXXX.png"));
        file.setAutoRemove(false);
        QFile source(backend_->picture);
        if (!file.open() || !source.open(QIODevice::ReadOnly))
            return 2;
        file.write(source.readAll());
        file.close();
        backend_->lastScreenshotFile = file.fileName();
        results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(file.fileName()).toString());
        return 0;
    }

    uint PickColor(
        const QDBusObjectPath&, const QString&, const QString&, const QVariantMap&, QVariantMap&)
    {
        backend_->calls.append(QStringLiteral("Screenshot.PickColor"));
        return 2;
    }

private:
    Backend* backend_;
};

class AccessAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Access")
public:
    explicit AccessAdaptor(Backend* backend)
        : QDBusAbstractAdaptor(backend)
        , backend_(backend)
    {
    }

public slots:
    uint AccessDialog(const QDBusObjectPath&, const QString&, const QString&, const QString&,
        const QString&, const QString&, const QVariantMap&, const QDBusMessage& message,
        QVariantMap&)
    {
        backend_->calls.append(QStringLiteral("Access.AccessDialog"));
        if (backend_->accessHeld) {
            message.setDelayedReply(true);
            backend_->heldAccess.append(message);
            return 0;
        }
        // The user allows what the screenshot mode allows.
        return backend_->screenshotMode == QLatin1String("ok") ? 0 : 1;
    }

private:
    Backend* backend_;
};

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.lumivo.test.FakePortal")
public:
    explicit Control(Backend* backend)
        : backend_(backend)
    {
    }

public slots:
    void SetBindMode(const QString& mode) { backend_->bindMode = mode; }
    void SetScreenshotMode(const QString& mode) { backend_->screenshotMode = mode; }
    void SetAccessHeld(bool held) { backend_->accessHeld = held; }
    uint HeldAccessDialogs() const { return uint(backend_->heldAccess.size()); }
    void AnswerAccess(uint response)
    {
        const QList<QDBusMessage> held = std::exchange(backend_->heldAccess, {});
        for (const QDBusMessage& question : held) {
            QDBusConnection::sessionBus().send(
                question.createReply({ QVariant::fromValue(response), QVariantMap() }));
        }
    }
    void SetPicture(const QString& path) { backend_->picture = path; }
    QStringList Calls() const { return backend_->calls; }
    QString LastAppId() const { return backend_->lastAppId; }
    // Whether the portal handed the last CreateSession its "shortcuts" (1.20 no longer does).
    bool SessionGotShortcuts() const { return backend_->sessionGotShortcuts; }
    QString LastBindParent() const { return backend_->lastBindParent; }
    QString LastScreenshotFile() const { return backend_->lastScreenshotFile; }
    QVariantMap LastScreenshotOptions() const { return backend_->lastScreenshotOptions; }
    void Reset()
    {
        backend_->componentKeys.clear();
        backend_->keysHolder.clear();
        backend_->componentSession.clear();
    }
    void FireActivated(const QString& id) { activate(backend_->lastSession, id); }
    bool PressKeys(const QString& keys)
    {
        const QString component = backend_->keysHolder.value(keys);
        const QString id = backend_->componentKeys.value(component).key(keys);
        if (component.isEmpty() || id.isEmpty())
            return false;
        activate(backend_->componentSession.value(component), id);
        return true;
    }

private:
    static void activate(const QString& session, const QString& id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(objectPath,
            QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts"),
            QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id
               << quint64(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        QDBusConnection::sessionBus().send(signal);
    }

    Backend* backend_;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BUS_NAME\n", argv[0]);
        return 2;
    }
    qDBusRegisterMetaType<WireShortcut>();
    qDBusRegisterMetaType<WireShortcuts>();
    Backend backend;
    new GlobalShortcutsAdaptor(&backend);
    new ScreenshotAdaptor(&backend);
    new AccessAdaptor(&backend);
    Control control(&backend);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(objectPath, &backend)
        || !bus.registerObject(
            QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "fake portal backend: cannot register on the bus\n");
        return 1;
    }
    return app.exec();
}

#include "FakePortalBackendMain.moc"
