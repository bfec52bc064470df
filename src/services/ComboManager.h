#pragma once

#include "commands/ComboCommandSource.h"
#include "models/Combo.h"
#include "platform/Error.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class AnnotationManager;
class CommandRegistry;
class ComboStepTimer;
class SerialQueue;

// The one store of combos: the five built-in combos first, then the user's, kept in
// combos.json under the configuration folder. It keeps one combo command per combo in the
// command registry it is given, and runs combos.
//
// Loading keeps every record it can: a bad record is left out and named in a warning; a file
// that cannot be read at all leaves the built-in combos and is told to the user. Before the
// first write over a file that was not read whole, its bytes are kept as combos.json.bak.
// Writes go through the atomic writer on the given queue; the outcome comes back on the main
// thread. "CombosChangedNotification" is posted on a later turn after every successful write
// and after a load that read the file (or found none).
//
// A run starts its first step at once and each later step 0.1 s after the one before, or, after
// "import_image", 0.1 s after a window of the program is active again. A step that would start
// a combo already running in the same chain of nested combos is skipped. Main thread only.
class ComboManager : public QObject, public ComboCommandSource {
    Q_OBJECT
public:
    // Called on the main thread with the outcome of the write that a change started.
    using WriteDone = std::function<void(const Expected<void>&)>;

    static constexpr int stepDelayMilliseconds = 100;

    // The program's own, writing on the stored state's queue; created and loaded on first use.
    static ComboManager& shared();
    // The built-in combos, in order.
    static const std::vector<Combo>& defaultCombos();
    static QString combosFilePath();
    static QString backupFilePath();
    // "combo_" followed by the id.
    static QString commandIdOf(const QString& comboId);

    // Loads the file at once. The queue outlives the store; the system timer when none is given.
    explicit ComboManager(SerialQueue& writeQueue, std::shared_ptr<ComboStepTimer> timer = nullptr,
        QObject* parent = nullptr);
    ~ComboManager() override;

    const std::vector<Combo>& combos() const { return combos_; }
    // False after a load that left records out or could not read the file: the list then lacks
    // combos that may still exist for the user, so nothing may be inferred from their absence.
    bool holdsEveryStoredCombo() const { return holdsEveryStoredCombo_; }

    // Where the combo commands live (none: the registry is left alone); syncs it at once. A new
    // registry ends the runs started with the old one. The registry outlives its use here.
    void setCommandRegistry(CommandRegistry* registry);

    // Replaces the first combo with the same id in place, else puts the combo first; saves and
    // registers its command.
    void saveCombo(const Combo& combo, WriteDone done = {});
    // Removes every combo with the id and every step that runs it; saves and unregisters its
    // command.
    void deleteCombo(const Combo& combo, WriteDone done = {});

    void executeCombo(
        const Combo& combo, CommandRegistry& registry, AnnotationManager& annotationManager);

    std::vector<std::shared_ptr<BaseCommand>> makeComboCommands(CommandRegistry& registry) override;
    bool isComboCommand(const BaseCommand& command) const override;
    QStringList commandIdsOfCombo(const BaseCommand& command) const override;

signals:
    void combosChanged();
    // A file that could not be read, records left out (both on a later turn than the load), a
    // write that failed.
    void userWarning(const QString& message);

private:
    struct Run;

    void loadCombos();
    void saveCombos(WriteDone done);
    void writeFinished(const Expected<void>& result, bool keptCopy, const WriteDone& done);
    void cleanupComboReferences(const QString& deletedComboId);
    void syncWithCommandRegistry();
    void registerCommandOf(const Combo& combo);
    void postCombosChangedLater();
    void warnLater(const QString& message);
    void runStep(const std::shared_ptr<Run>& run, qsizetype index);
    void scheduleStep(const std::shared_ptr<Run>& run, qsizetype index);

    SerialQueue& writeQueue_;
    std::shared_ptr<ComboStepTimer> timer_;
    std::vector<Combo> combos_;
    CommandRegistry* commandRegistry_ = nullptr;
    bool holdsEveryStoredCombo_ = true;
    // The file on disk was not read whole: its bytes are kept before it is written over.
    bool fileNeedsCopy_ = false;
    // The chain of the run whose step is running now: a combo it starts joins the chain.
    QStringList activeChain_;
    // The context of pending steps; replaced to end every run.
    std::unique_ptr<QObject> runContext_;
};
