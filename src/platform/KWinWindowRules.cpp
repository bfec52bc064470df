#include "platform/KWinWindowRules.h"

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
#include <QtConcurrent>

Q_LOGGING_CATEGORY(lcKWinRules, "app.lumivo.KWinWindowRules")

namespace {

const QString service = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString scriptFileName = QStringLiteral("overlay.js");
constexpr int loadAttempts = 3;
constexpr int retryMilliseconds = 100;

// A JavaScript string literal holding the text (JSON's quoting is JavaScript's).
QByteArray literal(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The part of the script that sends the overlay to the output under the pointer each time it is
// shown (a new window each time under Wayland), where the program cannot tell that output itself:
// a Wayland client learns nothing of the pointer outside its own windows. KWin 5 names outputs by
// numbers, KWin 6 by objects; screenAt answers in the running KWin's kind.
QByteArray followPointerText(const QString& resourceClass, const QString& title)
{
    return QByteArrayLiteral("function followPointer(window) {\n"
                             "    if (window.resourceClass == ")
        + literal(resourceClass) + QByteArrayLiteral(" && window.caption == ") + literal(title)
        + QByteArrayLiteral(
            ")\n"
            "        workspace.sendClientToScreen(window, workspace.screenAt(workspace.cursorPos));\n"
            "}\n"
            "(typeof workspace.windowList === \"function\" ? workspace.windowList()\n"
            "    : workspace.clientList()).forEach(followPointer);\n"
            "(workspace.windowAdded || workspace.clientAdded).connect(followPointer);\n");
}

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

KWinWindowRules::KWinWindowRules(
    QDBusConnection bus, QString resourceClass, QString title, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , resourceClass_(std::move(resourceClass))
    , title_(std::move(title))
{
}

KWinWindowRules::~KWinWindowRules()
{
    // KWin reads the file on a thread of its own after the run call answers: the file stays
    // until the rules end.
    removeLater(std::move(folder_));
    if (isLoaded_)
        bus_.send(
            scriptingCall(QStringLiteral("unloadScript"), { QString::fromLatin1(pluginName) }));
}

QByteArray KWinWindowRules::scriptText(const QString& resourceClass, const QString& title)
{
    // KWin 6 renamed the workspace's window list and its signal (windowList, windowAdded); KWin 5
    // knows only clientList and clientAdded. The script takes whichever the running KWin offers.
    return QByteArrayLiteral("function keep(window) {\n"
                             "    if (window.resourceClass != ")
        + literal(resourceClass) + QByteArrayLiteral(" || window.caption != ") + literal(title)
        + QByteArrayLiteral(")\n"
                            "        return;\n"
                            "    window.keepAbove = true;\n"
                            "    window.onAllDesktops = true;\n"
                            "    window.skipTaskbar = true;\n"
                            "    window.skipPager = true;\n"
                            "    window.skipSwitcher = true;\n"
                            "}\n"
                            "const windows = typeof workspace.windowList === \"function\"\n"
                            "    ? workspace.windowList() : workspace.clientList();\n"
                            "windows.forEach(keep);\n"
                            "(workspace.windowAdded || workspace.clientAdded).connect(keep);\n")
        + followPointerText(resourceClass, title);
}

void KWinWindowRules::load()
{
    started_.start();
    auto* watcher = new QFutureWatcher<std::shared_ptr<QTemporaryDir>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        scriptWritten(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(writeScript, scriptText(resourceClass_, title_)));
}

void KWinWindowRules::scriptWritten(std::shared_ptr<QTemporaryDir> folder)
{
    if (!folder) {
        finish(false, QStringLiteral("its file could not be written"));
        return;
    }
    folder_ = std::move(folder);
    replaceScript(loadAttempts);
}

void KWinWindowRules::replaceScript(int attemptsLeft)
{
    const QString name = QString::fromLatin1(pluginName);
    // A script of this name left by an earlier run makes the load fail; KWin lets it go only
    // after answering the unload, on a later turn of its own event loop.
    auto* unload = new QDBusPendingCallWatcher(
        bus_.asyncCall(scriptingCall(QStringLiteral("unloadScript"), { name })), this);
    connect(unload, &QDBusPendingCallWatcher::finished, this, [this, unload, name, attemptsLeft] {
        unload->deleteLater();
        auto* watcher
            = new QDBusPendingCallWatcher(bus_.asyncCall(scriptingCall(QStringLiteral("loadScript"),
                                              { folder_->filePath(scriptFileName), name })),
                this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, attemptsLeft] {
            watcher->deleteLater();
            const QDBusPendingReply<int> reply = *watcher;
            if (reply.isError()) {
                finish(false, reply.error().name());
            } else if (reply.value() >= 0) {
                isLoaded_ = true;
                runScript(reply.value(), ScriptPath::Current);
            } else if (attemptsLeft > 1) {
                QTimer::singleShot(retryMilliseconds, this,
                    [this, attemptsLeft] { replaceScript(attemptsLeft - 1); });
            } else {
                finish(false, QStringLiteral("KWin holds a script of the same name"));
            }
        });
    });
}

void KWinWindowRules::runScript(int id, ScriptPath path)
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
            finish(true);
        } else if (path == ScriptPath::Current && isMissingObject(watcher->error().type())) {
            runScript(id, ScriptPath::Legacy);
        } else {
            finish(false, watcher->error().name());
        }
    });
}

bool KWinWindowRules::isMissingObject(QDBusError::ErrorType type)
{
    return type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod
        || type == QDBusError::UnknownInterface;
}

void KWinWindowRules::finish(bool ok, const QString& failure)
{
    if (ok)
        qCInfo(lcKWinRules) << "KWin keeps the overlay above other windows and on every desktop"
                            << "(its script ran" << started_.elapsed()
                            << "ms after it was asked for)";
    else
        qCWarning(lcKWinRules).noquote() << "KWin's script for the overlay did not run:" << failure
                                         << "- the overlay may fall behind other windows";
    emit loaded(ok);
}
