/*
 * Loads the combos when the store is made, repairs references between them, and mirrors each
 * change to disk and to the command registry. A change alters the list in memory first, then emits
 * combosChanged() and starts a save. saveCombos() encodes on the calling thread, writes on the
 * serial queue and returns to the main thread in writeFinished(), which posts the notification or
 * warns. The list therefore keeps a change even when its write fails. Commands exist only once
 * setCommandRegistry() has supplied a registry with an annotation store.
 */
#include "services/ComboManager.h"

#include "appstate/CombosFile.h"
#include "appstate/StatePersistence.h"
#include "appstate/StoredFileLogging.h"
#include "commands/CommandRegistry.h"
#include "models/BuiltInCombos.h"
#include "platform/AtomicFile.h"
#include "platform/FileBackup.h"
#include "platform/FileReading.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"
#include "services/ComboCommand.h"
#include "services/ComboStepTimer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcComboManager, "app.lumivo.ComboManager")

namespace {

// A copy made by copying rather than linking is refused beyond this size.
constexpr qint64 copyLimit = 64 << 20;

// Builds command ids and also recognises steps that run another combo: the step "combo_x" refers
// to the combo with the id "x".
const QString comboPrefix = QStringLiteral("combo_");

} // namespace

ComboManager& ComboManager::shared()
{
    // Kept until the process ends: runs and the registry may reach it until the very end.
    static ComboManager* instance = new ComboManager(StatePersistence::shared().writeQueue());
    return *instance;
}

const std::vector<Combo>& ComboManager::defaultCombos()
{
    return builtInCombos();
}

QString ComboManager::combosFilePath()
{
    return Paths::configDir() + QStringLiteral("/combos.json");
}

QString ComboManager::backupFilePath()
{
    return combosFilePath() + QStringLiteral(".bak");
}

QString ComboManager::commandIdOf(const QString& comboId)
{
    return comboPrefix + comboId;
}

// The list starts with the built-in combos, so a load that returns early still leaves them usable.
// There is no registry yet, so loading registers no commands.
ComboManager::ComboManager(
    SerialQueue& writeQueue, std::shared_ptr<ComboStepTimer> timer, QObject* parent)
    : QObject(parent)
    , writeQueue_(writeQueue)
    , timer_(timer ? std::move(timer) : ComboStepTimer::system())
    , combos_(defaultCombos())
    , runContext_(std::make_unique<QObject>())
{
    loadCombos();
}

ComboManager::~ComboManager() = default;

// Has three ways out: no file keeps the built-in combos, an unreadable file does the same with a
// warning, and a decoded file is merged, checked and announced.
void ComboManager::loadCombos()
{
    const QString path = combosFilePath();
    // A missing file is a normal first start. Nothing is written here; the file appears with the
    // first save.
    if (!QFileInfo::exists(path)) {
        qCInfo(lcComboManager) << "No combos file found, using default combos";
        postCombosChangedLater();
        return;
    }
    QString problem;
    const Expected<QByteArray> bytes = readWholeFile(path, CombosFileLimits::maximumFileSize);
    // A read error is carried into the same result as a decoding error, so the one branch below
    // handles both.
    const Expected<CombosFileContent> content
        = bytes ? decodeCombosFile(*bytes) : Expected<CombosFileContent>(bytes.error());
    if (!content) {
        holdsEveryStoredCombo_ = false;
        fileNeedsCopy_ = true;
        const QString message
            = QStringLiteral("The combos in %1 could not be read (%2), so only "
                             "the built-in combos are available. The file is "
                             "kept as %3 when combos are next changed.")
                  .arg(path, content.error().message, QFileInfo(backupFilePath()).fileName());
        qCWarning(lcComboManager).noquote()
            << "Error loading combos:" << loggedReason(content.error());
        warnLater(message);
        return;
    }
    if (!content->skippedRecords.isEmpty()) {
        holdsEveryStoredCombo_ = false;
        fileNeedsCopy_ = true;
        for (const QString& skipped : content->skippedRecords)
            qCWarning(lcComboManager).noquote() << "Skipped" << skipped;
        warnLater(QStringLiteral("Some combos in %1 could not be read and are not used: %2. The "
                                 "file is kept as %3 when combos are next changed.")
                      .arg(path, content->skippedRecords.join(QStringLiteral("; ")),
                          QFileInfo(backupFilePath()).fileName()));
    }

    // The built-in combos come from the program, not the file: a stored record with a built-in id
    // is passed over. This is tested against defaultIds, because ids also grows with each stored
    // combo.
    std::vector<Combo> combos = defaultCombos();
    QSet<QString> ids;
    for (const Combo& combo : combos)
        ids.insert(combo.id);
    QSet<QString> defaultIds = ids;
    for (const Combo& combo : content->combos) {
        if (defaultIds.contains(combo.id))
            continue;
        combos.push_back(combo);
        ids.insert(combo.id);
    }
    combos_ = std::move(combos);

    // Searched only after all ids are known, so a combo may refer to one stored later in the file.
    // The set holds each missing id once, however many steps name it. A record left out above
    // counts as missing too.
    QSet<QString> missing;
    for (const Combo& combo : combos_) {
        for (const QString& step : combo.commands) {
            if (step.startsWith(comboPrefix) && !ids.contains(step.mid(comboPrefix.size())))
                missing.insert(step.mid(comboPrefix.size()));
        }
    }
    for (const QString& id : std::as_const(missing)) {
        qCWarning(lcComboManager).noquote()
            << QStringLiteral("Found reference to non-existent combo '%1'").arg(loggedComboId(id));
        cleanupComboReferences(id);
    }
    emit combosChanged();
    // Written back only when steps were removed, so loading an intact file does not rewrite it. If
    // the file was not read whole, this save makes the copy first.
    if (!missing.isEmpty())
        saveCombos({});
    qCInfo(lcComboManager).noquote()
        << QStringLiteral("Loaded and validated %1 custom combos from %2")
               .arg(content->combos.size())
               .arg(QFileInfo(path).fileName());
    postCombosChangedLater();
}

