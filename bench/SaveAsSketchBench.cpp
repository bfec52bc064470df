// The Sketch export of a folder: 50 boards of 200 items each, with 20 distinct pictures among
// their picture items, built (the part that holds the main thread: every board opened twice,
// pictures named and converted, pages written) and then zipped and written to a file.

#include "appstate/StatePersistence.h"
#include "commands/SaveAsSketchCommand.h"
#include "commands/SketchArchive.h"
#include "commands/SketchDocument.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/AutoSaveManager.h"
#include "store/BoardListStorage.h"
#include "store/BoardManager.h"
#include "store/StateCapture.h"
#include "support/FakeView.h"
#include "support/TempHome.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Every fifth item of a board falls into the default case of item(), which makes 40 of 200. The
// first kPicturesPerBoard of those become picture items and the other 30 circles. The board count
// serves both the stored folder and the benchmark that only writes pages, so the two cover the
// same number of boards.
constexpr int kBoards = 50;
constexpr int kItemsPerBoard = 200;
constexpr int kPictures = 20;
constexpr int kPicturesPerBoard = 10;

// The pictures differ by both gradient hues and by the number drawn on them, so no two have the
// same pixels. The modulo keeps each hue within the 0 to 359 that fromHsv accepts: picture 7 runs
// from hue 119 to 11, since 7 * 53 = 371 wraps.
QImage picture(int index)
{
    QImage image(240, 160, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 240, 160);
    gradient.setColorAt(0, QColor::fromHsv(index * 17 % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv(index * 53 % 360, 180, 120));
    // A QImage made from a size alone has uninitialized pixels. This opaque fill covers all of
    // them, so the picture's content is the same on every run.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Picture %1").arg(index));
    return image;
}

// The result depends on the index and the pictures alone, so each board gets the same 200 items.
// They lie on a grid of 20 columns, 60 apart, in rows 50 apart: item 47 stands in column 7 of row
// 2, at x 420 and y 100, and is an arrow because 47 % 5 is 2.
Annotation item(int index, const std::vector<std::shared_ptr<const QImage>>& pictures)
{
    Annotation annotation;
    const double x = (index % 20) * 60.0;
    const double y = (index / 20) * 50.0;
    annotation.borderStyle = Color { 0.2, 0.4, 0.9, 1 };
    annotation.thickness = 3;
    annotation.name = QStringLiteral("Item %1").arg(index);
    switch (index % 5) {
    case 0:
        annotation.type = AnnotationType::pen;
        for (int i = 0; i < 20; ++i)
            annotation.points.emplace_back(x + i * 2, y + (i % 4) * 3);
        break;
    case 1:
        annotation.type = AnnotationType::rectangle;
        annotation.points = { { x, y }, { x + 40, y }, { x + 40, y + 30 }, { x, y + 30 } };
        annotation.filled = true;
        annotation.fillStyle = ColorStyle::gradient(
            { Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 1 } }, { 0.1, 0.9 }, { 0, 0 }, { 1, 1 });
        // Only indexes that leave 1 when divided by 5 get here, so every third rectangle is
        // turned: 6, 21, 36 and so on.
        annotation.rotation = index % 3 == 0 ? 30 : 0;
        break;
    case 2:
        annotation.type = AnnotationType::arrow;
        annotation.points = { { x, y }, { x + 40, y + 30 } };
        break;
    case 3:
        annotation.type = AnnotationType::text;
        annotation.points = { { x, y }, { x + 50, y }, { x + 50, y + 20 }, { x, y + 20 } };
        annotation.textProperties = TextProperties {};
        annotation.textProperties->text = QStringLiteral("Note %1").arg(index);
        break;
    default:
        // index / 5 numbers the items of this case from 0: item 49 gives 9 and is the last picture
        // item, item 54 gives 10 and becomes a circle.
        if ((index / 5) < kPicturesPerBoard) {
            annotation.type = AnnotationType::snip;
            annotation.points = { { x, y }, { x + 48, y }, { x + 48, y + 32 }, { x, y + 32 } };
            // Steps of 7 modulo 20 give the ten picture items of a board ten different pictures:
            // items 4, 9 and 14 take 0, 7 and 14, and item 19 wraps to 1. The item shares the
            // image through its pointer and copies no pixels.
            annotation.backgroundImage = pictures[std::size_t(index / 5 * 7 % kPictures)];
        } else {
            annotation.type = AnnotationType::circle;
            annotation.points = { { x, y }, { x + 30, y }, { x + 30, y + 30 }, { x, y + 30 } };
        }
    }
    // This comes after the switch because both results derive from the finished item: the bounds
    // from its points, the corners from the item with its bounds and rotation set.
    annotation.bounds = calculateExactBounds(annotation.points);
    annotation.obbPoints = calculateOBBPoints(annotation);
    return annotation;
}

