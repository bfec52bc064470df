/*
 * Gives update tests a ready-made world: an installed copy in a temporary home, a local server in
 * place of the real service, and recorders for everything the updater does to the outside. SetUp
 * lays down the copy, starts the server, points the stored settings at it and only then builds the
 * updater. The updater's callbacks write into the fixture's events, launches and quits, so a test
 * acts on the updater and then reads those fields and the files on disk. The helpers build server
 * replies and version answers, and check() turns the callback of an update check into a plain
 * return value.
 */
#pragma once

#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/Paths.h"
#include "services/UpdateManager.h"

#include "support/FakeHttpServer.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <mutex>

// The usage events an UpdateManager sent, from any thread.
class RecordedEvents {
public:
    // Absent parameters are stored as JSON null, so both lists grow by one per call and the same
    // index finds an event's name and its parameters.
    void add(const QString& name, const std::optional<nlohmann::json>& params)
    {
        std::lock_guard lock(mutex_);
        names_ << name;
        params_.push_back(params.value_or(nlohmann::json()));
    }
    QStringList names() const
    {
        std::lock_guard lock(mutex_);
        return names_;
    }
    // The parameters of the last event of that name (null when none was sent).
    nlohmann::json params(const QString& name) const
    {
        std::lock_guard lock(mutex_);
        // A repeated event is looked up from the end, so a test that runs several attempts reads
        // the parameters of the latest one. The index is -1 when the name was not recorded.
        const qsizetype index = names_.lastIndexOf(name);
        return index < 0 ? nlohmann::json() : params_[size_t(index)];
    }

private:
    mutable std::mutex mutex_;
    QStringList names_;
    std::vector<nlohmann::json> params_;
};

// A self-contained copy of version 0.2.1 installed under a temporary home, an updater for it
// talking to a local fake server, a clock that stands still, and launches and quits recorded.
class UpdateManagerTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The order matters: the server has an address only once it has started, and the origin
        // and the loopback permission are stored before the manager that is given these defaults
        // is built.
        root = home.path() + QStringLiteral("/apps");
        installCopy(QStringLiteral("Lumivo"), "old binary");
        ASSERT_TRUE(server.start());
        defaults.setString(DefaultsKey::serviceOrigin, server.url("").toString());
        defaults.setBool(DefaultsKey::allowHttpLoopback, true);
        makeManager(QStringLiteral("Lumivo"));
    }

    void installCopy(const QString& name, const QByteArray& binary)
    {
        QDir().mkpath(root + u'/' + name + QStringLiteral("/bin"));
        writeFile(root + u'/' + name + QStringLiteral("/bin/lumivo"), binary);
        writeFile(root + u'/' + name + QStringLiteral("/.self-contained"), {});
    }

    void makeManager(const QString& runningName)
    {
        makeManagerRunning(root + u'/' + runningName + QStringLiteral("/bin/lumivo"));
    }

    // A manager of the copy whose binary is at this path.
    void makeManagerRunning(const QString& executable)
    {
        // The old manager is destroyed first. A plain assignment would build the new one while the
        // old one was still alive on the same defaults and clock.
        manager.reset();
        manager = std::make_unique<UpdateManager>(
            defaults, clock, InstallRoot::forExecutable(executable), QStringLiteral("0.2.1"));
        manager->setEventSink(
            [this](const QString& name, const std::optional<nlohmann::json>& params) {
                events.add(name, params);
            });
        manager->setLauncher(
            [this](const QString& program, const QStringList& arguments, QString* error) {
                // The launch is recorded before its outcome is decided, so failed attempts count
                // too. launchFails is read at each launch, which lets a test set it after SetUp.
                launches << (program + u' ' + arguments.join(u' '));
                if (launchFails && error)
                    *error = QStringLiteral("cannot execute");
                return !launchFails;
            });
        manager->setQuitter([this] { ++quits; });
        manager->setRelaunchDelays(0, 0);
    }

    static void writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        // A failed assertion here leaves only this helper; the calling test runs on with the
        // failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so comparing with non-empty content also
        // shows that the file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static FakeHttpServer::Reply json(const QByteArray& body, int status = 200)
    {
        FakeHttpServer::Reply reply;
        reply.status = status;
        reply.contentType = "application/json";
        reply.chunks = { body };
        return reply;
    }
    static FakeHttpServer::Reply bytes(const QByteArray& body, int status = 200)
    {
        FakeHttpServer::Reply reply = json(body, status);
        reply.contentType = "application/zip";
        return reply;
    }
    // A version answer naming the download and its checksum (none when empty).
    QByteArray versionAnswer(
        const QString& version, const QString& downloadUrl, const QString& checksum) const
    {
        VersionInfo info;
        info.latest.version = version;
        // Empty strings leave the optional fields unset rather than set to an empty text, so the
        // encoded answer lacks the key altogether.
        if (!downloadUrl.isEmpty())
            info.latest.downloadUrl = downloadUrl;
        if (!checksum.isEmpty())
            info.latest.checksum = checksum;
        info.versionHistory
            = { { version, QStringLiteral("2025-01-01"), { QStringLiteral("Faster") }, {} } };
        return info.encode();
    }

    // Runs a check and waits for its completion; the result it reported.
    std::optional<bool> check()
    {
        // Stays unset until the completion runs, so a caller can tell "no update" (false) from a
        // check that did not complete while polling (nullopt).
        std::optional<bool> result;
        manager->checkForUpdates([&](bool available) { result = available; });
        pollUntil([&] { return result.has_value(); });
        return result;
    }

    QString appBinary() const { return root + QStringLiteral("/Lumivo/bin/lumivo"); }
    QStringList keptCopies() const
    {
        // The kept copies have names starting with a dot, which a directory listing leaves out
        // unless hidden entries are asked for.
        return QDir(root).entryList({ QStringLiteral(".Lumivo.old-*") }, QDir::Dirs | QDir::Hidden);
    }
    QString updateLog() const
    {
        return QString::fromUtf8(readFile(Paths::updateLogsDir() + QStringLiteral("/logs")));
    }

    QString root;
    Defaults defaults { Paths::defaultsFile() };
    ManualClock clock;
    FakeHttpServer server;
    RecordedEvents events;
    QStringList launches;
    bool launchFails = false;
    int quits = 0;
    // Declared last so that it is destroyed first: the manager works with the defaults and the
    // clock, and its callbacks write to the recorders above.
    std::unique_ptr<UpdateManager> manager;
};
