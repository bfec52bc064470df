/*
 * Flips the desktop's icon setting as a chain of asynchronous steps, each started by the answer to
 * the one before. toggle() picks the setting and has the record read on the queue, stateRead()
 * checks it and chooses show() or hide(), and these run the settings tool before saveState()
 * writes the new record. The chain ends in fail() or succeed(), which clear busy_. While busy_ is
 * set, setting_ and stateBytes_ belong to the running toggle, and the callbacks rely on both.
 */
#include "platform/DesktopIcons.h"

#include "platform/AtomicFile.h"
#include "platform/FileReading.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDesktopIcons, "app.lumivo.DesktopIcons")

namespace {

// The record is a few lines; anything larger is not ours.
constexpr qint64 kMaximumStateBytes = 64 * 1024;
// What a settings tool prints for one value is short; more is cut.
constexpr qint64 kMaximumToolOutput = 4096;

// Field names inside each desktop's entry of the record. Records on disk carry them: with another
// name for "hidden", stateRead() would refuse the existing entries.
const QString kHidden = QStringLiteral("hidden");
const QString kPrevious = QStringLiteral("previous");

// The text promises that nothing was changed, so it fits only failures met before the tool has
// written, as in stateRead().
QString unreadableRecord(const QString& why)
{
    return QStringLiteral("Lumivo could not read its record of the desktop's icons (%1: %2), so "
                          "it changed nothing.")
        .arg(DesktopIcons::stateFilePath(), why);
}

// A new record file is made owner-only before its first content arrives; the atomic write
// keeps the permissions of the file it replaces.
Expected<void> writeOwnerOnly(const QString& path, const QByteArray& bytes)
{
    if (!QFileInfo::exists(path)) {
        if (Expected<void> folder = createFolders(QFileInfo(path).absolutePath()); !folder)
            return folder;
        QFile file(path);
        // NewOnly makes the open fail if the file has appeared since the check above, so a file
        // made by someone else in between is not taken over. The file is still empty when its
        // permissions are set.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            return Error { QStringLiteral("DesktopIcons"), 1, file.errorString() };
        }
    }
    return writeFileAtomically(path, bytes);
}

} // namespace

DesktopIcons::DesktopIcons(QObject* parent)
    : DesktopIcons(Options(), parent)
{
}

