/*
 * Serves HTTP/1.1 over a local TCP listener and keeps a list of what it was sent. Each accepted
 * socket has an entry in buffers_, where its bytes gather until takeRequest can cut a whole
 * request off the front. That request is stored, answered with the current answer_ and then
 * announced by requestReceived. An entry lives until its socket disconnects or close() runs, so
 * the map also tells which sockets are left to drop.
 */
#include "support/RecordingHttpServer.h"

#include <QTcpSocket>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

RecordingHttpServer::RecordingHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &RecordingHttpServer::accept);
}

RecordingHttpServer::~RecordingHttpServer()
{
    close();
}

bool RecordingHttpServer::listen(quint16 port)
{
    if (!server_.listen(QHostAddress::LocalHost, port))
        return false;
    // Read back after listening, since a requested port of 0 is replaced by the one the system
    // picked.
    port_ = server_.serverPort();
    return true;
}

void RecordingHttpServer::close()
{
    server_.close();
    for (auto& [socket, buffer] : buffers_) {
        // Must come before abort(), which can emit disconnected at once: the handler set in
        // accept() would then erase the map entry this loop stands on.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    buffers_.clear();
}

QString RecordingHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void RecordingHttpServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Indexing creates the empty buffer, so close() also finds a connection that has sent
        // nothing yet.
        buffers_[socket];
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.erase(socket);
            socket->deleteLater();
        });
    }
}

void RecordingHttpServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    Request request;
    // One read may bring several requests or only part of one. Each whole one is answered in
    // order, and the rest waits in the buffer for the next readyRead.
    while (takeRequest(buffer, request)) {
        requests_.append(request);
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer_.status) + ' '
            + reasonPhrase(answer_.status) + "\r\nContent-Length: 0\r\n";
        for (const auto& [name, value] : answer_.headers)
            response += name + ": " + value + "\r\n";
        socket->write(response + "\r\n");
        emit requestReceived(request);
    }
}

bool RecordingHttpServer::takeRequest(QByteArray& buffer, Request& request)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request = Request { requestLine.value(0), requestLine.value(1), {}, {} };
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(
                line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Without the header the length is 0 and the request ends at its blank line. With headEnd 50
    // and a length of 10, the buffer must hold 64 bytes.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    return true;
}
