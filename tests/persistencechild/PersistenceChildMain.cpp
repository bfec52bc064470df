// A child process of the appstate tests: runs one operation of the persistence object in a
// process of its own, so that a test may trace it or limit its memory without touching the test
// process. The home and configuration folders come from the environment. Commands:
//
//   save <board id>                  creates the board and saves its state, the global state and
//                                    both lists; prints "saved", or the error
//   load <board id> <headroom MiB>   limits the address space to what is in use now plus the
//                                    headroom, then reads the board's state and prints "loaded
//                                    <n> items", "missing" or "unreadable <set-aside path>"; after
//                                    a failed read it also saves an empty state and prints "save
//                                    written" or "save refused"

#include "appstate/StatePersistence.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QUuid>

#include <sys/resource.h>

#include <cstdio>
#include <optional>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The process's address space now, from /proc/self/status.
std::optional<rlim_t> addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return std::nullopt;
}

int save(StatePersistence& persistence, const QUuid& board)
{
    BoardState state;
    state.zoomScale = 2;
    state.zoomOffset = QSizeF(1, 1);
    std::optional<Error> failure;
    if (const Expected<void> created = persistence.createBoardState(board); !created)
        failure = created.error();
    else if (const Expected<SaveOutcome> saved
             = persistence.saveBoardState(state, board, persistence.nextSnapshotSequence());
             !saved)
        failure = saved.error();
    else if (const Expected<SaveOutcome> global = persistence.saveGlobalState(
                 StatePersistence::defaultGlobalState(), persistence.nextSnapshotSequence());
             !global)
        failure = global.error();
    persistence.saveBoards(
        { Board { board, QStringLiteral("Traced"), {}, QDateTime::currentDateTimeUtc() } });
    persistence.saveFolders(FolderData {});
    persistence.flush();
    say(failure ? failure->message : QStringLiteral("saved"));
    return failure ? 1 : 0;
}

int load(StatePersistence& persistence, const QUuid& board, rlim_t headroomMiB)
{
    persistence.flush(); // its folders made and its thread running before the limit
    const std::optional<rlim_t> inUse = addressSpaceInUse();
    if (!inUse)
        return 3;
    const rlimit limit { *inUse + headroomMiB * 1024 * 1024, RLIM_INFINITY };
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;

    const LoadResult<BoardState> loaded = persistence.loadBoardState(board);
    if (loaded.isLoaded()) {
        say(QStringLiteral("loaded %1 items").arg(loaded.value().annotations.size()));
        return 0;
    }
    if (loaded.isMissing())
        say(QStringLiteral("missing"));
    else
        say(QStringLiteral("unreadable ") + loaded.setAsidePath());
    BoardState empty;
    empty.zoomScale = 1;
    const Expected<SaveOutcome> saved
        = persistence.saveBoardState(empty, board, persistence.nextSnapshotSequence());
    say(saved ? QStringLiteral("save written") : QStringLiteral("save refused"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.info=false\n"
                                                    "app.lumivo.*.debug=false"));
    const QStringList args = QCoreApplication::arguments();
    const QUuid board = QUuid::fromString(args.value(2));
    if (board.isNull())
        return 2;
    StatePersistence persistence(Clock::system());
    if (args.value(1) == QLatin1String("save") && args.size() == 3)
        return save(persistence, board);
    if (args.value(1) == QLatin1String("load") && args.size() == 4)
        return load(persistence, board, args.value(3).toULongLong());
    return 2;
}
