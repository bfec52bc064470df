// A desktop's hot key that runs "lumivo --toggle": the time from the exec of that later start to
// the moment the running program receives the action, beside a bare process start (/bin/true,
// from exec to exit) as its floor. The running program is a stand-in that answers on the
// program's own one-instance socket (SingleInstance, as the real one does) in a private runtime
// folder. Needs an X display (DISPLAY): a later start that starts Qt's GUI first connects to it.
// LUMIVO_BENCH_BINARY names another binary to measure (an earlier build, for comparison).

#include "platform/SingleInstance.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The environment of the started program: this one's, with its own home and runtime folder.
class ChildEnvironment {
public:
    ChildEnvironment(const QString& home, const QString& runtime)
    {
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_RUNTIME_DIR=", 0) != 0
                && text.rfind("QT_QPA_PLATFORM=", 0) != 0)
                texts_.push_back(text);
        }
        texts_.push_back("HOME=" + home.toStdString());
        texts_.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
        for (std::string& text : texts_)
            pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

pid_t spawn(const std::string& program, std::vector<std::string> arguments, char** environment)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environment) != 0)
        return -1;
    return child;
}

std::string lumivoBinary()
{
    const QByteArray chosen = qgetenv("LUMIVO_BENCH_BINARY");
    return chosen.isEmpty() ? std::string(LUMIVO_BINARY) : chosen.toStdString();
}

void BM_BareProcessStart(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const pid_t child = spawn("/bin/true", { "true" }, environ);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            state.SkipWithError("/bin/true could not be started");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_BareProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ToggleHandOver(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    QTemporaryDir home;
    QTemporaryDir runtime;
    QString display = qEnvironmentVariable("DISPLAY");
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    SingleInstance running(runtime.path() + QStringLiteral("/lumivo-") + display);
    if (running.start({}) != SingleInstance::Role::primary) {
        state.SkipWithError("the stand-in could not listen");
        return;
    }
    QElapsedTimer timer;
    qint64 receivedAt = -1;
    QObject::connect(&running, &SingleInstance::received,
        [&](SingleInstance::Action action, const QStringList&) {
            if (action == SingleInstance::Action::toggleWindow)
                receivedAt = timer.nsecsElapsed();
        });
    // Wakes the wait below now and then, to notice a start that ended without handing over.
    QTimer waker;
    waker.start(100);
    ChildEnvironment environment(home.path(), runtime.path());
    const std::string binary = lumivoBinary();

    for (auto _ : state) {
        receivedAt = -1;
        timer.start();
        const pid_t child = spawn(binary, { "lumivo", "--toggle" }, environment.get());
        if (child < 0) {
            state.SkipWithError("lumivo could not be started");
            return;
        }
        int status = 0;
        bool ended = false;
        while (receivedAt < 0 && !ended) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ended = waitpid(child, &status, WNOHANG) == child;
        }
        if (receivedAt < 0) {
            state.SkipWithError("lumivo --toggle ended without handing the action over");
            return;
        }
        state.SetIterationTime(double(receivedAt) / 1e9);
        if (!ended)
            waitpid(child, &status, 0);
    }
}
BENCHMARK(BM_ToggleHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
