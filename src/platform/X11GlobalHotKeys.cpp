#include "platform/X11GlobalHotKeys.h"

#include "platform/KeyCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcGlobalHotKeys, "app.lumivo.GlobalHotKeys")

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// X11 key codes are the evdev codes moved up by 8.
constexpr quint32 x11KeyCodeOffset = 8;
// The X "BadAccess" error: another client holds the grab.
constexpr uint8_t badAccess = 10;

constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t superRight = 0xffec;
constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t altRight = 0xffea;
constexpr xcb_keysym_t numLock = 0xff7f;

// The modifier bits of key events that a shortcut may use.
constexpr uint16_t shortcutModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
    | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

struct Combination {
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    bool operator==(const Combination&) const = default;
};

struct Registration {
    std::vector<Combination> combinations;
    HotKey* hotKey = nullptr;
};

xcb_window_t firstRoot(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.data ? it.data->root : XCB_NONE;
}

// The X modifier bit of the first of the keysyms found on the keyboard; the fallback when none
// of them is on a modifier.
uint16_t modifierMaskOf(
    xcb_connection_t* c, std::initializer_list<xcb_keysym_t> keysyms, uint16_t fallback)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = int(setup->max_keycode) - int(first) + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> keyboard(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr));
    Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!keyboard || !modifiers)
        return fallback;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
    const int perKeycode = keyboard->keysyms_per_keycode;
    std::vector<xcb_keycode_t> keycodes;
    for (int index = 0; index < count; ++index) {
        for (int column = 0; column < perKeycode; ++column) {
            const xcb_keysym_t sym = syms[index * perKeycode + column];
            if (std::find(keysyms.begin(), keysyms.end(), sym) != keysyms.end())
                keycodes.push_back(xcb_keycode_t(int(first) + index));
        }
    }
    const xcb_keycode_t* modifierKeys = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int slot = 0; slot < perModifier; ++slot) {
            const xcb_keycode_t key = modifierKeys[modifier * perModifier + slot];
            if (key != 0 && std::find(keycodes.begin(), keycodes.end(), key) != keycodes.end())
                return uint16_t(1u << modifier);
        }
    }
    return fallback;
}

} // namespace

struct X11GlobalHotKeys::State {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    uint16_t superMask = XCB_MOD_MASK_4;
    uint16_t altMask = XCB_MOD_MASK_1;
    uint16_t numLockMask = XCB_MOD_MASK_2;
    std::map<int, Registration> registrations;
    int nextId = 1;
    // The key of a hot key held down, and the last one let go with its time: the server's
    // auto-repeat sends a held key as more presses, or as a release and a press at one time.
    std::optional<xcb_keycode_t> keyDown;
    xcb_keycode_t keyLetGo = 0;
    xcb_timestamp_t letGoAt = 0;

    // Notes a press of a hot key's key; true when it is the key held down repeating.
    bool pressIsRepeat(const xcb_key_press_event_t& press)
    {
        const bool repeat = keyDown == press.detail
            || (keyLetGo == press.detail && letGoAt == press.time
                && press.time != XCB_CURRENT_TIME);
        keyDown = press.detail;
        return repeat;
    }
    void letGo(const xcb_key_release_event_t& release)
    {
        keyDown.reset();
        keyLetGo = release.detail;
        letGoAt = release.time;
    }

    // The lock states a press may come with: none, Caps Lock, Num Lock, both.
    std::vector<uint16_t> lockVariants() const
    {
        std::vector<uint16_t> variants { 0, XCB_MOD_MASK_LOCK };
        if (numLockMask != 0 && numLockMask != XCB_MOD_MASK_LOCK) {
            variants.push_back(numLockMask);
            variants.push_back(uint16_t(numLockMask | XCB_MOD_MASK_LOCK));
        }
        return variants;
    }

    uint16_t x11Modifiers(ModifierFlags flags) const
    {
        const Qt::KeyboardModifiers keys = KeyCode::qtModifiers(flags);
        uint16_t mask = 0;
        if (keys.testFlag(Qt::ControlModifier))
            mask |= XCB_MOD_MASK_CONTROL;
        if (keys.testFlag(Qt::MetaModifier))
            mask |= superMask;
        if (keys.testFlag(Qt::AltModifier))
            mask |= altMask;
        if (keys.testFlag(Qt::ShiftModifier))
            mask |= XCB_MOD_MASK_SHIFT;
        return mask;
    }

    bool isHeld(const Combination& combination) const
    {
        return std::any_of(registrations.begin(), registrations.end(), [&](const auto& entry) {
            const std::vector<Combination>& held = entry.second.combinations;
            return std::find(held.begin(), held.end(), combination) != held.end();
        });
    }

    void ungrab(const std::vector<Combination>& combinations)
    {
        // A key held now is not let go to this client any more.
        keyDown.reset();
        for (const Combination& combination : combinations) {
            for (const uint16_t locks : lockVariants()) {
                xcb_ungrab_key(
                    connection, combination.keycode, root, uint16_t(combination.modifiers | locks));
            }
        }
        xcb_flush(connection);
    }

