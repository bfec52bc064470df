#pragma once

#include "platform/HandOverAnswer.h"
#include "platform/InstanceSocket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One running program per user and display: the first start listens on a local socket that
// only its user may reach; a later start hands what it was asked for over to it and ends.
//
// A hand-over is one message: a 4-byte big-endian length, then JSON as UTF-8 text: an array of
// document paths (opening them; the only form older starts send, so a plain open is still sent
// so), or an object {"action": "open" | "toggle" | "passthrough", "paths": [...]}. A message
// longer than maxMessageBytes, or
// one of another shape, is refused and logged. The receiver carries the message out (the handler)
// and then answers one byte, a HandOverAnswer: done, or why it did not.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a later start asks of the running one.
    enum class Action {
        open, // open the paths (none: a bare start)
        toggleWindow, // what the show/hide hot key does
        togglePassthrough, // what the passthrough hot key does
    };
    Q_ENUM(Action)

    enum class Role {
        primary, // this process is the one instance and listens now
        handedOver, // another instance took the paths (answer() says how); this one should end
        failed, // neither listening nor handing over worked (logged)
    };

    static constexpr qint64 maxMessageBytes = 1024 * 1024;
    static constexpr int maxPaths = 1000;
    // How long a later start waits for the running one to answer.
    static constexpr int handOverTimeoutMilliseconds = InstanceSocket::handOverTimeoutMilliseconds;

    // What the primary instance does with a later start's message, and its answer.
    using Handler = std::function<HandOverAnswer(Action action, const QStringList& paths)>;

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Without a handler every message is answered as done.
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // The socket of this user's instance on this display (InstanceSocket::currentPath()); empty
    // when that path is too long for any socket.
    static QString defaultServerName();

    // Hands the action and paths to a running instance, else becomes the one instance. The
    // hand-over side waits for the answer (the program has not started yet); the primary side
    // returns at once.
    Role start(Action action, const QStringList& paths);
    Role start(const QStringList& paths) { return start(Action::open, paths); }
    // The running instance's answer after start() handed over.
    HandOverAnswer answer() const { return answer_; }

    // The socket's file: the name itself when it is a path, else in the temporary folder.
    static QString socketPath(const QString& serverName);

    // A later start's message, sent to the running instance; its answer once it took the message
    // (none: nobody took it). It needs no application object nor event loop (plain blocking
    // socket calls), so a later start can hand over before starting anything else.
    static std::optional<HandOverAnswer> send(
        const QString& serverName, Action action, const QStringList& paths, int timeoutMs);
    static std::optional<HandOverAnswer> sendPaths(
        const QString& serverName, const QStringList& paths, int timeoutMs)
    {
        return send(serverName, Action::open, paths, timeoutMs);
    }
    // Waits, before the program starts, until no instance answers on the name (the one an
    // update replaces is quitting); false when one still answers after the time. Blocks.
    static bool waitUntilGone(const QString& serverName, int timeoutMs);

signals:
    // What a later start handed over: the action, and its paths in its order (possibly none);
    // once the handler has carried it out.
    void received(SingleInstance::Action action, const QStringList& paths);

private:
    bool listen(bool replaceStaleSocket);
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QString serverName_;
    QLocalServer* server_ = nullptr;
    Handler handler_;
    HandOverAnswer answer_ = HandOverAnswer::done;
};
