// Saving and importing a whole workspace as a lumidoc document: 200 boards in ten folders
// showing 100 distinct pictures (about 50 MB of PNG data). Reported: the time of each, and the
// peak memory it added ("peakMB", the process's high-water mark reset before the step) beside
// the picture bytes ("pictureMB").

#include "appstate/DocumentFile.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/StatePersistence.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManagerPeers.h"
#include "store/BoardListStorage.h"
#include "store/BoardManager.h"
#include "store/ImportService.h"
#include "store/UIManager.h"
#include "support/RecordingOpenBoard.h"
#include "support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// With twice as many boards as pictures, picture n is shown by boards n and n + 100.
constexpr int boardCount = 200;
constexpr int pictureCount = 100;

// The kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS").
qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmHWM:   123456 kB" loses the key and its colon, then the padding, and
        // the text before the next space gives 123456. A missing key or an unreadable file gives
        // 0.
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

// Resets the high-water mark of the resident memory to what is resident now.
void resetPeak()
{
    // If this file cannot be opened the old mark stays, and the reported peak then also covers
    // earlier, higher use.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A private home holding the workspace.
struct Workspace {
    Workspace()
    {
        // The cache is shared by the whole process, so pictures left by an earlier benchmark are
        // dropped first.
        ImageCache::shared().resetForTesting();
        boards = std::make_unique<BoardManager>(
            undo, std::make_shared<PersistedBoardLists>(persistence), defaults, Clock::system());
        std::vector<QString> ids;
        // The fixed seed gives the same pictures in each run.
        QRandomGenerator random(7);
        for (int i = 0; i < pictureCount; ++i) {
            // Noise does not compress: about half a megabyte of PNG each.
            QImage image(418, 418, QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                // Three random bytes per pixel and a constant opaque alpha: 418 x 418 x 3 is
                // 524,172 bytes that PNG can hardly shrink.
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = random.generate() | 0xff000000u;
            }
            pictures.push_back(std::make_shared<const QImage>(image));
            pictureBytes += ImageHandler::convertToPreferredFormat(image)->size();
        }
        for (int i = 0; i < boardCount; ++i) {
            // Board 37 goes to Folder 7, and board 137 as well, so each folder gets 20 boards.
            const std::optional<Board> board
                = boards->createBoard(QStringLiteral("Folder %1/Board %2").arg(i % 10).arg(i));
            const QString id = ImageCache::shared().store(pictures[i % pictureCount], board->id);
            BoardState state;
            SerializableAnnotation snip;
            snip.id = QUuid::createUuid();
            snip.type = QStringLiteral("snip");
            snip.points = { { 0, 0 } };
            snip.bounds = QRectF(0, 0, 418, 418);
            snip.fontWeight = QStringLiteral("regular");
            snip.backgroundImageID = id;
            state.annotations = { snip };
            boards->saveStoredState(state, board->id);
        }
        // Pending writes are finished here so that they do not fall into a measured step.
        persistence.flush();
    }
    ~Workspace()
    {
        // The boards go first because they use persistence; the flush then writes what they left,
        // while home still exists, as members are destroyed after this body.
        boards.reset();
        persistence.flush();
        ImageCache::shared().resetForTesting();
    }

    TempHome home;
    StatePersistence persistence { Clock::system() };
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    UndoManager undo;
    std::unique_ptr<BoardManager> boards;
    std::vector<std::shared_ptr<const QImage>> pictures;
    qint64 pictureBytes = 0;
};

// Gathers the whole hierarchy, then moves the pictures and the folder tree into the payload, so
// neither is copied here. The result is false when the write fails.
bool saveWorkspace(Workspace& workspace, const QString& path)
{
    FolderCollectionResult collected = workspace.boards->collectFolderHierarchy(QString());
    SharedImagesExportData payload;
    payload.sharedImages = std::move(collected.sharedImages);
    payload.exportData.type = ExportType::workspace;
    payload.exportData.workspace
        = WorkspaceExportData { { QStringLiteral("Bench"), std::move(collected.folder) } };
    return bool(DocumentFile::write(path, std::move(payload)));
}

// Baseline and peak are both in kilobytes: 204,800 resident before and 307,200 at the peak report
// 100. Each call overwrites the counters, so the last pass is what is shown.
void report(benchmark::State& state, qint64 baselineKb, qint64 pictureBytes)
{
    state.counters["peakMB"] = double(statusKb("VmHWM") - baselineKb) / 1024.0;
    state.counters["pictureMB"] = double(pictureBytes) / (1024.0 * 1024.0);
}

void BM_SaveWorkspaceDocument(benchmark::State& state)
{
    Workspace workspace;
    const QString path = workspace.home.path() + QStringLiteral("/bench.lumidoc");
    for (auto _ : state) {
        resetPeak();
        const qint64 baseline = statusKb("VmRSS");
        if (!saveWorkspace(workspace, path))
            state.SkipWithError("the document was not written");
        state.PauseTiming();
        report(state, baseline, workspace.pictureBytes);
        state.ResumeTiming();
    }
}
// Wall-clock time is used, so waiting for the disk counts.
BENCHMARK(BM_SaveWorkspaceDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportWorkspaceDocument(benchmark::State& state)
{
    Workspace workspace;
    const QString path = workspace.home.path() + QStringLiteral("/bench.lumidoc");
    if (!saveWorkspace(workspace, path))
        state.SkipWithError("the document was not written");
    workspace.persistence.flush();
    UIManager ui(Clock::system());
    RecordingOpenBoard canvas;
    for (auto _ : state) {
        // Empties the cache so that the pictures have to come from the document again.
        ImageCache::shared().resetForTesting();
        resetPeak();
        const qint64 baseline = statusKb("VmRSS");
        ImportService importer(ui, *workspace.boards, canvas, Clock::system());
        if (!importer.importFromFile(path))
            state.SkipWithError("the document was not imported");
        // Still inside the measured time: writing the imported boards counts as part of the
        // import.
        workspace.persistence.flush();
        state.PauseTiming();
        report(state, baseline, workspace.pictureBytes);
        state.ResumeTiming();
    }
}
// One pass only: a second would start with the boards the first had already imported.
BENCHMARK(BM_ImportWorkspaceDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
