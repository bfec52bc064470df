#include "platform/KWinScript.h"

#include "platform/AtomicFile.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

namespace {

const QString service = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString scriptFileName = QStringLiteral("script.js");
constexpr int loadAttempts = 3;
constexpr int retryMilliseconds = 100;

QDBusMessage scriptingCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, scriptingPath, scriptingInterface, method);
    call.setArguments(arguments);
    return call;
}

// Makes the private folder (mode 0700) and writes the script into it; null on failure. Runs on
// a worker.
std::shared_ptr<QTemporaryDir> writeScript(const QByteArray& text)
{
    auto folder
        = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lumivo-kwin-XXXXXX"));
    if (!folder->isValid() || !writeFileAtomically(folder->filePath(scriptFileName), text))
        return nullptr;
    return folder;
}

// Removes the folder on a worker, as that touches the disk.
void removeLater(std::shared_ptr<QTemporaryDir> folder)
{
    if (folder)
        (void)QtConcurrent::run([folder = std::move(folder)]() mutable { folder.reset(); });
}

} // namespace

KWinScript::KWinScript(QDBusConnection bus, QString name, QByteArray text, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , name_(std::move(name))
    , text_(std::move(text))
{
}

KWinScript::~KWinScript()
{
    // KWin reads the file on a thread of its own after the run call answers: the file stays
    // until the script ends.
    removeLater(std::move(folder_));
    if (isLoaded_)
        bus_.send(scriptingCall(QStringLiteral("unloadScript"), { name_ }));
}

QByteArray KWinScript::literal(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

void KWinScript::load()
{
    started_.start();
    auto* watcher = new QFutureWatcher<std::shared_ptr<QTemporaryDir>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        scriptWritten(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(writeScript, text_));
}

void KWinScript::scriptWritten(std::shared_ptr<QTemporaryDir> folder)
{
    if (!folder) {
        emit finished(false, QStringLiteral("its file could not be written"));
        return;
    }
    folder_ = std::move(folder);
    replaceScript(loadAttempts);
}

void KWinScript::replaceScript(int attemptsLeft)
{
    // A script of this name left by an earlier run makes the load fail; KWin lets it go only
    // after answering the unload, on a later turn of its own event loop.
    auto* unload = new QDBusPendingCallWatcher(
        bus_.asyncCall(scriptingCall(QStringLiteral("unloadScript"), { name_ })), this);
    connect(unload, &QDBusPendingCallWatcher::finished, this, [this, unload, attemptsLeft] {
        unload->deleteLater();
        auto* watcher
            = new QDBusPendingCallWatcher(bus_.asyncCall(scriptingCall(QStringLiteral("loadScript"),
                                              { folder_->filePath(scriptFileName), name_ })),
                this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, attemptsLeft] {
            watcher->deleteLater();
            const QDBusPendingReply<int> reply = *watcher;
            if (reply.isError()) {
                emit finished(false, reply.error().name());
            } else if (reply.value() >= 0) {
                isLoaded_ = true;
                runScript(reply.value(), ScriptPath::Current);
            } else if (attemptsLeft > 1) {
                QTimer::singleShot(retryMilliseconds, this,
                    [this, attemptsLeft] { replaceScript(attemptsLeft - 1); });
            } else {
                emit finished(false, QStringLiteral("KWin holds a script of the same name"));
            }
        });
    });
}

void KWinScript::runScript(int id, ScriptPath path)
{
    // KWin 6 serves a loaded script at /Scripting/Script<N>, KWin 5 at /<N>: the newer path is
    // tried first, and the older one when that object does not exist.
    const QString objectPath = path == ScriptPath::Current
        ? QStringLiteral("/Scripting/Script%1").arg(id)
        : QStringLiteral("/%1").arg(id);
    const QDBusMessage run = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(run), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, id, path] {
        watcher->deleteLater();
        if (!watcher->isError()) {
            emit finished(true, QString());
        } else if (path == ScriptPath::Current && isMissingObject(watcher->error().type())) {
            runScript(id, ScriptPath::Legacy);
        } else {
            emit finished(false, watcher->error().name());
        }
    });
}

bool KWinScript::isMissingObject(QDBusError::ErrorType type)
{
    return type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod
        || type == QDBusError::UnknownInterface;
}
