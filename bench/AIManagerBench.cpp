#include "platform/Defaults.h"
#include "platform/ScreenCapture.h"
#include "platform/SecretStore.h"
#include "platform/UndoManager.h"
#include "services/AIAnnotationExtraction.h"
#include "services/AIManager.h"
#include "store/AnnotationManager.h"
#include "support/FakeHttpServer.h"
#include "support/FakeOverlayWindow.h"
#include "support/FakeScreenCapture.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>

namespace {

// A store, a manager and a local server, as the program wires them.
struct Rig {
    Rig()
        : defaults(dir.filePath(QStringLiteral("defaults.ini")))
    {
        AnnotationManagerPeers storePeers { .undoManager = undoManager };
        storePeers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(storePeers, QUuid::createUuid());
        server.start();
        defaults.setString(DefaultsKey::aiEndpoint, server.url().toString());
        defaults.setBool(DefaultsKey::allowHttpLoopback, true);
        secrets = std::make_unique<SecretStore>(std::make_unique<MemorySecretBackend>());
        secrets->write(SecretStore::aiApiKey, QStringLiteral("sk-BENCH"), [](auto) {});
        capture.picture = QImage(200, 100, QImage::Format_ARGB32);
        capture.picture.fill(Qt::black);
        AIManagerPeers peers { .annotationManager = *store };
        peers.windowManager = &window;
        peers.screenCapture = &capture;
        peers.secretStore = secrets.get();
        peers.defaults = &defaults;
        peers.openApplications = [] { return QStringList { QStringLiteral("XTerm") }; };
        manager = std::make_unique<AIManager>(std::move(peers));
    }

    void waitUntilIdle()
    {
        while (manager->isProcessing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir dir;
    Defaults defaults;
    UndoManager undoManager;
    std::unique_ptr<AnnotationManager> store;
    FakeHttpServer server;
    std::unique_ptr<SecretStore> secrets;
    FakeScreenCapture capture;
    FakeOverlayWindow window;
    std::unique_ptr<AIManager> manager;
};

QByteArray textDelta(const std::string& text)
{
    return QByteArray::fromStdString(nlohmann::json { { "type", "content_block_delta" },
        { "delta", { { "type", "text_delta" }, { "text", text } } } }
                                         .dump());
}

// The main thread's processor time so far, in milliseconds: unlike the wall clock it does not
// count the time other programs on a busy machine take.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A 1 MB answer in 10,000 deltas, arriving in 100 reads: the longest time the main thread does
// not get back to its event loop (a zero timer that fires on every turn of the loop), on the
// wall clock and in the thread's processor time.
void BM_AIStreamLongestMainThreadStall(benchmark::State& state)
{
    Rig rig;
    QList<QByteArray> payloads;
    for (int i = 0; i < 10000; ++i)
        payloads << textDelta(std::string(100, char('a' + i % 26)));
    payloads << R"({"type":"message_stop"})";
    FakeHttpServer::Reply reply = FakeHttpServer::events(payloads);
    QList<QByteArray> reads;
    for (qsizetype i = 0; i < reply.chunks.size(); i += 100) {
        QByteArray read;
        for (qsizetype j = i; j < std::min(i + 100, reply.chunks.size()); ++j)
            read += reply.chunks[j];
        reads << read;
    }
    reply.chunks = reads;
    reply.delayMs = 1;
    rig.server.setReplies({ reply });
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double cpuAtTick = 0;
        double worst = 0;
        double worstCpu = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, sinceTick.nsecsElapsed() / 1e6);
            worstCpu = std::max(worstCpu, threadCpuMs() - cpuAtTick);
            sinceTick.restart();
            cpuAtTick = threadCpuMs();
        });
        rig.manager->executePrompt(QStringLiteral("Draw"));
        sinceTick.start();
        cpuAtTick = threadCpuMs();
        tick.start();
        rig.waitUntilIdle();
        tick.stop();
        longest = std::max(longest, worst);
        longestCpu = std::max(longestCpu, worstCpu);
        if (rig.manager->responseText().size() != 1000000)
            state.SkipWithError("the answer did not arrive whole");
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_stall_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_AIStreamLongestMainThreadStall)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1 MB of "[{" and then "]": every stage fails, none may be slower than linear.
void BM_AIExtractOneMegabyteOfOpenings(benchmark::State& state)
{
    QString answer;
    for (int i = 0; i < 512 * 1024; ++i)
        answer += QStringLiteral("[{");
    answer += QLatin1Char(']');
    for (auto _ : state) {
        const AIAnnotationExtraction::Extraction extraction
            = AIAnnotationExtraction::extractAnnotationArray(answer);
        benchmark::DoNotOptimize(extraction.objects.has_value());
    }
}
BENCHMARK(BM_AIExtractOneMegabyteOfOpenings)->Unit(benchmark::kMillisecond);

// The main thread's part of a prompt with a 3840×2160 capture and 10,000 items on the board:
// from the call until the worker has the copies (the PNG, JSON and body are made off it).
void BM_AIPromptMainThreadTime(benchmark::State& state)
{
    Rig rig;
    rig.capture.picture = QImage(3840, 2160, QImage::Format_ARGB32);
    rig.capture.picture.fill(Qt::darkGray);
    std::vector<Annotation> items;
    for (int i = 0; i < 10000; ++i) {
        Annotation a;
        a.type = AnnotationType::rectangle;
        const double x = (i % 100) * 12.0;
        const double y = (i / 100) * 12.0;
        a.points = { { x, y }, { x + 10, y }, { x + 10, y + 10 }, { x, y + 10 } };
        a.bounds = calculateExactBounds(a.points);
        a.obbPoints = calculateOBBPoints(a);
        items.push_back(std::move(a));
    }
    rig.store->setAnnotations(std::move(items));
    // The request is refused once prepared, so the run ends without the network.
    rig.defaults.setString(DefaultsKey::aiEndpoint, QStringLiteral("http://example.org/"));
    for (auto _ : state) {
        rig.manager->executePrompt(QStringLiteral("Draw"));
        state.PauseTiming();
        rig.waitUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AIPromptMainThreadTime)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
