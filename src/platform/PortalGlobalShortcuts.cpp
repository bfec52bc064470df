/*
 * Binds a program's shortcuts through a chain of asynchronous portal calls and then relays their
 * presses. bind() leads from the version check to createSession() and bindUnlessListed(), which
 * either takes what the portal already lists or goes on to bindShortcuts(); finishBinding() or
 * fail() ends the chain. The listing steps remember the session path they started with and compare
 * it with sessionPath_, and state_ with the state they expect, so an answer for a closed session
 * is dropped. Signals from the portal count only while bound and only for the current session.
 */
#include "platform/PortalGlobalShortcuts.h"

#include "platform/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <optional>

Q_LOGGING_CATEGORY(lcPortalShortcuts, "app.lumivo.PortalGlobalShortcuts")

namespace {

// The wire form of a list of shortcuts: a(sa{sv}).
struct WireShortcut {
    QString id;
    QVariantMap properties;
};

// The order of the fields is the wire order, id (s) before properties (a{sv}), and must match the
// reading operator below.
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

using WireShortcuts = QList<WireShortcut>;

} // namespace

// Q_DECLARE_METATYPE has to stand at global scope, which is why the unnamed namespace is closed
// here and opened again below.
Q_DECLARE_METATYPE(WireShortcut)
Q_DECLARE_METATYPE(WireShortcuts)

namespace {

// Limits on what is taken from a portal's answer. Ids are cut as well, so an id of 300 characters
// would come back as 256 and listsAll() would not find it: the ids asked for must fit.
constexpr qsizetype maximumShortcuts = 64;
constexpr qsizetype maximumTextLength = 256;

void registerTypes()
{
    // The static's initialiser runs once per process, so further objects register nothing again.
    // It must have run before a shortcut list is put into a message, hence the call in the
    // constructor.
    static const bool registered = [] {
        qDBusRegisterMetaType<WireShortcut>();
        qDBusRegisterMetaType<WireShortcuts>();
        return true;
    }();
    Q_UNUSED(registered);
}

// A missing property arrives as an invalid variant and becomes an empty string, so a shortcut
// without "trigger_description" counts as one without keys.
QString boundedText(const QVariant& value)
{
    return value.toString().left(maximumTextLength);
}

// The shortcuts of a reply's "shortcuts" entry; nothing when it has another shape.
std::optional<QList<PortalGlobalShortcuts::Bound>> readShortcuts(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The signature is compared before anything is read, as the reading operator takes the
    // structure for granted. Callers get nothing for another shape, which differs from an empty
    // list: that is a valid answer.
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return std::nullopt;
    WireShortcuts wire;
    argument >> wire;
    QList<PortalGlobalShortcuts::Bound> bound;
    for (const WireShortcut& shortcut : wire) {
        if (bound.size() == maximumShortcuts)
            break;
        bound.append({ shortcut.id.left(maximumTextLength),
            boundedText(shortcut.properties.value(QStringLiteral("description"))),
            boundedText(shortcut.properties.value(QStringLiteral("trigger_description"))) });
    }
    return bound;
}

WireShortcuts wireShortcuts(const QList<PortalGlobalShortcuts::Shortcut>& shortcuts)
{
    WireShortcuts wire;
    for (const PortalGlobalShortcuts::Shortcut& shortcut : shortcuts) {
        QVariantMap properties { { QStringLiteral("description"), shortcut.description } };
        // Without a wish for keys the entry is left out rather than sent empty.
        if (!shortcut.preferredTrigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), shortcut.preferredTrigger);
        wire.append({ shortcut.id, properties });
    }
    return wire;
}

QString sessionPathOf(const QVariant& value)
{
    // The interface says an object path; some portals send it as a string.
    if (value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    // A missing value gives an empty string, which createSession() treats as a refusal.
    return value.toString();
}

} // namespace

QString PortalGlobalShortcuts::defaultSessionToken()
{
    return PortalRequest::stableToken(QCoreApplication::applicationName());
}

