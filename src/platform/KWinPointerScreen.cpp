/*
 * Remembers which output the pointer is on, as told by a script inside KWin. The script from
 * reportingScript() calls ReportPointerOutput() over the bus; that slot checks the sender, has
 * outputOfReport() validate both strings and stores the result in output_. screen() then turns the
 * stored name and geometry into a QScreen when asked, so no bus call happens at that moment.
 */
#include "platform/KWinPointerScreen.h"

#include "platform/KWinScript.h"

#include <QDBusMessage>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <array>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcKWinPointer, "app.lumivo.KWinPointerScreen")

namespace {

const QString pointerInterface = QStringLiteral("app.lumivo.KWinPointer");

// An output's name as KWin gives it from the connector or the virtual output: "DP-1",
// "Virtual-1", "HDMI-A-2".
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    return name.size() <= KWinPointerScreen::maxNameLength && plain.match(name).hasMatch();
}

} // namespace

KWinPointerScreen::KWinPointerScreen(QDBusConnection bus, QObject* parent)
    : bus_(std::move(bus))
    , kwin_(bus_)
    , registration_(bus_, objectPath, this)
{
    // The base class is built without a parent, so the parent is set here.
    setParent(parent);
    if (!registration_.isRegistered())
        qCWarning(lcKWinPointer) << "The session bus took no object for the pointer's output: the"
                                 << "overlay opens where KWin sends it";
}

QScreen* KWinPointerScreen::screen() const
{
    // Looked up anew on each call, so no QScreen pointer is kept here that could outlive its
    // screen. Before the first report the name is empty and the geometry null.
    return screenOfOutput(output_.name, output_.geometry);
}

QByteArray KWinPointerScreen::reportingScript() const
{
    return reportingScript(bus_.baseService());
}

// The script keeps the last name and place sent: moves within "DP-1" at "0 0 1920 1080" send
// nothing, while a new resolution does. Rounding matters because the receiver takes whole numbers
// only, so a width of 1706.67 goes out as 1707.
QByteArray KWinPointerScreen::reportingScript(const QString& service)
{
    // KWin 6 gives screenAt an output object with a name and a geometry, KWin 5 a number: there
    // the script reports nothing. The pointer moves often; the report goes only when the output
    // under it, or that output's place, changes.
    return QByteArrayLiteral(
               "let lumivoPointerOutput = \"\";\n"
               "function lumivoReportPointerOutput() {\n"
               "    const output = workspace.screenAt(workspace.cursorPos);\n"
               "    if (!output || typeof output.name !== \"string\" || !output.geometry)\n"
               "        return;\n"
               "    const g = output.geometry;\n"
               "    const place = [g.x, g.y, g.width, g.height].map(Math.round).join(\" \");\n"
               "    if (output.name + \"\\n\" + place === lumivoPointerOutput)\n"
               "        return;\n"
               "    lumivoPointerOutput = output.name + \"\\n\" + place;\n"
               "    callDBus(")
        + KWinScript::literal(service) + ", " + KWinScript::literal(QString::fromLatin1(objectPath))
        + ", " + KWinScript::literal(pointerInterface)
        + QByteArrayLiteral(", \"ReportPointerOutput\", output.name, place);\n"
                            "}\n"
                            "lumivoReportPointerOutput();\n"
                            "if (workspace.cursorPosChanged)\n"
                            "    workspace.cursorPosChanged.connect(lumivoReportPointerOutput);\n"
                            "if (workspace.screensChanged)\n"
                            "    workspace.screensChanged.connect(lumivoReportPointerOutput);\n");
}

std::optional<KWinPointerScreen::Output> KWinPointerScreen::outputOfReport(
    const QString& name, const QString& geometry)
{
    // Four numbers of at most eight digits and a sign each, and the spaces between them.
    constexpr qsizetype maxGeometryLength = 4 * 9 + 3;
    // The limit comes to 39 characters. The longest coordinate in range, "-1048576", has 8, so
    // four of them and three spaces fit with room to spare.
    if (!isPlainName(name) || geometry.size() > maxGeometryLength)
        return std::nullopt;
    // Empty parts are kept, so a doubled space gives five parts and the report is refused.
    const QStringList parts = geometry.split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> numbers {};
    auto number = numbers.begin();
    for (const QString& part : parts) {
        bool ok = false;
        *number = part.toInt(&ok);
        if (!ok || std::abs(*number) > maxCoordinate)
            return std::nullopt;
        ++number;
    }
    const auto [x, y, width, height] = numbers;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // Negative positions are valid, unlike extents: "-1920 0 1920 1080" describes an output left
    // of the origin.
    return Output { name, QRect(x, y, width, height) };
}

void KWinPointerScreen::ReportPointerOutput(const QString& name, const QString& geometry)
{
    // A direct call from C++ ends here silently, before admits() could look for a message that
    // does not exist.
    if (!calledFromDBus() || !kwin_.admits(*this, "the pointer's output"))
        return;
    const std::optional<Output> output = outputOfReport(name, geometry);
    if (!output) {
        qCWarning(lcKWinPointer) << "Refused KWin's report of the pointer's output: not a plain"
                                 << "name and place";
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not an output"));
        return;
    }
    // An accepted name is never empty, so this logs the first accepted report only.
    if (output_.name.isEmpty())
        qCInfo(lcKWinPointer) << "KWin reports the output under the pointer";
    // Name and geometry are replaced together; a refused report leaves the previous output
    // standing.
    output_ = *output;
}
