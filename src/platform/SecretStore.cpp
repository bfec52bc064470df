/*
 * Keeps short secrets in the desktop's keyring through QtKeychain, or in memory for this run when
 * no keyring answers. SecretStore checks the text and chooses the fallback, while a SecretBackend
 * stores it and reports a status that the store acts on. heldForThisRun_ takes precedence over the
 * backend when reading, so a write that reaches the keyring and a clear both drop the held entry.
 * Callbacks may run before the call returns, as they do with the memory backend.
 */
#include "platform/SecretStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>
#include <QPointer>

#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcSecretStore, "app.lumivo.SecretStore")

namespace {

constexpr const char* errorDomain = "SecretStore";
constexpr qsizetype maximumSecretLength = 4096;

SecretBackend::Result resultOf(const QKeychain::Job& job)
{
    // A missing entry is kept apart from a failure, so that a secret never stored is no error.
    // Only the two cases that mean no keyring can be used become noKeyring, which makes
    // SecretStore::write hold the secret in memory; other errors are reported as failed.
    switch (job.error()) {
    case QKeychain::NoError:
        return { SecretBackend::Status::ok, {}, {} };
    case QKeychain::EntryNotFound:
        return { SecretBackend::Status::notFound, {}, {} };
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return { SecretBackend::Status::noKeyring, {}, job.errorString() };
    default:
        return { SecretBackend::Status::failed, {}, job.errorString() };
    }
}

// Whether a keyring answers on the session bus: a running or activatable secret service (or
// KWallet). Without a bus QtKeychain reports a generic error, not a missing keyring.
bool hasKeyringService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A service that can be activated counts although it is not running, since the bus starts it
    // on first use. These calls wait for the bus, and a failed one yields an empty list or false.
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    for (const QString& service : { QStringLiteral("org.freedesktop.secrets"),
             QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd6") }) {
        if (bus.interface()->isServiceRegistered(service).value() || activatable.contains(service))
            return true;
    }
    return false;
}

SecretBackend::Result noKeyring()
{
    return { SecretBackend::Status::noKeyring, {},
        QStringLiteral("no keyring on the session bus") };
}

template <typename JobType> JobType* makeJob(const QString& service, const QString& key)
{
    auto* job = new JobType(service);
    // The job deletes itself after it has finished, so no caller frees it and none may keep the
    // pointer beyond the finished handler.
    job->setAutoDelete(true);
    // QtKeychain could otherwise put the secret in plain settings when it finds no keyring; this
    // way the job fails instead.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeyringSecretBackend::KeyringSecretBackend(QString service)
    : service_(std::move(service))
{
}

void KeyringSecretBackend::read(const QString& key, Completion done)
{
    // Asked again at each call, so a keyring that appears later in the run is used from then on.
    if (!hasKeyringService())
        return done(noKeyring());
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    QObject::connect(
        job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
            Result result = resultOf(*finished);
            // The text is taken inside the handler because the job is deleted afterwards. The cast
            // holds since this handler is connected to a read job only.
            if (result.status == Status::ok)
                result.value = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
            done(std::move(result));
        });
    job->start();
}

void KeyringSecretBackend::write(const QString& key, const QString& value, Completion done)
{
    if (!hasKeyringService())
        return done(noKeyring());
    auto* job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, job,
        [done = std::move(done)](QKeychain::Job* finished) { done(resultOf(*finished)); });
    job->start();
}

void KeyringSecretBackend::remove(const QString& key, Completion done)
{
    if (!hasKeyringService())
        return done(noKeyring());
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    QObject::connect(job, &QKeychain::Job::finished, job,
        [done = std::move(done)](QKeychain::Job* finished) { done(resultOf(*finished)); });
    job->start();
}

void MemorySecretBackend::read(const QString& key, Completion done)
{
    // Any status but ok makes this backend fail each call with it and leaves the stored values
    // untouched.
    if (answer_ != Status::ok)
        return done({ answer_, {}, QStringLiteral("unavailable") });
    const auto found = stored_.find(key);
    if (found == stored_.end())
        return done({ Status::notFound, {}, {} });
    done({ Status::ok, found->second, {} });
}

void MemorySecretBackend::write(const QString& key, const QString& value, Completion done)
{
    if (answer_ != Status::ok)
        return done({ answer_, {}, QStringLiteral("unavailable") });
    stored_[key] = value;
    done({ Status::ok, {}, {} });
}

void MemorySecretBackend::remove(const QString& key, Completion done)
{
    if (answer_ != Status::ok)
        return done({ answer_, {}, QStringLiteral("unavailable") });
    // Erasing a key that is not there changes nothing and still reports ok.
    stored_.erase(key);
    done({ Status::ok, {}, {} });
}