// The token goes through stableToken() here too, so a caller's own token is made fit for an object
// path ("my-app" becomes "my_app"). A token already in that form stays as it is.
PortalGlobalShortcuts::PortalGlobalShortcuts(
    QDBusConnection bus, QString sessionToken, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , sessionToken_(PortalRequest::stableToken(sessionToken))
{
    registerTypes();
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    closeSession();
}

// Starts afresh: the old session is closed first, while sessionPath_ still names it. A hold set by
// holdBinding() stays in force. Without a bus finished(false) is emitted before this returns, so
// connect to finished() beforehand.
void PortalGlobalShortcuts::bind(QList<Shortcut> shortcuts)
{
    closeSession();
    shortcuts_ = std::move(shortcuts);
    bound_.clear();
    failure_.clear();
    bindingWaits_ = false;
    state_ = State::binding;
    if (!bus_.isConnected()) {
        fail(QStringLiteral("there is no session bus"));
        return;
    }
    // A desktop without the interface has no version to read.
    PortalRequest::readVersion(
        bus_, QString::fromLatin1(interfaceName), this, [this](uint version) {
            if (version < 1)
                fail(QStringLiteral("the desktop portal offers no global shortcuts"));
            else
                createSession();
        });
}

void PortalGlobalShortcuts::createSession()
{
    const WireShortcuts wire = wireShortcuts(shortcuts_);
    const QVariantMap options { { QStringLiteral("session_handle_token"), sessionToken_ },
        { QStringLiteral("shortcuts"), QVariant::fromValue(wire) } };
    PortalRequest::call(bus_, QString::fromLatin1(interfaceName), QStringLiteral("CreateSession"),
        { options }, [this, self = QPointer(this)](uint response, const QVariantMap& results) {
            // The request is not a child of this object and can outlive it, so the pointer is
            // checked before any member is touched.
            if (!self)
                return;
            const QString session = sessionPathOf(results.value(QStringLiteral("session_handle")));
            if (response != PortalRequest::success || session.isEmpty()) {
                fail(QStringLiteral("the desktop portal refused the shortcut session (%1)")
                         .arg(response));
                return;
            }
            // Set before the signals are connected, since closeSession() disconnects them only
            // when the path is not empty.
            sessionPath_ = session;
            // The empty object path takes the signal from any path of the portal, so the slots
            // themselves compare the session argument.
            bus_.connect(QString::fromLatin1(PortalRequest::service), QString(),
                QString::fromLatin1(interfaceName), QStringLiteral("Activated"), this,
                SLOT(onActivated(QDBusMessage)));
            bus_.connect(QString::fromLatin1(PortalRequest::service), QString(),
                QString::fromLatin1(interfaceName), QStringLiteral("ShortcutsChanged"), this,
                SLOT(onShortcutsChanged(QDBusMessage)));
            bindUnlessListed();
        });
}

void PortalGlobalShortcuts::bindUnlessListed()
{
    listShortcuts([this, session = sessionPath_](std::optional<QList<Bound>> listed) {
        if (session != sessionPath_ || state_ != State::binding)
            return;
        // All three must hold. With two shortcuts asked for and both listed, but one without keys,
        // the binding is still asked for; so it is when the portal gives no list.
        const bool keysKept = listed && listsAll(*listed) && allHaveKeys(*listed);
        if (keysKept) {
            qCInfo(lcPortalShortcuts)
                << "The desktop portal already holds the shortcuts: none bound";
            finishBinding(*listed);
            return;
        }
        if (bindingHeld_) {
            qCInfo(lcPortalShortcuts) << "The binding waits until the overlay is kept above";
            // Leaves the state at binding with the session open; releaseBinding() picks it up from
            // there.
            bindingWaits_ = true;
            return;
        }
        bindShortcuts();
    });
}

void PortalGlobalShortcuts::holdBinding()
{
    bindingHeld_ = true;
}

// If the hold ends before the listing has answered, nothing waits yet and bindUnlessListed() goes
// on to bind by itself. If it ends later, the binding is sent from here, provided the session
// still exists.
void PortalGlobalShortcuts::releaseBinding()
{
    bindingHeld_ = false;
    if (!bindingWaits_)
        return;
    bindingWaits_ = false;
    if (state_ == State::binding && !sessionPath_.isEmpty())
        bindShortcuts();
}

void PortalGlobalShortcuts::setParentWindow(std::function<QString()> parentWindow)
{
    parentWindow_ = std::move(parentWindow);
}

// Compares ids only. Extra entries in the list do no harm, and when nothing was asked for the
// answer is true.
bool PortalGlobalShortcuts::listsAll(const QList<Bound>& listed) const
{
    return std::all_of(shortcuts_.begin(), shortcuts_.end(), [&listed](const Shortcut& asked) {
        return std::any_of(listed.begin(), listed.end(),
            [&asked](const Bound& entry) { return entry.id == asked.id; });
    });
}

void PortalGlobalShortcuts::bindShortcuts()
{
    const WireShortcuts wire = wireShortcuts(shortcuts_);
    // The options must stay the last argument, because PortalRequest::call() takes them off the
    // end to add its handle token.
    PortalRequest::call(bus_, QString::fromLatin1(interfaceName), QStringLiteral("BindShortcuts"),
        { QVariant::fromValue(QDBusObjectPath(sessionPath_)), QVariant::fromValue(wire),
            parentWindow_ ? parentWindow_() : QString(), QVariantMap() },
        [this, self = QPointer(this)](uint response, const QVariantMap& results) {
            if (!self)
                return;
            if (response != PortalRequest::success) {
                takeListedDespiteAnswer(response);
                return;
            }
            const std::optional<QList<Bound>> bound
                = readShortcuts(results.value(QStringLiteral("shortcuts")));
            // A success code alone is not enough: an answer that lacks one of the ids asked for is
            // a failure.
            if (!bound || !listsAll(*bound)) {
                fail(QStringLiteral("the desktop portal answered without binding the shortcuts"));
                return;
            }
            // The keys come from what the portal lists now, not from this answer.
            listShortcuts([this, answered = *bound, session = sessionPath_](
                              std::optional<QList<Bound>> listed) {
                if (session != sessionPath_ || state_ != State::binding)
                    return;
                // When the portal gives no list, the answer to the binding stands in for it. Keys
                // are not required here, unlike after an answer other than 0, so a shortcut may
                // end up bound with an empty trigger.
                finishBinding(listed.value_or(answered));
            });
        });
}

// For an answer of 2 with two shortcuts asked for: both listed with keys means bound; one missing,
// one with an empty trigger or no list at all means fail(), with the 2 in its text.
void PortalGlobalShortcuts::takeListedDespiteAnswer(uint response)
{
    listShortcuts([this, response, session = sessionPath_](std::optional<QList<Bound>> listed) {
        if (session != sessionPath_ || state_ != State::binding)
            return;
        if (listed && listsAll(*listed) && allHaveKeys(*listed)) {
            qCInfo(lcPortalShortcuts).noquote()
                << QStringLiteral("The desktop portal answered %1 to the binding, yet lists every "
                                  "shortcut with keys: they are taken as bound")
                       .arg(response);
            finishBinding(*listed);
            return;
        }
        qCInfo(lcPortalShortcuts).noquote()
            << QStringLiteral("The desktop portal answered %1 to the binding and lists no keys "
                              "for every shortcut: nothing is taken as bound, and the next start "
                              "asks the portal again")
                   .arg(response);
        fail(QStringLiteral("the desktop portal did not bind the shortcuts (%1)").arg(response));
    });
}

// True for an empty list, so callers pair it with listsAll(). It looks at every listed entry: one
// that was not asked for and has no keys also makes it false.
bool PortalGlobalShortcuts::allHaveKeys(const QList<Bound>& listed)
{
    return std::all_of(listed.begin(), listed.end(),
        [](const Bound& entry) { return !entry.triggerDescription.isEmpty(); });
}

void PortalGlobalShortcuts::finishBinding(QList<Bound> bound)
{
    // The list and the state are set before the signals, so that slots read the new values from
    // bound() and state().
    bound_ = std::move(bound);
    state_ = State::bound;
    const auto withKeys = std::count_if(bound_.begin(), bound_.end(),
        [](const Bound& entry) { return !entry.triggerDescription.isEmpty(); });
    qCInfo(lcPortalShortcuts) << "The desktop portal bound" << bound_.size() << "shortcuts,"
                              << withKeys << "with keys";
    emit finished(true);
    emit boundChanged();
}

// done does not run once this object is gone, so the callbacks given to it may use this without a
// check of their own. A refused call and an unreadable list both reach done as nothing.
void PortalGlobalShortcuts::listShortcuts(std::function<void(std::optional<QList<Bound>>)> done)
{
    PortalRequest::call(bus_, QString::fromLatin1(interfaceName), QStringLiteral("ListShortcuts"),
        { QVariant::fromValue(QDBusObjectPath(sessionPath_)), QVariantMap() },
        [self = QPointer(this), done = std::move(done)](uint response, const QVariantMap& results) {
            if (!self)
                return;
            done(response == PortalRequest::success
                    ? readShortcuts(results.value(QStringLiteral("shortcuts")))
                    : std::nullopt);
        });
}

void PortalGlobalShortcuts::readBound()
{
    if (state_ != State::bound)
        return;
    listShortcuts([this, session = sessionPath_](std::optional<QList<Bound>> listed) {
        // A listing that failed leaves the last known list in place.
        if (state_ == State::bound && session == sessionPath_ && listed)
            setBound(*listed);
    });
}

void PortalGlobalShortcuts::setBound(QList<Bound> bound)
{
    // The comparison covers ids, descriptions, triggers and their order; an equal list emits
    // nothing, so a signal and a readBound() with the same news tell it once.
    if (bound == bound_)
        return;
    bound_ = std::move(bound);
    emit boundChanged();
}

void PortalGlobalShortcuts::onActivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (state_ != State::bound || arguments.size() < 2)
        return;
    if (sessionPathOf(arguments.at(0)) != sessionPath_)
        return;
    const QString id = arguments.at(1).toString();
    // Only ids given to bind() are passed on, even if the session holds others.
    const bool known = std::any_of(shortcuts_.begin(), shortcuts_.end(),
        [&id](const Shortcut& shortcut) { return shortcut.id == id; });
    if (known)
        emit activated(id);
}

