/*
 * Lets a later start of the program hand its action and paths to the instance already running.
 * start() first tries to send a message to the socket and listens on it only when no answer came,
 * so the order of the two decides who is primary. On the primary, acceptConnections() passes each
 * connection to readMessage(), which decodes the message, asks the handler and returns a one-byte
 * answer. Both directions share one framing: a length header, then a JSON body.
 */
#include "platform/SingleInstance.h"

#include "platform/InstanceSocket.h"
#include "platform/LocalSocketClient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

Q_LOGGING_CATEGORY(lcSingleInstance, "app.lumivo.SingleInstance")

namespace {

constexpr int headerBytes = 4;

using Action = SingleInstance::Action;

// The names of the actions in a message.
constexpr std::pair<Action, QLatin1StringView> actionNames[] = {
    { Action::open, QLatin1StringView("open") },
    { Action::toggleWindow, QLatin1StringView("toggle") },
    { Action::togglePassthrough, QLatin1StringView("passthrough") },
};

// The header holds the body's length as a big-endian 32-bit number. Opening the single path "/a"
// gives the body ["/a"], 6 bytes, so the message is 00 00 00 06 and the body, 10 bytes in all.
QByteArray encodeMessage(Action action, const QStringList& paths)
{
    const QJsonArray list = QJsonArray::fromStringList(paths);
    QJsonDocument document(list);
    // A plain open keeps the form every earlier start sent.
    if (action != Action::open) {
        // Every action other than open needs an entry in actionNames before it is sent, since the
        // entry found here is used directly.
        const auto named = std::find_if(std::begin(actionNames), std::end(actionNames),
            [action](const auto& entry) { return entry.first == action; });
        document = QJsonDocument(QJsonObject { { QStringLiteral("action"), QString(named->second) },
            { QStringLiteral("paths"), list } });
    }
    const QByteArray body = document.toJson(QJsonDocument::Compact);
    QByteArray message(headerBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), message.data());
    return message + body;
}

std::optional<QStringList> decodePaths(const QJsonArray& array)
{
    // Exactly maxPaths entries still pass; a longer list is refused as a whole rather than cut
    // short.
    if (array.size() > SingleInstance::maxPaths)
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : array) {
        // One entry that is not a string refuses the whole list, so the handler never gets part of
        // what was asked.
        if (!value.isString())
            return std::nullopt;
        paths.append(value.toString());
    }
    return paths;
}

struct Message {
    Action action;
    QStringList paths;
};

// Accepts both forms encodeMessage() writes: a bare array means open, an object names its action.
// Bad JSON, an unknown action or an unacceptable list gives nothing, and readMessage() then drops
// the connection.
std::optional<Message> decodeBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isArray()) {
        std::optional<QStringList> paths = decodePaths(document.array());
        return paths ? std::optional(Message { Action::open, std::move(*paths) }) : std::nullopt;
    }
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(QStringLiteral("action"));
    const auto named = std::find_if(std::begin(actionNames), std::end(actionNames),
        [&name](const auto& entry) { return name.isString() && name.toString() == entry.second; });
    const QJsonValue list = object.value(QStringLiteral("paths"));
    // Paths may be left out but not be of another type: {"action":"toggle"} is a toggle with no
    // paths, while "paths":"x" is refused.
    if (named == std::end(actionNames) || !(list.isArray() || list.isUndefined()))
        return std::nullopt;
    std::optional<QStringList> paths = decodePaths(list.toArray());
    return paths ? std::optional(Message { named->first, std::move(*paths) }) : std::nullopt;
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , serverName_(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    // The hot keys' front finds the program by the same rule.
    const std::optional<InstanceSocket::Path> path = InstanceSocket::currentPath();
    return path ? QString::fromLocal8Bit(path->view().data(), qsizetype(path->view().size()))
                : QString();
}

SingleInstance::Role SingleInstance::start(Action action, const QStringList& paths)
{
    // Two starts at the same moment: one listens, the other finds it on its second try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Any answer at all ends the start here, also one that reports something other than done;
        // the caller finds it in answer_.
        if (const std::optional<HandOverAnswer> answer
            = send(serverName_, action, paths, handOverTimeoutMilliseconds)) {
            answer_ = *answer;
            return Role::handedOver;
        }
        // A socket is taken for stale only once a second look found nobody behind it.
        if (listen(attempt > 0))
            return Role::primary;
    }
    qCWarning(lcSingleInstance).noquote()
        << "Could neither reach the running instance nor listen as" << serverName_;
    return Role::failed;
}

