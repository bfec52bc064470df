/*
 * Takes an update from the user's request to a package whose digest matched, then starts the
 * installation on a worker. The reply is read on the main thread and each slice is queued to
 * writeQueue_; a last job on that queue closes and hashes the file and posts the result back.
 * download_ holds the state of the attempt, including the temporary folder, so it has to live
 * until the package is unpacked or the attempt has failed. Each step publishes its flag and
 * reports a failure through failUpdate() before it ends.
 */
#include "services/UpdateManager.h"

#include "platform/Paths.h"
#include "platform/SerialQueue.h"
#include "platform/ServiceRequest.h"
#include "platform/ServiceUrl.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtConcurrent>

Q_DECLARE_LOGGING_CATEGORY(lcUpdateManager)

namespace {

// The reply holds at most this much; it is read in slices of at most sliceBytes. Small slices
// keep each read short on the main thread: the buffers come back from the allocator's free lists
// instead of fresh pages that fault on first touch.
constexpr qint64 readBufferBytes = 64 * 1024;
constexpr qint64 sliceBytes = 64 * 1024;
// A downloaded file is read back for its digest in slices of this size, on a worker.
constexpr qint64 digestSliceBytes = 1024 * 1024;

// Why the transfer of the package failed; empty when it arrived whole. An HTTP error page is
// saved like a package and fails the checksum; a redirect ends here only when its target was
// refused; a body that stopped short of its announced length, or whose transfer broke off, is
// incomplete.
QString transferFailure(const QNetworkReply& reply, qint64 received)
{
    // Null when no HTTP answer came at all, as when the host could not be reached; the reply's own
    // error text is then the reason.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool redirect = status.toInt() >= 300 && status.toInt() < 400;
    const bool failed = reply.error() != QNetworkReply::NoError;
    if (failed && (status.isNull() || redirect))
        return redirect ? QStringLiteral("Insecure download URL") : reply.errorString();
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    // A body of 600 bytes announced as 1000 gives "600 of 1000 bytes arrived". Without an
    // announced length this test is skipped, and only the reply's error can tell that the body was
    // cut short.
    if (announced.isValid() && received < announced.toLongLong()) {
        return QStringLiteral("The download was incomplete: %1 of %2 bytes arrived")
            .arg(received)
            .arg(announced.toLongLong());
    }
    if (failed && status.toInt() >= 200 && status.toInt() < 300)
        return QStringLiteral("The download was incomplete: ") + reply.errorString();
    // A complete 404 page also ends here: it has an error, but its status is neither absent, a
    // redirect nor a success.
    return {};
}

} // namespace

void UpdateManager::downloadAndInstallUpdate()
{
    // A call that cannot start an attempt returns without a message or event, and leaves the
    // errorMessage of the previous attempt standing.
    if (!latestVersionInfo_ || isDownloading_ || isInstalling_ || !canInstallUpdates())
        return;
    setErrorMessage({});
    const VersionInfo info = *latestVersionInfo_;
    const QString address = info.latest.downloadUrl.value_or(QString());
    // Strict parsing makes a malformed address invalid instead of repairing it. A relative one
    // such as "/files/a.zip" parses, but has no host to ask and is turned away below.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.isRelative()) {
        qCDebug(lcUpdateManager) << "No download address";
        failUpdate(QStringLiteral("No download address"));
        return;
    }
    // Refused before any flag is set or request made, so there is nothing to undo here.
    if (ServiceUrl::refusal(url, settings_.allowsHttpLoopback())) {
        const QString reason = QStringLiteral("Insecure download URL");
        qCDebug(lcUpdateManager).noquote() << "Error downloading update:" << reason;
        sendEvent(QStringLiteral("update_download_failed"),
            nlohmann::json { { "error", reason.toStdString() } });
        failUpdate(reason);
        return;
    }
    startDownload(info, url);
}

