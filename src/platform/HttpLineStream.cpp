/*
 * Sends a request and sorts the arriving bytes by status: those of a 2xx answer go through
 * splitter_ to the caller as lines, those of another status into errorBody_. post() connects the
 * reply to readAvailable and replyFinished, and the latter reads what is left before it decides
 * between finished and failed. reply_ marks the request as live: stop() clears it, and the code
 * compares it again after a callback that more work follows, since the callback may have stopped
 * the request.
 */
#include "platform/HttpLineStream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <utility>

namespace {

// Enough of an error body for its message; the rest is not read.
constexpr qsizetype maximumErrorBodyBytes = 64 * 1024;

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

HttpLineStream::HttpLineStream(Limits limits, Callbacks callbacks, QObject* parent)
    : QObject(parent)
    , limits_(limits)
    , callbacks_(std::move(callbacks))
    , splitter_(limits.maximumLineBytes)
{
}

HttpLineStream::~HttpLineStream()
{
    stop();
}

// The byte count, status and error body are not reset here, so each object serves one request.
void HttpLineStream::post(
    QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& body)
{
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(limits_.transferTimeoutMs);
    QNetworkReply* reply = network.post(request, body);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, &HttpLineStream::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &HttpLineStream::replyFinished);
}

void HttpLineStream::abort()
{
    // Set first, because the reply finishes inside abort() and transportDescription reads the flag
    // then.
    aborted_ = true;
    if (reply_)
        reply_->abort(); // finishes at once with OperationCanceledError
}

void HttpLineStream::stop()
{
    QNetworkReply* reply = reply_.data();
    reply_ = nullptr;
    if (!reply)
        return;
    // Disconnected before abort(), which emits finished at once and would otherwise call back into
    // this object.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void HttpLineStream::readAvailable()
{
    QNetworkReply* reply = reply_.data();
    if (!reply || !reply->isOpen())
        return;
    if (!headersSeen_) {
        headersSeen_ = true;
        status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (isSuccess(status_) && callbacks_.headersReceived) {
            callbacks_.headersReceived();
            if (reply_ != reply)
                return;
        }
    }
    if (!isSuccess(status_)) {
        const QByteArray bytes = reply->readAll();
        // With 60 KiB held, room is 4 KiB. Once it is 0, further bytes are still read from the
        // reply but dropped.
        const qsizetype room = maximumErrorBodyBytes - errorBody_.size();
        errorBody_.append(bytes.first(std::min(bytes.size(), room)));
        return;
    }
    const QByteArray bytes = reply->readAll();
    received_ += bytes.size();
    QList<QByteArray> lines;
    // Lines completed by the read that goes over a limit are not delivered.
    if (received_ > limits_.maximumBodyBytes || !splitter_.feed(bytes, lines)) {
        fail({ FailureKind::tooLarge, {}, status_, {} });
        return;
    }
    if (!lines.isEmpty() && callbacks_.linesReceived)
        callbacks_.linesReceived(lines);
}

void HttpLineStream::replyFinished()
{
    QNetworkReply* reply = reply_.data();
    if (!reply)
        return;
    // Also picks up the status of an answer without a body, for which readyRead may not have come.
    readAvailable();
    if (reply_ != reply)
        return;
    // Comes before the error check because Qt reports statuses such as 404 as reply errors too.
    // Status 0 means no HTTP answer arrived, which is a transport failure.
    if (status_ != 0 && !isSuccess(status_)) {
        fail({ FailureKind::status, {}, status_, errorBody_ });
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail({ FailureKind::transport, transportDescription(*reply), status_, {} });
        return;
    }
    QList<QByteArray> lines;
    splitter_.finish(lines);
    if (!lines.isEmpty() && callbacks_.linesReceived) {
        callbacks_.linesReceived(lines);
        if (reply_ != reply)
            return;
    }
    // Cleared before the callback, so isRunning() is already false there.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (callbacks_.finished)
        callbacks_.finished();
}

QString HttpLineStream::transportDescription(const QNetworkReply& reply) const
{
    // The transfer time-out ends a reply the way abort() does; the library's words would tell
    // the user of a cancel they never asked for.
    if (reply.error() == QNetworkReply::OperationCanceledError && !aborted_) {
        return QStringLiteral("The service sent nothing for %1 s")
            .arg(limits_.transferTimeoutMs / 1000.0);
    }
    return reply.errorString();
}

void HttpLineStream::fail(Failure failure)
{
    // The request is ended first, so no other callback follows failed.
    stop();
    if (callbacks_.failed)
        callbacks_.failed(failure);
}