DesktopIcons::DesktopIcons(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , queue_(std::make_unique<SerialQueue>(QStringLiteral("desktop icons record")))
{
}

DesktopIcons::~DesktopIcons()
{
    // Finishes the record's reads and writes first; their answers are then dropped with this
    // object's posted events.
    queue_.reset();
}

QString DesktopIcons::stateFilePath()
{
    return QDir(Paths::configDir()).filePath(QStringLiteral("desktop-icons.json"));
}

// The setting is looked up anew for each toggle. An unsupported desktop is answered before busy_
// is set, with both signals emitted before toggle() returns; otherwise the answer comes later
// through the event loop.
void DesktopIcons::toggle()
{
    if (busy_) {
        qCInfo(lcDesktopIcons) << "The desktop's icons are being changed already";
        return;
    }
    setting_ = DesktopIconsSetting::forEnvironment(options_.environment);
    if (!setting_) {
        emit userWarning(QStringLiteral(
            "Showing and hiding the desktop's icons is not available on this desktop."));
        emit finished(false);
        return;
    }
    busy_ = true;
    queue_->async([this, path = stateFilePath()] {
        QByteArray bytes;
        QString error;
        // A missing file is no error: the bytes stay empty, and stateRead() takes that as icons
        // not hidden by this program.
        if (QFileInfo::exists(path)) {
            Expected<QByteArray> read = readWholeFile(path, kMaximumStateBytes);
            if (read)
                bytes = *read;
            else
                error = read.error().message;
        }
        // Queued to this object's thread, because the members and the signals are used only there.
        QMetaObject::invokeMethod(
            this, [this, bytes, error] { stateRead(bytes, error); }, Qt::QueuedConnection);
    });
}

void DesktopIcons::stateRead(const QByteArray& bytes, const QString& readError)
{
    if (!readError.isEmpty())
        return fail(unreadableRecord(readError));
    QJsonObject all;
    // Blank content counts as no record. That also covers the empty file writeOwnerOnly() leaves
    // when its first write fails.
    if (!bytes.trimmed().isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        // Refused rather than started afresh: the next saveState() would replace the whole file,
        // and with it any value remembered for the user. Text that does not parse gives a null
        // document, which ends here too.
        if (!document.isObject())
            return fail(unreadableRecord(QStringLiteral("it is not a record of this program")));
        all = document.object();
    }
    Remembered remembered;
    if (all.contains(setting_->desktop)) {
        const QJsonValue entry = all.value(setting_->desktop);
        // An entry without a true or false under "hidden" gives no direction for the toggle, so it
        // stops here instead of guessing.
        if (!entry.isObject() || !entry.toObject().value(kHidden).isBool())
            return fail(unreadableRecord(QStringLiteral("its entry is not one of this program")));
        const QJsonObject fields = entry.toObject();
        remembered.hidden = fields.value(kHidden).toBool();
        const QJsonValue previous = fields.value(kPrevious);
        if (previous.isString())
            remembered.previous = setting_->checkedValue(previous.toString());
        if (previous.isString() && !remembered.previous) {
            qCWarning(lcDesktopIcons)
                << "The remembered value" << previous.toString()
                << "is not one of the setting; the icons are shown with the desktop's default";
        }
    }
    // Kept for saveState(), which changes one entry of this content and must carry the others
    // over.
    stateBytes_ = bytes;
    qCDebug(lcDesktopIcons).noquote()
        << "Current desktop icons state:" << (remembered.hidden ? "hidden" : "visible");
    if (remembered.hidden)
        show(remembered);
    else
        hide();
}

// Reads the user's value, writes the hiding one, then records both facts. On Xfce a read of "2" is
// followed by a write of "0" and the entry {"hidden": true, "previous": "2"}; the next toggle
// writes "2" back. The read must come first, since the write replaces the value to be remembered.
void DesktopIcons::hide()
{
    runTool(setting_->readArguments(), [this](const ToolResult& read) {
        std::optional<QString> previous;
        if (read.succeeded) {
            previous = setting_->checkedValue(read.output);
            if (!previous) {
                return fail(QStringLiteral("Lumivo did not hide the desktop's icons: the desktop's "
                                           "setting holds a value it does not know (%1).")
                                .arg(read.output.left(80)));
            }
        } else if (setting_->unsetReadsAsFailure) {
            // With this flag set, a failed read ends the toggle before anything is written. With
            // it clear, hiding goes on without a previous value, and show() later falls back to
            // shownValue.
            return fail(
                QStringLiteral("Lumivo could not read the desktop's setting for its icons: %1")
                    .arg(read.error));
        }
        runTool(setting_->writeArguments(setting_->hiddenValue),
            [this, previous](const ToolResult& write) {
                if (!write.succeeded) {
                    return fail(QStringLiteral("Lumivo could not hide the desktop's icons: %1")
                                    .arg(write.error));
                }
                saveState(true, previous, [this, previous](const QString& error) {
                    // Putting the value back is itself a tool run, and fail() is called only when
                    // it ends, so no other toggle can start in between. The error told is the one
                    // from saving the record.
                    if (error.isEmpty())
                        return succeed();
                    // Without the record the user's value would be lost: put it back.
                    runTool(setting_->writeArguments(previous.value_or(setting_->shownValue)),
                        [this, error](const ToolResult&) {
                            fail(QStringLiteral("Lumivo could not record the desktop's icons "
                                                "setting (%1), so it left the icons shown.")
                                     .arg(error));
                        });
                });
            });
    });
}

void DesktopIcons::show(const Remembered& remembered)
{
    const QString value = remembered.previous.value_or(setting_->shownValue);
    runTool(setting_->writeArguments(value), [this](const ToolResult& write) {
        if (!write.succeeded) {
            return fail(QStringLiteral("Lumivo could not show the desktop's icons again: %1")
                            .arg(write.error));
        }
        // The entry is saved without a previous value: once the icons are shown, the next hide()
        // reads the user's value again.
        saveState(false, std::nullopt, [this](const QString& error) {
            if (!error.isEmpty()) {
                return fail(QStringLiteral("The desktop's icons are shown again, but Lumivo could "
                                           "not record it: %1")
                                .arg(error));
            }
            succeed();
        });
    });
}

// Replaces only the current desktop's entry, as a whole, so an old "previous" does not linger.
// Blank stateBytes_ parse to an empty object, which starts a new record. `then` runs on this
// object's thread, with an empty text on success.
void DesktopIcons::saveState(
    bool hidden, std::optional<QString> previous, std::function<void(const QString&)> then)
{
    QJsonObject all = QJsonDocument::fromJson(stateBytes_).object();
    QJsonObject entry { { kHidden, hidden } };
    if (previous)
        entry.insert(kPrevious, *previous);
    all.insert(setting_->desktop, entry);
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Indented);
    queue_->async([this, bytes, then = std::move(then), path = stateFilePath()] {
        const Expected<void> written = writeOwnerOnly(path, bytes);
        const QString error = written ? QString() : written.error().message;
        QMetaObject::invokeMethod(
            this,
            [this, bytes, error, then] {
                // Follows the file only after a successful write, so the copy does not claim
                // content that was not saved.
                if (error.isEmpty())
                    stateBytes_ = bytes;
                then(error);
            },
            Qt::QueuedConnection);
    });
}