void UpdateManager::startDownload(const VersionInfo& info, const QUrl& url)
{
    auto download = std::make_unique<Download>();
    download->info = info;
    download->sink = std::make_shared<Download::Sink>();
    // The folder gets a random suffix and is removed with its contents when the Download is
    // destroyed.
    download->folder = std::make_unique<QTemporaryDir>(
        Paths::systemTempDir() + QStringLiteral("/lumivo-update-XXXXXX"));
    // A folder or file that cannot be made does not stop the transfer: sink->file stays null, the
    // write jobs skip their data, and downloadSaved() reports the failure at the end.
    if (download->folder->isValid()) {
        download->fileName = download->folder->filePath(QStringLiteral("LumivoUpdate.zip"));
        auto file = std::make_unique<QFile>(download->fileName);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            download->sink->file = std::move(file);
    }
    // Made for the first download and kept for later ones.
    if (!writeQueue_)
        writeQueue_
            = std::make_unique<SerialQueue>(QStringLiteral("app.lumivo.UpdateManager.download"));

    setDownloading(true);
    sendEvent(QStringLiteral("update_download_started"),
        nlohmann::json { { "latest_version", info.latest.version.toStdString() } });

    Expected<QNetworkReply*> reply
        = ServiceRequest::get(*network_, ServiceRequest::make(url), settings_.allowsHttpLoopback());
    if (!reply) {
        download->failure = reply.error().message;
        download_ = std::move(download);
        // Queued, so that this failure takes the same path as a finished transfer, but only after
        // this method has returned.
        QMetaObject::invokeMethod(this, &UpdateManager::finishDownload, Qt::QueuedConnection);
        return;
    }
    download->reply = *reply;
    // A full buffer stops Qt from taking more from the socket, so a fast server cannot pile up the
    // package in the reply.
    download->reply->setReadBufferSize(readBufferBytes);
    // Must be in place before the event loop delivers the reply's signals: readDownload() and
    // finishDownload() use download_ without a null check.
    download_ = std::move(download);
    QNetworkReply* request = *reply;
    connect(request, &QNetworkReply::readyRead, this, &UpdateManager::readDownload);
    // The total is -1 when the length is unknown, and the progress then stays as it was. 25 of 100
    // bytes give 0.25.
    connect(request, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total <= 0)
            return;
        downloadProgress_ = std::clamp(double(received) / double(total), 0.0, 1.0);
        emit downloadStateChanged();
    });
    connect(request, &QNetworkReply::finished, this, &UpdateManager::finishDownload);
}

void UpdateManager::readDownload()
{
    Download& download = *download_;
    while (download.reply->bytesAvailable() > 0) {
        const QByteArray data = download.reply->read(sliceBytes);
        download.received += data.size();
        // Exactly maxPackageBytes (1073741824) still passes; one byte more stops the download.
        if (download.received > maxPackageBytes) {
            // Set before abort(), which can run finishDownload() before it returns. That call
            // takes the reason from here and destroys the Download, so `download` must not be
            // touched after the abort.
            download.failure
                = QStringLiteral("The download is larger than %1 bytes").arg(maxPackageBytes);
            download.reply->abort();
            return;
        }
        // The job shares ownership of the sink and holds its own data, so it can still run after
        // download_ was reset. After one short write the later ones are skipped, as the file is
        // already useless.
        writeQueue_->async([sink = download.sink, data] {
            if (sink->file && !sink->failed)
                sink->failed = sink->file->write(data) != data.size();
        });
    }
}

void UpdateManager::finishDownload()
{
    Download& download = *download_;
    // What the reply still holds is part of the download.
    if (download.reply && download.failure.isEmpty())
        readDownload();
    // Read after readDownload(), which may have just set it, and copied because download_ is reset
    // before the text is last used.
    QString failure = download.failure;
    if (download.reply) {
        // Deleted later, not at once: this method may be running inside one of the reply's
        // signals, and transferFailure() still reads it.
        download.reply->deleteLater();
        if (failure.isEmpty())
            failure = transferFailure(*download.reply, download.received);
    }
    setDownloading(false);
    if (!failure.isEmpty()) {
        qCDebug(lcUpdateManager).noquote() << "Error downloading update:" << failure;
        sendEvent(QStringLiteral("update_download_failed"),
            nlohmann::json { { "error", failure.toStdString() } });
        download_.reset();
        failUpdate(failure);
        return;
    }
    // The last pieces are still being written: the rest waits for them.
    setInstalling(true);
    QPointer<UpdateManager> self(this);
    // The queue is serial, so this job sees the outcome of every write queued before it. The
    // digest function is chosen here, on the main thread, and copied into the job.
    writeQueue_->async([self, sink = download.sink, fileName = download.fileName,
                           digest = fileDigest_ ? fileDigest_ : FileDigest(sha256OfFile)] {
        // The flush brings buffered bytes to the file before it is read back, and a flush that
        // fails counts as a failed save.
        const bool saved = sink->file && !sink->failed && sink->file->flush();
        if (sink->file)
            sink->file->close();
        // Without a complete file there is nothing to hash; downloadSaved() returns before it
        // looks at the checksum.
        const Expected<QString> checksum = saved ? digest(fileName) : Expected<QString>(QString());
        QMetaObject::invokeMethod(
            self,
            [self, saved, checksum] {
                if (self)
                    self->downloadSaved(saved, checksum);
            },
            Qt::QueuedConnection);
    });
}

