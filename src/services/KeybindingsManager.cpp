/*
 * Layers the user's shortcut overrides over a default table and keeps two global hot keys in step
 * with the result. An edit goes through updateKeybinding(): the override map changes, conflicts
 * are recomputed, listeners are told, the encoded map goes to the write queue, and a matching hot
 * key is registered again. Loading replaces the map from disk and then registers both hot keys.
 * Presses arrive from the window system or from the desktop's route, and both end as a posted
 * notification. A file that was not read whole sets a flag that makes the next save copy it first.
 */
#include "services/KeybindingsManager.h"

#include "appstate/KeybindingsFile.h"
#include "appstate/StoredFileLogging.h"
#include "models/Combo.h"
#include "models/DefaultKeybindings.h"
#include "models/ShortcutText.h"
#include "platform/AtomicFile.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/FileBackup.h"
#include "platform/FileReading.h"
#include "platform/GlobalHotKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"
#include "services/ComboManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <utility>

Q_LOGGING_CATEGORY(lcKeybindingsManager, "app.lumivo.KeybindingsManager")

namespace {

// A copy made by copying rather than linking is refused beyond this size.
constexpr qint64 copyLimit = 64 << 20;

} // namespace

// What is known of one global hot key. The binding is remembered even with no registration, so the
// key can come back after recording and pressHotKey() can still judge it. The error is set only
// when the last attempt to register was refused.
struct KeybindingsManager::HotKeySlot {
    HotKeySlot(QString id, QLatin1StringView posted, QString what)
        : commandId(std::move(id))
        , notification(posted)
        , purpose(std::move(what))
    {
    }

    QString commandId;
    QLatin1StringView notification;
    QString purpose; // what the hot key does, for the user
    std::optional<Keybinding> keybinding;
    std::unique_ptr<HotKey> registration;
    std::optional<Error> error;
    bool paused = false;
};

KeybindingsManager::KeybindingsManager(
    GlobalHotKeys& hotKeys, SerialQueue& writeQueue, QObject* parent)
    : QObject(parent)
    , hotKeys_(hotKeys)
    , writeQueue_(writeQueue)
    , globalSlot_(std::make_unique<HotKeySlot>(QString(globalHotKeyCommandId),
          NotificationName::toggleWindow, QStringLiteral("show and hide the overlay")))
    , passthroughSlot_(std::make_unique<HotKeySlot>(QString(passthroughHotKeyCommandId),
          NotificationName::togglePassthrough, QStringLiteral("turn passthrough on and off")))
{
    setupComboObserver();
}

KeybindingsManager::~KeybindingsManager() = default;

QString KeybindingsManager::keybindingsFilePath()
{
    return Paths::configDir() + QStringLiteral("/keybindings.json");
}

QString KeybindingsManager::backupFilePath()
{
    return keybindingsFilePath() + QStringLiteral(".bak");
}

// An override wins even when it is empty: a removed shortcut comes back as an empty binding, not
// as its default. No value means that neither table has the command.
std::optional<Keybinding> KeybindingsManager::getKeybinding(const QString& commandId) const
{
    if (const auto found = keybindings_.constFind(commandId); found != keybindings_.cend())
        return *found;
    const QHash<QString, Keybinding>& defaults = DefaultKeybindings::keybindings();
    if (const auto found = defaults.constFind(commandId); found != defaults.cend())
        return *found;
    return std::nullopt;
}

QList<PortalGlobalShortcuts::Shortcut> KeybindingsManager::portalShortcuts() const
{
    QList<PortalGlobalShortcuts::Shortcut> shortcuts;
    for (const auto& [id, description] :
        { std::pair { globalHotKeyCommandId, "Show and hide Lumivo" },
            std::pair { passthroughHotKeyCommandId, "Switch passthrough" } }) {
        const std::optional<Keybinding> binding = getKeybinding(QString(id));
        shortcuts.append({ QString(id), QString::fromLatin1(description),
            binding ? desktopShortcutText(*binding, DesktopNotation::portal) : QString() });
    }
    return shortcuts;
}

// Keeps only what differs from the defaults. Setting a command to its default row erases the
// override, so it follows the table again; the empty binding is stored as an override, because
// erasing it would bring the default back. Listeners hear of the change before the hot key itself
// moves.
void KeybindingsManager::updateKeybinding(const QString& commandId, const Keybinding& keybinding)
{
    const QHash<QString, Keybinding>& defaults = DefaultKeybindings::keybindings();
    const auto row = defaults.constFind(commandId);
    if (!keybinding.isEmpty() && row != defaults.cend() && *row == keybinding)
        keybindings_.remove(commandId);
    else
        keybindings_.insert(commandId, keybinding);
    overridesChanged();
    saveKeybindings();
    if (HotKeySlot* slot = slotFor(commandId))
        updateHotKey(*slot, keybinding);
}

