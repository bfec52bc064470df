/*
 * Measures how long the shortcuts page takes to follow its search field. A fixture registers the
 * commands, shows the page and lays it out once, so the first layout stays outside the timing. The
 * benchmark then sets one search text per iteration and delivers the pending layout requests at
 * once, since no event loop runs here to do it.
 */
#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "support/TestCommand.h"
#include "ui/shortcuts/KeyboardShortcutsView.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

// The keyboard-shortcuts page over 250 commands: from a keystroke in its search field to the
// page laid out again.

namespace {

struct ShortcutsPageBench {
    ShortcutsPageBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        constexpr std::array<qint64, 10> groups { CommandGroup::ApplicationControl,
            CommandGroup::DrawingToolsAndShapes, CommandGroup::ColorManagement,
            CommandGroup::MoveAnnotations, CommandGroup::SelectionAndEditing, CommandGroup::Views,
            CommandGroup::Text, CommandGroup::Size, CommandGroup::BoardManagement,
            CommandGroup::Images };
        const QStringList verbs { QStringLiteral("Select"), QStringLiteral("Change"),
            QStringLiteral("Toggle"), QStringLiteral("Move"), QStringLiteral("Align") };
        // Verbs repeat every 5 commands and groups every 10, so command 7 is "Toggle Item 7" in
        // the eighth group. Each group gets 25 commands, all with the same verb.
        for (int i = 0; i < 250; ++i) {
            registry.registerCommand(
                std::make_shared<TestCommand>(QStringLiteral("command_%1").arg(i),
                    verbs.at(i % verbs.size()) + QStringLiteral(" Item ") + QString::number(i),
                    CommandGroup { groups.at(std::size_t(i) % groups.size()) }));
        }
        page = std::make_unique<KeyboardShortcutsView>(registry, nullptr, keybindings);
        page->resize(1000, 617);
        page->show();
        layOut();
    }
    ~ShortcutsPageBench() { QLoggingCategory::setFilterRules(QString()); }

    // A null receiver means every object's queued layout requests are delivered; posted events of
    // other types stay in the queue.
    static void layOut() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

    // Order matters: the keybindings use the hot keys and the queue, the registry uses the
    // keybindings, and the page, declared last, is destroyed first.
    std::unique_ptr<GlobalHotKeys> hotKeys = GlobalHotKeys::create();
    SerialQueue queue { QStringLiteral("shortcuts page bench writes") };
    KeybindingsManager keybindings { *hotKeys, queue };
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    std::unique_ptr<KeyboardShortcutsView> page;
};

// Typing "toggle item 1" and deleting it again, one keystroke per iteration.
void BM_ShortcutsPageSearchKeystroke(benchmark::State& state)
{
    ShortcutsPageBench bench;
    const QString typed = QStringLiteral("toggle item 1");
    QStringList keystrokes;
    for (qsizetype length = 1; length <= typed.size(); ++length)
        keystrokes.append(typed.left(length));
    // The length must be signed, or the test against 0 would never fail. The 13 characters give 13
    // texts growing and 13 shrinking, 26 in all.
    for (qsizetype length = typed.size() - 1; length >= 0; --length)
        keystrokes.append(typed.left(length));
    qsizetype next = 0;
    for (auto _ : state) {
        bench.page->setSearchText(keystrokes.at(next));
        ShortcutsPageBench::layOut();
        // The last text is empty, so wrapping round to "t" is again a single keystroke.
        next = (next + 1) % keystrokes.size();
    }
}
BENCHMARK(BM_ShortcutsPageSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
