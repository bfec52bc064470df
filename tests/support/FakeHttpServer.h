#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <vector>

class QTcpSocket;

// A local HTTP server on 127.0.0.1 that stands in for an outside service in tests: it records
// every request and answers each with the next reply of its script (the last one again when the
// script runs out). Runs on the thread's event loop.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        enum class Ending {
            complete, // the body as scripted, then the connection closes
            cut, // the connection closes before the declared length was sent
            stall, // nothing more is sent and the connection stays open
        };
        int status = 200;
        QByteArray contentType = "text/event-stream";
        QList<QByteArray> extraHeaders {}; // "Name: value"
        QList<QByteArray> chunks {}; // sent one by one
        int delayMs = 0; // before each chunk after the first
        Ending ending = Ending::complete;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on a free port of 127.0.0.1.
    bool start();
    QUrl url(const QByteArray& path = "/v1/messages") const;

    void setReplies(std::vector<Reply> replies) { replies_ = std::move(replies); }
    const std::vector<Request>& requests() const { return requests_; }

    // A reply whose body is the server-sent-event lines, each "data: <payload>".
    static Reply events(const QList<QByteArray>& payloads, int status = 200);

signals:
    void requestReceived();

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer server_;
    std::vector<Reply> replies_;
    std::vector<Request> requests_;
    QMap<QTcpSocket*, QByteArray> pending_;
};