// The program's stores on a private home holding the folder "Bench" of 50 stored boards.
struct Workspace {
    Workspace()
    {
        boards = std::make_unique<BoardManager>(undoManager, storage, defaults, clock);
        persistence.flush();
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        peers.zoom = &view;
        peers.boardSelection = boards.get();
        // The id is dereferenced unchecked, so the board manager must have a selected board as
        // soon as it is constructed.
        store = std::make_unique<AnnotationManager>(peers, *boards->selectedBoardId());
        store->setBoardStates(std::make_unique<PersistedBoardStates>(*store, persistence, &view));
        store->loadState(*boards->selectedBoardId());
        store->setSaveSink(std::make_unique<AutoSaveManager>(*store, persistence, clock, &view));
        boards->setOpenBoard(store.get());

        std::vector<std::shared_ptr<const QImage>> pictures;
        for (int p = 0; p < kPictures; ++p)
            pictures.push_back(std::make_shared<const QImage>(picture(p)));
        for (int b = 0; b < kBoards; ++b) {
            const std::optional<Board> board
                = boards->createBoard(QStringLiteral("Bench/Board %1").arg(b));
            if (!board)
                continue;
            // Items are added to whichever board the store has open, so the switch has to come
            // first; without it all 10,000 would pile up on one board.
            store->switchBoard(board->id);
            for (int i = 0; i < kItemsPerBoard; ++i)
                store->addAnnotation(item(i, pictures), i);
            undoManager.closeEventGroup();
        }
        // The setup ends with the store back on the selected board and its writes flushed, so that
        // they are not left for the first measured iteration.
        store->switchBoard(*boards->selectedBoardId());
        persistence.flush();
        undoManager.closeEventGroup();
    }
    ~Workspace()
    {
        // The board manager holds a plain pointer to the store, so it is cleared before the store
        // is destroyed. The flush comes last, while the home directory still exists.
        boards->setOpenBoard(nullptr);
        store.reset();
        persistence.flush();
    }

    // Declaration order matters here: members are destroyed in reverse, so the home directory
    // outlives the persistence and defaults that use it, and the undo manager outlives the boards
    // and the store that refer to it.
    TempHome home;
    ManualClock clock;
    StatePersistence persistence { clock };
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    UndoManager undoManager;
    std::shared_ptr<PersistedBoardLists> storage
        = std::make_shared<PersistedBoardLists>(persistence);
    FakeView view;
    std::unique_ptr<BoardManager> boards;
    std::unique_ptr<AnnotationManager> store;
};

// Built on the first call and kept until the program exits, so the benchmarks that use it share
// one setup, paid outside their timed loops. Each starts from the state the one before left.
Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

void BM_SketchFolderExportBuild(benchmark::State& state)
{
    Workspace& w = workspace();
    SaveAsSketchCommand command(*w.store, *w.boards, nullptr);
    std::size_t bytes = 0;
    for (auto _ : state) {
        Expected<SketchPackage> package
            = command.buildFolderPackage(QStringLiteral("Bench"), QStringLiteral("Bench"));
        if (!package) {
            state.SkipWithError("the build failed");
            return;
        }
        // Reset in each iteration, so the counter reports the size of one package, the last, and
        // not a sum over the runs.
        bytes = 0;
        for (const SketchPackage::Entry& entry : package->entries)
            bytes += std::size_t(entry.data.size());
        // Closing the undo group and flushing are part of the measured time; they also keep one
        // iteration's leftovers from being carried into the next.
        w.undoManager.closeEventGroup();
        w.persistence.flush();
    }
    state.counters["package_bytes"] = double(bytes);
}
BENCHMARK(BM_SketchFolderExportBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening each board of the folder once, as the export does: the board store's part of it.
void BM_OpeningEachBoardOfTheFolder(benchmark::State& state)
{
    Workspace& w = workspace();
    const QList<Board> boards = w.boards->getBoardsInFolder(QStringLiteral("Bench"), true);
    for (auto _ : state) {
        // A pass ends on the last board of the list and the next pass begins with the first, so
        // with 50 boards the switches keep going to a board that is not open.
        for (const Board& board : boards)
            w.store->switchBoard(board.id);
        w.undoManager.closeEventGroup();
        w.persistence.flush();
    }
}
BENCHMARK(BM_OpeningEachBoardOfTheFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pages alone, from items in memory: the export's own work without opening the boards.
void BM_SketchPagesOf50Boards(benchmark::State& state)
{
    std::vector<std::shared_ptr<const QImage>> pictures;
    for (int p = 0; p < kPictures; ++p)
        pictures.push_back(std::make_shared<const QImage>(picture(p)));
    std::vector<Annotation> annotations;
    for (int i = 0; i < kItemsPerBoard; ++i)
        annotations.push_back(item(i, pictures));
    // The items and their frame are computed once before the loop; the 50 pages of an iteration
    // all reuse them, so only createPage is timed.
    const QRectF frame = SketchDocument::calculateArtboardFrame(annotations, std::nullopt);
    for (auto _ : state) {
        for (int b = 0; b < kBoards; ++b) {
            Expected<QByteArray> page = SketchDocument::createPage(
                { QStringLiteral("P"), QStringLiteral("Board"), QStringLiteral("A") }, frame,
                annotations, {});
            benchmark::DoNotOptimize(page);
        }
    }
}
BENCHMARK(BM_SketchPagesOf50Boards)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SketchFolderExportZipAndWrite(benchmark::State& state)
{
    Workspace& w = workspace();
    SaveAsSketchCommand command(*w.store, *w.boards, nullptr);
    // The package is built once, untimed, and each iteration writes it to the same path, so from
    // the second one on the target already exists.
    Expected<SketchPackage> package
        = command.buildFolderPackage(QStringLiteral("Bench"), QStringLiteral("Bench"));
    if (!package) {
        state.SkipWithError("the build failed");
        return;
    }
    const QString target = w.home.path() + QStringLiteral("/bench.sketch");
    for (auto _ : state) {
        if (!SketchArchive::write(target, *package)) {
            state.SkipWithError("the write failed");
            return;
        }
    }
}
BENCHMARK(BM_SketchFolderExportZipAndWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
