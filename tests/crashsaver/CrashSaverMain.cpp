// The child side of the crash-safety test. Started once, it loads everything the program's
// writer needs and then takes commands on standard input, one a line:
//
//   run <board id> <first version>  forks a saver that saves largeBoard(version), version + 1, …
//                                   through the program's own writer until it is killed, and
//                                   prints "saved <version>" after each completed save; replies
//                                   "pid <pid>"
//   wait <pid>                      waits for that saver to end; replies "dead <pid>"
//   delete-snips <board id>         forks a process that opens the board in the annotation store,
//                                   with the program's auto-saver and its 0.5 s quiet time,
//                                   deletes every snip, prints "deleted <count>" and then waits
//                                   to be killed without ever returning to its event loop, so
//                                   the save of the board without the snips never comes;
//                                   replies "pid <pid>"
//
// Forking from this one warmed-up process keeps each kill cheap; it is safe because the process
// is single-threaded when it forks (it checks), and each saver starts its own threads afresh.

#include "LargeBoard.h"

#include "appstate/JsonCodec.h"
#include "appstate/StatePersistence.h"
#include "platform/Clock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/AutoSaveManager.h"
#include "store/StateCapture.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QUuid>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void reply(const std::string& line)
{
    // One write per line, so lines from the savers and from here never mix within a line.
    const std::string text = line + '\n';
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0)
        std::_Exit(4);
}

bool isSingleThreaded()
{
    return QDir(QStringLiteral("/proc/self/task"))
               .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
               .size()
        == 1;
}

[[noreturn]] void saveUntilKilled(const QUuid& boardId, int firstVersion)
{
    StatePersistence persistence(Clock::system());
    for (int version = firstVersion;; ++version) {
        const Expected<SaveOutcome> saved = persistence.saveBoardState(
            largeBoard(version), boardId, persistence.nextSnapshotSequence());
        if (!saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error().message));
            std::_Exit(1);
        }
        reply("saved " + std::to_string(version));
    }
}

[[noreturn]] void deleteSnipsAndWaitToBeKilled(const QUuid& boardId)
{
    StatePersistence persistence(Clock::system());
    UndoManager undoManager;
    AnnotationManagerPeers peers { .undoManager = undoManager };
    peers.textMeasurer
        = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
    AnnotationManager store(peers, boardId);
    store.setImageFileQueue(&persistence.writeQueue());
    store.setSaveSink(
        std::make_unique<AutoSaveManager>(store, persistence, Clock::system(), nullptr));
    loadState(store, persistence, boardId, nullptr);

    QSet<QUuid> snips;
    for (const Annotation& annotation : store.annotations()) {
        if (annotation.type == AnnotationType::snip)
            snips.insert(annotation.id);
    }
    store.setSelectedAnnotations(snips);
    store.deleteSelectedAnnotations();
    reply("deleted " + std::to_string(snips.size()));
    for (;;)
        ::pause();
}

// Forks a child that runs the work; replies with its id.
template <typename Work> bool forkChild(Work work)
{
    if (!isSingleThreaded())
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
        work();
    reply("pid " + std::to_string(pid));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.info=false\n"
                                                    "app.lumivo.*.debug=false"));
    // Warm up the code paths the savers run, without writing anything.
    (void)encodeJson(largeBoard(0));

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream command(line);
        std::string verb;
        command >> verb;
        if (verb == "run") {
            std::string board;
            int version = 0;
            command >> board >> version;
            const QUuid boardId = QUuid::fromString(QString::fromStdString(board));
            if (boardId.isNull() || !forkChild([&] { saveUntilKilled(boardId, version); }))
                return 3;
        } else if (verb == "delete-snips") {
            std::string board;
            command >> board;
            const QUuid boardId = QUuid::fromString(QString::fromStdString(board));
            if (boardId.isNull() || !forkChild([&] { deleteSnipsAndWaitToBeKilled(boardId); }))
                return 3;
        } else if (verb == "wait") {
            pid_t pid = 0;
            command >> pid;
            int status = 0;
            ::waitpid(pid, &status, 0);
            reply("dead " + std::to_string(pid));
        } else {
            return 2;
        }
    }
    return 0;
}
