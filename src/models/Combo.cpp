#include "models/Combo.h"

#include <QUuid>

namespace {

constexpr qsizetype uuidLength = 36;
const QString comboCommandPrefix = QStringLiteral("combo_");

} // namespace

QString loggedComboId(const QString& comboId)
{
    if (comboId.size() <= uuidLength)
        return comboId;
    const QStringView tail = QStringView(comboId).right(uuidLength);
    if (QUuid::fromString(tail).isNull())
        return comboId;
    return QStringLiteral("…_") + tail.toString();
}

QString loggedCommandId(const QString& commandId)
{
    if (!commandId.startsWith(comboCommandPrefix))
        return commandId;
    return comboCommandPrefix + loggedComboId(commandId.mid(comboCommandPrefix.size()));
}
