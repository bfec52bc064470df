// The stored board's codec on large boards, each figure beside its floor measured in the same
// run: the JSON library parsing and dumping the same bytes, the disk writing and reading the
// same file, and the whole save and load through the persistence object (with the atomic write
// and the read of the file). The codec spreads long arrays over the thread pool, so the figures
// that include it are wall times with the processor time of the whole process beside them.
#include "appstate/BoardState.h"
#include "appstate/JsonCodec.h"
#include "appstate/JsonNumberText.h"
#include "appstate/StatePersistence.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileReading.h"
#include "support/TempHome.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

constexpr int itemCount = 10000;

// A mix as boards hold them: pen strokes with many points, shapes, gradients, text and images.
SerializableAnnotation mixedItem(int i)
{
    SerializableAnnotation a;
    a.id = QUuid::createUuid();
    a.fillStyle = SerializableColorStyle::color({ 0.2, 0.4, 0.6, 1 });
    a.borderStyle = SerializableColorStyle::color({ 1, 0.1 * (i % 10), 0, 0.8 });
    a.thickness = 3;
    a.cornerRadius = 0;
    a.bounds = QRectF(i % 1000, i / 10.0, 120.5, 64.25);
    a.obbPoints = std::vector<QPointF> { a.bounds.topLeft(), a.bounds.topRight(),
        a.bounds.bottomRight(), a.bounds.bottomLeft() };
    a.filled = i % 3 == 0;
    a.fontWeight = QStringLiteral("regular");
    a.fontSize = 24;
    a.isFlippedHorizontally = false;
    a.isFlippedVertically = false;
    a.textAlignment = QStringLiteral("leading");
    a.isUnderlined = false;
    a.isItalic = false;
    a.fontFamily = QStringLiteral("System Font");
    a.rotation = (i % 7) * 12.5;
    switch (i % 5) {
    case 0:
        a.type = QStringLiteral("pen");
        for (int p = 0; p < 60; ++p)
            a.points.emplace_back(i + p * 1.37, i * 0.5 + p * 0.91);
        break;
    case 1:
        a.type = QStringLiteral("rectangle");
        a.points = a.obbPoints.value();
        a.topLeftRadius = 4;
        break;
    case 2:
        a.type = QStringLiteral("arrow");
        a.points = { a.bounds.topLeft(), a.bounds.bottomRight() };
        a.borderStyle
            = SerializableColorStyle::gradient({ { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 } },
                { 0, 0.5 }, { 1, 0.5 }, { 0.1, 0.5, 0.9 } });
        break;
    case 3:
        a.type = QStringLiteral("text");
        a.text = QStringLiteral("Note %1: remember to check the figures before Friday").arg(i);
        a.textWidth = 240;
        break;
    default:
        a.type = QStringLiteral("snip");
        a.points = a.obbPoints.value();
        a.backgroundImageID
            = QStringLiteral("3f1c9a7e5b2d4c6a8e0f1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f9a0b1c2d");
        break;
    }
    a.name = QStringLiteral("Item %1").arg(i);
    return a;
}

const BoardState& largeBoard()
{
    static const BoardState state = [] {
        BoardState s;
        s.annotations.reserve(itemCount);
        for (int i = 0; i < itemCount; ++i)
            s.annotations.push_back(mixedItem(i));
        s.backgroundColor = SerializableColorStyle::color({ 1, 1, 1, 1 });
        s.isBackgroundEnabled = true;
        s.zoomScale = 1;
        s.zoomOffset = QSizeF(0, 0);
        return s;
    }();
    return state;
}

// The board the save and load goals are set for: 10,000 items, half of them pen strokes of 100
// points, the rest mixed as above (18 MB of JSON).
const BoardState& goalBoard()
{
    static const BoardState state = [] {
        BoardState s = largeBoard();
        for (int i = 0; i < itemCount; i += 2) {
            SerializableAnnotation& a = s.annotations[std::size_t(i)];
            a.type = QStringLiteral("pen");
            a.points.clear();
            for (int p = 0; p < 100; ++p)
                a.points.emplace_back(i * 0.37 + p * 1.37, i * 0.5 + p * 0.913);
        }
        return s;
    }();
    return state;
}

const QByteArray& goalBoardJson()
{
    static const QByteArray json = encodeJson(goalBoard()).value();
    return json;
}

