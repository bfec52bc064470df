/*
 * Checks how a report of program ids is read, and runs two generated KWin scripts under Node.js.
 * Reports are plain strings, one id a line, given straight to the parser. For the scripts,
 * withWorkspace puts a fake workspace in front of the text, and code added after it fires the
 * signals or prints what became of the windows. Both KWin generations' shapes have to give the
 * same output.
 */
#include "platform/KWinOtherPrograms.h"

#include "support/NodeScript.h"

#include <gtest/gtest.h>

namespace {

TEST(KWinOtherPrograms, AReportKeepsPlainShortIdsOnceEach)
{
    // One character over the limit and exactly at it, so that an off-by-one in the length check
    // fails on one side or the other.
    const QString longId(KWinOtherPrograms::maxIdLength + 1, QLatin1Char('a'));
    const QString longestId(KWinOtherPrograms::maxIdLength, QLatin1Char('a'));
    const struct {
        const char* name;
        QString report;
        QStringList ids;
    } cases[] = {
        { "empty", QString(), {} },
        { "plain ids in their order", QStringLiteral("org.kde.dolphin\nfirefox\nGoogle-chrome"),
            { QStringLiteral("org.kde.dolphin"), QStringLiteral("firefox"),
                QStringLiteral("Google-chrome") } },
        { "each once, blank lines skipped", QStringLiteral("xterm\n\nxterm\nfoot\n"),
            { QStringLiteral("xterm"), QStringLiteral("foot") } },
        { "marks, quotes, markup and other scripts left out",
            QStringLiteral("a/b\n\"x\"\n<b>\n.hidden\nnaïve\nok_1+2 three"),
            { QStringLiteral("ok_1+2 three") } },
        { "an id of the longest length kept, a longer one left out", longestId + "\n" + longId,
            { longestId } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QStringList> ids = KWinOtherPrograms::programIds(c.report);
        // An unfit id is dropped by itself and the rest of the report still counts. Even an empty
        // report gives an empty list, not nullopt, which is kept for a report refused as a whole.
        ASSERT_TRUE(ids.has_value());
        EXPECT_EQ(*ids, c.ids);
    }
}

TEST(KWinOtherPrograms, AReportTooLargeIsRefusedWhole)
{
    QStringList many;
    // The <= makes one id more than maxPrograms, which is refused; removing the last one leaves
    // exactly the limit, which is taken in full.
    for (int i = 0; i <= KWinOtherPrograms::maxPrograms; ++i)
        many.append(QStringLiteral("program%1").arg(i));
    EXPECT_FALSE(KWinOtherPrograms::programIds(many.join(QLatin1Char('\n'))));
    many.removeLast();
    EXPECT_EQ(KWinOtherPrograms::programIds(many.join(QLatin1Char('\n'))), many);
    // Only line breaks, so there is no id to count and the refusal has to come from the length.
    // The bound is maxPrograms ids of the longest length with a line break each: limits of 2 ids
    // and 3 characters would allow 2 * (3 + 1) = 8 characters, and this string would have 9.
    const QString huge(KWinOtherPrograms::maxPrograms * (KWinOtherPrograms::maxIdLength + 1) + 1,
        QLatin1Char('\n'));
    EXPECT_FALSE(KWinOtherPrograms::programIds(huge));
}

// A workspace as each KWin generation's scripting offers it, over the array "present", with
// "added" and "removed" holding what the script connected.
struct WorkspaceShape {
    const char* name;
    const char* workspace;
};
// The KWin 6 shape throws as soon as clientList is read, so a script that reads the old name
// before trying windowList fails here.
const WorkspaceShape shapes[] = {
    { "KWin 5",
        "{ clientList: () => present, clientAdded: { connect(f) { added = f; } },"
        " clientRemoved: { connect(f) { removed = f; } } }" },
    { "KWin 6",
        "{ windowList: () => present, windowAdded: { connect(f) { added = f; } },"
        " windowRemoved: { connect(f) { removed = f; } },"
        " get clientList() { throw new Error('KWin 6 has no clientList'); } }" },
};

// The declarations must precede the script, which uses workspace as soon as it starts. Both
// arguments are pasted in as JavaScript expressions, so they must be valid source.
QByteArray withWorkspace(const char* workspace, const QByteArray& windows, const QByteArray& script)
{
    return QByteArrayLiteral("let added = null;\nlet removed = null;\n")
        + "const present = " + windows + ";\n" + "const workspace = " + workspace + ";\n" + script;
}

// The overlay's script reports the normal windows' programs, each once, on its start, when a
// window comes and when one goes (still listed while its signal runs), to this program's object.
TEST(KWinOtherPrograms, TheScriptReportsTheProgramsAsWindowsComeAndGo)
{
    if (!isNodeInstalled())
        GTEST_SKIP() << "Node.js is not installed";
    const QByteArray windows = "[{ resourceClass: 'app.lumivo.Lumivo', normalWindow: true },"
                               " { resourceClass: 'org.kde.dolphin', normalWindow: true },"
                               " { resourceClass: 'org.kde.dolphin', normalWindow: true },"
                               " { resourceClass: 'org.kde.plasmashell', normalWindow: false }]";
    // The quote inside the address shows that it is escaped in the script's string literal;
    // unescaped, it would end the literal early.
    const QByteArray script = KWinOtherPrograms::reportingScript(QStringLiteral(":1.\"42"));
    for (const WorkspaceShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // callDBus is defined first because the script already reports on its start. The later
        // window is in present while both signals run, so on removal the script itself has to
        // leave out the window it is handed.
        const QByteArray output = runNodeScript(
            QByteArrayLiteral(
                "const calls = [];\nfunction callDBus(...args) { calls.push(args); }\n")
            + withWorkspace(shape.workspace, windows, script)
            + QByteArrayLiteral("const later = { resourceClass: 'firefox', normalWindow: true };\n"
                                "present.push(later);\n"
                                "added(later);\n"
                                "removed(later);\n"
                                "console.log(JSON.stringify(calls[0].slice(0, 4)));\n"
                                "console.log(calls.map(c => c.length + ':' + "
                                "c[4].split('\\n').join(',')).join(' '));\n"));
        // Each 5 counts a call's arguments: address, path, interface, method and the ids joined by
        // line breaks. Dolphin's two windows give one id, plasmashell's window is not a normal
        // one, and firefox is in the second report only.
        EXPECT_EQ(output,
            QByteArray(
                R"([":1.\"42","/app/lumivo/KWinReports","app.lumivo.KWinReports","ReportPrograms"])"
                "\n"
                "5:app.lumivo.Lumivo,org.kde.dolphin "
                "5:app.lumivo.Lumivo,org.kde.dolphin,firefox "
                "5:app.lumivo.Lumivo,org.kde.dolphin"));
    }
}

