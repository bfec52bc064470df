#include "managers/AIManager.h"
#include "support/AIManagerTestState.h"
#include "ui/palette/AIPromptView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// The AI page on screen while an answer arrives in reads of 100 characters (the second argument
// counts them; 1,000 reads are 100 KB), the event
// loop turning between reads as it does while the network delivers: the longest main-thread
// slice (one read shown, plus any frame drawn) and the whole stream's time. The argument is the
// number of reads per line of the answer (prose has lines of one or a few reads).
void BM_AIPromptViewStreamsAnAnswer(benchmark::State& state)
{
    AIManager ai { AIManagerPeers {} };
    AIManagerTestState published(ai);
    AIPromptView page(ai, [](const QString&) {});
    page.resize(600, 700);
    page.show();
    QStringList reads;
    const int readsPerLine = int(state.range(0));
    for (int i = 0; i < int(state.range(1)); ++i) {
        QString read(100, QChar(u'a' + i % 26));
        if ((i + 1) % readsPerLine == 0)
            read.back() = u'\n';
        reads << read;
    }
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        published.setPrompt(QStringLiteral("Draw"));
        published.setResponseText({});
        published.setIsProcessing(true);
        QCoreApplication::processEvents();
        QString text;
        text.reserve(1000000);
        QElapsedTimer whole;
        whole.start();
        for (const QString& read : reads) {
            QElapsedTimer slice;
            slice.start();
            text += read;
            published.setResponseText(text);
            QCoreApplication::processEvents();
            longest = std::max(longest, slice.nsecsElapsed() / 1e6);
        }
        published.setIsProcessing(false);
        page.flush();
        QCoreApplication::processEvents();
        total = whole.nsecsElapsed() / 1e6;
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["total_ms"] = total;
}
BENCHMARK(BM_AIPromptViewStreamsAnAnswer)->Args({ 10, 1000 })->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
