/*
 * Runs whole update attempts against the fake server, from the check through download, checksum
 * and installation to the relaunch, and looks at what is left on disk. Each test makes a package,
 * hands it to update() with a checksum, and then compares the error message, the usage events and
 * the log. update() returns only after the attempt has ended, so the results can be read directly.
 * Attempts that must fail finish with expectInstallUntouched(), which holds the installed copy and
 * the recorders to their starting state.
 */
#include "services/UpdateManagerTestSupport.h"

#include "support/ReadOnlyFolder.h"
#include "support/ZipWriter.h"

#include <QCryptographicHash>

namespace {

class UpdateInstallTest : public UpdateManagerTest {
protected:
    // The digest is written in lowercase hexadecimal, which is the form the updater accepts; the
    // checksum cases below depend on this.
    static QString sha256(const QByteArray& data)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    }
    // The archive is read into memory and returned, so the next call may overwrite the same
    // made.zip without changing packages made earlier.
    QByteArray package(const QByteArray& binary, const QByteArray& name = "Lumivo") const
    {
        const QString path = home.path() + QStringLiteral("/made.zip");
        EXPECT_TRUE(writePackage(path, binary, name));
        return readFile(path);
    }
    QByteArray archive(const std::vector<ZipEntry>& entries) const
    {
        const QString path = home.path() + QStringLiteral("/made.zip");
        EXPECT_TRUE(writeZip(path, entries));
        return readFile(path);
    }

    // Checks (0.3.0 with the given download and checksum), presses "Update Now", and waits until
    // the attempt has ended: a quit, or the error shown.
    void update(const FakeHttpServer::Reply& download, const QString& checksum,
        const QString& downloadUrl = QStringLiteral("<server>"))
    {
        // The marker stands for the fake server's own address, which is known only at run time and
        // cannot be a default argument because it comes from a member. An empty address is passed
        // on as it is and means that the answer names no download.
        const QString url = downloadUrl == QStringLiteral("<server>")
            ? server.url("/p.zip").toString()
            : downloadUrl;
        // The server answers by request count: the replies of earlier requests stand first.
        std::vector<FakeHttpServer::Reply> replies(server.requests().size(), json("{}"));
        // After two earlier requests the list is filler, filler, version answer, package, so the
        // check gets the third reply and the download the fourth. An attempt that is refused
        // before downloading leaves the last reply unused, and the next call counts afresh.
        replies.push_back(json(versionAnswer(QStringLiteral("0.3.0"), url, checksum)));
        replies.push_back(download);
        server.setReplies(std::move(replies));
        ASSERT_EQ(check(), std::optional<bool>(true));
        manager->downloadAndInstallUpdate();
        // The wait relies on the check above having cleared the error of an earlier attempt;
        // otherwise it would end at once on the old message. The quit count is not reset, so
        // within one test a successful attempt can only be the last.
        ASSERT_TRUE(
            pollUntil([&] { return quits > 0 || !manager->errorMessage().isEmpty(); }, 10000));
        EXPECT_FALSE(manager->isDownloading());
        EXPECT_FALSE(manager->isInstalling());
    }

    // Covers the binary, copies set aside, the flag for the next start, quits and launches. The
    // launches must be empty too, so a test that expects failed launches has to clear the list
    // first.
    void expectInstallUntouched()
    {
        EXPECT_EQ(readFile(appBinary()), "old binary");
        EXPECT_TRUE(keptCopies().isEmpty());
        EXPECT_FALSE(defaults.boolValue(DefaultsKey::justUpdatedLumivo));
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(launches.isEmpty());
    }
};