    // Grabs every lock variant of the combinations and waits for the server's answer to each.
    // True when all were granted; otherwise all of them are released again.
    bool grab(const std::vector<Combination>& combinations)
    {
        std::vector<xcb_void_cookie_t> cookies;
        for (const Combination& combination : combinations) {
            for (const uint16_t locks : lockVariants()) {
                cookies.push_back(xcb_grab_key_checked(connection, 1, root,
                    uint16_t(combination.modifiers | locks), combination.keycode,
                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        bool granted = true;
        for (const xcb_void_cookie_t cookie : cookies) {
            if (Reply<xcb_generic_error_t> error { xcb_request_check(connection, cookie) }) {
                granted = false;
                if (error->error_code != badAccess) {
                    qCWarning(lcGlobalHotKeys)
                        << "The X server refused a key grab with error" << error->error_code;
                }
            }
        }
        if (!granted)
            ungrab(combinations);
        return granted;
    }

    HotKey* hotKeyFor(const Combination& pressed) const
    {
        for (const auto& [id, registration] : registrations) {
            const std::vector<Combination>& held = registration.combinations;
            if (std::find(held.begin(), held.end(), pressed) != held.end())
                return registration.hotKey;
        }
        return nullptr;
    }
};

std::unique_ptr<X11GlobalHotKeys> X11GlobalHotKeys::create()
{
    if (!qGuiApp)
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11GlobalHotKeys>(new X11GlobalHotKeys(x11->connection()));
}

X11GlobalHotKeys::X11GlobalHotKeys(xcb_connection_t* connection)
    : state_(std::make_shared<State>())
{
    state_->connection = connection;
    state_->root = firstRoot(connection);
    state_->superMask = modifierMaskOf(connection, { superLeft, superRight }, XCB_MOD_MASK_4);
    state_->altMask = modifierMaskOf(connection, { altLeft, altRight }, XCB_MOD_MASK_1);
    state_->numLockMask = modifierMaskOf(connection, { numLock }, XCB_MOD_MASK_2);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotKeys::~X11GlobalHotKeys()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const auto& [id, registration] : state_->registrations)
        state_->ungrab(registration.combinations);
    state_->registrations.clear();
}

Expected<std::unique_ptr<HotKey>> X11GlobalHotKeys::registerHotKey(
    quint16 keyCode, ModifierFlags modifiers, std::function<void()> action)
{
    const xcb_setup_t* setup = xcb_get_setup(state_->connection);
    const uint16_t x11Modifiers = state_->x11Modifiers(modifiers);
    std::vector<Combination> combinations;
    for (const quint32 evdev : KeyCode::evdevCodes(keyCode)) {
        const quint32 x11KeyCode = evdev + x11KeyCodeOffset;
        if (x11KeyCode >= setup->min_keycode && x11KeyCode <= setup->max_keycode)
            combinations.push_back({ xcb_keycode_t(x11KeyCode), x11Modifiers });
    }
    const QString keyText = KeyCode::keyCodeToString(keyCode);
    if (combinations.empty()) {
        return GlobalHotKeysError::make(GlobalHotKeysError::noSuchKey,
            QStringLiteral("The key %1 is not on this keyboard").arg(keyText));
    }
    if (std::any_of(combinations.begin(), combinations.end(),
            [this](const Combination& combination) { return state_->isHeld(combination); })) {
        return GlobalHotKeysError::make(GlobalHotKeysError::taken,
            QStringLiteral("The combination with the key %1 is already another hot key of Lumivo")
                .arg(keyText));
    }
    if (!state_->grab(combinations)) {
        return GlobalHotKeysError::make(GlobalHotKeysError::taken,
            QStringLiteral("Another program holds the combination with the key %1").arg(keyText));
    }

    const int id = state_->nextId++;
    std::weak_ptr<State> weakState = state_;
    auto hotKey = std::make_unique<HotKey>(std::move(action), [weakState, id] {
        const std::shared_ptr<State> state = weakState.lock();
        if (!state)
            return;
        const auto found = state->registrations.find(id);
        if (found == state->registrations.end())
            return;
        state->ungrab(found->second.combinations);
        state->registrations.erase(found);
    });
    state_->registrations[id] = Registration { std::move(combinations), hotKey.get() };
    qCDebug(lcGlobalHotKeys) << "Grabbed a hot key";
    return hotKey;
}

bool X11GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release share one layout. The grab reports a key on a window of this program
    // that has the focus there, and on the root window otherwise.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const bool atRoot = key->event == state_->root;
    if (type == XCB_KEY_RELEASE && state_->keyDown == key->detail) {
        // The modifiers may be let go first: the key's release ends the hold whatever they are.
        state_->letGo(*key);
        return atRoot;
    }
    const uint16_t locks = uint16_t(XCB_MOD_MASK_LOCK | state_->numLockMask);
    const Combination pressed { key->detail, uint16_t(key->state & shortcutModifierBits & ~locks) };
    HotKey* hotKey = state_->hotKeyFor(pressed);
    if (!hotKey)
        return false;
    // Holding the combination runs it once, not at the keyboard's repeat rate, even when the
    // first press went to the program's own window, which its own keys handle.
    const bool repeat = type == XCB_KEY_PRESS && state_->pressIsRepeat(*key);
    if (!atRoot)
        return false;
    if (type == XCB_KEY_PRESS && !repeat)
        hotKey->press();
    return true;
}
