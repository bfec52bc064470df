#include "models/Combo.h"

#include "models/BuiltInCombos.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>

namespace {

constexpr qsizetype uuidLength = 36;
const QString comboCommandPrefix = QStringLiteral("combo_");

Combo highlighter(const char* id, const char* name, const char* colorCommand)
{
    return Combo { QString::fromUtf8(id), QString::fromUtf8(name),
        { QStringLiteral("escape"), QString::fromUtf8(colorCommand),
            QStringLiteral("combo_change_tool_to_highlighter") },
        QStringLiteral("highlighter") };
}

bool isBuiltInComboId(const QString& comboId)
{
    const std::vector<Combo>& combos = builtInCombos();
    return std::any_of(
        combos.begin(), combos.end(), [&](const Combo& combo) { return combo.id == comboId; });
}

} // namespace

const std::vector<Combo>& builtInCombos()
{
    static const std::vector<Combo> combos {
        Combo { QStringLiteral("change_tool_to_highlighter"),
            QStringLiteral("Change Tool to Marker"),
            { QStringLiteral("set_transparency_level_6"), QStringLiteral("change_tool_pen"),
                QStringLiteral("set_size_level_7") },
            QStringLiteral("highlighter") },
        highlighter("red_highlighter", "Red highlighter", "change_color_red"),
        highlighter("yellow_highlighter", "Yellow highlighter", "change_color_yellow"),
        highlighter("green_highlighter", "Green highlighter", "change_color_green"),
        highlighter("blue_highlighter", "Blue highlighter", "change_color_blue"),
    };
    return combos;
}

QString loggedComboId(const QString& comboId)
{
    if (comboId.size() > uuidLength) {
        const QStringView tail = QStringView(comboId).right(uuidLength);
        if (!QUuid::fromString(tail).isNull())
            return QStringLiteral("…_") + tail.toString();
    }
    if (isBuiltInComboId(comboId))
        return comboId;
    const QByteArray digest
        = QCryptographicHash::hash(comboId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("…#") + QString::fromLatin1(digest.left(8));
}

QString loggedCommandId(const QString& commandId)
{
    if (!commandId.startsWith(comboCommandPrefix))
        return commandId;
    return comboCommandPrefix + loggedComboId(commandId.mid(comboCommandPrefix.size()));
}