// The one-shot script minimises the other programs' normal windows that can be minimised, and
// leaves this program's windows, panels and docks alone.
TEST(KWinOtherPrograms, TheHidingScriptMinimisesOnlyOtherProgramsNormalWindows)
{
    if (!isNodeInstalled())
        GTEST_SKIP() << "Node.js is not installed";
    const QByteArray windows
        = "[{ resourceClass: 'app.lumivo.Lumivo', normalWindow: true, minimizable: true },"
          " { resourceClass: 'org.kde.dolphin', normalWindow: true, minimizable: true },"
          " { resourceClass: 'firefox', normalWindow: true, minimizable: false },"
          " { resourceClass: 'org.kde.plasmashell', normalWindow: false, minimizable: true },"
          " { resourceClass: 'xterm', normalWindow: true, minimizable: true }]";
    const QByteArray script = KWinOtherPrograms::hidingScript(QStringLiteral("app.lumivo.Lumivo"));
    for (const WorkspaceShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // One digit for each window in order: its own program 0, dolphin 1, firefox 0 as it cannot
        // be minimised, plasmashell 0 as it is no normal window, xterm 1. The windows are created
        // anew for each shape, so nothing carries over from the run before.
        EXPECT_EQ(runNodeScript(withWorkspace(shape.workspace, windows, script)
                      + "console.log(present.map(w => w.minimized === true ? 1 : 0).join(''));\n"),
            QByteArray("01001"));
    }
}

} // namespace
