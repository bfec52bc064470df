#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtEndian>

#include <optional>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcSingleInstance, "app.lumivo.SingleInstance")

namespace {

constexpr int headerBytes = 4;
constexpr char acknowledgement = 1;

QByteArray encodeMessage(const QStringList& paths)
{
    const QByteArray body
        = QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact);
    QByteArray message(headerBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), message.data());
    return message + body;
}

std::optional<QStringList> decodeBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() > SingleInstance::maxPaths)
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : array) {
        if (!value.isString())
            return std::nullopt;
        paths.append(value.toString());
    }
    return paths;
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
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    display.replace(unsafe, QStringLiteral("_"));
    // The user's runtime folder is private to the session; elsewhere the temporary folder.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir())
        return QStringLiteral("%1/lumivo-%2").arg(runtimeDir, display);
    return QStringLiteral("lumivo-%1-%2").arg(::getuid()).arg(display);
}

SingleInstance::Role SingleInstance::start(const QStringList& paths)
{
    // Two starts at the same moment: one listens, the other finds it on its second try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (sendPaths(serverName_, paths, handOverTimeoutMilliseconds))
            return Role::handedOver;
        // A socket is taken for stale only once a second look found nobody behind it.
        if (listen(attempt > 0))
            return Role::primary;
    }
    qCWarning(lcSingleInstance).noquote()
        << "Could neither reach the running instance nor listen as" << serverName_;
    return Role::failed;
}

bool SingleInstance::sendPaths(const QString& serverName, const QStringList& paths, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encodeMessage(paths));
    if (!socket.waitForBytesWritten(timeoutMs)) {
        qCWarning(lcSingleInstance) << "The running instance did not take the message";
        return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            qCWarning(lcSingleInstance) << "The running instance did not answer";
            return false;
        }
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == acknowledgement;
}

bool SingleInstance::listen(bool replaceStaleSocket)
{
    auto* server = new QLocalServer(this);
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
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    qCDebug(lcSingleInstance).noquote() << "Listening as" << server_->fullServerName();
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < headerBytes)
        return;
    QByteArray header = socket->peek(headerBytes);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > maxMessageBytes) {
        qCWarning(lcSingleInstance) << "Refused a hand-over of" << length << "bytes";
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < headerBytes + qint64(length))
        return;
    socket->read(headerBytes);
    const std::optional<QStringList> paths = decodeBody(socket->read(length));
    if (!paths) {
        qCWarning(lcSingleInstance) << "Refused a hand-over that is not a list of paths";
        socket->abort();
        return;
    }
    socket->putChar(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    qCInfo(lcSingleInstance) << "Received" << paths->size() << "paths from a later start";
    emit pathsReceived(*paths);
}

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
        QThread::msleep(100);
    }
}
