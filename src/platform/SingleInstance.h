#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running program per user and display: the first start listens on a local socket that
// only its user may reach; a later start hands its file paths over to it and ends.
//
// A hand-over is one message: a 4-byte big-endian length, then a JSON array of the paths as
// UTF-8 text. The receiver answers one byte once it has taken the paths. A message longer than
// maxMessageBytes, or one that is not an array of texts, is refused and logged.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary, // this process is the one instance and listens now
        handedOver, // another instance took the paths; this one should end
        failed, // neither listening nor handing over worked (logged)
    };

    static constexpr qint64 maxMessageBytes = 1024 * 1024;
    static constexpr int maxPaths = 1000;
    // How long a later start waits for the running one to answer.
    static constexpr int handOverTimeoutMilliseconds = 5000;

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The name of this user's instance on this display: "$XDG_RUNTIME_DIR/lumivo-<display>",
    // else "lumivo-<user id>-<display>" in the temporary folder.
    static QString defaultServerName();

    // Hands the paths to a running instance, else becomes the one instance. The hand-over side
    // waits for the answer (the program has not started yet); the primary side returns at once.
    Role start(const QStringList& paths);

    // A later start's message, sent to the running instance; true once it answered.
    static bool sendPaths(const QString& serverName, const QStringList& paths, int timeoutMs);
    // Waits, before the program starts, until no instance answers on the name (the one an
    // update replaces is quitting); false when one still answers after the time. Blocks.
    static bool waitUntilGone(const QString& serverName, int timeoutMs);

signals:
    // Paths handed over by a later start, in its order (possibly none).
    void pathsReceived(const QStringList& paths);

private:
    bool listen(bool replaceStaleSocket);
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QString serverName_;
    QLocalServer* server_ = nullptr;
};
