#include "platform/KWinScript.h"

#include "support/PollUntil.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// The paths KWin serves its scripts at: KWin 5.27 at /<N>, KWin 6 at /Scripting/Script<N>.
enum class Layout { kwin5, kwin6 };

class FakeKWin;

// One loaded script, served on the bus at its number's path when that path is free.
class FakeScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
public:
    FakeScript(FakeKWin& kwin, QString name, QString file)
        : QObject(nullptr)
        , kwin_(kwin)
        , name_(std::move(name))
        , file_(std::move(file))
    {
    }
    const QString& name() const { return name_; }

public slots:
    void run();
    // KWin lets a stopped script go on a later turn of its event loop.
    void stop();

private:
    FakeKWin& kwin_;
    QString name_;
    QString file_;
    bool running_ = false;
    bool stopping_ = false;
};

// KWin's scripting on the bus as KWin 5.27 and 6.3 were measured to answer: a loaded script's
// number is how many scripts are held; its object is registered at that number's path, and the
// registration quietly fails when another script holds it; a run call at a path starts the
// script served there unless it runs already, and answers alike either way; an unloaded script
// goes on a later turn of the event loop.
class FakeKWin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    FakeKWin(QDBusConnection bus, Layout layout)
        : bus_(std::move(bus))
        , layout_(layout)
    {
    }
    ~FakeKWin() override { qDeleteAll(std::exchange(scripts_, {})); }

    // The texts of the scripts started, in their order.
    QStringList started;
    // The names of the scripts held.
    QStringList names() const
    {
        QStringList held;
        for (const FakeScript* script : scripts_)
            held.append(script->name());
        return held;
    }

public slots:
    int loadScript(const QString& file, const QString& name)
    {
        if (isScriptLoaded(name))
            return -1;
        const int id = int(scripts_.size());
        auto* script = new FakeScript(*this, name, file);
        connect(script, &QObject::destroyed, this, [this, script] { scripts_.removeAll(script); });
        scripts_.append(script);
        bus_.registerObject(layout_ == Layout::kwin5
                ? QStringLiteral("/%1").arg(id)
                : QStringLiteral("/Scripting/Script%1").arg(id),
            script, QDBusConnection::ExportAllSlots);
        return id;
    }
    bool unloadScript(const QString& name)
    {
        for (FakeScript* script : std::as_const(scripts_)) {
            if (script->name() == name) {
                script->stop();
                return true;
            }
        }
        return false;
    }
    bool isScriptLoaded(const QString& name) const { return names().contains(name); }

private:
    QDBusConnection bus_;
    Layout layout_;
    QList<FakeScript*> scripts_;
};

void FakeScript::stop()
{
    if (std::exchange(stopping_, true))
        return;
    QTimer::singleShot(0, &kwin_, [script = this] { delete script; });
}