// send() needs the file path while listen() gives QLocalServer the bare name, so both must lead to
// the same socket. With the temporary folder /tmp, the name "abc" becomes "/tmp/abc" and
// "/run/abc" stays as it is.
QString SingleInstance::socketPath(const QString& serverName)
{
    // QLocalServer's rule: a name that is not a path is a socket in the temporary folder.
    if (serverName.startsWith(u'/'))
        return serverName;
    return QDir::cleanPath(QDir::tempPath()) + u'/' + serverName;
}

std::optional<HandOverAnswer> SingleInstance::send(
    const QString& serverName, Action action, const QStringList& paths, int timeoutMs)
{
    const QByteArray path = QFile::encodeName(socketPath(serverName));
    const QByteArray message = encodeMessage(action, paths);
    // The views borrow the bytes of path and message, which therefore have to stay alive until the
    // exchange returns.
    const LocalSocketClient::Result result
        = LocalSocketClient::exchange(std::string_view(path.constData(), size_t(path.size())),
            std::string_view(message.constData(), size_t(message.size())), timeoutMs);
    switch (result.outcome) {
    case LocalSocketClient::Outcome::answered:
        return handOverAnswerOf(result.answer);
    case LocalSocketClient::Outcome::nobodyListens:
        return std::nullopt;
    case LocalSocketClient::Outcome::notTaken:
        qCWarning(lcSingleInstance) << "The running instance did not take the message";
        return std::nullopt;
    case LocalSocketClient::Outcome::notAnswered:
        qCWarning(lcSingleInstance) << "The running instance did not answer";
        return std::nullopt;
    }
    return std::nullopt;
}

bool SingleInstance::listen(bool replaceStaleSocket)
{
    auto* server = new QLocalServer(this);
    // Takes effect only when set before listen(); it limits the socket to the user who runs the
    // program.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server->listen(serverName_);
    // Nothing answered on the name just before, so the socket is one a crashed instance left.
    if (!listening && replaceStaleSocket
        && server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(serverName_);
        listening = server->listen(serverName_);
    }
    if (!listening) {
        qCDebug(lcSingleInstance).noquote()
            << "Cannot listen as" << serverName_ << ":" << server->errorString();
        // Deleted at once, since start() may call this up to three times and each failed server
        // would otherwise stay with the parent.
        delete server;
        return false;
    }
    // Set before the signal is connected, because acceptConnections() reads it.
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    qCDebug(lcSingleInstance).noquote() << "Listening as" << server_->fullServerName();
    return true;
}

void SingleInstance::acceptConnections()
{
    // One newConnection signal may stand for several waiting connections, so all of them are
    // taken.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // Bytes that arrived before readyRead was connected raise no further signal, so what is
        // already there is read now.
        readMessage(socket);
    }
}

// Runs again whenever more bytes arrive and does nothing until the message is complete.
void SingleInstance::readMessage(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < headerBytes)
        return;
    // Peeking leaves the header in the buffer, so a later call finds it again. With a length of 6,
    // 7 available bytes are too few and nothing is consumed; at 10 the message is read.
    QByteArray header = socket->peek(headerBytes);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    // Checked before waiting for the body, so that an oversized length does not make the program
    // buffer that much.
    if (length > maxMessageBytes) {
        qCWarning(lcSingleInstance) << "Refused a hand-over of" << length << "bytes";
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < headerBytes + qint64(length))
        return;
    socket->read(headerBytes);
    const std::optional<Message> message = decodeBody(socket->read(length));
    if (!message) {
        qCWarning(lcSingleInstance) << "Refused a hand-over that is neither a list of paths nor "
                                       "an action with paths";
        socket->abort();
        return;
    }
    qCInfo(lcSingleInstance) << "Received" << message->action << "with" << message->paths.size()
                             << "paths from a later start";
    // The later start waits for the outcome, which it tells its user.
    const QPointer<QLocalSocket> asker(socket);
    // Without a handler the answer is done, and received below is then the only notice of the
    // message.
    const HandOverAnswer answer
        = handler_ ? handler_(message->action, message->paths) : HandOverAnswer::done;
    emit received(message->action, message->paths);
    // The handler or a slot may have run an event loop in which the other side hung up and the
    // socket was deleted.
    if (!asker)
        return;
    asker->putChar(char(answer));
    asker->flush();
    // Unlike abort(), this lets bytes still waiting go out before the connection closes, so the
    // answer is not lost.
    asker->disconnectFromServer();
}

// Probes by connecting and hanging up without sending anything, which a listening instance ignores
// because no header arrives. The deadline is looked at only after a successful connection, so even
// a timeout of 0 makes one attempt, and a call can run somewhat past its timeout.
bool SingleInstance::waitUntilGone(const QString& serverName, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        const bool answered = socket.waitForConnected(200);
        socket.abort();
        if (!answered)
            return true;
        if (deadline.hasExpired())
            return false;
        // A pause between probes keeps the loop from flooding the instance with connections while
        // it shuts down.
        QThread::msleep(100);
    }
}
