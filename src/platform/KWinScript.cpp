#include "platform/KWinScript.h"

#include "platform/AtomicFile.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtConcurrent>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcKWinScript, "app.lumivo.KWinScript")

namespace {

const QString service = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString scriptFileName = QStringLiteral("script.js");
constexpr int loadAttempts = 3;
constexpr int retryMilliseconds = 100;

const QString introspectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
// Where each KWin serves its scripts: KWin 5 at /<N>, KWin 6 at /Scripting/Script<N>.
const QString legacyScriptsPath = QStringLiteral("/");
const QString legacyScriptPrefix;
const QString currentScriptPrefix = QStringLiteral("Script");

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
    for (const QString& name : std::as_const(loadedNames_))
        unload(name);
}

QByteArray KWinScript::literal(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QSet<int> KWinScript::servedScriptIds(const QString& introspection, const QString& prefix)
{
    // A script's number as KWin writes it: a few decimal digits.
    constexpr qsizetype maxDigits = 9;
    QSet<int> ids;
    QXmlStreamReader reader(introspection);
    // The path itself is the outer node; its children are the nodes right inside it.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        if (depth != 2 || reader.name() != QLatin1String("node"))
            continue;
        const QStringView child = reader.attributes().value(QLatin1String("name"));
        if (!child.startsWith(prefix))
            continue;
        const QStringView digits = child.mid(prefix.size());
        const bool isNumber = !digits.isEmpty() && digits.size() <= maxDigits
            && std::all_of(
                digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (isNumber)
            ids.insert(digits.toInt());
    }
    return ids;
}

QString KWinScript::copyName(const QString& name, int copy)
{
    return copy == 0 ? name : QStringLiteral("%1-%2").arg(name).arg(copy + 1);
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
    loadCopy(0, loadAttempts);
}

void KWinScript::loadCopy(int copy, int attemptsLeft)
{
    // A script of this name left by an earlier run makes the load fail; KWin lets it go only
    // after answering the unload, on a later turn of its own event loop.
    auto* unload = new QDBusPendingCallWatcher(
        bus_.asyncCall(scriptingCall(QStringLiteral("unloadScript"), { copyName(name_, copy) })),
        this);
    connect(unload, &QDBusPendingCallWatcher::finished, this, [this, unload, copy, attemptsLeft] {
        unload->deleteLater();
        placeCopy(copy, attemptsLeft);
    });
}

struct KWinScript::Placement {
    int copy = 0;
    int attemptsLeft = 0;
    QSet<int> served;
    QString failure;
    std::optional<int> id;
    int waiting = 0;
};

void KWinScript::placeCopy(int copy, int attemptsLeft)
{
    // The paths KWin serves are read right before the load, in calls sent together: KWin answers
    // one connection's calls in their order, so little but another client's call can come
    // between them. Both KWins' paths are read.
    auto placement = std::make_shared<Placement>();
    placement->copy = copy;
    placement->attemptsLeft = attemptsLeft;
    const std::pair<QString, QString> places[] = {
        { legacyScriptsPath, legacyScriptPrefix },
        { scriptingPath, currentScriptPrefix },
    };
    for (const auto& place : places) {
        const QDBusMessage introspect = QDBusMessage::createMethodCall(
            service, place.first, introspectable, QStringLiteral("Introspect"));
        awaitReply(placement, bus_.asyncCall(introspect),
            [placement, prefix = place.second](const QDBusPendingCallWatcher& watcher) {
                const QDBusPendingReply<QString> reply = watcher;
                if (reply.isError())
                    placement->failure = QStringLiteral("KWin's paths could not be read (%1)")
                                             .arg(reply.error().name());
                else
                    placement->served.unite(servedScriptIds(reply.value(), prefix));
            });
    }
    const QString name = copyName(name_, copy);
    awaitReply(placement,
        bus_.asyncCall(scriptingCall(
            QStringLiteral("loadScript"), { folder_->filePath(scriptFileName), name })),
        [this, placement, name](const QDBusPendingCallWatcher& watcher) {
            const QDBusPendingReply<int> reply = watcher;
            if (reply.isError()) {
                placement->failure = reply.error().name();
                return;
            }
            placement->id = reply.value();
            if (reply.value() >= 0)
                loadedNames_.append(name);
        });
}

void KWinScript::awaitReply(const std::shared_ptr<Placement>& placement,
    const QDBusPendingCall& call, std::function<void(const QDBusPendingCallWatcher&)> take)
{
    ++placement->waiting;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, watcher, placement, take = std::move(take)] {
            watcher->deleteLater();
            take(*watcher);
            if (--placement->waiting == 0)
                placed(*placement);
        });
}

void KWinScript::placed(const Placement& placement)
{
    const int copy = placement.copy;
    const int attemptsLeft = placement.attemptsLeft;
    if (!placement.failure.isEmpty()) {
        fail(placement.failure);
        return;
    }
    const int id = placement.id.value_or(-1);
    if (id < 0) {
        if (attemptsLeft > 1) {
            QTimer::singleShot(retryMilliseconds, this,
                [this, copy, attemptsLeft] { loadCopy(copy, attemptsLeft - 1); });
        } else {
            fail(QStringLiteral("KWin holds a script of the same name"));
        }
        return;
    }
    if (!placement.served.contains(id)) {
        runScript(copy, id, ScriptPath::Current);
        return;
    }
    // Its path leads to another script: a run call there would not start this one.
    if (copy + 1 >= maxCopies) {
        fail(QStringLiteral("KWin served another script at each path it gave this one"));
        return;
    }
    qCInfo(lcKWinScript).noquote()
        << "KWin serves another script at the path it gave" << copyName(name_, copy)
        << "- loading it again as" << copyName(name_, copy + 1);
    loadCopy(copy + 1, loadAttempts);
}

void KWinScript::runScript(int copy, int id, ScriptPath path)
{
    // KWin 6 serves a loaded script at /Scripting/Script<N>, KWin 5 at /<N>: the newer path is
    // tried first, and the older one when that object does not exist.
    const QString objectPath = path == ScriptPath::Current
        ? QStringLiteral("/Scripting/Script%1").arg(id)
        : QStringLiteral("/%1").arg(id);
    const QDBusMessage run = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(run), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, copy, id, path] {
        watcher->deleteLater();
        if (!watcher->isError()) {
            runningName_ = copyName(name_, copy);
            unloadStrandedCopies();
            emit finished(true, QString());
        } else if (path == ScriptPath::Current && isMissingObject(watcher->error().type())) {
            runScript(copy, id, ScriptPath::Legacy);
        } else {
            fail(watcher->error().name());
        }
    });
}

void KWinScript::fail(const QString& failure)
{
    for (const QString& name : std::exchange(loadedNames_, {}))
        unload(name);
    emit finished(false, failure);
}

void KWinScript::unloadStrandedCopies()
{
    for (const QString& name : std::exchange(loadedNames_, { runningName_ })) {
        if (name != runningName_)
            unload(name);
    }
}

void KWinScript::unload(const QString& name)
{
    bus_.send(scriptingCall(QStringLiteral("unloadScript"), { name }));
}

bool KWinScript::isMissingObject(QDBusError::ErrorType type)
{
    return type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod
        || type == QDBusError::UnknownInterface;
}