SecretStore::SecretStore(std::unique_ptr<SecretBackend> backend, QObject* parent)
    : QObject(parent)
    , backend_(std::move(backend))
{
}

// Accepts 1 to 4096 characters from 0x20 to 0x7e with no space at either end: "ab 12" passes,
// while " ab12" and a text ending in a line break (0x0a) do not. The test for an empty text must
// stay first, as front() and back() need a character.
bool SecretStore::isAcceptable(const QString& secret)
{
    if (secret.isEmpty() || secret.size() > maximumSecretLength)
        return false;
    if (secret.front() == QLatin1Char(' ') || secret.back() == QLatin1Char(' '))
        return false;
    return std::all_of(secret.begin(), secret.end(),
        [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

void SecretStore::write(
    const QString& key, const QString& secret, std::function<void(Expected<Kept>)> done)
{
    if (!isAcceptable(secret)) {
        // The log names the key only, never the secret; the other messages here keep to that as
        // well.
        qCWarning(lcSecretStore).noquote()
            << "Refused a secret for" << key << "that is not printable ASCII";
        done(Error { errorDomain, 1,
            QStringLiteral(
                "The key must be printable ASCII characters without spaces at its ends") });
        return;
    }
    backend_->write(key, secret,
        [this, guard = QPointer<SecretStore>(this), key, secret, done = std::move(done)](
            SecretBackend::Result result) {
            // Must come before heldForThisRun_ is touched: the keyring may answer after the store
            // has been destroyed.
            if (!guard)
                return;
            switch (result.status) {
            case SecretBackend::Status::ok:
                // An older secret held from a time without a keyring would otherwise hide the new
                // one from read.
                heldForThisRun_.erase(key);
                qCDebug(lcSecretStore).noquote() << "Stored" << key << "in the keyring";
                done(Kept::inKeyring);
                return;
            case SecretBackend::Status::noKeyring:
                // Replaces whatever was held for the key, and the different result lets the caller
                // know that the secret ends with this run.
                heldForThisRun_[key] = secret;
                qCWarning(lcSecretStore).noquote()
                    << "No keyring; holding" << key << "for this run only:" << result.message;
                done(Kept::forThisRunOnly);
                return;
            // With a keyring that is there but fails, the secret is not held in memory; a value
            // held earlier stays as it was.
            default:
                qCWarning(lcSecretStore).noquote()
                    << "The keyring did not store" << key << ":" << result.message;
                done(Error { errorDomain, 2,
                    QStringLiteral("The keyring did not store the key: %1").arg(result.message) });
                return;
            }
        });
}

void SecretStore::read(const QString& key, std::function<void(std::optional<QString>)> done)
{
    // Looked up first, because a held secret is there only when the last successful write found no
    // keyring.
    if (const auto held = heldForThisRun_.find(key); held != heldForThisRun_.end()) {
        done(held->second);
        return;
    }
    backend_->read(key,
        [guard = QPointer<SecretStore>(this), key, done = std::move(done)](
            SecretBackend::Result result) {
            if (!guard)
                return;
            // A keyring entry can be changed outside this program, so it has to pass the same test
            // as a written secret; one that does not is reported as no secret.
            if (result.status == SecretBackend::Status::ok && isAcceptable(result.value)) {
                done(result.value);
                return;
            }
            // A missing entry is ordinary and goes unlogged, though the caller gets the same empty
            // answer.
            if (result.status == SecretBackend::Status::failed
                || result.status == SecretBackend::Status::noKeyring) {
                qCDebug(lcSecretStore).noquote()
                    << "Could not read" << key << "from the keyring:" << result.message;
            }
            done(std::nullopt);
        });
}

void SecretStore::clear(const QString& key, std::function<void(Expected<void>)> done)
{
    // Erased before the keyring is asked, so the held copy is gone even if the keyring then fails.
    heldForThisRun_.erase(key);
    backend_->remove(key,
        [guard = QPointer<SecretStore>(this), key, done = std::move(done)](
            SecretBackend::Result result) {
            if (!guard)
                return;
            // Only a failed removal is an error: a missing entry and a missing keyring both count
            // as cleared.
            if (result.status == SecretBackend::Status::failed) {
                qCWarning(lcSecretStore).noquote()
                    << "The keyring did not forget" << key << ":" << result.message;
                done(Error { errorDomain, 3,
                    QStringLiteral("The keyring did not forget the key: %1").arg(result.message) });
                return;
            }
            done({});
        });
}
