#pragma once

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "services/ComboManager.h"
#include "services/ComboStepTimer.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A registry on the store that holds the combos' commands, and the combos told of it.
inline std::unique_ptr<CommandRegistry> makeComboRegistry(
    ComboManager& combos, AnnotationManager& store, KeybindingsSource& keybindings)
{
    CommandRegistryPeers peers { .keybindings = keybindings };
    peers.annotationManager = &store;
    peers.combos = &combos;
    auto registry = std::make_unique<CommandRegistry>(peers);
    combos.setCommandRegistry(registry.get());
    return registry;
}

// A step timer whose time moves only when the test says so.
class FakeStepTimer final : public ComboStepTimer {
public:
    void after(int milliseconds, QObject* context, std::function<void()> step) override
    {
        pending_.push_back({ now + milliseconds, nextOrder_++, context, std::move(step) });
    }
    void whenWindowBecomesKey(QObject* context, std::function<void()> step) override
    {
        keyWaits_.push_back({ 0, nextOrder_++, context, std::move(step) });
    }

    // Runs every step due within the next milliseconds, in order of time, then of scheduling.
    void advance(int milliseconds)
    {
        const int end = now + milliseconds;
        for (;;) {
            auto next = pending_.end();
            for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                if (it->due <= end
                    && (next == pending_.end() || it->due < next->due
                        || (it->due == next->due && it->order < next->order)))
                    next = it;
            }
            if (next == pending_.end())
                break;
            Pending due = std::move(*next);
            pending_.erase(next);
            now = due.due;
            if (due.context)
                due.step();
        }
        now = end;
    }
    // A window of the program became the active one.
    void windowBecameKey()
    {
        std::vector<Pending> waits = std::move(keyWaits_);
        keyWaits_.clear();
        for (Pending& wait : waits) {
            if (wait.context)
                wait.step();
        }
    }
    bool idle() const { return pending_.empty() && keyWaits_.empty(); }

    int now = 0;

private:
    struct Pending {
        int due;
        int order;
        QPointer<QObject> context;
        std::function<void()> step;
    };
    std::vector<Pending> pending_;
    std::vector<Pending> keyWaits_;
    int nextOrder_ = 0;
};

// A command that writes its id and the fake time into a shared list when it runs.
class RecordingCommand final : public BaseCommand {
public:
    using Log = std::vector<std::pair<int, QString>>;

    RecordingCommand(QString id, const FakeStepTimer& timer, Log& log)
        : id_(std::move(id))
        , timer_(timer)
        , log_(log)
    {
    }
    QString id() const override { return id_; }
    QString name() const override { return QStringLiteral("Recorded ") + id_; }
    QString description() const override { return {}; }
    CommandGroup commandGroup() const override { return CommandGroup { CommandGroup::Views }; }
    void execute() override { log_.emplace_back(timer_.now, id_); }

private:
    QString id_;
    const FakeStepTimer& timer_;
    Log& log_;
};