void FakeScript::run()
{
    if (running_)
        return;
    running_ = true;
    QFile file(file_);
    kwin_.started.append(
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
}

// A KWin of the test's own on a private bus, with scripts of other programs in it, and the
// program's connection.
class KWinScriptOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon could not start";
        ASSERT_TRUE(programBus.isConnected());
        ASSERT_TRUE(kwinBus.isConnected());
        ASSERT_TRUE(files.isValid());
    }

    void TearDown() override
    {
        kwin.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }

    void startKWin(Layout layout)
    {
        kwinPaths = layout;
        kwin = std::make_unique<FakeKWin>(kwinBus, layout);
        ASSERT_TRUE(kwinBus.registerService(QStringLiteral("org.kde.KWin")));
        ASSERT_TRUE(kwinBus.registerObject(
            QStringLiteral("/Scripting"), kwin.get(), QDBusConnection::ExportAllSlots));
    }

    // Another program's script, loaded and started.
    void startOther(const QString& name)
    {
        const QString path = files.filePath(name + QStringLiteral(".js"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
        file.close();
        const int id = kwin->loadScript(path, name);
        ASSERT_GE(id, 0);
        // The other program runs it over the bus, as any client does.
        const QDBusMessage run = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"),
            pathOf(id), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
        QDBusPendingCallWatcher watcher(programBus.asyncCall(run));
        ASSERT_TRUE(pollUntil([&watcher] { return watcher.isFinished(); }));
        ASSERT_FALSE(watcher.isError()) << watcher.error().message().toStdString();
    }
    void unloadOther(const QString& name)
    {
        ASSERT_TRUE(kwin->unloadScript(name));
        ASSERT_TRUE(pollUntil([&] { return !kwin->isScriptLoaded(name); }));
    }
    QString pathOf(int id) const
    {
        return kwinPaths == Layout::kwin5 ? QStringLiteral("/%1").arg(id)
                                          : QStringLiteral("/Scripting/Script%1").arg(id);
    }
    // Waits until KWin holds just these scripts.
    bool holdsJust(const QStringList& names) const
    {
        return pollUntil([&] { return kwin->names() == names; });
    }

    struct Outcome {
        bool ok = false;
        QString failure;
    };
    // Loads the script and waits for its outcome.
    std::optional<Outcome> loadAndWait(KWinScript& script)
    {
        std::optional<Outcome> outcome;
        QObject::connect(
            &script, &KWinScript::finished, [&outcome](bool ok, const QString& failure) {
                outcome = Outcome { ok, failure };
            });
        script.load();
        if (!pollUntil([&outcome] { return outcome.has_value(); }))
            return std::nullopt;
        return outcome;
    }

    PrivateBus bus;
    QDBusConnection programBus = QDBusConnection::connectToBus(bus.address(), "program");
    QDBusConnection kwinBus = QDBusConnection::connectToBus(bus.address(), "kwin");
    QTemporaryDir files;
    Layout kwinPaths = Layout::kwin5;
    std::unique_ptr<FakeKWin> kwin;
};

QString fixture(const char* name)
{
    QFile file(QStringLiteral(LUMIVO_FIXTURES "/kwin/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The numbers of the scripts KWin serves come from its answers to Introspect, recorded with two
// scripts loaded: KWin 5.27 lists them as children of its root, KWin 6.3 of /Scripting. Nothing
// but a child whose name is the prefix and a short number counts.
TEST(KWinScript, TheNumbersServedAreReadFromKWinsPaths)
{
    const QString wrapped = QStringLiteral("<node><node name=\"%1\"/></node>");
    const struct {
        const char* name;
        QString introspection;
        QString prefix;
        QSet<int> ids;
    } cases[] = {
        { "KWin 5.27's root", fixture("kwin-5.27-root.xml"), QString(), { 0, 1 } },
        { "KWin 5.27's /Scripting", fixture("kwin-5.27-scripting.xml"), "Script", {} },
        { "KWin 6.3's root", fixture("kwin-6.3-root.xml"), QString(), {} },
        { "KWin 6.3's /Scripting", fixture("kwin-6.3-scripting.xml"), "Script", { 0, 1 } },
        { "a child of a child", "<node><node name=\"x\"><node name=\"Script4\"/></node></node>",
            "Script", {} },
        { "a sign", wrapped.arg("Script-1"), "Script", {} },
        { "more after the number", wrapped.arg("Script1x"), "Script", {} },
        { "no number", wrapped.arg("Script"), "Script", {} },
        { "another script's digits", wrapped.arg(QStringLiteral("Script\u0661")), "Script", {} },
        { "the longest number", wrapped.arg("Script999999999"), "Script", { 999999999 } },
        { "a longer number", wrapped.arg("Script9999999999"), "Script", {} },
        { "not XML", "<node><node name=", "Script", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.introspection.isEmpty());
        EXPECT_EQ(KWinScript::servedScriptIds(c.introspection, c.prefix), c.ids);
    }
}

const std::pair<const char*, Layout> layouts[] = {
    { "KWin 5", Layout::kwin5 },
    { "KWin 6", Layout::kwin6 },
};

const QString ourName = QStringLiteral("lumivo-test");

// The script runs where its path is its own: when another script took the number KWin gave it,
// a copy takes the next one, and the copies that could not be reached go once one runs.
TEST_F(KWinScriptOnBus, RunsOnlyAtAPathOfItsOwn)
{
    const struct {
        const char* name;
        QStringList others;
        QStringList unloaded;
        QString runningName;
    } cases[] = {
        { "no other script", {}, {}, ourName },
        { "a script of its name left by an earlier run", { ourName }, {}, ourName },
        { "an earlier script unloaded while a later one stays", { "a", "b" }, { "a" },
            ourName + "-2" },
        { "two earlier scripts unloaded while two later ones stay", { "a", "b", "c", "d" },
            { "a", "b" }, ourName + "-3" },
        { "every other script unloaded", { "a", "b" }, { "a", "b" }, ourName },
    };
    for (const auto& [layoutName, layout] : layouts) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layoutName) + ", " + c.name);
            startKWin(layout);
            for (const QString& other : c.others)
                startOther(other);
            for (const QString& other : c.unloaded)
                unloadOther(other);
            QStringList staying = c.others;
            for (const QString& other : c.unloaded)
                staying.removeAll(other);
            staying.removeAll(ourName);

            auto script = std::make_unique<KWinScript>(programBus, ourName, "ours");
            const std::optional<Outcome> outcome = loadAndWait(*script);
            ASSERT_TRUE(outcome.has_value()) << "no outcome";
            EXPECT_TRUE(outcome->ok) << outcome->failure.toStdString();
            EXPECT_EQ(script->runningName().toStdString(), c.runningName.toStdString());
            EXPECT_EQ(kwin->started.join(' ').toStdString(),
                (c.others + QStringList { "ours" }).join(' ').toStdString())
                << "each other script started once, by its program, and this one once";
            EXPECT_TRUE(holdsJust(staying + QStringList { c.runningName }))
                << kwin->names().join(' ').toStdString();
            script.reset();
            EXPECT_TRUE(holdsJust(staying)) << "the script goes with its object";
            kwin.reset();
            kwinBus.unregisterObject(QStringLiteral("/Scripting"), QDBusConnection::UnregisterTree);
            kwinBus.unregisterService(QStringLiteral("org.kde.KWin"));
        }
    }
}

