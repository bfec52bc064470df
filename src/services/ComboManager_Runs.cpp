#include "services/ComboManager.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
#include "services/ComboStepTimer.h"
#include "store/AnnotationManager.h"

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcComboManager)

namespace {

const QString importImageId = QString(CommandId::importImage);
const QString comboPrefix = QStringLiteral("combo_");

// Sets the running chain for the length of one step, so that a combo the step starts joins it.
class ChainScope {
public:
    ChainScope(QStringList& active, const QStringList& chain)
        : active_(active)
        , saved_(std::exchange(active, chain))
    {
    }
    ~ChainScope() { active_ = std::move(saved_); }
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;

private:
    QStringList& active_;
    QStringList saved_;
};

} // namespace

struct ComboManager::Run {
    const Combo combo; // as it was when the run started
    CommandRegistry& registry;
    AnnotationManager& annotationManager;
    const QStringList chain; // the ids of the combos that started this run, and its own
    bool waiting = false; // for a window of the program to be active again
};

void ComboManager::executeCombo(
    const Combo& combo, CommandRegistry& registry, AnnotationManager& annotationManager)
{
    qCDebug(lcComboManager).noquote() << "Executing combo:" << loggedComboId(combo.id);
    QStringList chain = activeChain_;
    chain.append(combo.id);
    runStep(std::make_shared<Run>(Run { combo, registry, annotationManager, chain }), 0);
}

void ComboManager::runStep(const std::shared_ptr<Run>& run, qsizetype index)
{
    const QStringList& steps = run->combo.commands;
    for (; index < steps.size() && !run->waiting; ++index) {
        const QString& id = steps.at(index);
        // A combo that reaches itself would otherwise start again without end.
        if (id.startsWith(comboPrefix) && run->chain.contains(id.mid(comboPrefix.size()))) {
            qCInfo(lcComboManager).noquote()
                << QStringLiteral("Skipped combo '%1': already running in this chain")
                       .arg(loggedComboId(id.mid(comboPrefix.size())));
            continue;
        }
        const CommandRegistry::CommandPointer command = run->registry.getCommand(id);
        if (!command)
            continue;
        if (id == importImageId)
            run->waiting = true;
        {
            const ChainScope scope(activeChain_, run->chain);
            run->registry.runner().run(*command);
        }
        if (run->waiting) {
            timer_->whenWindowBecomesKey(runContext_.get(), [this, run, next = index + 1] {
                run->waiting = false;
                scheduleStep(run, next);
            });
        } else {
            scheduleStep(run, index + 1);
        }
        return;
    }
}

void ComboManager::scheduleStep(const std::shared_ptr<Run>& run, qsizetype index)
{
    if (index >= run->combo.commands.size())
        return;
    timer_->after(
        stepDelayMilliseconds, runContext_.get(), [this, run, index] { runStep(run, index); });
}