void KeybindingsManager::removeKeybinding(const QString& commandId)
{
    updateKeybinding(commandId, Keybinding());
}

void KeybindingsManager::overridesChanged()
{
    checkForConflicts();
    emit keybindingsChanged();
    NotificationCenter::instance().post(QString(NotificationName::keybindingsChanged));
}

void KeybindingsManager::loadKeybindings()
{
    const QString path = keybindingsFilePath();
    if (!QFileInfo::exists(path)) {
        qCInfo(lcKeybindingsManager) << "No keybindings.json: the built-in shortcuts apply";
        // With no file on disk there is nothing to keep a copy of.
        fileNeedsCopy_ = false;
        registerHotKeys();
        return;
    }
    QString problem;
    // The log names the file by its place under the configuration folder.
    QString loggedProblem;
    const Expected<QByteArray> bytes = readWholeFile(path, maximumFileSize);
    if (!bytes) {
        problem = QStringLiteral("The keyboard shortcuts in %1 could not be read (%2), so the "
                                 "built-in shortcuts are used.")
                      .arg(path, bytes.error().message);
        loggedProblem = loggedReason(bytes.error());
    } else if (const Expected<KeybindingsFileContent> content = decodeKeybindingsFile(*bytes);
               !content) {
        problem = QStringLiteral("The keyboard shortcuts in %1 could not be read (%2), so the "
                                 "built-in shortcuts are used.")
                      .arg(path, content.error().message);
        loggedProblem = loggedReason(content.error());
    } else {
        // The map is replaced, not merged, so a second load drops overrides that the file does not
        // hold.
        keybindings_ = content->keybindings;
        if (!content->skippedRecords.isEmpty()) {
            problem = QStringLiteral("Some keyboard shortcuts in %1 could not be read and are "
                                     "not used: %2.")
                          .arg(path, content->skippedRecords.join(QStringLiteral("; ")));
            loggedProblem
                = QStringLiteral("%1 records left out").arg(content->skippedRecords.size());
        }
        overridesChanged();
    }
    // Set for skipped records too: the next save writes only the map in memory, which would lose
    // them from the file.
    fileNeedsCopy_ = !problem.isEmpty();
    if (fileNeedsCopy_) {
        qCWarning(lcKeybindingsManager).noquote()
            << "Error loading keybindings from \"keybindings.json\":" << loggedProblem;
        warnOnce(problem
            + QStringLiteral(" The file is kept as %1 when shortcuts are next changed.")
                  .arg(QFileInfo(backupFilePath()).fileName()));
    }
    registerHotKeys();
}

void KeybindingsManager::setupComboObserver()
{
    qCInfo(lcKeybindingsManager) << "Setting up combo observer";
    NotificationCenter::instance().observe(QString(NotificationName::combosChanged), this,
        [this](const QVariantMap&) { handleCombosChanged(); });
}

void KeybindingsManager::handleCombosChanged()
{
    qCInfo(lcKeybindingsManager) << "Received combos changed notification";
    // Queued, so the clean-up runs after the poster has finished its turn; with this object as the
    // context, a pending call is dropped if the manager is destroyed.
    QMetaObject::invokeMethod(
        this, [this] { removeKeybindingsForDeletedCombos(); }, Qt::QueuedConnection);
}

void KeybindingsManager::removeKeybindingsForDeletedCombos()
{
    // A combo missing from a list that was not read whole may still be the user's.
    if (!combos_ || !combos_->holdsEveryStoredCombo())
        return;
    qCInfo(lcKeybindingsManager) << "Checking for deleted combo keybindings";
    QSet<QString> live;
    for (const Combo& combo : combos_->combos())
        live.insert(ComboManager::commandIdOf(combo.id));
    const QString prefix = ComboManager::commandIdOf(QString());
    QStringList candidates = DefaultKeybindings::keybindings().keys();
    candidates += keybindings_.keys();
    QSet<QString> stale;
    for (const QString& id : std::as_const(candidates)) {
        if (id.startsWith(prefix) && !live.contains(id))
            stale.insert(id);
    }
    if (stale.isEmpty())
        return;
    // A QSet has no fixed order; sorting gives the log a stable one.
    QStringList sorted(stale.begin(), stale.end());
    sorted.sort();
    for (const QString& id : std::as_const(sorted)) {
        keybindings_.remove(id);
        qCInfo(lcKeybindingsManager).noquote()
            << "Removed keybinding for deleted combo:" << loggedCommandId(id);
    }
    overridesChanged();
    saveKeybindings();
}