TEST_F(UpdateInstallTest, AGoodPackageReplacesTheCopyAndRelaunchesIt)
{
    const QByteArray zip = package("new binary");
    update(bytes(zip), sha256(zip));

    EXPECT_EQ(manager->errorMessage(), QString());
    EXPECT_EQ(readFile(appBinary()), "new binary");
    ASSERT_EQ(keptCopies().size(), 1);
    // The replaced copy is renamed aside rather than deleted, so the old binary must still be
    // found in the hidden folder.
    EXPECT_EQ(
        readFile(root + QStringLiteral("/") + keptCopies()[0] + QStringLiteral("/bin/lumivo")),
        "old binary");
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::justUpdatedLumivo));
    EXPECT_EQ(launches, QStringList { appBinary() + QStringLiteral(" --after-update") });
    EXPECT_EQ(quits, 1);
    // The check before the download sends events of its own; cutting the list at the start of the
    // download keeps the comparison to the installation and its exact order.
    const QStringList installEvents
        = events.names().mid(events.names().indexOf(QStringLiteral("update_download_started")));
    EXPECT_EQ(installEvents,
        (QStringList { QStringLiteral("update_download_started"),
            QStringLiteral("update_download_completed"),
            QStringLiteral("checksum_verification_succeeded"),
            QStringLiteral("installation_started"), QStringLiteral("installation_completed"),
            QStringLiteral("app_restart_initiated") }));
    EXPECT_EQ(events.params(QStringLiteral("installation_completed")),
        (nlohmann::json { { "latest_version", "0.3.0" }, { "app_name", "Lumivo" },
            { "was_name_change", false } }));
    EXPECT_TRUE(
        updateLog().contains(QStringLiteral("🏁 Installation process completed successfully")));
    EXPECT_TRUE(updateLog().contains(QStringLiteral("👋 Terminating current app")));

    // The new copy's first start removes the copy kept aside.
    UpdateManager::removeReplacedCopies(manager->installRoot(), manager->currentAppName());
    EXPECT_TRUE(keptCopies().isEmpty());
}

TEST_F(UpdateInstallTest, AChecksumThatDoesNotMatchInstallsNothing)
{
    const QByteArray zip = package("new binary");
    struct Case {
        const char* label;
        FakeHttpServer::Reply download;
        QString checksum;
    };
    // The comparison is exact: capitals or a trailing space in an otherwise correct checksum are
    // refused, and a missing checksum does not mean that the test is skipped. The 404 page fails
    // in the same way, because its body does not have the digest of the package.
    const std::vector<Case> cases {
        { "capitals", bytes(zip), sha256(zip).toUpper() },
        { "with a space", bytes(zip), sha256(zip) + u' ' },
        { "missing", bytes(zip), QString() },
        { "wrong", bytes(zip), sha256("other") },
        { "an error page", bytes("<html>Not Found</html>", 404), sha256(zip) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        update(c.download, c.checksum);
        EXPECT_EQ(
            manager->errorMessage(), QStringLiteral("Update failed: Checksum verification failed"));
        // The failed checksum must be the last event, which shows that no installation was begun
        // afterwards.
        EXPECT_EQ(events.names().last(), QStringLiteral("checksum_verification_failed"));
        expectInstallUntouched();
    }
}

// A body that stops short of its announced length is told as incomplete, not as a checksum
// that does not match; the next check takes the failure off the page.
TEST_F(UpdateInstallTest, ACutOffDownloadIsToldAsIncompleteUntilTheNextCheck)
{
    const QByteArray zip = package("new binary");
    FakeHttpServer::Reply cut = bytes(zip.left(zip.size() / 2));
    cut.ending = FakeHttpServer::Reply::Ending::cut; // announces 100 bytes more than it sends
    update(cut, sha256(zip));
    // For a package of 1000 bytes the server sends 500 and announces 600, so the message must read
    // "500 of 600 bytes arrived". The total comes from the announced length, not from the size of
    // the real package.
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("Update failed: The download was incomplete: %1 of %2 bytes arrived")
            .arg(zip.size() / 2)
            .arg(zip.size() / 2 + 100));
    EXPECT_EQ(events.names().last(), QStringLiteral("update_download_failed"));
    EXPECT_FALSE(events.names().contains(QStringLiteral("checksum_verification_failed")));
    expectInstallUntouched();

    // Only the version answer is queued, since this check is not followed by a download. The
    // checksum is now the right one for the package, but the message has to go through the check
    // alone.
    std::vector<FakeHttpServer::Reply> replies(server.requests().size(), json("{}"));
    replies.push_back(
        json(versionAnswer(QStringLiteral("0.3.0"), server.url("/p.zip").toString(), sha256(zip))));
    server.setReplies(std::move(replies));
    ASSERT_EQ(check(), std::optional<bool>(true));
    EXPECT_EQ(manager->errorMessage(), QString());
}

