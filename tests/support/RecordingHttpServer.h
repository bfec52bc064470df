#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <map>

class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 that records every request and answers each with the status
// (and extra headers) chosen for it; connections are kept alive as a browser's would be. For
// tests and the end-to-end cases: nothing here reaches the network.
class RecordingHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query, as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    explicit RecordingHttpServer(QObject* parent = nullptr);
    ~RecordingHttpServer() override;

    // Listens on 127.0.0.1 at the port (0: any free one); false when it cannot.
    bool listen(quint16 port = 0);
    // Stops listening and drops every open connection: new requests are refused.
    void close();
    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>".
    QString origin() const;

    // The answer to every later request, until changed.
    void setAnswer(Answer answer) { answer_ = std::move(answer); }

    const QList<Request>& requests() const { return requests_; }

signals:
    void requestReceived(const RecordingHttpServer::Request& request);

private:
    void accept();
    void read(QTcpSocket* socket);
    // One whole request at the front of the buffer, removed from it; false while incomplete.
    bool takeRequest(QByteArray& buffer, Request& request);

    QTcpServer server_;
    quint16 port_ = 0;
    Answer answer_;
    QList<Request> requests_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};
