#include "platform/Defaults.h"
#include "services/AnalyticsManager.h"

#include <benchmark/benchmark.h>

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <functional>

namespace {

constexpr int queuedEvents = 10000;

// The usage event of a command run by a key, as the key path sends it, with 10,000 events
// already queued. No host is set, so a tick drops the batch without sending it.
void BM_AnalyticsSendEventOnTheKeyPath(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.AnalyticsManager.info=false"));
    QTemporaryDir home;
    Defaults defaults(home.path() + QStringLiteral("/defaults.conf"));
    defaults.setBool(DefaultsKey::analyticsEnabled, true);
    std::function<void()> tick;
    AnalyticsManager analytics(
        defaults, [&tick](AnalyticsManager&, std::function<void()> t) { tick = std::move(t); });
    const QString commandId = QStringLiteral("toggle_pass_through");
    const QString commandName = QStringLiteral("Enable/Disable Passthrough Mode");
    const auto send = [&] {
        analytics.sendEvent(QStringLiteral("command_executed"),
            nlohmann::json { { "command_id", commandId.toStdString() },
                { "command_name", commandName.toStdString() } });
    };
    for (int i = 0; i < queuedEvents; ++i)
        send();
    int sinceRefill = 0;
    for (auto _ : state) {
        send();
        if (++sinceRefill == queuedEvents) {
            state.PauseTiming();
            tick();
            for (int i = 0; i < queuedEvents; ++i)
                send();
            sinceRefill = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyticsSendEventOnTheKeyPath);

} // namespace
