#include "platform/SecretStore.h"

#include <gtest/gtest.h>

namespace {

using Status = SecretBackend::Status;

struct Store {
    explicit Store(Status answer = Status::ok)
    {
        auto owned = std::make_unique<MemorySecretBackend>(answer);
        backend = owned.get();
        store = std::make_unique<SecretStore>(std::move(owned));
    }
    Expected<SecretStore::Kept> write(const QString& secret)
    {
        std::optional<Expected<SecretStore::Kept>> result;
        store->write(
            SecretStore::aiApiKey, secret, [&](Expected<SecretStore::Kept> r) { result = r; });
        return *result;
    }
    std::optional<QString> read()
    {
        std::optional<std::optional<QString>> result;
        store->read(SecretStore::aiApiKey, [&](std::optional<QString> r) { result = r; });
        return *result;
    }
    Expected<void> clear()
    {
        std::optional<Expected<void>> result;
        store->clear(SecretStore::aiApiKey, [&](Expected<void> r) { result = r; });
        return *result;
    }

    MemorySecretBackend* backend = nullptr;
    std::unique_ptr<SecretStore> store;
};

TEST(SecretStoreTest, StoresReadsAndClearsThroughTheKeyring)
{
    Store s;
    const Expected<SecretStore::Kept> written = s.write(QStringLiteral("sk-TESTSECRET"));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, SecretStore::Kept::inKeyring);
    EXPECT_EQ(s.backend->stored().at(SecretStore::aiApiKey), QStringLiteral("sk-TESTSECRET"));
    EXPECT_EQ(s.read(), QStringLiteral("sk-TESTSECRET"));
    EXPECT_TRUE(s.clear());
    EXPECT_FALSE(s.read());
}

TEST(SecretStoreTest, WithoutAKeyringTheSecretIsHeldForThisRunAndTheCallerTold)
{
    Store s(Status::noKeyring);
    const Expected<SecretStore::Kept> written = s.write(QStringLiteral("sk-TESTSECRET"));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, SecretStore::Kept::forThisRunOnly);
    EXPECT_EQ(s.read(), QStringLiteral("sk-TESTSECRET"));
    s.clear();
    EXPECT_FALSE(s.read());
}

TEST(SecretStoreTest, AFailedStoreIsReportedAndNothingIsKept)
{
    Store s(Status::failed);
    EXPECT_FALSE(s.write(QStringLiteral("sk-TESTSECRET")));
    EXPECT_FALSE(s.read());
}

TEST(SecretStoreTest, RefusesSecretsThatAreNotPrintableAscii)
{
    for (const QString& secret : { QString(), QStringLiteral("sk-a\nX-Evil: 1"),
             QStringLiteral("sk-\x01"), QStringLiteral("sk-\u00e9"), QStringLiteral(" sk-a"),
             QString(5000, QLatin1Char('a')) }) {
        Store s;
        EXPECT_FALSE(s.write(secret)) << secret.toStdString();
        EXPECT_TRUE(s.backend->stored().empty());
    }
    EXPECT_TRUE(SecretStore::isAcceptable(QStringLiteral("sk-ant-api03-AZaz09_-")));
}

} // namespace