void KeybindingsManager::warnOnce(const QString& message)
{
    // The file is read twice at start-up; the user hears of it once.
    if (message == lastLoadWarning_)
        return;
    lastLoadWarning_ = message;
    emit userWarning(message);
}

void KeybindingsManager::saveKeybindings()
{
    // Encoded here on the calling thread, so the queued write works on its own bytes and never
    // touches the live map.
    const Expected<QByteArray> bytes = encodeKeybindingsFile(keybindings_);
    if (!bytes) {
        qCWarning(lcKeybindingsManager).noquote()
            << "Error saving keybindings:" << bytes.error().message;
        emit userWarning(QStringLiteral("The keyboard shortcuts could not be saved: %1")
                             .arg(bytes.error().message));
        return;
    }
    // Cleared when the save is queued, not when it finishes, so a second save made meanwhile does
    // not ask for a copy of the file the first one has just written. writeFinished() sets it again
    // after a failure.
    const bool keepCopy = std::exchange(fileNeedsCopy_, false);
    QPointer<KeybindingsManager> guard(this);
    writeQueue_.async([guard, data = *bytes, keepCopy] {
        const QString path = keybindingsFilePath();
        // Stays a success when no copy is called for, which lets the write below go ahead.
        Expected<void> result;
        if (keepCopy && QFileInfo::exists(path))
            result = keepCopyOfFile(path, backupFilePath(), copyLimit);
        // Without the copy the file that could not be read stays as it is.
        if (result)
            result = writeFileAtomically(path, data);
        // The outcome goes back through the application object's thread, and the guard is tested
        // only there: the manager may be gone before the disk is done.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result, keepCopy] {
                if (guard)
                    guard->writeFinished(result, keepCopy);
            },
            Qt::QueuedConnection);
    });
}

void KeybindingsManager::writeFinished(const Expected<void>& result, bool keptCopy)
{
    if (result) {
        qCDebug(lcKeybindingsManager) << "Keybindings saved";
        return;
    }
    if (keptCopy)
        fileNeedsCopy_ = true;
    qCWarning(lcKeybindingsManager).noquote()
        << "Error saving keybindings:" << loggedReason(result.error());
    emit userWarning(QStringLiteral("The keyboard shortcuts could not be saved: %1")
                         .arg(result.error().message));
}

// Groups command ids by the keys as pressed and reports each group of two or more. If an override
// gives one command control+H and the default of another is control+option+H, both fall under the
// same key and both ids are reported. Defaults count only for commands without an override, so a
// shortcut removed by an empty override takes part in no conflict.
void KeybindingsManager::checkForConflicts()
{
    QHash<Keybinding, QStringList> idsByBinding;
    for (auto it = keybindings_.cbegin(); it != keybindings_.cend(); ++it) {
        if (!it.value().isEmpty())
            idsByBinding[it.value().asPressed()].append(it.key());
    }
    const QHash<QString, Keybinding>& defaults = DefaultKeybindings::keybindings();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!it.value().isEmpty() && !keybindings_.contains(it.key()))
            idsByBinding[it.value().asPressed()].append(it.key());
    }
    QSet<QString> conflicting;
    for (const QStringList& ids : std::as_const(idsByBinding)) {
        if (ids.size() >= 2)
            conflicting.unite(QSet<QString>(ids.begin(), ids.end()));
    }
    // Most edits leave the set as it was, and then no signal is sent.
    if (conflicting == conflictingKeybindings_)
        return;
    conflictingKeybindings_ = std::move(conflicting);
    emit conflictingKeybindingsChanged();
}

KeybindingsManager::HotKeySlot* KeybindingsManager::slotFor(const QString& commandId) const
{
    if (commandId == globalHotKeyCommandId)
        return globalSlot_.get();
    if (commandId == passthroughHotKeyCommandId)
        return passthroughSlot_.get();
    return nullptr;
}

// An empty override is passed on as well, which releases that hot key; only a command found in
// neither table leaves its slot untouched.
void KeybindingsManager::registerHotKeys()
{
    if (const std::optional<Keybinding> binding = getKeybinding(QString(globalHotKeyCommandId)))
        updateHotKey(*globalSlot_, *binding);
    if (const std::optional<Keybinding> binding
        = getKeybinding(QString(passthroughHotKeyCommandId)))
        updateHotKey(*passthroughSlot_, *binding);
}

