#pragma once

#include "platform/Error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Where secrets are kept. The keyring backend talks to the desktop's secret service; tests use
// an in-memory one. Completions run on the main thread, possibly before the call returns.
class SecretBackend {
public:
    enum class Status {
        ok,
        notFound, // nothing is stored under the key
        noKeyring, // no secret service answers in this session
        failed, // the service answered with an error
    };
    struct Result {
        Status status = Status::ok;
        QString value; // what was read
        QString message; // why it failed; never holds a secret
    };
    using Completion = std::function<void(Result)>;

    virtual ~SecretBackend() = default;
    virtual void read(const QString& key, Completion done) = 0;
    virtual void write(const QString& key, const QString& value, Completion done) = 0;
    virtual void remove(const QString& key, Completion done) = 0;
};

// The desktop keyring through QtKeychain, without its insecure fallback to a file.
class KeyringSecretBackend final : public SecretBackend {
public:
    explicit KeyringSecretBackend(QString service = QStringLiteral("lumivo"));
    void read(const QString& key, Completion done) override;
    void write(const QString& key, const QString& value, Completion done) override;
    void remove(const QString& key, Completion done) override;

private:
    QString service_;
};

// Secrets in memory, for tests: optionally a session without a keyring, or a keyring that fails.
class MemorySecretBackend final : public SecretBackend {
public:
    explicit MemorySecretBackend(Status answer = Status::ok)
        : answer_(answer)
    {
    }
    void read(const QString& key, Completion done) override;
    void write(const QString& key, const QString& value, Completion done) override;
    void remove(const QString& key, Completion done) override;

    const std::map<QString, QString>& stored() const { return stored_; }

private:
    Status answer_;
    std::map<QString, QString> stored_;
};

// The program's secrets (the AI assistant's API key, the analytics secret). They live in the
// keyring, never in a file of ours, the defaults or the log, and are never shown. Without a
// keyring a secret written is held for this run only, and the caller is told so. Main thread
// only.
class SecretStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char* aiApiKey = "AIAPIKey";
    static constexpr const char* analyticsSecret = "analytics-api-secret";

    enum class Kept { inKeyring, forThisRunOnly };

    explicit SecretStore(std::unique_ptr<SecretBackend> backend, QObject* parent = nullptr);

    // A secret is 1 to 4096 printable ASCII characters: no spaces at the ends, no line breaks
    // or control characters that could reach a header.
    static bool isAcceptable(const QString& secret);

    // Keeps the secret; refused, keeping nothing, when it is not acceptable; an error when the
    // keyring refuses it.
    void write(const QString& key, const QString& secret, std::function<void(Expected<Kept>)> done);
    // The secret, or nothing when none is kept (or the keyring fails, which is logged).
    void read(const QString& key, std::function<void(std::optional<QString>)> done);
    // Forgets the secret here and in the keyring.
    void clear(const QString& key, std::function<void(Expected<void>)> done);

private:
    std::unique_ptr<SecretBackend> backend_;
    std::map<QString, QString> heldForThisRun_;
};