// The floors first, so that no memory left by the codec's runs helps them. Floor: the JSON
// library parsing the same bytes into its document (and freeing it).
void BM_GoalBoardFloorLibraryParse(benchmark::State& state)
{
    const QByteArray& json = goalBoardJson();
    for (auto _ : state) {
        const jsoncodec::Json document
            = jsoncodec::Json::parse(json.constData(), json.constData() + json.size());
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_GoalBoardFloorLibraryParse)->Unit(benchmark::kMillisecond);

// Floor: the JSON library dumping its document of the same board to the same bytes.
void BM_GoalBoardFloorLibraryDump(benchmark::State& state)
{
    const QByteArray& json = goalBoardJson();
    const jsoncodec::Json document
        = jsoncodec::Json::parse(json.constData(), json.constData() + json.size());
    for (auto _ : state) {
        const std::string text = document.dump();
        benchmark::DoNotOptimize(text.data());
        if (text.size() != std::size_t(json.size()))
            state.SkipWithError("the library writes other bytes");
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_GoalBoardFloorLibraryDump)->Unit(benchmark::kMillisecond);

void BM_GoalBoardEncode(benchmark::State& state)
{
    goalBoardJson();
    for (auto _ : state) {
        const Expected<QByteArray> json = encodeJson(goalBoard());
        benchmark::DoNotOptimize(json->constData());
    }
    state.SetBytesProcessed(state.iterations() * goalBoardJson().size());
    state.counters["json_MB"] = double(goalBoardJson().size()) / 1e6;
}
BENCHMARK(BM_GoalBoardEncode)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The encoding a save does: each piece of text is handed on as it is written, never joined.
void BM_GoalBoardEncodeStreamed(benchmark::State& state)
{
    goalBoardJson();
    for (auto _ : state) {
        qint64 size = 0;
        const Expected<void> encoded
            = encodeJsonInto(goalBoard(), [&size](QByteArrayView piece) { size += piece.size(); });
        if (!encoded || size != goalBoardJson().size())
            state.SkipWithError("the encoding failed");
    }
    state.SetBytesProcessed(state.iterations() * goalBoardJson().size());
}
BENCHMARK(BM_GoalBoardEncodeStreamed)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_GoalBoardDecode(benchmark::State& state)
{
    goalBoardJson();
    for (auto _ : state) {
        const Expected<BoardState> board = decodeJson<BoardState>(goalBoardJson());
        benchmark::DoNotOptimize(board->annotations.data());
    }
    state.SetBytesProcessed(state.iterations() * goalBoardJson().size());
}
BENCHMARK(BM_GoalBoardDecode)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The coordinates of the goal board's pen strokes, the numbers most of its text is made of.
const std::vector<double>& goalBoardCoordinates()
{
    static const std::vector<double> numbers = [] {
        std::vector<double> all;
        for (const SerializableAnnotation& a : goalBoard().annotations) {
            for (const QPointF& point : a.points) {
                all.push_back(point.x());
                all.push_back(point.y());
            }
        }
        return all;
    }();
    return numbers;
}

// The text the stored files have for each coordinate.
void BM_GoalBoardNumberText(benchmark::State& state)
{
    const std::vector<double>& numbers = goalBoardCoordinates();
    char text[jsoncodec::maxNumberText];
    for (auto _ : state) {
        for (const double number : numbers)
            benchmark::DoNotOptimize(jsoncodec::writeNumberText(text, number));
    }
    state.SetItemsProcessed(state.iterations() * qint64(numbers.size()));
}
BENCHMARK(BM_GoalBoardNumberText)->Unit(benchmark::kMillisecond);

// Beside it, the standard library's shortest text of the same numbers: each reads back to the
// same double, but some are other digits than the stored files have ("differing" counts them),
// so that the stored form keeps the text above.
void BM_GoalBoardNumberTextStandardLibrary(benchmark::State& state)
{
    const std::vector<double>& numbers = goalBoardCoordinates();
    char text[jsoncodec::maxNumberText];
    for (auto _ : state) {
        for (const double number : numbers)
            benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, number).ptr);
    }
    state.SetItemsProcessed(state.iterations() * qint64(numbers.size()));
    qint64 differing = 0;
    char stored[jsoncodec::maxNumberText];
    for (const double number : numbers) {
        const std::string_view standard(text, std::to_chars(text, text + sizeof text, number).ptr);
        const std::string_view kept(stored, jsoncodec::writeNumberText(stored, number));
        double readBack = 0;
        std::from_chars(standard.data(), standard.data() + standard.size(), readBack);
        if (readBack != number)
            state.SkipWithError("a number does not read back");
        // Whole numbers differ only by the ".0" the stored form adds.
        if (kept != standard && kept != std::string(standard) + ".0")
            ++differing;
    }
    state.counters["differing"] = double(differing);
    state.counters["numbers"] = double(numbers.size());
}
BENCHMARK(BM_GoalBoardNumberTextStandardLibrary)->Unit(benchmark::kMillisecond);