// Queued because loading runs inside the constructor: a listener called directly could call
// shared() while its static instance is still being initialised.
void ComboManager::postCombosChangedLater()
{
    QMetaObject::invokeMethod(
        this, [] { NotificationCenter::instance().post(QString(NotificationName::combosChanged)); },
        Qt::QueuedConnection);
}

void ComboManager::warnLater(const QString& message)
{
    // The store is loaded as it is made, before anyone can listen.
    QMetaObject::invokeMethod(
        this, [this, message] { emit userWarning(message); }, Qt::QueuedConnection);
}

void ComboManager::saveCombos(WriteDone done)
{
    // The queue gets finished bytes, not the list, so later changes on the main thread cannot
    // affect a write that is waiting. If encoding fails, the callback runs before this method
    // returns and the copy flag stays as it was.
    const Expected<QByteArray> bytes = encodeCombosFile(combos_);
    if (!bytes) {
        writeFinished(Expected<void>(bytes.error()), false, done);
        return;
    }
    // The flag is taken by the first save. A second save queued behind it must not copy again, or
    // the newly written file would replace the kept original in the backup.
    const bool keepCopy = std::exchange(fileNeedsCopy_, false);
    QPointer<ComboManager> guard(this);
    writeQueue_.async([guard, data = *bytes, keepCopy, done = std::move(done)] {
        const QString path = combosFilePath();
        // Starts as success, so the write goes ahead when no copy is needed or there is no file to
        // copy.
        Expected<void> result;
        if (keepCopy && QFileInfo::exists(path))
            result = keepCopyOfFile(path, backupFilePath(), copyLimit);
        // Without the copy the file that could not be read stays as it is.
        if (result)
            result = writeFileAtomically(path, data);
        // The application object is the target because the store may be gone by now. The guard is
        // tested on the main thread only; if the store no longer exists, the callback is not
        // called either.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result, keepCopy, done] {
                if (guard)
                    guard->writeFinished(result, keepCopy, done);
            },
            Qt::QueuedConnection);
    });
}

void ComboManager::writeFinished(const Expected<void>& result, bool keptCopy, const WriteDone& done)
{
    if (result) {
        qCInfo(lcComboManager).noquote() << "Saved combos to" << loggedStoredFile(combosFilePath());
        NotificationCenter::instance().post(QString(NotificationName::combosChanged));
    } else {
        // The file that was not read whole is still in place after a failed copy or write, so the
        // next save has to try the copy again.
        if (keptCopy)
            fileNeedsCopy_ = true;
        qCWarning(lcComboManager).noquote()
            << "Error saving combos:" << loggedReason(result.error());
        emit userWarning(
            QStringLiteral("The combos could not be saved: %1").arg(result.error().message));
    }
    // Called last, so the caller's code runs after listeners have heard of the success or the
    // failure.
    if (done)
        done(result);
}

