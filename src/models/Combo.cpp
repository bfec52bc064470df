/*
 * Supplies the fixed list of built-in combos and turns combo and command ids into text for logs.
 * loggedCommandId strips the combo prefix and hands the rest to loggedComboId, which tries a UUID
 * ending first, then the built-in list, then falls back to a digest.
 */
#include "models/Combo.h"

#include "models/BuiltInCombos.h"
#include "models/CommandIds.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>

namespace {

// 32 hex digits and 4 hyphens, without braces.
constexpr qsizetype uuidLength = 36;
const QString comboCommandPrefix = QStringLiteral("combo_");

// The last step is the combo prefix plus the id of the first built-in combo, so renaming that id
// means changing this text too.
Combo highlighter(const char* id, const char* name, QLatin1StringView colorCommand)
{
    return Combo { QString::fromUtf8(id), QString::fromUtf8(name),
        { QString(CommandId::escape), QString(colorCommand),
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
            { CommandId::numbered(CommandId::setTransparencyLevelPrefix, 6),
                QString(CommandId::changeToolPen),
                CommandId::numbered(CommandId::setSizeLevelPrefix, 7) },
            QStringLiteral("highlighter") },
        highlighter("red_highlighter", "Red highlighter", CommandId::changeColorRed),
        highlighter("yellow_highlighter", "Yellow highlighter", CommandId::changeColorYellow),
        highlighter("green_highlighter", "Green highlighter", CommandId::changeColorGreen),
        highlighter("blue_highlighter", "Blue highlighter", CommandId::changeColorBlue),
    };
    return combos;
}

QString loggedComboId(const QString& comboId)
{
    // Strictly longer, so a bare UUID goes on to the checks below, as does an id ending in the
    // null UUID. Otherwise only the tail is kept and the text before it is dropped.
    if (comboId.size() > uuidLength) {
        const QStringView tail = QStringView(comboId).right(uuidLength);
        if (!QUuid::fromString(tail).isNull())
            return QStringLiteral("…_") + tail.toString();
    }
    if (isBuiltInComboId(comboId))
        return comboId;
    // The same id always gives the same 8 hex digits, so its log lines can be matched; two
    // different ids could still share them.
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