TEST_F(UpdateInstallTest, APackageThatCannotBeReadBackIsReportedAndInstallsNothing)
{
    const QByteArray zip = package("new binary");
    QStringList digested;
    // Replaces the reading back of the downloaded file with one that fails, so the package and its
    // checksum are both good and only the reading goes wrong.
    manager->setFileDigest([&digested](const QString& path) -> Expected<QString> {
        digested << path; // on the write queue; read once the attempt has ended
        return Error { QStringLiteral("test"), 1, QStringLiteral("Permission denied") };
    });
    update(bytes(zip), sha256(zip));
    EXPECT_EQ(
        manager->errorMessage(), QStringLiteral("Update failed: Checksum verification failed"));
    // The user sees the same message as for a wrong checksum; the events tell the two apart. The
    // error event with its reason comes first, then the general failure.
    const QStringList names = events.names();
    EXPECT_EQ(names.mid(names.indexOf(QStringLiteral("update_download_completed"))),
        (QStringList { QStringLiteral("update_download_completed"),
            QStringLiteral("checksum_verification_error"),
            QStringLiteral("checksum_verification_failed") }));
    EXPECT_EQ(events.params(QStringLiteral("checksum_verification_error")),
        (nlohmann::json { { "error", "Permission denied" } }));
    // One entry means that a failed reading is not tried again.
    ASSERT_EQ(digested.size(), 1);
    EXPECT_TRUE(digested[0].endsWith(QStringLiteral("/LumivoUpdate.zip")));
    expectInstallUntouched();
}

TEST_F(UpdateInstallTest, TheDigestOfAFileIsItsBytesReadBack)
{
    const QString path = home.path() + QStringLiteral("/package.zip");
    // A single different byte in the second megabyte makes the slices unlike each other, so slices
    // that were left out, repeated or taken in the wrong order would change the digest.
    QByteArray large(3 * 1024 * 1024 + 17, 'x'); // several slices and a partial one
    large[1234567] = 'y';
    writeFile(path, large);
    const Expected<QString> digest = UpdateManager::sha256OfFile(path);
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, sha256(large));
    // One path does not exist and the other is a folder. Both must come back as an error with a
    // message, not as the digest of no bytes.
    for (const QString& unreadable :
        { home.path() + QStringLiteral("/missing.zip"), home.path() }) {
        const Expected<QString> refused = UpdateManager::sha256OfFile(unreadable);
        ASSERT_FALSE(refused) << unreadable.toStdString();
        EXPECT_FALSE(refused.error().message.isEmpty());
    }
}

