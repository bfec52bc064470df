// A large picture that another program put on the clipboard as PNG, pasted with Ctrl+V onto the
// overlay of the program as the composition root builds it, and the picture item then copied
// with Ctrl+C: the longest time one turn of the main thread's event loop took, from the key to
// the frame that shows the picture item (Ctrl+V), and from the key to the clipboard holding the
// item's picture (Ctrl+C), and half a second after either, for the frames and work that follow.
// While a turn runs, the overlay answers no input. Pictures of 2,000², 4,000² and 8,000² pixels
// (a drawing: a gradient under a few shapes, about 2 MB as PNG at 8,000²); beside them, in the
// same run, the floor: the same steps for a picture of 16². Goal: no turn over 100 ms. The time
// is the longest turn of each run (measured as the longest wait of a timer asked for every
// millisecond); the counters give the longest of all runs and the time from the key until the
// picture was in (ready_ms).

#include "appstate/ImageCache.h"
#include "appstate/StatePersistence.h"
#include "main/Coordinator.h"
#include "platform/Clipboard.h"
#include "platform/Defaults.h"
#include "platform/EventLoopBlockWatch.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "platform/UtcDateTime.h"
#include "services/ComboManager.h"
#include "store/AnnotationManager.h"
#include "store/ClipboardOperations.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/TempHome.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr quint32 evdevV = 47;
constexpr quint32 evdevC = 46;
// Longer than any paste takes, however slow: a run that never ends is reported, not waited on.
constexpr qint64 deadlineMs = 300'000;
// How long the loop goes on turning once the picture is in: its frames and what follows them.
constexpr int settleMs = 500;

// A drawing of side × side pixels as PNG: a gradient under a few shapes.
QByteArray drawingPng(int side)
{
    static std::map<int, QByteArray> made;
    if (const auto it = made.find(side); it != made.end())
        return it->second;
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(32, 96, 208));
    gradient.setColorAt(1, QColor(240, 192, 32));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, side / 200.0));
    painter.setBrush(QColor(208, 48, 48));
    painter.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.3, side * 0.3));
    painter.setBrush(QColor(48, 160, 80));
    painter.drawRect(QRectF(side * 0.5, side * 0.55, side * 0.35, side * 0.25));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return made.emplace(side, png).first->second;
}

// The composition root in a private home, its overlay shown.
class Program {
public:
    Program()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.debug=false"));
        CoordinatorEnvironment environment;
        environment.persistence = &persistence_;
        environment.defaults = &defaults_;
        environment.clock = &clock_;
        environment.notifier = &notifier_;
        environment.hotKeys = &hotKeys_;
        environment.combos = &combos_;
        environment.systemTrayCheck = [] { return true; };
        coordinator_ = std::make_unique<Coordinator>(environment);
        coordinator_->start();
        overlay()->setGeometry(0, 0, 1920, 1080);
        QElapsedTimer waited;
        waited.start();
        while (!overlay()->windowHandle()->isExposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle();
    }
    ~Program()
    {
        coordinator_.reset();
        persistence_.flush();
    }

    OverlayWindow* overlay() { return coordinator_->windowManager().window(); }
    AnnotationManager& store() { return *coordinator_->annotationManager(); }

    // Posted, as the window system delivers it: handled by a turn of the loop.
    void postKey(quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWindow* window = overlay()->windowHandle();
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0));
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyRelease, key, modifiers, evdev + 8, 0, 0));
    }
    // Turns the loop until the condition holds; false at the deadline.
    bool runUntil(const std::function<bool()>& done)
    {
        QTimer watchdog;
        watchdog.start(1000);
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > deadlineMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    // Turns the loop for the time, as the program would while nothing comes.
    void turnFor(int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        QTimer wake;
        wake.start(10);
        while (waited.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Back to an empty board, the history emptied, the pictures forgotten.
    void reset()
    {
        store().setSelectedAnnotations({});
        store().setAnnotations({});
        settle();
        store().undoManager().removeAllActions(&store());
        ImageCache::shared().resetForTesting();
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    bool holdsPictureItem()
    {
        const std::vector<Annotation>& items = store().annotations();
        return items.size() == 1 && items.front().backgroundImage;
    }

private:
    TempHome home_;
    ManualClock clock_ { utcDateTime(QDate(2025, 1, 2), QTime(10, 30)), 1000 };
    StatePersistence persistence_ { clock_ };
    Defaults defaults_ { home_.path() + QStringLiteral("/defaults.conf") };
    UserNotifier notifier_;
    FakeGlobalHotKeys hotKeys_;
    ComboManager combos_ { persistence_.writeQueue() };
    std::unique_ptr<Coordinator> coordinator_;
};

void offerPicture(int side)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), drawingPng(side));
    QGuiApplication::clipboard()->setMimeData(data);
    QCoreApplication::processEvents();
}