// Gives the slot a new binding. The old registration is released first, since otherwise binding
// the same keys again would ask for a combination the slot still holds. A binding without a key
// code registers nothing and clears an earlier error.
void KeybindingsManager::updateHotKey(HotKeySlot& slot, const Keybinding& keybinding)
{
    slot.registration.reset();
    slot.paused = false;
    slot.keybinding = keybinding;
    // During recording the binding is only remembered; setIsRecordingHotKey(false) registers it
    // from the slot.
    if (isRecordingHotKey_)
        return;
    std::optional<Error> error;
    if (const std::optional<quint16> keyCode = keybinding.keyCode()) {
        const QString notification(slot.notification);
        // The callback captures the notification name by value, so it does not depend on the slot.
        Expected<std::unique_ptr<HotKey>> registered
            = hotKeys_.registerHotKey(*keyCode, keybinding.modifiers(),
                [notification] { NotificationCenter::instance().post(notification); });
        if (registered) {
            slot.registration = std::move(*registered);
            // The combination is the user's choice and stays out of the log.
            qCInfo(lcKeybindingsManager).noquote()
                << "Registered the global shortcut to" << slot.purpose;
        } else {
            error = registered.error();
        }
    }
    // Only a changed outcome is announced: the same refusal twice in a row warns the user once,
    // while a success after a refusal emits the signal without a warning.
    const bool errorChanged = error != slot.error;
    slot.error = error;
    if (!errorChanged)
        return;
    emit hotKeyAvailabilityChanged(slot.commandId);
    if (error) {
        qCWarning(lcKeybindingsManager).noquote()
            << "The global shortcut to" << slot.purpose
            << "is unavailable:" << GlobalHotKeysError::reason(*error);
        emit userWarning(QStringLiteral("The global shortcut %1 to %2 is unavailable: %3. "
                                        "Choose another shortcut for it.")
                             .arg(shortcutText(keybinding), slot.purpose, error->message));
    }
}

void KeybindingsManager::setIsRecordingHotKey(bool recording)
{
    const bool changed = recording != isRecordingHotKey_;
    isRecordingHotKey_ = recording;
    if (changed)
        emit isRecordingHotKeyChanged(recording);
    if (recording) {
        disableGlobalHotKeys();
        return;
    }
    if (const std::optional<Keybinding> binding = globalSlot_->keybinding)
        updateHotKey(*globalSlot_, *binding);
    if (const std::optional<Keybinding> binding = passthroughSlot_->keybinding)
        updateHotKey(*passthroughSlot_, *binding);
}

// Refreshes the remembered bindings before letting the registrations go, because the end of
// recording registers from the slots and not from the override map. Neither the pause flags nor
// the errors change here.
void KeybindingsManager::disableGlobalHotKeys()
{
    globalSlot_->keybinding = getKeybinding(QString(globalHotKeyCommandId));
    passthroughSlot_->keybinding = getKeybinding(QString(passthroughHotKeyCommandId));
    globalSlot_->registration.reset();
    passthroughSlot_->registration.reset();
}

std::optional<Keybinding> KeybindingsManager::globalHotKeyKeybinding() const
{
    return globalSlot_->keybinding;
}

std::optional<Keybinding> KeybindingsManager::passthroughHotKeyKeybinding() const
{
    return passthroughSlot_->keybinding;
}

HotKey* KeybindingsManager::globalHotKey() const
{
    return globalSlot_->registration.get();
}

HotKey* KeybindingsManager::passthroughHotKey() const
{
    return passthroughSlot_->registration.get();
}

void KeybindingsManager::setHotKeyPaused(const QString& commandId, bool paused)
{
    HotKeySlot* slot = slotFor(commandId);
    if (!slot)
        return;
    // Kept even without a registration, because pressHotKey() tests this flag for presses that
    // come from the desktop.
    slot->paused = paused;
    if (slot->registration)
        slot->registration->setPaused(paused);
}

void KeybindingsManager::startRoute(DesktopShortcutRoute& route)
{
    // Connected before the start, so an activation that comes during it is not missed.
    connect(&route, &DesktopShortcutRoute::activated, this,
        [this](const QString& id) { pressHotKey(id); });
    route.start(portalShortcuts());
}

// Tests the slot's binding rather than its registration, so the desktop's press still works when
// the window system has refused the keys.
bool KeybindingsManager::pressHotKey(const QString& commandId)
{
    const HotKeySlot* slot = slotFor(commandId);
    if (!slot)
        return false;
    const bool on = !isRecordingHotKey_ && slot->keybinding && slot->keybinding->keyCode();
    if (!on || slot->paused) {
        qCInfo(lcKeybindingsManager).noquote()
            << "The desktop's shortcut to" << slot->purpose << "came while its hot key is"
            << (on ? "paused" : "off");
        return false;
    }
    NotificationCenter::instance().post(QString(slot->notification));
    return true;
}

std::optional<Error> KeybindingsManager::hotKeyError(const QString& commandId) const
{
    const HotKeySlot* slot = slotFor(commandId);
    return slot ? slot->error : std::nullopt;
}
