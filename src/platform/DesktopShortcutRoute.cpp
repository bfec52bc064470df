/*
 * Picks how global shortcuts arrive and relays the portal's presses. start() either settles on X
 * grabs at once or creates the portal object, whose finished signal later decides between portal
 * and command line. The hold flag and the dialog parent are kept here as well as passed on, so
 * they can be set before the portal exists; portal_ is null until then and throughout an X11
 * session.
 */
#include "platform/DesktopShortcutRoute.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShortcutRoute, "app.lumivo.DesktopShortcutRoute")

DesktopShortcutRoute::DesktopShortcutRoute(
    DesktopSession session, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , session_(session)
    , bus_(std::move(bus))
{
}

DesktopShortcutRoute::~DesktopShortcutRoute() = default;

void DesktopShortcutRoute::start(QList<PortalGlobalShortcuts::Shortcut> shortcuts)
{
    if (!session_.isWayland) {
        setMechanism(Mechanism::x11Grabs);
        return;
    }
    portal_ = std::make_unique<PortalGlobalShortcuts>(bus_);
    connect(
        portal_.get(), &PortalGlobalShortcuts::activated, this, &DesktopShortcutRoute::activated);
    connect(
        portal_.get(), &PortalGlobalShortcuts::boundChanged, this, &DesktopShortcutRoute::changed);
    connect(portal_.get(), &PortalGlobalShortcuts::finished, this,
        [this](bool bound) { setMechanism(bound ? Mechanism::portal : Mechanism::commandLine); });
    // The connections and the binding state are in place before bind(), so a result arriving
    // during that call is handled and not overwritten. A hold asked for earlier must also reach
    // the portal before it binds.
    setMechanism(Mechanism::binding);
    if (bindingHeld_)
        portal_->holdBinding();
    portal_->setParentWindow(dialogParent_);
    portal_->bind(std::move(shortcuts));
}

void DesktopShortcutRoute::holdPortalBinding()
{
    bindingHeld_ = true;
    if (portal_)
        portal_->holdBinding();
}

void DesktopShortcutRoute::releasePortalBinding()
{
    bindingHeld_ = false;
    if (portal_)
        portal_->releaseBinding();
}

void DesktopShortcutRoute::setPortalDialogParent(std::function<QString()> parentWindow)
{
    dialogParent_ = std::move(parentWindow);
    if (portal_)
        portal_->setParentWindow(dialogParent_);
}

QList<PortalGlobalShortcuts::Bound> DesktopShortcutRoute::boundShortcuts() const
{
    return mechanism_ == Mechanism::portal && portal_ ? portal_->bound()
                                                      : QList<PortalGlobalShortcuts::Bound>();
}

void DesktopShortcutRoute::refreshBound()
{
    if (mechanism_ == Mechanism::portal && portal_)
        portal_->readBound();
}

QString DesktopShortcutRoute::portalFailure() const
{
    return portal_ ? portal_->failure() : QString();
}

void DesktopShortcutRoute::setMechanism(Mechanism mechanism)
{
    // x11Grabs is the initial value, so choosing it in start() is no change of state; the
    // exception lets changed() go out all the same.
    if (mechanism == mechanism_ && mechanism != Mechanism::x11Grabs)
        return;
    mechanism_ = mechanism;
    qCInfo(lcShortcutRoute) << "Global shortcuts in this session:" << mechanism;
    emit changed();
}
