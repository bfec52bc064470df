#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <condition_variable>
#include <map>

Q_LOGGING_CATEGORY(lcDefaults, "app.lumivo.Defaults")

namespace {

std::mutex sharedMutex;

// Shared instances are never destroyed: QSettings must not outlive Qt's own globals at exit.
// They are written out once more when the application object goes away.
std::map<QString, Defaults*>& sharedInstances()
{
    static auto* instances = new std::map<QString, Defaults*>();
    return *instances;
}

// QSettings writes its changes when its thread's event loop delivers it an update request: the
// hook takes that request and hands the write to `write`.
class SyncHook final : public QObject {
public:
    explicit SyncHook(std::function<void()> write)
        : write_(std::move(write))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        write_();
        return true;
    }

private:
    std::function<void()> write_;
};

void syncSharedInstances()
{
    const std::lock_guard lock(sharedMutex);
    for (const auto& [path, defaults] : sharedInstances())
        defaults->sync();
}

std::optional<bool> boolFromVariant(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return stored.toDouble() != 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = stored.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

Defaults::Defaults(const QString& filePath)
    : filePath_(filePath)
    , syncHook_(std::make_unique<SyncHook>([this] { syncSoon(); }))
    , pendingWrites_(std::make_shared<PendingWrites>())
{
    installSettings(std::make_unique<QSettings>(filePath, QSettings::IniFormat));
}

void Defaults::installSettings(std::unique_ptr<QSettings> settings)
{
    // Its update requests must reach the hook's thread, whichever thread made it.
    if (settings->thread() != syncHook_->thread())
        settings->moveToThread(syncHook_->thread());
    settings->installEventFilter(syncHook_.get());
    // The one replaced goes on its own thread, where its events are delivered.
    if (settings_)
        settings_.release()->deleteLater();
    settings_ = std::move(settings);
}

void Defaults::renewSettings()
{
    auto fresh = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    // Every value as this instance has it, written or not; what it removed goes too.
    const QStringList keys = settings_->allKeys();
    for (const QString& key : fresh->allKeys()) {
        if (!keys.contains(key))
            fresh->remove(key);
    }
    for (const QString& key : keys)
        fresh->setValue(key, settings_->value(key));
    // The copy asks for no write of its own: the retry writes it, and a write asked now would
    // fail again at once.
    QCoreApplication::removePostedEvents(fresh.get(), QEvent::UpdateRequest);
    installSettings(std::move(fresh));
}

void Defaults::retryLater()
{
    if (retryArmed_.exchange(true))
        return;
    QObject* hook = syncHook_.get();
    QMetaObject::invokeMethod(
        hook,
        [this, hook] {
            QTimer::singleShot(retryMilliseconds, hook, [this] {
                retryArmed_ = false;
                syncSoon();
            });
        },
        Qt::QueuedConnection);
}

struct Defaults::PendingWrites {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

Defaults::~Defaults()
{
    std::unique_lock lock(pendingWrites_->mutex);
    pendingWrites_->done.wait(lock, [this] { return pendingWrites_->count == 0; });
}

void Defaults::syncSoon()
{
    {
        const std::lock_guard lock(pendingWrites_->mutex);
        ++pendingWrites_->count;
    }
    QThreadPool::globalInstance()->start([this, pending = pendingWrites_] {
        if (const Expected<void> written = sync(); !written)
            qCWarning(lcDefaults).noquote() << written.error().message;
        const std::lock_guard lock(pending->mutex);
        --pending->count;
        pending->done.notify_all();
    });
}

Defaults& Defaults::shared()
{
    const QString path = Paths::defaultsFile();
    const std::lock_guard lock(sharedMutex);
    auto& instances = sharedInstances();
    if (instances.empty())
        qAddPostRoutine(syncSharedInstances);
    auto found = instances.find(path);
    if (found == instances.end())
        found = instances.emplace(path, new Defaults(path)).first;
    return *found->second;
}

bool Defaults::boolValue(const QString& key, bool fallback) const
{
    const auto stored = value(key);
    if (!stored)
        return fallback;
    return boolFromVariant(*stored).value_or(fallback);
}

void Defaults::setBool(const QString& key, bool value)
{
    setValue(key, value);
}

QString Defaults::string(const QString& key) const
{
    const auto stored = value(key);
    if (!stored)
        return {};
    switch (stored->typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return stored->toString();
    default:
        return {};
    }
}

void Defaults::setString(const QString& key, const QString& value)
{
    setValue(key, value);
}

QStringList Defaults::stringList(const QString& key) const
{
    const auto stored = value(key);
    if (!stored)
        return {};
    switch (stored->typeId()) {
    case QMetaType::QStringList:
        return stored->toStringList();
    case QMetaType::QString:
        // The INI format writes a list of one text as that text alone.
        return { stored->toString() };
    case QMetaType::QVariantList: {
        QStringList texts;
        for (const QVariant& item : stored->toList()) {
            if (item.typeId() != QMetaType::QString)
                return {};
            texts << item.toString();
        }
        return texts;
    }
    default:
        return {};
    }
}

void Defaults::setStringList(const QString& key, const QStringList& value)
{
    setValue(key, value);
}

double Defaults::doubleValue(const QString& key, double fallback) const
{
    const auto stored = value(key);
    if (!stored)
        return fallback;
    if (stored->typeId() == QMetaType::Bool)
        return fallback;
    bool ok = false;
    const double number = stored->toDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

void Defaults::setDouble(const QString& key, double value)
{
    if (!std::isfinite(value)) {
        qCWarning(lcDefaults) << "Refused to store a number that is not finite under" << key;
        return;
    }
    setValue(key, value);
}

std::optional<QVariant> Defaults::value(const QString& key) const
{
    const std::lock_guard lock(mutex_);
    QVariant stored = settings_->value(key);
    if (!stored.isValid())
        return std::nullopt;
    return stored;
}

void Defaults::setValue(const QString& key, const QVariant& value)
{
    const std::lock_guard lock(mutex_);
    settings_->setValue(key, value);
}

void Defaults::remove(const QString& key)
{
    const std::lock_guard lock(mutex_);
    settings_->remove(key);
}

bool Defaults::contains(const QString& key) const
{
    const std::lock_guard lock(mutex_);
    return settings_->contains(key);
}

void Defaults::removeOwnLeftoverLock() const
{
    // A write whose folder turned unwritable while it ran could not remove its lock file. That
    // file names this process, which lives on, so the next write would wait for it until it is
    // 30 s old, holding the saves queued behind it; no write of ours is under way here.
    const QString lockPath = filePath_ + QStringLiteral(".lock");
    QFile lockFile(lockPath);
    if (!lockFile.open(QIODevice::ReadOnly))
        return;
    const QByteArray owner = lockFile.readLine().trimmed();
    lockFile.close();
    if (owner != QByteArray::number(QCoreApplication::applicationPid()))
        return;
    if (QFile::remove(lockPath))
        qCInfo(lcDefaults) << "Removed the lock of the defaults file a failed write left";
}

Expected<void> Defaults::sync()
{
    const std::lock_guard lock(mutex_);
    if (writeFailed_)
        renewSettings();
    removeOwnLeftoverLock();
    settings_->sync();
    switch (settings_->status()) {
    case QSettings::NoError:
        if (std::exchange(writeFailed_, false))
            qCInfo(lcDefaults) << "The defaults file is written again";
        return {};
    case QSettings::AccessError:
        // Kept until a write works: written again soon, and by every later sync().
        writeFailed_ = true;
        retryLater();
        return Error { "Defaults", 1,
            // Named without its folder: the message reaches the log, which never holds the home
            // folder.
            QStringLiteral("Cannot read or write the defaults file \"%1\"")
                .arg(QFileInfo(filePath_).fileName()) };
    case QSettings::FormatError:
        return Error { "Defaults", 2,
            QStringLiteral("The defaults file \"%1\" is not readable")
                .arg(QFileInfo(filePath_).fileName()) };
    }
    return {};
}