// The measured step, from a board holding what `prepare` left; the loop turns until `done`.
void measureTurns(benchmark::State& state, int side, const std::function<bool(Program&)>& prepare,
    const std::function<void(Program&)> press, const std::function<bool(Program&)>& done)
{
    Program program;
    EventLoopBlockWatch blocks;
    double ready = 0;
    double longest = 0;
    for (auto _ : state) {
        program.reset();
        offerPicture(side);
        if (!prepare(program)) {
            state.SkipWithError("the board could not be prepared");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        blocks.start();
        press(program);
        if (!program.runUntil([&] { return done(program); })) {
            state.SkipWithError("the picture never arrived");
            return;
        }
        // The frames the picture asks for, and whatever follows them, count too.
        program.turnFor(settleMs);
        blocks.stop();
        const double turn = double(blocks.longestBlockMilliseconds());
        ready += double(timer.nsecsElapsed()) / 1e6;
        longest = std::max(longest, turn);
        state.SetIterationTime(turn / 1e3);
    }
    const double runs = double(state.iterations());
    state.counters["ready_ms"] = ready / runs;
    state.counters["longest_turn_ms"] = longest;
    state.SetLabel(QStringLiteral("%1 x %1 pixels, %2 KB of PNG")
                       .arg(side)
                       .arg(drawingPng(side).size() / 1024)
                       .toStdString());
}

void pasteWithCtrlV(benchmark::State& state, int side)
{
    measureTurns(
        state, side, [](Program&) { return true; },
        [](Program& program) { program.postKey(evdevV, Qt::Key_V, Qt::ControlModifier); },
        [](Program& program) { return program.holdsPictureItem(); });
}

// The pasted item selected, as the paste leaves it; the clipboard's change count before the copy.
void copyWithCtrlC(benchmark::State& state, int side)
{
    auto before = std::make_shared<int>(0);
    measureTurns(
        state, side,
        [before](Program& program) {
            program.postKey(evdevV, Qt::Key_V, Qt::ControlModifier);
            if (!program.runUntil([&] { return program.holdsPictureItem(); }))
                return false;
            program.turnFor(settleMs);
            *before = program.store().clipboardOperations().lastClipboardChangeCount();
            return program.store().selectedAnnotations().size() == 1;
        },
        [](Program& program) { program.postKey(evdevC, Qt::Key_C, Qt::ControlModifier); },
        [before](Program& program) {
            const QMimeData* data = program.store().clipboard().contents();
            return program.store().clipboardOperations().lastClipboardChangeCount() != *before
                && data && data->hasFormat(QStringLiteral("image/png"));
        });
}

void BM_PastedPictureLongestTurn(benchmark::State& state)
{
    pasteWithCtrlV(state, int(state.range(0)));
}
BENCHMARK(BM_PastedPictureLongestTurn)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->ArgName("side")
    ->Iterations(3)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_PastedPictureLongestTurnFloor(benchmark::State& state)
{
    pasteWithCtrlV(state, 16);
}
BENCHMARK(BM_PastedPictureLongestTurnFloor)
    ->Iterations(10)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_CopiedPictureLongestTurn(benchmark::State& state)
{
    copyWithCtrlC(state, int(state.range(0)));
}
BENCHMARK(BM_CopiedPictureLongestTurn)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->ArgName("side")
    ->Iterations(3)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_CopiedPictureLongestTurnFloor(benchmark::State& state)
{
    copyWithCtrlC(state, 16);
}
BENCHMARK(BM_CopiedPictureLongestTurnFloor)
    ->Iterations(10)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
