/*
 * Checks the path from the pointer's place in KWin to a screen in the program, in three stages.
 * The parser is given names and geometries as strings; the reporting script runs under Node.js
 * with a fake workspace and a pointer that moves; and the object receives reports over a private
 * D-Bus daemon. The bus tests use separate connections for the program, for KWin and for a
 * stranger, because who sends a report matters as much as what it says.
 */
#include "platform/KWinPointerScreen.h"

#include "support/NodeScript.h"
#include "support/PollUntil.h"
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using Output = KWinPointerScreen::Output;

TEST(KWinPointerScreen, AReportGivesAPlainNameAndABoundedPlace)
{
    // The name's length is tried at the limit and one past it, as the numbers are in the cases
    // below: 1048576 is taken with either sign, 1048577 is not.
    const QString longName(KWinPointerScreen::maxNameLength + 1, QLatin1Char('A'));
    const QString longestName(KWinPointerScreen::maxNameLength, QLatin1Char('A'));
    // A geometry is four whole numbers: x, y, width and height. The place may be negative, for
    // outputs left of or above the primary one, but width and height must be at least 1. The
    // number 99999999999 does not fit in 32 bits, so it must be refused and not wrap round to
    // something that looks valid.
    const struct {
        const char* name;
        QString output;
        QString geometry;
        std::optional<Output> expected;
    } cases[] = {
        { "a connector's name and its place", QStringLiteral("DP-1"),
            QStringLiteral("1920 0 2560 1440"),
            Output { QStringLiteral("DP-1"), QRect(1920, 0, 2560, 1440) } },
        { "left of and above the primary output", QStringLiteral("Virtual-2"),
            QStringLiteral("-1280 -720 1280 720"),
            Output { QStringLiteral("Virtual-2"), QRect(-1280, -720, 1280, 720) } },
        { "the longest name and the largest numbers", longestName,
            QStringLiteral("-1048576 1048576 1048576 1"),
            Output { longestName, QRect(-1048576, 1048576, 1048576, 1) } },
        { "a longer name", longName, QStringLiteral("0 0 10 10"), std::nullopt },
        { "no name", QString(), QStringLiteral("0 0 10 10"), std::nullopt },
        { "marks and markup in the name", QStringLiteral("<b>DP-1"), QStringLiteral("0 0 10 10"),
            std::nullopt },
        { "a line break in the name", QStringLiteral("DP-1\nDP-2"), QStringLiteral("0 0 10 10"),
            std::nullopt },
        { "a number too large", QStringLiteral("DP-1"), QStringLiteral("1048577 0 10 10"),
            std::nullopt },
        { "a number far too large", QStringLiteral("DP-1"), QStringLiteral("0 0 99999999999 10"),
            std::nullopt },
        { "no width", QStringLiteral("DP-1"), QStringLiteral("0 0 0 10"), std::nullopt },
        { "a negative height", QStringLiteral("DP-1"), QStringLiteral("0 0 10 -10"), std::nullopt },
        { "a fraction", QStringLiteral("DP-1"), QStringLiteral("0.5 0 10 10"), std::nullopt },
        { "three numbers", QStringLiteral("DP-1"), QStringLiteral("0 10 10"), std::nullopt },
        { "five numbers", QStringLiteral("DP-1"), QStringLiteral("0 0 10 10 10"), std::nullopt },
        { "words", QStringLiteral("DP-1"), QStringLiteral("x y width height"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KWinPointerScreen::outputOfReport(c.output, c.geometry), c.expected);
    }
}

// A KWin 6 workspace with two outputs side by side, its pointer on the first: moving the pointer
// runs what the script connected to cursorPosChanged. KWin 5 gives screenAt a number instead.
QByteArray runReportingScript(const char* screenAt)
{
    // As with the program ids' script, the quote in the address tests its escaping.
    const QByteArray script = KWinPointerScreen::reportingScript(QStringLiteral(":1.\"7"));
    // The second output's width of 1280.4 has to arrive as 1280, since the parser refuses a
    // fraction. The closing code looks at calls[0] only when a call was made, as otherwise a run
    // without reports would end in an exception and not print its count.
    return runNodeScript(
        QByteArrayLiteral(
            "const calls = [];\nfunction callDBus(...args) { calls.push(args); }\n"
            "const moved = [];\n"
            "const outputs = [\n"
            "    { name: 'DP-1', geometry: { x: 0, y: 0, width: 1920, height: 1080 } },\n"
            "    { name: 'HDMI-A-1', geometry: { x: 1920, y: 0, width: 1280.4, height: 1024 } }];\n"
            "const workspace = { cursorPos: { x: 100, y: 100 },\n"
            "    cursorPosChanged: { connect(f) { moved.push(f); } },\n"
            "    screenAt: ")
        + screenAt
        + QByteArrayLiteral(" };\n"
                            "function moveTo(x, y) {\n"
                            "    workspace.cursorPos = { x: x, y: y };\n"
                            "    moved.forEach(f => f());\n"
                            "}\n")
        + script
        + QByteArrayLiteral("moveTo(200, 300);\n"
                            "moveTo(2000, 10);\n"
                            "moveTo(2500, 900);\n"
                            "moveTo(5, 5);\n"
                            "if (calls.length > 0)\n"
                            "    console.log(JSON.stringify(calls[0].slice(0, 4)));\n"
                            "console.log(calls.length + ': ' + calls.map(c => "
                            "c.slice(4).join('@')).join(', '));\n"));
}

// The overlay's script reports the output under the pointer at its start and each time the
// pointer passes to another one, never for a move within the same output; KWin 5 gets no report.
TEST(KWinPointerScreen, TheScriptReportsThePointersOutputWhenItChanges)
{
    if (!isNodeInstalled())
        GTEST_SKIP() << "Node.js is not installed";
    // The start at x 100 reports DP-1; the move to 200 stays there; 2000 passes to HDMI-A-1; 2500
    // stays; 5 goes back to DP-1. Five positions thus give three reports, each printed as
    // name@geometry.
    EXPECT_EQ(runReportingScript("p => outputs[p.x < 1920 ? 0 : 1]"),
        QByteArray(R"([":1.\"7","/app/lumivo/KWinPointer","app.lumivo.KWinPointer",)"
                   R"("ReportPointerOutput"])"
                   "\n"
                   "3: DP-1@0 0 1920 1080, HDMI-A-1@1920 0 1280 1024, DP-1@0 0 1920 1080"));
    // Here screenAt gives 0 or 1, which has neither name nor geometry, so the script must make no
    // call at all.
    EXPECT_EQ(runReportingScript("p => p.x < 1920 ? 0 : 1"), QByteArray("0:"))
        << "KWin 5 tells no output";
}

