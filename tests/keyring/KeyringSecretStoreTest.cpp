// Runs against a real secret service: run-keyring-tests.sh starts a private session bus and an
// unlocked keyring daemon in a temporary home, and runs the "NoBus" cases with no bus at all.

#include "platform/Logging.h"
#include "platform/SecretStore.h"
#include "support/PollUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString secret = QStringLiteral("sk-TESTSECRET");

template <typename Result, typename Call> std::optional<Result> await(Call call)
{
    std::optional<Result> result;
    call([&result](Result r) { result = std::move(r); });
    EXPECT_TRUE(pollUntil([&] { return result.has_value(); }, 20000));
    return result;
}

// The files under the folder whose bytes hold the text.
QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

TEST(KeyringTest, StoresReadsAndClearsAndTheSecretReachesNoFileOfTheHome)
{
    Logging::install(); // debug records on, to the log file in the temporary home
    SecretStore store(std::make_unique<KeyringSecretBackend>(QStringLiteral("lumivo-test")));
    const QString key = QString::fromLatin1(SecretStore::aiApiKey);

    const auto written = await<Expected<SecretStore::Kept>>(
        [&](auto done) { store.write(key, secret, done); });
    ASSERT_TRUE(written && *written) << (written && !*written ? written->error().message.toStdString() : "");
    EXPECT_EQ(written->value(), SecretStore::Kept::inKeyring);

    // A second store reads what the keyring holds, not what the first remembers.
    SecretStore other(std::make_unique<KeyringSecretBackend>(QStringLiteral("lumivo-test")));
    const auto read = await<std::optional<QString>>([&](auto done) { other.read(key, done); });
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, secret);

    Logging::flush();
    EXPECT_EQ(filesHolding(QDir::homePath(), secret.toLatin1()), QStringList());

    const auto cleared = await<Expected<void>>([&](auto done) { other.clear(key, done); });
    ASSERT_TRUE(cleared && *cleared);
    const auto gone = await<std::optional<QString>>([&](auto done) { store.read(key, done); });
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
    Logging::uninstall();
}

TEST(NoBusTest, WithoutASessionBusTheSecretIsHeldForThisRunOnly)
{
    SecretStore store(std::make_unique<KeyringSecretBackend>(QStringLiteral("lumivo-test")));
    const QString key = QString::fromLatin1(SecretStore::aiApiKey);
    const auto written = await<Expected<SecretStore::Kept>>(
        [&](auto done) { store.write(key, secret, done); });
    ASSERT_TRUE(written && *written);
    EXPECT_EQ(written->value(), SecretStore::Kept::forThisRunOnly);
    const auto read = await<std::optional<QString>>([&](auto done) { store.read(key, done); });
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, secret);
}

} // namespace
