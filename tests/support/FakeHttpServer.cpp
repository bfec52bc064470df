/*
 * Serves scripted HTTP replies over local sockets and records what was asked. A new connection
 * gets its signals wired in accept; read gathers its bytes until the header block and body are
 * whole, stores the request and announces it, and answer picks the reply by the count of requests
 * so far. The head is written first, then a ChunkSender owned by the socket writes the body.
 * Nothing moves unless the event loop runs.
 */
#include "support/FakeHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// Sends one reply's chunks, each after the delay; lives as long as its connection.
class ChunkSender : public QObject {
public:
    ChunkSender(FakeHttpServer::Reply reply, QTcpSocket* socket)
        : QObject(socket)
        , reply_(std::move(reply))
        , socket_(socket)
    {
    }

    // The timer calls sendChunkAndGoOn and not this method again, which would find the same chunk
    // still to be delayed and never write it. With three chunks and a delay of 50, chunk 0 goes at
    // once, chunk 1 after 50 ms and chunk 2 after 50 more.
    void sendFrom(qsizetype next)
    {
        for (; next < reply_.chunks.size(); ++next) {
            if (next > 0 && reply_.delayMs > 0) {
                QTimer::singleShot(reply_.delayMs, this, [this, next] { sendChunkAndGoOn(next); });
                return;
            }
            socket_->write(reply_.chunks[next]);
            socket_->flush();
        }
        end();
    }

private:
    void sendChunkAndGoOn(qsizetype next)
    {
        socket_->write(reply_.chunks[next]);
        socket_->flush();
        sendFrom(next + 1);
    }
    void end()
    {
        if (reply_.ending != FakeHttpServer::Reply::Ending::stall)
            socket_->disconnectFromHost();
    }

    FakeHttpServer::Reply reply_;
    QTcpSocket* socket_;
};

} // namespace

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::start()
{
    return server_.listen(QHostAddress::LocalHost, 0);
}

// Needs a successful start first, since the port is 0 until the server listens.
QUrl FakeHttpServer::url(const QByteArray& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                    .arg(server_.serverPort())
                    .arg(QString::fromLatin1(path)));
}

FakeHttpServer::Reply FakeHttpServer::events(const QList<QByteArray>& payloads, int status)
{
    Reply reply;
    reply.status = status;
    for (const QByteArray& payload : payloads)
        reply.chunks.append("data: " + payload + "\n\n");
    return reply;
}

void FakeHttpServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeHttpServer::read(QTcpSocket* socket)
{
    QByteArray& data = pending_[socket];
    data += socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = data.first(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lines[i].first(colon).trimmed().toLower()]
                = lines[i].sliced(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // Data arrives in pieces, so the bytes stay in pending_ until the body is whole: with
    // headerEnd at 60 and a length of 20, nothing happens below 84 bytes.
    if (data.size() < headerEnd + 4 + length)
        return;
    request.body = data.sliced(headerEnd + 4, length);
    pending_.remove(socket);
    requests_.push_back(std::move(request));
    // The request is already in requests_, and a directly connected slot can still set the replies
    // that answer uses.
    emit requestReceived();
    answer(socket);
}

void FakeHttpServer::answer(QTcpSocket* socket)
{
    if (replies_.empty())
        return;
    // The third request with two replies gets index min(2, 1) = 1, the last reply again.
    const size_t index = std::min(requests_.size() - 1, replies_.size() - 1);
    const Reply reply = replies_[index];
    qsizetype length = 0;
    for (const QByteArray& chunk : reply.chunks)
        length += chunk.size();
    if (reply.ending != Reply::Ending::complete)
        length += 100; // declared, never sent
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    for (const QByteArray& header : reply.extraHeaders)
        head += header + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);

    (new ChunkSender(reply, socket))->sendFrom(0);
}
