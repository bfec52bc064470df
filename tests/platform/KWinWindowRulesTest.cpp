#include "platform/KWinWindowRules.h"

#include "support/NodeScript.h"

#include <gtest/gtest.h>

namespace {

// The names reach KWin inside JavaScript: quotes, backslashes and line breaks in them stay
// inside their string literals.
TEST(KWinWindowRules, TheScriptQuotesTheNamesItMatches)
{
    const QByteArray script = KWinWindowRules::scriptText(
        QStringLiteral("app.lumivo.Lumivo"), QStringLiteral("Lu\"mi\\vo\n\");"));
    EXPECT_TRUE(script.contains(
        R"(window.resourceClass != "app.lumivo.Lumivo" || window.caption != "Lu\"mi\\vo\n\");"))"))
        << script.constData();
    const QByteArray plain = KWinWindowRules::scriptText(
        QStringLiteral("app.lumivo.Lumivo"), QStringLiteral("Lumivo"));
    EXPECT_EQ(script.count('\n'), plain.count('\n')) << "no line break of the title's own";
}

// A workspace as each KWin generation's scripting offers it: KWin 6 names the list and the signal
// windowList and windowAdded, KWin 5 clientList and clientAdded.
struct ScriptedWorkspace {
    const char* name;
    const char* workspace;
};

// Runs the script against the fake workspace under Node.js and prints which windows it changed:
// the one present and the one added later, each matching or not.
QByteArray runScript(const QByteArray& script, const char* workspace)
{
    return runNodeScript(
        QByteArrayLiteral(
            "const present = [{ resourceClass: 'app.lumivo.Lumivo', caption: 'Lumivo' },\n"
            "                 { resourceClass: 'other', caption: 'Lumivo' }];\n"
            "const handlers = [];\n"
            "const signal = { connect(f) { handlers.push(f); } };\n"
            "const pointer = { cursorPos: { x: 2000, y: 10 },\n"
            "    screenAt: p => 'output at ' + p.x + ',' + p.y,\n"
            "    sendClientToScreen(w, output) { w.output = output; } };\n")
        + "const workspace = Object.assign(" + workspace + ", pointer);\n" + script
        + QByteArrayLiteral(
            "const later = { resourceClass: 'app.lumivo.Lumivo', caption: 'Lumivo' };\n"
            "handlers.forEach(f => f(later));\n"
            "const state = w => [w.keepAbove, w.onAllDesktops, w.skipTaskbar,\n"
            "    w.skipPager, w.skipSwitcher].map(v => v === true ? 1 : 0).join('')\n"
            "    + ' (' + (w.output || 'stays') + ')';\n"
            "console.log([state(present[0]), state(present[1]), state(later)].join(' '));\n"));
}

// The script keeps the overlay's windows, present and later, above and out of the taskbar and
// sends them to the output under the pointer on both generations, and leaves another program's
// window alone.
TEST(KWinWindowRules, TheScriptRunsOnTheScriptingOfKWin5And6)
{
    if (!isNodeInstalled())
        GTEST_SKIP() << "Node.js is not installed";
    const ScriptedWorkspace workspaces[] = {
        { "KWin 5", "{ clientList: () => present, clientAdded: signal }" },
        { "KWin 6",
            "{ windowList: () => present, windowAdded: signal,"
            " get clientList() { throw new Error('KWin 6 has no clientList'); } }" },
    };
    const QByteArray script = KWinWindowRules::scriptText(
        QStringLiteral("app.lumivo.Lumivo"), QStringLiteral("Lumivo"));
    for (const ScriptedWorkspace& shape : workspaces)
        EXPECT_EQ(runScript(script, shape.workspace),
            QByteArray("11111 (output at 2000,10) 00000 (stays) 11111 (output at 2000,10)"))
            << shape.name;
}

} // namespace