// A one-shot script loaded again each time, after the last one went, beside a script of the
// program that stays: each load runs the new script, never the one that stays.
TEST_F(KWinScriptOnBus, AOneShotScriptLoadedAgainRunsEachTime)
{
    for (const auto& [layoutName, layout] : layouts) {
        SCOPED_TRACE(layoutName);
        startKWin(layout);
        startOther(QStringLiteral("another"));
        KWinScript staying(programBus, QStringLiteral("lumivo-staying"), "staying");
        ASSERT_TRUE(loadAndWait(staying).value_or(Outcome {}).ok);
        // As when the user turns off another program's script.
        unloadOther(QStringLiteral("another"));
        for (int time = 1; time <= 3; ++time) {
            SCOPED_TRACE(time);
            const QByteArray text = "one shot " + QByteArray::number(time);
            KWinScript oneShot(programBus, QStringLiteral("lumivo-one-shot"), text);
            const std::optional<Outcome> outcome = loadAndWait(oneShot);
            ASSERT_TRUE(outcome.has_value());
            EXPECT_TRUE(outcome->ok) << outcome->failure.toStdString();
            EXPECT_EQ(kwin->started.last().toStdString(), text.toStdString());
        }
        EXPECT_EQ(kwin->started.count(QStringLiteral("staying")), 1);
        kwin.reset();
        kwinBus.unregisterObject(QStringLiteral("/Scripting"), QDBusConnection::UnregisterTree);
        kwinBus.unregisterService(QStringLiteral("org.kde.KWin"));
    }
}

// Where every number a copy gets is another script's, the script is given up, said so, and no
// copy of it stays in KWin.
TEST_F(KWinScriptOnBus, GivesUpWhenEveryPathItGetsIsTaken)
{
    startKWin(Layout::kwin5);
    QStringList others;
    for (int i = 0; i < 2 * KWinScript::maxCopies; ++i) {
        others.append(QStringLiteral("other-%1").arg(i));
        startOther(others.last());
    }
    for (int i = 0; i < KWinScript::maxCopies; ++i)
        unloadOther(others.takeFirst());
    KWinScript script(programBus, ourName, "ours");
    const std::optional<Outcome> outcome = loadAndWait(script);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(
        outcome->failure.toStdString(), "KWin served another script at each path it gave this one");
    EXPECT_FALSE(kwin->started.contains(QStringLiteral("ours")));
    EXPECT_TRUE(holdsJust(others)) << kwin->names().join(' ').toStdString();
}

} // namespace

#include "KWinScriptTest.moc"
