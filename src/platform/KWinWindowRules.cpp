#include "platform/KWinWindowRules.h"

#include "platform/KWinScript.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKWinRules, "app.lumivo.KWinWindowRules")

namespace {

QByteArray literal(const QString& text)
{
    return KWinScript::literal(text);
}

// The part of the script that sends the overlay to the output under the pointer each time it is
// shown (a new window each time under Wayland), where the program cannot tell that output itself:
// a Wayland client learns nothing of the pointer outside its own windows. KWin 5 names outputs by
// numbers, KWin 6 by objects; screenAt answers in the running KWin's kind.
QByteArray followPointerText(const QString& resourceClass, const QString& title)
{
    return QByteArrayLiteral("function followPointer(window) {\n"
                             "    if (window.resourceClass == ")
        + literal(resourceClass) + QByteArrayLiteral(" && window.caption == ") + literal(title)
        + QByteArrayLiteral(
            ")\n"
            "        workspace.sendClientToScreen(window, workspace.screenAt(workspace.cursorPos));\n"
            "}\n"
            "(typeof workspace.windowList === \"function\" ? workspace.windowList()\n"
            "    : workspace.clientList()).forEach(followPointer);\n"
            "(workspace.windowAdded || workspace.clientAdded).connect(followPointer);\n");
}

} // namespace

KWinWindowRules::KWinWindowRules(
    QDBusConnection bus, QString resourceClass, QString title, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , resourceClass_(std::move(resourceClass))
    , title_(std::move(title))
{
}

// The script unloads with its object: the rules end with the program.
KWinWindowRules::~KWinWindowRules() = default;

QByteArray KWinWindowRules::scriptText(const QString& resourceClass, const QString& title)
{
    // KWin 6 renamed the workspace's window list and its signal (windowList, windowAdded); KWin 5
    // knows only clientList and clientAdded. The script takes whichever the running KWin offers.
    return QByteArrayLiteral("function keep(window) {\n"
                             "    if (window.resourceClass != ")
        + literal(resourceClass) + QByteArrayLiteral(" || window.caption != ") + literal(title)
        + QByteArrayLiteral(")\n"
                            "        return;\n"
                            "    window.keepAbove = true;\n"
                            "    window.onAllDesktops = true;\n"
                            "    window.skipTaskbar = true;\n"
                            "    window.skipPager = true;\n"
                            "    window.skipSwitcher = true;\n"
                            "}\n"
                            "const windows = typeof workspace.windowList === \"function\"\n"
                            "    ? workspace.windowList() : workspace.clientList();\n"
                            "windows.forEach(keep);\n"
                            "(workspace.windowAdded || workspace.clientAdded).connect(keep);\n")
        + followPointerText(resourceClass, title);
}

void KWinWindowRules::appendScript(QByteArray text)
{
    appended_ += text;
}

void KWinWindowRules::load()
{
    script_ = std::make_unique<KWinScript>(
        bus_, QString::fromLatin1(pluginName), scriptText(resourceClass_, title_) + appended_);
    connect(script_.get(), &KWinScript::finished, this, &KWinWindowRules::finish);
    script_->load();
}

void KWinWindowRules::finish(bool ok, const QString& failure)
{
    if (ok)
        qCInfo(lcKWinRules) << "KWin keeps the overlay above other windows and on every desktop"
                            << "(its script ran" << script_->elapsed()
                            << "ms after it was asked for)";
    else
        qCWarning(lcKWinRules).noquote() << "KWin's script for the overlay did not run:" << failure
                                         << "- the overlay may fall behind other windows";
    emit loaded(ok);
}