void PortalGlobalShortcuts::onShortcutsChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (state_ != State::bound || arguments.size() < 2
        || sessionPathOf(arguments.at(0)) != sessionPath_)
        return;
    // The signal's list replaces the whole of bound_ and is not checked with listsAll(); an
    // unreadable one is ignored.
    if (const std::optional<QList<Bound>> bound = readShortcuts(arguments.at(1)))
        setBound(*bound);
}

// Ends a binding for whatever reason. The session is closed and the failure stored before
// finished(false), so a slot may call bind() again at once: nothing here touches the state after
// the signal.
void PortalGlobalShortcuts::fail(const QString& why)
{
    bindingWaits_ = false;
    qCInfo(lcPortalShortcuts).noquote() << "No global shortcuts through the desktop portal:" << why;
    closeSession();
    failure_ = why;
    state_ = State::failed;
    emit finished(false);
}

// Does nothing without a session, so it can be called at any time. The Close call's reply is not
// awaited. Clearing the path comes last, as the call needs it, and makes listings still under way
// miss their comparison.
void PortalGlobalShortcuts::closeSession()
{
    if (sessionPath_.isEmpty())
        return;
    bus_.disconnect(QString::fromLatin1(PortalRequest::service), QString(),
        QString::fromLatin1(interfaceName), QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusMessage)));
    bus_.disconnect(QString::fromLatin1(PortalRequest::service), QString(),
        QString::fromLatin1(interfaceName), QStringLiteral("ShortcutsChanged"), this,
        SLOT(onShortcutsChanged(QDBusMessage)));
    bus_.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(PortalRequest::service),
        sessionPath_, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    sessionPath_.clear();
}