void ComboManager::saveCombo(const Combo& combo, WriteDone done)
{
    // The list is changed at once; the callback reports only how the write went.
    const auto same = std::find_if(combos_.begin(), combos_.end(),
        [&combo](const Combo& stored) { return stored.id == combo.id; });
    if (same != combos_.end())
        *same = combo;
    else
        combos_.insert(combos_.begin(), combo);
    // Registered first: whoever shows the new list finds the combo's command.
    registerCommandOf(combo);
    emit combosChanged();
    saveCombos(std::move(done));
}

void ComboManager::deleteCombo(const Combo& combo, WriteDone done)
{
    // The id is copied first because the argument may refer to an element of the list, which the
    // next line erases.
    const QString id = combo.id;
    std::erase_if(combos_, [&id](const Combo& stored) { return stored.id == id; });
    // Steps that ran the combo are removed before the save, so that the written file has no
    // dangling references to it.
    cleanupComboReferences(id);
    emit combosChanged();
    saveCombos(std::move(done));
    if (commandRegistry_)
        commandRegistry_->unregisterCommand(commandIdOf(id));
    qCInfo(lcComboManager).noquote()
        << QStringLiteral("Deleted combo '%1' and cleaned up all references")
               .arg(loggedComboId(id));
}

// Changes the list in memory only; the callers save. With the deleted id "a", the steps
// ["combo_a", "x", "combo_a"] become ["x"]. A combo that loses its last step stays in the list.
void ComboManager::cleanupComboReferences(const QString& deletedComboId)
{
    const QString reference = commandIdOf(deletedComboId);
    for (Combo& combo : combos_) {
        if (combo.commands.removeAll(reference) > 0) {
            qCInfo(lcComboManager).noquote()
                << QStringLiteral("Removed reference to combo '%1' from combo '%2'")
                       .arg(loggedComboId(deletedComboId), loggedComboId(combo.id));
        }
    }
}

void ComboManager::setCommandRegistry(CommandRegistry* registry)
{
    // Destroying the old context drops the steps still pending on it. Setting the same registry
    // again leaves runs alone and only repeats the sync.
    if (registry != commandRegistry_)
        runContext_ = std::make_unique<QObject>();
    commandRegistry_ = registry;
    syncWithCommandRegistry();
}

// Makes the registry match the list: commands of combos that no longer exist go, then each combo's
// command is registered anew from its present content.
void ComboManager::syncWithCommandRegistry()
{
    if (!commandRegistry_)
        return;
    QSet<QString> live;
    for (const Combo& combo : combos_)
        live.insert(commandIdOf(combo.id));
    // Collected first, so that the registry's commands are not changed while they are being
    // walked. Commands that carry no combo are never touched.
    QStringList stale;
    for (const CommandRegistry::CommandPointer& command : commandRegistry_->getAllCommands()) {
        if (isComboCommand(*command) && !live.contains(command->id()))
            stale.append(command->id());
    }
    for (const QString& id : std::as_const(stale))
        commandRegistry_->unregisterCommand(id);
    for (const Combo& combo : combos_)
        registerCommandOf(combo);
    qCInfo(lcComboManager).noquote()
        << QStringLiteral("Synced %1 combos with command registry").arg(combos_.size());
}

void ComboManager::registerCommandOf(const Combo& combo)
{
    // A combo command holds a reference to the annotation store, so none can be built until the
    // registry has one.
    if (!commandRegistry_ || !commandRegistry_->annotationManager())
        return;
    commandRegistry_->registerCommand(std::make_shared<ComboCommand>(
        combo, *this, *commandRegistry_, *commandRegistry_->annotationManager()));
}

// Builds commands for the registry passed in, which need not be the one set here, and registers
// nothing itself. Without an annotation store the result is empty.
std::vector<std::shared_ptr<BaseCommand>> ComboManager::makeComboCommands(CommandRegistry& registry)
{
    std::vector<std::shared_ptr<BaseCommand>> commands;
    AnnotationManager* annotationManager = registry.annotationManager();
    if (!annotationManager)
        return commands;
    commands.reserve(combos_.size());
    for (const Combo& combo : combos_)
        commands.push_back(
            std::make_shared<ComboCommand>(combo, *this, registry, *annotationManager));
    return commands;
}

bool ComboManager::isComboCommand(const BaseCommand& command) const
{
    // Decided by the combo the command carries, not by the prefix of its id.
    return command.combo() != nullptr;
}

// An empty list can mean an ordinary command or a combo without steps; isComboCommand() tells them
// apart.
QStringList ComboManager::commandIdsOfCombo(const BaseCommand& command) const
{
    const Combo* combo = command.combo();
    return combo ? combo->commands : QStringList();
}