void UpdateManager::downloadSaved(bool saved, const Expected<QString>& checksum)
{
    setInstalling(false);
    Download& download = *download_;
    if (!saved) {
        const QString reason = QStringLiteral("No file downloaded");
        qCDebug(lcUpdateManager).noquote() << reason;
        sendEvent(QStringLiteral("update_download_failed"),
            nlohmann::json { { "error", reason.toStdString() } });
        download_.reset();
        failUpdate(reason);
        return;
    }
    sendEvent(QStringLiteral("update_download_completed"),
        nlohmann::json { { "latest_version", download.info.latest.version.toStdString() } });
    // A version published without a checksum cannot match the 64 digits of a digest, so it is not
    // installed.
    verifyAndInstallUpdate(
        download.fileName, download.info.latest.checksum.value_or(QString()), checksum);
}

Expected<QString> UpdateManager::sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { QStringLiteral("UpdateManager"), 2, file.errorString() };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray slice;
    // A file of 2.5 MiB is hashed as slices of 1, 1 and 0.5 MiB, so memory use does not grow with
    // the package.
    while (!file.atEnd()) {
        slice = file.read(digestSliceBytes);
        // An empty read alone is no failure; only together with a file error does it end the loop.
        if (slice.isEmpty() && file.error() != QFileDevice::NoError)
            return Error { QStringLiteral("UpdateManager"), 2, file.errorString() };
        hash.addData(slice);
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool UpdateManager::verifyChecksum(
    const Expected<QString>& actualChecksum, const QString& expectedChecksum)
{
    // An unreadable file sends its own event here, and the caller then adds
    // "checksum_verification_failed" as for a mismatch.
    if (!actualChecksum) {
        const QString description = actualChecksum.error().message;
        qCDebug(lcUpdateManager).noquote()
            << "Error reading file for checksum verification:" << description;
        sendEvent(QStringLiteral("checksum_verification_error"),
            nlohmann::json { { "error", description.toStdString() } });
        return false;
    }
    // Compared exactly as written: capitals or spaces around the digest do not match.
    return *actualChecksum == expectedChecksum;
}

void UpdateManager::verifyAndInstallUpdate(
    const QString& file, const QString& expectedChecksum, const Expected<QString>& actualChecksum)
{
    if (!verifyChecksum(actualChecksum, expectedChecksum)) {
        handleInstallationError(QStringLiteral("Checksum verification failed"));
        sendEvent(QStringLiteral("checksum_verification_failed"));
        // Removes the package from disk. `file` refers to the name inside download_, so it must
        // not be used after this.
        download_.reset();
        return;
    }
    qCDebug(lcUpdateManager) << "Checksum valid! Installing update";
    sendEvent(QStringLiteral("checksum_verification_succeeded"));
    setInstalling(true);
    const QString version = latestVersion_.value_or(QStringLiteral("Unknown"));
    auto* watcher = new QFutureWatcher<InstallOutcome>(this);
    // Connected before setFuture(), so that even an installation that ends at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishInstallation(watcher->result());
    });
    // The worker gets copies of the strings, but the package itself lies in the folder of
    // download_, which finishInstallation() gives up only after this has ended.
    watcher->setFuture(
        QtConcurrent::run([this, file, version] { return installUpdate(file, version); }));
}

void UpdateManager::handleInstallationError(const QString& message)
{
    qCCritical(lcUpdateManager).noquote() << "Installation error:" << message;
    setInstalling(false);
    failUpdate(message);
}

void UpdateManager::failUpdate(const QString& reason)
{
    // Stored before the signal goes out, so a listener that reads errorMessage() finds the same
    // text.
    setErrorMessage(QStringLiteral("Update failed: ") + reason);
    qCWarning(lcUpdateManager).noquote() << errorMessage_;
    emit userWarning(errorMessage_);
}
