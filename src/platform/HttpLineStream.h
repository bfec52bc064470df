#pragma once

#include "platform/LineSplitter.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One POST whose answer is read as lines while it arrives (server-sent events). Redirects are
// not followed (a 3xx is a status like any other) and TLS errors are never ignored. A status
// outside 200–299 fails with the status and the start of the body; the body and each line are
// bounded. Every callback runs on the thread that started the request, the main thread.
class HttpLineStream : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 maximumBodyBytes = 8 * 1024 * 1024;
        qsizetype maximumLineBytes = 1024 * 1024;
        int transferTimeoutMs = 60000; // the longest wait for data
    };

    enum class FailureKind {
        transport, // connection, TLS, time-out, a cut, or the request aborted
        status, // an HTTP status outside 200–299
        tooLarge, // the body or a line over its limit
    };
    struct Failure {
        FailureKind kind = FailureKind::transport;
        QString description; // the transport's description
        int status = 0;
        QByteArray body; // the start of an error status's body
    };

    struct Callbacks {
        std::function<void()> headersReceived;
        // The lines completed by one read, in order.
        std::function<void(const QList<QByteArray>&)> linesReceived;
        // The body ended normally, after its last lines were delivered.
        std::function<void()> finished;
        std::function<void(const Failure&)> failed;
    };

    HttpLineStream(Limits limits, Callbacks callbacks, QObject* parent = nullptr);
    ~HttpLineStream() override;

    // Sends the request; exactly one of finished and failed follows, unless stop() comes first.
    void post(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& body);
    // Aborts the request: it fails with the transport's "Operation canceled".
    void abort();
    // Ends the request quietly: no callback runs after it.
    void stop();

    bool isRunning() const { return !reply_.isNull(); }

private:
    void readAvailable();
    void replyFinished();
    void fail(Failure failure);
    // What the user is told of a transfer that failed.
    QString transportDescription(const QNetworkReply& reply) const;

    Limits limits_;
    Callbacks callbacks_;
    LineSplitter splitter_;
    QPointer<QNetworkReply> reply_;
    qint64 received_ = 0;
    int status_ = 0;
    bool headersSeen_ = false;
    // abort() was asked: a cancel, not a time-out, ends the transfer.
    bool aborted_ = false;
    QByteArray errorBody_;
};