TEST_F(UpdateInstallTest, PackagesThatCannotBeInstalledAreRefused)
{
    const QString outside = home.path() + QStringLiteral("/evil");
    std::vector<ZipEntry> tooMany;
    // The bound is inclusive, so the archive holds 20001 entries, f0 to f20000.
    for (int i = 0; i <= 20000; ++i)
        tooMany.push_back({ "Lumivo/f" + QByteArray::number(i), {} });
    struct Case {
        const char* label;
        QByteArray zip;
        QString stage;
    };
    // The stage tells where the refusal happened. A readable archive without the expected folder
    // gets as far as find_app, while entries that climb out, absolute paths, links and too many
    // entries are refused earlier, at mount_dmg. The link entry is marked by its Unix mode and has
    // its target as content.
    const std::vector<Case> cases {
        { "neither folder", package("x", "Other"), QStringLiteral("find_app") },
        { "parent folder", archive({ { "Lumivo/bin/lumivo", "x" }, { "../evil", "x" } }),
            QStringLiteral("mount_dmg") },
        { "absolute", archive({ { "/tmp/x", "x" } }), QStringLiteral("mount_dmg") },
        { "link", archive({ { "Lumivo/bin/lumivo", outside.toUtf8(), S_IFLNK | 0777 } }),
            QStringLiteral("mount_dmg") },
        { "too many entries", archive(tooMany), QStringLiteral("mount_dmg") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The checksum fits each package, so the attempt passes verification and the refusal must
        // come from the installation itself.
        update(bytes(c.zip), sha256(c.zip));
        EXPECT_TRUE(manager->errorMessage().startsWith(QStringLiteral("Update failed: ")));
        EXPECT_EQ(
            events.params(QStringLiteral("installation_failed"))["stage"], c.stage.toStdString());
        if (c.stage == QStringLiteral("mount_dmg")) {
            EXPECT_TRUE(events.names().contains(QStringLiteral("mount_dmg_failed")));
        }
        // Both the "../evil" entry and the link point at this path, so it would exist if an entry
        // had been written through either of them.
        EXPECT_FALSE(QFile::exists(outside));
        expectInstallUntouched();
    }
}

TEST_F(UpdateInstallTest, AReadOnlyRootKeepsTheInstalledCopy)
{
    const QByteArray zip = package("new binary");
    ReadOnlyFolder readOnly(root);
    // Permission bits do not bind a privileged user, and some file systems ignore them. There the
    // copy would succeed, so the test is skipped rather than failed.
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    update(bytes(zip), sha256(zip));
    EXPECT_TRUE(manager->errorMessage().startsWith(
        QStringLiteral("Update failed: Failed to copy new version: ")));
    EXPECT_EQ(events.params(QStringLiteral("installation_failed"))["stage"], "copy_app");
    expectInstallUntouched();
}

TEST_F(UpdateInstallTest, DownloadsOnlyFromAddressesTheRuleAllows)
{
    const QByteArray zip = package("new binary");
    // The first hop is the permitted loopback server and only the target it names is plain HTTP
    // elsewhere, so the rule has to be applied to the redirect as well as to the address in the
    // answer.
    FakeHttpServer::Reply redirect = bytes({}, 302);
    redirect.extraHeaders = { "Location: http://example.org/p" };
    struct Case {
        const char* label;
        QString url;
        FakeHttpServer::Reply download;
        int requests; // the check, and the download when it was asked for
        QString error;
    };
    const std::vector<Case> cases {
        { "plain http elsewhere", QStringLiteral("http://example.org/p"), bytes(zip), 1,
            QStringLiteral("Update failed: Insecure download URL") },
        { "a local file", QStringLiteral("file:///p"), bytes(zip), 1,
            QStringLiteral("Update failed: Insecure download URL") },
        { "no address", QString(), bytes(zip), 1,
            QStringLiteral("Update failed: No download address") },
        { "redirect to plain http", QStringLiteral("<server>"), redirect, 2, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Requests are counted from here because the server keeps those of earlier cases. With 3
        // before, a refused address must leave 4, the check alone, and the redirect 5.
        const size_t before = server.requests().size();
        update(c.download, sha256(zip), c.url);
        EXPECT_EQ(server.requests().size(), before + size_t(c.requests));
        // An empty expected text stands for "some failure": for the redirect only the beginning of
        // the message is fixed.
        if (!c.error.isEmpty())
            EXPECT_EQ(manager->errorMessage(), c.error);
        else
            EXPECT_TRUE(manager->errorMessage().startsWith(QStringLiteral("Update failed: ")));
        expectInstallUntouched();
    }
    // A name that was not recorded gives null, so an object shows that the event was sent and
    // carried parameters.
    EXPECT_EQ(events.params(QStringLiteral("update_download_failed")).is_object(), true);
}

TEST_F(UpdateInstallTest, ANewCopyThatCannotStartIsSwappedBack)
{
    // Set before the attempt, so that every launch in it is refused and the updater runs through
    // all its ways of starting the new copy.
    launchFails = true;
    const QByteArray zip = package("new binary");
    update(bytes(zip), sha256(zip));
    // update() returns at the first error shown, whatever its wording; this waits for the message
    // about the failed start.
    ASSERT_TRUE(pollUntil(
        [&] { return manager->errorMessage().contains(QStringLiteral("could not be started")); }));
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral(
            "Update failed: the new version could not be started; the previous version was kept"));
    EXPECT_EQ(launches.size(), 3); // the simple, the second and the fall-back path
    EXPECT_TRUE(updateLog().contains(
        QStringLiteral("⚠️ Both launch methods failed, user intervention required")));
    EXPECT_TRUE(updateLog().contains(QStringLiteral("↩️ Restored the previous version")));
    // The three failed launches were expected and checked above. Without clearing them the shared
    // check would fail, although the old binary is back in place and no copy is left aside.
    launches.clear();
    expectInstallUntouched();
}

} // namespace
