/*
 * Measures the palette's widgets from request to pixels. The fixture owns the store, managers,
 * page table and host widget, and open() builds a view over them for one kind of content. Painting
 * goes into an off-screen image, so the numbers do not depend on a window being exposed. The
 * first-paint benchmarks open and destroy a view in each iteration, while the keystroke benchmark
 * keeps one view and changes its search text.
 */
#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "platform/Clock.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SerialQueue.h"
#include "platform/UndoManager.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManager.h"
#include "store/UIManager.h"
#include "support/TestCommand.h"
#include "ui/palette/CommandPaletteView.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/palette/PaletteSearchPages.h"

#include <QCoreApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

// The palette on screen: from showing a page to its first paint, and from a keystroke to the
// repainted page.

namespace {

// A store on no board, 250 commands and 1,000 font families, and an overlay-sized host.
struct PaletteViewBench {
    PaletteViewBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers { .undoManager = undoManager };
        store = std::make_unique<AnnotationManager>(peers, std::nullopt);
        const QStringList verbs { QStringLiteral("Select"), QStringLiteral("Change"),
            QStringLiteral("Toggle"), QStringLiteral("Move"), QStringLiteral("Align") };
        for (int i = 0; i < 250; ++i) {
            registry.registerCommand(
                std::make_shared<TestCommand>(QStringLiteral("command_%1").arg(i),
                    verbs.at(i % verbs.size()) + QStringLiteral(" Item ") + QString::number(i)));
        }
        PaletteSearchPages::registerPages(pages, &keybindings);
        host.resize(1280, 800);
    }
    ~PaletteViewBench() { QLoggingCategory::setFilterRules(QString()); }

    // The manager is told which content to show before the view is built over it. The caller owns
    // the view, yet it is also given the host, so it must be destroyed before the fixture; a local
    // declared after the fixture does that.
    std::unique_ptr<CommandPaletteView> open(CommandPaletteContent content)
    {
        manager.show(content);
        CommandPaletteViewPeers peers { .controller = {
                                            .manager = manager,
                                            .annotationManager = *store,
                                            .commandRegistry = registry,
                                        } };
        peers.controller.keybindingsManager = &keybindings;
        // A generated list stands in for the installed fonts, so the font page has the same 1,000
        // rows on any machine.
        peers.controller.fontFamilies = [] {
            QStringList families;
            for (int i = 0; i < 1000; ++i)
                families << QStringLiteral("DejaVu Sans %1").arg(i);
            return families;
        };
        peers.pages = &pages;
        auto view = std::make_unique<CommandPaletteView>(std::move(peers), &host);
        view->show();
        return view;
    }

    // Paints the panel as the screen would.
    static void paint(QWidget& view)
    {
        QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it is cleared before the view draws over it;
        // parts the view leaves unpainted stay transparent.
        frame.fill(Qt::transparent);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }

    // Order matters here: keybindings takes hotKeys and queue, registry takes keybindings, and
    // manager takes ui. The host comes last and so is destroyed first.
    UndoManager undoManager;
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<GlobalHotKeys> hotKeys = GlobalHotKeys::create();
    SerialQueue queue { QStringLiteral("palette view bench writes") };
    KeybindingsManager keybindings { *hotKeys, queue };
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    UIManager ui { Clock::system() };
    CommandPaletteManager manager { ui };
    PalettePageTable pages;
    QWidget host;
};

void openAndPaint(benchmark::State& state, CommandPaletteContent content)
{
    PaletteViewBench bench;
    for (auto _ : state) {
        auto view = bench.open(content);
        // Lets events posted while the view was built and shown run before the paint, inside the
        // timed part.
        QCoreApplication::processEvents();
        PaletteViewBench::paint(*view);
        state.PauseTiming();
        // Teardown happens with the timer paused. The view goes before the manager hides, so it
        // has no part in the hiding, and the last processEvents() clears posted events that would
        // otherwise be charged to the next iteration.
        view.reset();
        bench.manager.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_PaletteCommandsPageFirstPaint(benchmark::State& state)
{
    openAndPaint(state, CommandPaletteContent::commands);
}
BENCHMARK(BM_PaletteCommandsPageFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PaletteFontPageFirstPaint(benchmark::State& state)
{
    openAndPaint(state, CommandPaletteContent::fontFamily);
}
BENCHMARK(BM_PaletteFontPageFirstPaint)->Unit(benchmark::kMillisecond);

// A letter typed and taken back on the commands page, each followed by a repaint.
void BM_PaletteKeystrokeToRepaint(benchmark::State& state)
{
    PaletteViewBench bench;
    auto view = bench.open(CommandPaletteContent::commands);
    QCoreApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        // Flipping the flag makes the text differ from the previous iteration's: ">s", then ">",
        // then ">s" again. The reported time is thus an average of typing the letter and removing
        // it.
        typed = !typed;
        view->controller().setSearchText(typed ? QStringLiteral(">s") : QStringLiteral(">"));
        PaletteViewBench::paint(*view);
    }
}
BENCHMARK(BM_PaletteKeystrokeToRepaint)->Unit(benchmark::kMillisecond);

} // namespace
