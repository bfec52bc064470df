#include "platform/UndoManager.h"
#include "services/AIAnswerReader.h"
#include "services/AIManager.h"
#include "store/AnnotationManager.h"
#include "support/AIManagerTestState.h"
#include "ui/palette/AIPromptView.h"
#include "ui/widgets/StreamingTextView.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <nlohmann/json.hpp>

namespace {

// The answer's stream: `count` reads of 100 characters, a line break ending every tenth (prose
// has lines of a few reads), each a server-sent-event line as the service sends it.
QList<QByteArray> answerLines(int count)
{
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        std::string read(100, char('a' + i % 26));
        if ((i + 1) % 10 == 0)
            read.back() = '\n';
        const nlohmann::json event { { "type", "content_block_delta" },
            { "delta", { { "type", "text_delta" }, { "text", read } } } };
        lines << QByteArray("data: ") + QByteArray::fromStdString(event.dump());
    }
    return lines;
}

// Runs `read` once per line, the event loop turning between reads as it does while the network
// delivers, then `finish`; reports the longest main-thread slice (one read shown, plus any
// frame drawn) and the whole stream's time.
template <typename Read, typename Finish>
void streamLines(benchmark::State& state, const QList<QByteArray>& lines, Read read, Finish finish)
{
    double longest = 0;
    QElapsedTimer whole;
    whole.start();
    for (const QByteArray& line : lines) {
        QElapsedTimer slice;
        slice.start();
        read(line);
        QCoreApplication::processEvents();
        longest = std::max(longest, slice.nsecsElapsed() / 1e6);
    }
    finish();
    QCoreApplication::processEvents();
    state.counters["longest_frame_ms"] = longest;
    state.counters["total_ms"] = whole.nsecsElapsed() / 1e6;
}

// The AI page on screen while an answer streams in reads of 100 characters (the argument counts
// them; 10,000 reads are 1 MB): each read publishes what the manager publishes, the answer so
// far and a debug line, over a run with a screenshot.
void BM_AIPromptViewStreamsAnAnswer(benchmark::State& state)
{
    const QList<QByteArray> lines = answerLines(int(state.range(0)));
    UndoManager undoManager;
    AnnotationManager store { AnnotationManagerPeers { .undoManager = undoManager } };
    for (auto _ : state) {
        AIManager ai { AIManagerPeers { .annotationManager = store } };
        AIManagerTestState published(ai);
        AIPromptView page(ai, [](const QString&) {});
        page.resize(600, 700);
        page.show();
        QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::darkCyan);
        published.setPrompt(QStringLiteral("Draw"));
        published.setScreenshot(screen);
        published.setIsProcessing(true);
        QCoreApplication::processEvents();
        AIAnswerReader reader;
        streamLines(
            state, lines,
            [&](const QByteArray& line) {
                const AIAnswerReader::Outcome outcome = reader.readLines({ line });
                if (outcome.textChanged)
                    published.setResponseText(reader.text());
                published.addDebugMessages(outcome.debugLines);
            },
            [&] {
                // Until the whole answer is on screen, frame by frame as it would be.
                published.setIsProcessing(false);
                const auto* answer
                    = page.findChild<StreamingTextView*>(QStringLiteral("aiAnswerText"));
                QElapsedTimer deadline;
                deadline.start();
                while (
                    answer->shownText().size() < reader.text().size() && deadline.elapsed() < 60000)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            });
    }
}
BENCHMARK(BM_AIPromptViewStreamsAnAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The floor for the same stream: the reader alone, its text appended to a bare string (second
// argument 0), or also each read's new text appended to a bare text document laid out at the
// answer's width (1; no widget, nothing drawn).
void BM_AIPromptViewStreamFloor(benchmark::State& state)
{
    const QList<QByteArray> lines = answerLines(int(state.range(0)));
    const bool toDocument = state.range(1) != 0;
    for (auto _ : state) {
        AIAnswerReader reader;
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        document.documentLayout();
        document.setTextWidth(568);
        QTextCursor end(&document);
        qsizetype shown = 0;
        streamLines(
            state, lines,
            [&](const QByteArray& line) {
                reader.readLines({ line });
                if (toDocument)
                    end.insertText(QStringView(reader.text()).sliced(shown).toString());
                shown = reader.text().size();
            },
            [&] { benchmark::DoNotOptimize(document.size()); });
    }
}
BENCHMARK(BM_AIPromptViewStreamFloor)
    ->Args({ 10000, 0 })
    ->Args({ 10000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