// Runs the tool once and calls `then` once with the outcome. When the tool is not found, `then`
// runs before this method returns; callers must not count on it coming later.
void DesktopIcons::runTool(const QStringList& arguments, ToolCallback then)
{
    // Searched in the PATH of the given options, the same environment the child receives.
    const QStringList searchPath = options_.environment.value(QStringLiteral("PATH"))
                                       .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString program = QStandardPaths::findExecutable(setting_->program, searchPath);
    if (program.isEmpty()) {
        return then({ false, {},
            QStringLiteral("the settings tool \"%1\" was not found").arg(setting_->program) });
    }
    qCDebug(lcDesktopIcons).noquote() << "Running" << program << arguments.join(QLatin1Char(' '));
    auto* process = new QProcess(this);
    process->setProcessEnvironment(options_.environment);
    process->setProgram(program);
    process->setArguments(arguments);
    // With the null device as input, a tool that asks for something reads end of file instead of
    // waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    auto timedOut = std::make_shared<bool>(false);
    // Shared by the copies of `finish` in both connections, so that whichever signal comes first
    // gives the only answer.
    auto done = std::make_shared<bool>(false);
    const auto finish = [process, done, then](ToolResult result) {
        if (*done)
            return;
        *done = true;
        // Deleted later because this runs inside one of the process's own signals. The timer is
        // its child and goes with it.
        process->deleteLater();
        then(result);
    };
    connect(timer, &QTimer::timeout, process, [process, timedOut] {
        *timedOut = true;
        process->kill(); // only the child this object started
    });
    connect(
        process, &QProcess::errorOccurred, this, [finish, program](QProcess::ProcessError error) {
            // Only a failed start is answered here, as finished() does not follow it. A crash,
            // including the one kill() causes, is followed by finished(), which reports it.
            if (error == QProcess::FailedToStart)
                finish({ false, {}, QStringLiteral("%1 could not be started").arg(program) });
        });
    connect(process, &QProcess::finished, this,
        [this, process, timedOut, finish, program](int exitCode, QProcess::ExitStatus status) {
            ToolResult result;
            result.output = QString::fromUtf8(process->read(kMaximumToolOutput));
            const QString errorText
                = QString::fromUtf8(process->readAllStandardError().left(kMaximumToolOutput))
                      .trimmed();
            // A killed run counts as failed whatever it printed. The time-out is told first below,
            // since the exit code of a killed process says nothing useful.
            result.succeeded = !*timedOut && status == QProcess::NormalExit && exitCode == 0;
            if (*timedOut) {
                result.error = QStringLiteral("%1 did not finish within %2 seconds")
                                   .arg(program)
                                   .arg(options_.timeoutMs / 1000.0);
            } else if (!result.succeeded) {
                result.error = errorText.isEmpty()
                    ? QStringLiteral("%1 ended with status %2").arg(program).arg(exitCode)
                    : errorText;
            }
            finish(result);
        });
    process->start();
    // If start() has already reported a failure, the timer still exists here, because `finish`
    // only schedules the deletion.
    timer->start(options_.timeoutMs);
}

void DesktopIcons::fail(const QString& message)
{
    qCWarning(lcDesktopIcons).noquote() << message;
    // Cleared before the signals, so a slot called directly by them sees isBusy() as false and may
    // start the next toggle.
    busy_ = false;
    emit userWarning(message);
    emit finished(false);
}

void DesktopIcons::succeed()
{
    busy_ = false;
    qCInfo(lcDesktopIcons) << "The desktop's icons were changed";
    emit finished(true);
}