// The program's object on a bus of the test's own, with KWin's connection and another's.
class KWinPointerScreenOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test's body, but TearDown still runs, with pointer still
        // null.
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon could not start";
        ASSERT_TRUE(programBus.isConnected());
        ASSERT_TRUE(kwinBus.isConnected());
        // KWin's name must have its owner before the object is made, because the object asks about
        // that name and takes reports by their sender.
        ASSERT_TRUE(kwinBus.registerService(QStringLiteral("org.kde.KWin")));
        pointer = std::make_unique<KWinPointerScreen>(programBus);
        // A call answered on the program's connection after the object's question about KWin's
        // name: that answer is then in, before any report can come.
        ASSERT_TRUE(programBus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")));
    }

    void TearDown() override
    {
        // The object goes before the connection it was made with is closed.
        pointer.reset();
        // Qt keeps connections by name for the whole process. Left open, these would be handed out
        // again by the next connectToBus with the same name, still tied to the old test's bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }

    // The error's name of a report from that connection; empty when it was taken.
    QString report(QDBusConnection& from, const QString& name, const QString& geometry)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(programBus.baseService(),
            QString::fromLatin1(KWinPointerScreen::objectPath),
            QStringLiteral("app.lumivo.KWinPointer"), QStringLiteral("ReportPointerOutput"));
        call.setArguments({ name, geometry });
        // The object answering lives in this same thread, so a blocking call would wait for an
        // answer that the halted event loop could not give. The call is sent without waiting and
        // then polled.
        QDBusPendingCallWatcher watcher(from.asyncCall(call));
        // This text is no D-Bus error name and is not empty, so a timeout fails both the checks
        // for a taken report and those for a refused one.
        if (!pollUntil([&watcher] { return watcher.isFinished(); }))
            return QStringLiteral("no answer");
        return watcher.isError() ? watcher.error().name() : QString();
    }

    // The bus is declared first because the connections below are initialised from its address, in
    // the order of declaration.
    PrivateBus bus;
    QDBusConnection programBus = QDBusConnection::connectToBus(bus.address(), "program");
    QDBusConnection kwinBus = QDBusConnection::connectToBus(bus.address(), "kwin");
    QDBusConnection otherBus = QDBusConnection::connectToBus(bus.address(), "other");
    std::unique_ptr<KWinPointerScreen> pointer;
};

TEST_F(KWinPointerScreenOnBus, KWinsReportPicksTheScreenAndOthersAreRefused)
{
    // The report repeats the real primary screen's geometry, whatever platform the test runs on,
    // so the lookup by place has something to find.
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    const QString place = QStringLiteral("%1 %2 %3 %4")
                              .arg(primary.x())
                              .arg(primary.y())
                              .arg(primary.width())
                              .arg(primary.height());
    EXPECT_EQ(pointer->screen(), nullptr) << "nothing before KWin reports";

    // Outputs of KWin's own names: the screen is found by its place.
    EXPECT_EQ(report(kwinBus, QStringLiteral("Virtual-1"), place), QString());
    EXPECT_EQ(pointer->output(), (Output { QStringLiteral("Virtual-1"), primary }));
    EXPECT_EQ(pointer->screen(), QGuiApplication::primaryScreen());

    // A copy to compare with after the three refusals below.
    const Output taken = pointer->output();
    // The content is well formed, so only the sender can be the reason for this refusal. The next
    // two come from KWin's connection and fail on their content: a width of 0, then a space in the
    // name.
    EXPECT_EQ(report(otherBus, QStringLiteral("Virtual-2"), QStringLiteral("9000 0 10 10")),
        QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(report(kwinBus, QStringLiteral("Virtual-2"), QStringLiteral("9000 0 0 10")),
        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(report(kwinBus, QStringLiteral("Virtual 2"), QStringLiteral("9000 0 10 10")),
        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(pointer->output(), taken) << "a refused report changes nothing";

    // An output no screen matches: none.
    EXPECT_EQ(
        report(kwinBus, QStringLiteral("Virtual-2"), QStringLiteral("9000 0 10 10")), QString());
    // The same name and place that the stranger sent are taken from KWin, yet give no screen, so
    // the earlier match does not linger.
    EXPECT_EQ(pointer->screen(), nullptr);
}

} // namespace
