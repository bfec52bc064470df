#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

// Turns the signals that end a session or a terminal program (SIGTERM at logout or from
// `kill`, SIGINT from Ctrl+C, SIGHUP when the terminal goes) into a Qt signal on the main thread,
// so that the program can save everything before it ends. The handler only writes the number
// to a pipe; the main loop reads it. One instance at a time; destroying it restores the
// handlers that were there before.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(
        std::initializer_list<int> signalNumbers = { SIGTERM, SIGINT, SIGHUP },
        QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool isInstalled() const { return installed_; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    std::vector<std::pair<int, struct sigaction>> previous_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};
