/*
 * Chooses the hot key registrar for the session and implements the two that grab nothing. create()
 * tries X11 first, then the native Wayland route, and falls back to a registrar that refuses every
 * request. A successful registration yields a HotKey owned by the caller: press() runs its action,
 * and its destructor runs the release function if there is one.
 */
#include "platform/GlobalHotKeys.h"

#include "platform/X11GlobalHotKeys.h"

#include <QGuiApplication>

#include <utility>

HotKey::HotKey(std::function<void()> action, std::function<void()> release)
    : action_(std::move(action))
    , release_(std::move(release))
{
}

HotKey::~HotKey()
{
    if (release_)
        release_();
}

void HotKey::press()
{
    // Calling an empty std::function would throw, so a hot key without an action is ignored like a
    // paused one.
    if (isPaused_ || !action_)
        return;
    // The action may release this hot key.
    const std::function<void()> action = action_;
    action();
}

GlobalHotKeys::~GlobalHotKeys() = default;

std::unique_ptr<GlobalHotKeys> GlobalHotKeys::create()
{
    if (std::unique_ptr<X11GlobalHotKeys> x11 = X11GlobalHotKeys::create())
        return x11;
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return std::make_unique<DesktopRouteHotKeys>();
    return std::make_unique<UnavailableGlobalHotKeys>();
}

Error GlobalHotKeysError::make(Code code, const QString& message)
{
    return Error { QString::fromLatin1(domain), code, message };
}

QString GlobalHotKeysError::reason(const Error& error)
{
    // Codes have meaning only within their domain: code 3 of "FileRead" gives "error 3 of
    // FileRead", not the text for taken.
    if (error.domain == QLatin1String(domain)) {
        switch (Code(error.code)) {
        case unavailable:
            return QStringLiteral("this session has no X11 display");
        case noSuchKey:
            return QStringLiteral("its key is not on this keyboard");
        case taken:
            return QStringLiteral("another program or hot key holds the combination");
        }
    }
    return QStringLiteral("error %1 of %2").arg(error.code).arg(error.domain);
}

Expected<std::unique_ptr<HotKey>> UnavailableGlobalHotKeys::registerHotKey(
    quint16, ModifierFlags, std::function<void()>)
{
    return GlobalHotKeysError::make(GlobalHotKeysError::unavailable,
        QStringLiteral("Global shortcuts need an X11 display, and this session has none"));
}

Expected<std::unique_ptr<HotKey>> DesktopRouteHotKeys::registerHotKey(
    quint16, ModifierFlags, std::function<void()> action)
{
    // There is nothing to release, since no key was grabbed; the HotKey destructor accepts an
    // empty function.
    return std::make_unique<HotKey>(std::move(action), nullptr);
}
