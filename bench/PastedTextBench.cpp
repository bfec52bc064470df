// A long text that another program put on the clipboard, pasted with Ctrl+V onto the overlay of
// the program as the composition root builds it (the layers list and the inspector shown beside
// the canvas): the time from Ctrl+V to the next key handled (Escape), with the frame the paste
// asks for painted in between, as the window system would have it painted before the key comes.
// Texts of 300, 1,000, 3,000 and 10,000 lines of 78 bytes, and of 1 MB; beside it, its floor
// in the same run: the same steps for a text of one short line. Goal: 100 ms for 3,000 lines.
// The counters split the time: the paste (Ctrl+V handled), the frame, and the key; the CPU time
// is the whole process's, the threads that measure the lines and paint the canvas in strips
// included.

#include "appstate/StatePersistence.h"
#include "main/Coordinator.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "platform/UtcDateTime.h"
#include "services/ComboManager.h"
#include "store/AnnotationManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/TempHome.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QWindow>

#include <memory>

namespace {

constexpr quint32 evdevV = 47;
constexpr quint32 evdevEscape = 1;

// Lines of 77 characters and their line feed, as a text editor's lines might be.
QString linesOfText(int count)
{
    QString text;
    text.reserve(qsizetype(count) * 79);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += QStringLiteral("%1 The quick brown fox jumps over the lazy dog; the dog sleeps on.")
                    .arg(i + 1, 13, 10, QLatin1Char('0'));
    }
    return text;
}

// The composition root in a private home, its overlay shown.
class Program {
public:
    Program()
    {
        // The program writes its debug lines to its log file; here they would only cost time.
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
        // The overlay covers a screen of 1920 × 1080, as on a common display.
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

    void press(quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0);
        QCoreApplication::sendEvent(overlay()->windowHandle(), &event);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, evdev + 8, 0, 0);
        QCoreApplication::sendEvent(overlay()->windowHandle(), &release);
    }
    // What the event loop does before it reads the next input: the posted events (layouts,
    // the store's change notices) and then the frame of everything they left to paint.
    void paintFrame()
    {
        QCoreApplication::sendPostedEvents();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(overlay(), &request);
    }
    // Back to an empty board, the history emptied and every frame painted.
    void reset()
    {
        store().setSelectedAnnotations({});
        store().setAnnotations({});
        settle();
        store().undoManager().removeAllActions(&store());
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            paintFrame();
        }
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

void pasteThenNextKey(benchmark::State& state, const QString& text)
{
    Program program;
    double pasted = 0;
    double painted = 0;
    double keyed = 0;
    for (auto _ : state) {
        program.reset();
        QGuiApplication::clipboard()->setText(text);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        program.press(evdevV, Qt::Key_V, Qt::ControlModifier);
        const qint64 afterPaste = timer.nsecsElapsed();
        program.paintFrame();
        const qint64 afterFrame = timer.nsecsElapsed();
        program.press(evdevEscape, Qt::Key_Escape);
        const qint64 total = timer.nsecsElapsed();
        state.SetIterationTime(double(total) / 1e9);
        pasted += double(afterPaste) / 1e6;
        painted += double(afterFrame - afterPaste) / 1e6;
        keyed += double(total - afterFrame) / 1e6;
        if (program.store().annotations().size() != 1) {
            state.SkipWithError("the paste added no text item");
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["paste_ms"] = pasted / runs;
    state.counters["frame_ms"] = painted / runs;
    state.counters["key_ms"] = keyed / runs;
    state.SetLabel(QStringLiteral("%1 characters, overlay %2 x %3")
                       .arg(text.size())
                       .arg(program.overlay()->width())
                       .arg(program.overlay()->height())
                       .toStdString());
}

void BM_PastedTextToNextKey(benchmark::State& state)
{
    pasteThenNextKey(state, linesOfText(int(state.range(0))));
}
BENCHMARK(BM_PastedTextToNextKey)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->ArgName("lines")
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// 1 MB: 12,820 lines of 78 bytes.
void BM_PastedMegabyteToNextKey(benchmark::State& state)
{
    pasteThenNextKey(state, linesOfText(1'000'000 / 78));
}
BENCHMARK(BM_PastedMegabyteToNextKey)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the same steps for one short line.
void BM_PastedTextToNextKeyFloor(benchmark::State& state)
{
    pasteThenNextKey(state, QStringLiteral("Pasted from another program"));
}
BENCHMARK(BM_PastedTextToNextKeyFloor)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