// A private home with one board in it, for the whole save and load.
struct SavedBoard {
    SavedBoard() { persistence.createBoardState(boardId); }
    ~SavedBoard() { persistence.flush(); }
    TempHome home;
    StatePersistence persistence { Clock::system() };
    QUuid boardId = QUuid::createUuid();
};

// Floor of the save: the disk taking the same bytes through the atomic writer, in one block.
void BM_GoalBoardFloorDiskWrite(benchmark::State& state)
{
    SavedBoard saved;
    const QString path = StatePersistence::boardStateFilePath(saved.boardId);
    const QByteArray& json = goalBoardJson();
    for (auto _ : state) {
        if (!writeFileAtomically(path, json))
            state.SkipWithError("the write failed");
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_GoalBoardFloorDiskWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of what the disk does besides: freeing a file of the same size that a save writes over
// (on a file system that discards freed blocks, a wait for the disk). The atomic writer leaves
// this to another thread, after the save.
void BM_GoalBoardFloorFileRemoval(benchmark::State& state)
{
    SavedBoard saved;
    const QString path = StatePersistence::boardStateFilePath(saved.boardId) + ".old";
    const QByteArray encodedPath = QFile::encodeName(path);
    const QByteArray& json = goalBoardJson();
    for (auto _ : state) {
        state.PauseTiming();
        if (!writeFileAtomically(path, json))
            state.SkipWithError("the write failed");
        state.ResumeTiming();
        if (::unlink(encodedPath.constData()) != 0)
            state.SkipWithError("the removal failed");
    }
}
BENCHMARK(BM_GoalBoardFloorFileRemoval)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the load: reading the same file whole.
void BM_GoalBoardFloorDiskRead(benchmark::State& state)
{
    SavedBoard saved;
    const QString path = StatePersistence::boardStateFilePath(saved.boardId);
    const QByteArray& json = goalBoardJson();
    if (!writeFileAtomically(path, json))
        state.SkipWithError("the write failed");
    for (auto _ : state) {
        const Expected<QByteArray> bytes
            = readWholeFile(path, StatePersistence::defaultMaxStoredFileSize);
        if (!bytes || bytes->size() != json.size())
            state.SkipWithError("the read failed");
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_GoalBoardFloorDiskRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole save: encoding, then the atomic write of the file (on the persistence queue).
void BM_GoalBoardSave(benchmark::State& state)
{
    SavedBoard saved;
    goalBoardJson();
    for (auto _ : state) {
        const Expected<SaveOutcome> outcome = saved.persistence.saveBoardState(
            goalBoard(), saved.boardId, saved.persistence.nextSnapshotSequence());
        if (!outcome)
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_GoalBoardSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The whole load: reading the file, then decoding it.
void BM_GoalBoardLoad(benchmark::State& state)
{
    SavedBoard saved;
    if (!saved.persistence.saveBoardState(
            goalBoard(), saved.boardId, saved.persistence.nextSnapshotSequence()))
        state.SkipWithError("the save failed");
    for (auto _ : state) {
        const LoadResult<BoardState> loaded = saved.persistence.loadBoardState(saved.boardId);
        if (!loaded.isLoaded())
            state.SkipWithError("the load failed");
    }
}
BENCHMARK(BM_GoalBoardLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_BoardStateEncode(benchmark::State& state)
{
    const BoardState& board = largeBoard();
    qint64 bytes = 0;
    for (auto _ : state) {
        const Expected<QByteArray> json = encodeJson(board);
        bytes = json->size();
        benchmark::DoNotOptimize(json->constData());
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["json_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_BoardStateEncode)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_BoardStateDecode(benchmark::State& state)
{
    const QByteArray json = encodeJson(largeBoard()).value();
    for (auto _ : state) {
        const Expected<BoardState> board = decodeJson<BoardState>(json);
        benchmark::DoNotOptimize(board->annotations.data());
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_BoardStateDecode)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
