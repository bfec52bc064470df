// Runs against a real secret service: run-keyring-tests.sh starts a private session bus and an
// unlocked keyring daemon in a temporary home, and runs the "NoBus" cases with no bus at all.

#include "platform/Defaults.h"
#include "platform/Logging.h"
#include "platform/ScreenCapture.h"
#include "platform/SecretStore.h"
#include "platform/UndoManager.h"
#include "services/AIManager.h"
#include "store/AnnotationManager.h"
#include "support/FakeHttpServer.h"
#include "support/PollUntil.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QWindow>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Distinctive enough that finding its bytes in a file means that the secret was written there.
const QString secret = QStringLiteral("sk-TESTSECRET");

// Turns a call that answers through a callback into one that waits: the callback fills the
// optional while pollUntil waits, with a limit of 20000. Result has to be named by the caller, as
// it cannot be deduced from the call. If no answer comes, the expectation fails and the optional
// is empty, so callers assert it before reading it.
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
    // Hidden entries are included because settings lie in dot folders such as .config, which a
    // plain walk would pass over.
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is passed over. Only the plain bytes count, so an encrypted
        // copy of the secret is no match.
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

    const auto written
        = await<Expected<SecretStore::Kept>>([&](auto done) { store.write(key, secret, done); });
    // There are two levels to check: the optional tells whether an answer came, the Expected
    // inside it whether the write succeeded.
    ASSERT_TRUE(written && *written)
        << (written && !*written ? written->error().message.toStdString() : "");
    // Success alone does not prove that the keyring was used, since a write also succeeds when the
    // secret is held for this run only.
    EXPECT_EQ(written->value(), SecretStore::Kept::inKeyring);

    // A second store reads what the keyring holds, not what the first remembers.
    SecretStore other(std::make_unique<KeyringSecretBackend>(QStringLiteral("lumivo-test")));
    const auto read = await<std::optional<QString>>([&](auto done) { other.read(key, done); });
    ASSERT_TRUE(read);
    // The inner optional is compared with the text, so a missing secret fails the check without
    // being dereferenced.
    EXPECT_EQ(*read, secret);

    // Flushed first, so that log records still waiting are in the file when the home is searched.
    Logging::flush();
    EXPECT_EQ(filesHolding(QDir::homePath(), secret.toLatin1()), QStringList());

    const auto cleared = await<Expected<void>>([&](auto done) { other.clear(key, done); });
    ASSERT_TRUE(cleared && *cleared);
    // Read through the store that wrote the secret: it must notice that the other one cleared it
    // and not answer from memory.
    const auto gone = await<std::optional<QString>>([&](auto done) { store.read(key, done); });
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
    Logging::uninstall();
}

// Answers within the call itself with a small fixed picture, so a prompt run needs no real screen.
class InstantCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return true; }
    void captureBelow(QWindow*, const QRect&, Completion done) override { done(picture); }
    void captureWindow(QWindow*, const QRect&, Completion done) override { done(picture); }
    QImage picture { 40, 20, QImage::Format_ARGB32 };
};

class OneWindow final : public OverlayWindowSource {
public:
    QWindow* overlayWindowHandle() const override { return window.get(); }
    std::unique_ptr<QWindow> window = std::make_unique<QWindow>();
};

TEST(KeyringTest, APromptRunWithDebugLogsSendsTheKeyButWritesItNowhere)
{
    Logging::install();
    SecretStore secrets(std::make_unique<KeyringSecretBackend>(QStringLiteral("lumivo-test")));
    const auto written = await<Expected<SecretStore::Kept>>([&](auto done) {
        secrets.write(QString::fromLatin1(SecretStore::aiApiKey), secret, done);
    });
    ASSERT_TRUE(written && *written);

    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // An answer with one item, so that the run ends complete.
    server.setReplies({ FakeHttpServer::events(
        { R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"[{\"type\":\"rectangle\",\"x\":1,\"y\":2,\"width\":3,\"height\":4}]"}})",
            R"({"type":"message_stop"})" }) });
    // The settings file lies in the home that is searched below, so a key that ended up among the
    // settings would be found too.
    Defaults defaults(QDir::home().filePath(QStringLiteral(".config/lumivo/defaults.ini")));
    defaults.setString(DefaultsKey::aiEndpoint, server.url().toString());
    defaults.setBool(DefaultsKey::allowHttpLoopback, true);
    UndoManager undoManager;
    AnnotationManagerPeers storePeers { .undoManager = undoManager };
    storePeers.textMeasurer
        = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
    AnnotationManager store(storePeers, QUuid::createUuid());
    InstantCapture capture;
    OneWindow window;
    // The manager is given the addresses of the window, capture, secrets and defaults. They are
    // declared before it and so are destroyed after it.
    AIManagerPeers peers { .annotationManager = store };
    peers.windowManager = &window;
    peers.screenCapture = &capture;
    peers.secretStore = &secrets;
    peers.defaults = &defaults;
    // An empty list keeps the run independent of the programs open on the machine.
    peers.openApplications = [] { return QStringList(); };
    AIManager manager(std::move(peers));

    manager.executePrompt(QStringLiteral("Draw a box"));
    ASSERT_TRUE(pollUntil([&] { return !manager.isProcessing(); }, 20000));
    EXPECT_FALSE(manager.errorMessage());
    ASSERT_EQ(server.requests().size(), 1u);
    // Proves that the run really had the key; without this, the searches below would also pass for
    // a run that never read it.
    EXPECT_EQ(server.requests().front().headers.value("x-api-key"), secret.toLatin1());

    defaults.sync();
    Logging::flush();
    // The search for the key means something only if a log was written at all.
    EXPECT_TRUE(QFile::exists(Logging::logFilePath()));
    EXPECT_EQ(filesHolding(QDir::homePath(), secret.toLatin1()), QStringList());
    // These messages are held in memory, where the search through files does not reach.
    EXPECT_TRUE(manager.debugMessages().filter(secret).isEmpty());
    Logging::uninstall();
}

TEST(NoBusTest, WithoutASessionBusTheSecretIsHeldForThisRunOnly)
{
    SecretStore store(std::make_unique<KeyringSecretBackend>(QStringLiteral("lumivo-test")));
    const QString key = QString::fromLatin1(SecretStore::aiApiKey);
    const auto written
        = await<Expected<SecretStore::Kept>>([&](auto done) { store.write(key, secret, done); });
    ASSERT_TRUE(written && *written);
    // The write still counts as a success without a bus; only the kind of keeping tells the caller
    // that the secret will not outlast the program.
    EXPECT_EQ(written->value(), SecretStore::Kept::forThisRunOnly);
    // The same store is asked again, since it is the one that holds the secret.
    const auto read = await<std::optional<QString>>([&](auto done) { store.read(key, done); });
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, secret);
}

} // namespace
