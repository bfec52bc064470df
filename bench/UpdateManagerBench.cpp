#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "services/UpdateManager.h"

#include "support/FakeHttpServer.h"
#include "support/TempHome.h"
#include "support/ZipWriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace {

constexpr qsizetype packageBytes = 50 * 1024 * 1024;

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(
        reinterpret_cast<quint32*>(bytes.data()), size / qsizetype(sizeof(quint32)));
    return bytes;
}

// The main thread's processor time so far, in milliseconds: unlike the wall clock it does not
// count the time other programs on a busy machine take.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Measures the longest time the main thread goes without turning its event loop: a 1 ms timer
// notes the gaps between its ticks, on the wall clock and in the thread's processor time.
class StallProbe {
public:
    StallProbe()
    {
        ticker_.setInterval(1);
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        sinceTick_.start();
        cpuAtTick_ = threadCpuMs();
        ticker_.start();
    }
    void stop() { ticker_.stop(); }

    double longestMs() const { return longestMs_; }
    double longestCpuMs() const { return longestCpuMs_; }

private:
    void tick()
    {
        longestMs_ = std::max(longestMs_, double(sinceTick_.nsecsElapsed()) / 1e6);
        const double cpu = threadCpuMs();
        longestCpuMs_ = std::max(longestCpuMs_, cpu - cpuAtTick_);
        sinceTick_.restart();
        cpuAtTick_ = cpu;
    }

    QTimer ticker_;
    QElapsedTimer sinceTick_;
    double cpuAtTick_ = 0;
    double longestMs_ = 0;
    double longestCpuMs_ = 0;
};

// The floor of the probe: the longest gaps of an idle event loop on this machine in this run,
// over about as long as one update takes.
void BM_UpdateStallFloor(benchmark::State& state)
{
    StallProbe probe;
    for (auto _ : state) {
        QElapsedTimer running;
        running.start();
        probe.start();
        while (running.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        probe.stop();
    }
    state.counters["longest_main_thread_stall_ms"] = probe.longestMs();
    state.counters["longest_main_thread_stall_cpu_ms"] = probe.longestCpuMs();
}
BENCHMARK(BM_UpdateStallFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// One update from "Update Now" to the relaunch: a 50 MB package downloaded from a local server,
// verified, unpacked and swapped in place of the installed copy. Reports the longest time the
// main thread went without turning its event loop (StallProbe).
void BM_UpdateDownloadVerifyUnpackSwap(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
    TempHome home;
    const QString root = home.path() + QStringLiteral("/apps");
    QDir().mkpath(root + QStringLiteral("/Lumivo/bin"));
    QFile(root + QStringLiteral("/Lumivo/.self-contained")).open(QIODevice::WriteOnly);
    QFile(root + QStringLiteral("/Lumivo/bin/lumivo")).open(QIODevice::WriteOnly);

    const QString packagePath = home.path() + QStringLiteral("/package.zip");
    writePackage(packagePath, randomBytes(packageBytes));
    QFile packageFile(packagePath);
    packageFile.open(QIODevice::ReadOnly);
    const QByteArray package = packageFile.readAll();
    const QString checksum = QString::fromLatin1(
        QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());

    // The server runs on a thread of its own, so that its writing is not counted as the
    // updater's stall.
    QThread serverThread;
    serverThread.start();
    QObject onServerThread;
    onServerThread.moveToThread(&serverThread);
    std::unique_ptr<FakeHttpServer> made;
    QMetaObject::invokeMethod(
        &onServerThread,
        [&made] {
            made = std::make_unique<FakeHttpServer>();
            made->start();
        },
        Qt::BlockingQueuedConnection);
    FakeHttpServer& server = *made;
    VersionInfo info;
    info.latest
        = { QStringLiteral("0.3.0"), server.url("/p.zip").toString(), checksum, std::nullopt };
    FakeHttpServer::Reply answer;
    answer.contentType = "application/json";
    answer.chunks = { info.encode() };
    FakeHttpServer::Reply download;
    download.contentType = "application/zip";
    download.chunks = { package };

    Defaults defaults(home.path() + QStringLiteral("/defaults.conf"));
    defaults.setString(DefaultsKey::serviceOrigin, server.url("").toString());
    defaults.setBool(DefaultsKey::allowHttpLoopback, true);
    ManualClock clock;
    StallProbe probe;
    for (auto _ : state) {
        state.PauseTiming();
        QMetaObject::invokeMethod(
            &onServerThread,
            [&] {
                std::vector<FakeHttpServer::Reply> replies(server.requests().size(), answer);
                replies.push_back(answer);
                replies.push_back(download);
                server.setReplies(std::move(replies));
            },
            Qt::BlockingQueuedConnection);
        UpdateManager manager(defaults, clock,
            InstallRoot::forExecutable(root + QStringLiteral("/Lumivo/bin/lumivo")),
            QStringLiteral("0.2.1"));
        manager.setEventSink([](const QString&, const std::optional<nlohmann::json>&) {});
        manager.setLauncher([](const QString&, const QStringList&, QString*) { return true; });
        bool done = false;
        manager.setQuitter([&done] { done = true; });
        bool checked = false;
        manager.checkForUpdates([&checked](bool) { checked = true; });
        while (!checked)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.ResumeTiming();

        probe.start();
        manager.downloadAndInstallUpdate();
        while (!done && manager.errorMessage().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        probe.stop();
        if (!manager.errorMessage().isEmpty())
            state.SkipWithError(manager.errorMessage().toStdString().c_str());

        state.PauseTiming();
        UpdateManager::removeReplacedCopies(manager.installRoot(), manager.currentAppName());
        state.ResumeTiming();
    }
    state.counters["longest_main_thread_stall_ms"] = probe.longestMs();
    state.counters["longest_main_thread_stall_cpu_ms"] = probe.longestCpuMs();
    QMetaObject::invokeMethod(
        &onServerThread, [&made] { made.reset(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    state.SetBytesProcessed(state.iterations() * package.size());
}
BENCHMARK(BM_UpdateDownloadVerifyUnpackSwap)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
