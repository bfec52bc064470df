// The real program run with a table of command lines, beside a stand-in for the running
// program (the one-instance socket of this test's user and display). The display named does not
// exist: a run that started the program's GUI would fail to connect to it and end in error, and
// a run that started the program at all would write its log and settings into the empty home.

#include "platform/SingleInstance.h"

#include "support/PollUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Action = SingleInstance::Action;

struct Received {
    Action action;
    QStringList paths;
};

struct ProcessCase {
    QStringList arguments;
    int status;
    QString output = {}; // what standard output starts with
    QString error = {}; // what standard error holds (nothing when empty)
    std::optional<Received> handedOver = std::nullopt; // what the running program receives
};

class CommandLineProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && runtime.isValid() && work.isValid());
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":lumivo-cli-test"));
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                 "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE" })
            environment.remove(QString::fromLatin1(name));
    }

    QString serverName() const
    {
        return runtime.path() + QStringLiteral("/lumivo-_lumivo-cli-test");
    }

    struct Run {
        int status = -1;
        QString output;
        QString error;
    };

    // Runs the program to its end, turning the event loop meanwhile (the stand-in answers on it).
    Run run(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work.path());
        process.start(QStringLiteral(LUMIVO_BINARY), arguments);
        EXPECT_TRUE(process.waitForStarted(10000));
        EXPECT_TRUE(pollUntil([&] { return process.state() == QProcess::NotRunning; }, 20000))
            << "waited for lumivo " << qPrintable(arguments.join(u' ')) << " to end";
        Run result;
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.error = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // Files the program left in its home (none when it never started).
    QStringList filesInHome() const
    {
        QStringList files;
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }

    void check(const ProcessCase& c, const QSignalSpy& received)
    {
        SCOPED_TRACE(qPrintable(QStringLiteral("lumivo ") + c.arguments.join(u' ')));
        const int before = int(received.size());
        const Run result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.output.startsWith(c.output)) << qPrintable(result.output);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
        } else {
            EXPECT_TRUE(result.error.contains(c.error)) << qPrintable(result.error);
        }
        if (c.status != 0) {
            EXPECT_TRUE(result.output.isEmpty()) << qPrintable(result.output);
        }
        EXPECT_EQ(filesInHome(), QStringList());
        ASSERT_EQ(received.size(), before + (c.handedOver ? 1 : 0));
        if (c.handedOver) {
            EXPECT_EQ(received.last().at(0).value<Action>(), c.handedOver->action);
            EXPECT_EQ(received.last().at(1).toStringList(), c.handedOver->paths);
        }
    }

    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir work;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

const QString unknownOption = QStringLiteral("unknown option");

// What asks for a text or is wrong: the same whether or not the program runs.
const ProcessCase answeredWithoutStarting[] = {
    { { "--help" }, 0, "Usage: lumivo" },
    { { "-h" }, 0, "Usage: lumivo" },
    { { "--toggle", "--help" }, 0, "Usage: lumivo" },
    { { "--version" }, 0, "Lumivo " },
    { { "-v" }, 0, "Lumivo " },
    { { "--bogus" }, 2, {}, "lumivo: unknown option '--bogus'" },
    { { "-x", "--help" }, 2, {}, "unknown option '-x'" },
    { { "-name.lumidoc" }, 2, {}, unknownOption },
    { { "--toggle", "--passthrough" }, 2, {}, "cannot be given together" },
    { { "--toggle", "a.lumidoc" }, 2, {}, "takes no documents" },
};

TEST_F(CommandLineProcessTest, TextsAndErrorsStartNothingAndReachNoRunningProgram)
{
    {
        SCOPED_TRACE("no program runs");
        QObject nobody;
        QSignalSpy none(&nobody, &QObject::destroyed);
        for (const ProcessCase& c : answeredWithoutStarting)
            check(c, none);
    }
    SCOPED_TRACE("a program runs");
    SingleInstance running(serverName());
    ASSERT_EQ(running.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&running, &SingleInstance::received);
    for (const ProcessCase& c : answeredWithoutStarting)
        check(c, received);
}

TEST_F(CommandLineProcessTest, ALaterStartHandsOverWithoutStartingItsOwnGui)
{
    SingleInstance running(serverName());
    ASSERT_EQ(running.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&running, &SingleInstance::received);
    const QString folder = QDir(work.path()).canonicalPath();
    const ProcessCase cases[] = {
        { { "--toggle" }, 0, {}, {}, Received { Action::toggleWindow, {} } },
        { { "--passthrough" }, 0, {}, {}, Received { Action::togglePassthrough, {} } },
        { {}, 0, {}, {}, Received { Action::open, {} } },
        { { "--", "-name.lumidoc" }, 0, {}, {},
            Received { Action::open, { folder + QStringLiteral("/-name.lumidoc") } } },
        { { "./-name.lumidoc", "b.lumidoc" }, 0, {}, {},
            Received { Action::open,
                { folder + QStringLiteral("/-name.lumidoc"),
                    folder + QStringLiteral("/b.lumidoc") } } },
    };
    for (const ProcessCase& c : cases)
        check(c, received);
}

// What the running program refuses ends the later start in error, with the reason on standard
// error: through the small front ("--passthrough" alone) and through the program proper.
TEST_F(CommandLineProcessTest, ARequestTheRunningProgramRefusesEndsInErrorSayingWhy)
{
    SingleInstance running(serverName());
    ASSERT_EQ(running.start({}), SingleInstance::Role::primary);
    running.setHandler([](Action action, const QStringList&) {
        return action == Action::togglePassthrough ? HandOverAnswer::overlayHidden
                                                   : HandOverAnswer::stillStarting;
    });
    QSignalSpy received(&running, &SingleInstance::received);
    const QString hidden = QStringLiteral(
        "lumivo: the overlay is hidden, and passthrough works only while it is shown");
    const QString starting = QStringLiteral("lumivo: the running Lumivo is still starting");
    const ProcessCase cases[] = {
        { { "--passthrough" }, 1, {}, hidden, Received { Action::togglePassthrough, {} } },
        { { "--passthrough", "--" }, 1, {}, hidden, Received { Action::togglePassthrough, {} } },
        { { "--toggle" }, 1, {}, starting, Received { Action::toggleWindow, {} } },
    };
    for (const ProcessCase& c : cases)
        check(c, received);
}

} // namespace
