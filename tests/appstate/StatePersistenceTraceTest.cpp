// Durability of saving, seen from the system calls: a child process creates a board and saves
// every stored file under strace, and each rename, link or new folder inside the configuration
// folder must be followed by an fsync of the folder that holds it, before that thread places
// anything else.

#include "StatePersistenceTestSupport.h"

#include "appstate/BoardPaths.h"
#include "platform/Paths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

namespace {

#ifndef LUMIVO_PERSISTENCE_CHILD
#error "LUMIVO_PERSISTENCE_CHILD must name the child process"
#endif

struct Traced {
    int exitCode = -1;
    QString errors;
};

Traced runStrace(const QStringList& arguments)
{
    QProcess strace;
    strace.start(QStringLiteral("strace"), arguments);
    if (!strace.waitForStarted(30'000))
        return { -1, QStringLiteral("strace cannot be started: ") + strace.errorString() };
    if (!strace.waitForFinished(120'000))
        strace.kill();
    strace.waitForFinished();
    return { strace.exitStatus() == QProcess::NormalExit ? strace.exitCode() : -1,
        QString::fromLocal8Bit(strace.readAllStandardError()) };
}

// One system call that puts an entry in place (rename, link, mkdir) or syncs a file.
struct Call {
    enum Kind { places, syncs } kind;
    QString path; // the entry placed, or the file synced
    QString line;
};

// The path of a call's argument: absolute, or relative to the folder of the fd decoration
// ("5</a/folder>") that comes before it.
QString resolved(const QString& arguments, const QRegularExpressionMatch& quoted)
{
    const QString path = quoted.captured(1);
    if (path.startsWith(QLatin1Char('/')))
        return path;
    static const QRegularExpression decoration(QStringLiteral("\\d+<([^>]*)>"));
    QString folder;
    for (auto it = decoration.globalMatch(arguments.left(quoted.capturedStart())); it.hasNext();)
        folder = it.next().captured(1);
    return folder + QLatin1Char('/') + path;
}

// The calls of one thread's trace file, in order; failed calls are left out.
std::vector<Call> callsIn(const QString& traceFile)
{
    static const QRegularExpression call(QStringLiteral("^(\\w+)\\((.*)\\)\\s+=\\s+(-?\\d+)"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    static const QRegularExpression decoration(QStringLiteral("^\\d+<([^>]*)>"));
    std::vector<Call> calls;
    QFile file(traceFile);
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = call.match(line);
        if (!match.hasMatch() || match.captured(3) != QLatin1String("0"))
            continue;
        const QString name = match.captured(1);
        const QString arguments = match.captured(2);
        std::vector<QRegularExpressionMatch> paths;
        for (auto it = quoted.globalMatch(arguments); it.hasNext();)
            paths.push_back(it.next());
        if (name == QLatin1String("fsync") || name == QLatin1String("fdatasync")) {
            calls.push_back({ Call::syncs, decoration.match(arguments).captured(1), line });
        } else if (name.startsWith(QLatin1String("rename"))
            || name.startsWith(QLatin1String("link"))) {
            if (paths.size() >= 2)
                calls.push_back({ Call::places, resolved(arguments, paths[1]), line });
        } else if (name.startsWith(QLatin1String("mkdir"))) {
            if (!paths.empty())
                calls.push_back({ Call::places, resolved(arguments, paths[0]), line });
        }
    }
    return calls;
}

using StatePersistenceTraceTest = StatePersistenceTest;

TEST_F(StatePersistenceTraceTest, EveryEntryPlacedInTheConfigFolderIsFollowedBySyncingItsFolder)
{
    const Traced probe = runStrace({ QStringLiteral("-o"), QStringLiteral("/dev/null"),
        QStringLiteral("--"), QStringLiteral("true") });
    ASSERT_NE(probe.exitCode, -1) << probe.errors.toStdString()
                                  << " (scripts/install-deps installs strace)";
    if (probe.exitCode != 0)
        GTEST_SKIP() << "strace cannot trace here: " << probe.errors.toStdString();

    const QTemporaryDir traces;
    ASSERT_TRUE(traces.isValid());
    const QUuid board = QUuid::createUuid();
    const Traced run = runStrace({ QStringLiteral("-ff"), QStringLiteral("-y"),
        QStringLiteral("-s"), QStringLiteral("4096"), QStringLiteral("-e"),
        QStringLiteral("trace=rename,renameat,renameat2,link,linkat,mkdir,mkdirat,fsync,fdatasync"),
        QStringLiteral("-o"), traces.filePath(QStringLiteral("trace")), QStringLiteral("--"),
        QStringLiteral(LUMIVO_PERSISTENCE_CHILD), QStringLiteral("save"), boardIdText(board) });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QString config = QDir::cleanPath(home.configDir());
    QStringList placed;
    for (const QString& name : QDir(traces.path()).entryList(QDir::Files)) {
        const std::vector<Call> calls = callsIn(traces.filePath(name));
        for (size_t i = 0; i < calls.size(); ++i) {
            const Call& call = calls[i];
            if (call.kind != Call::places
                || !(call.path == config || call.path.startsWith(config + QLatin1Char('/'))))
                continue;
            placed << call.path;
            const QString folder = QFileInfo(call.path).path();
            bool synced = false;
            for (size_t j = i + 1; j < calls.size() && calls[j].kind == Call::syncs; ++j)
                synced = synced || calls[j].path == folder;
            EXPECT_TRUE(synced) << "not followed by an fsync of its folder: "
                                << call.line.toStdString();
        }
    }
    // Whatever the writer does, these must have been put in place.
    for (const QString& expected :
        { Paths::boardsDir(), boardFolderPath(board), boardImagesFolderPath(board),
            StatePersistence::boardStateFilePath(board), StatePersistence::globalStateFilePath(),
            StatePersistence::boardsFilePath(), StatePersistence::foldersFilePath() })
        EXPECT_TRUE(placed.contains(expected)) << expected.toStdString();
}

} // namespace
