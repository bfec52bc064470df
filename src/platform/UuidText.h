#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

// The text form of an id in every stored file, path and log line: 36 upper-case hexadecimal
// digits in five groups joined by hyphens, without braces.
inline QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A list of ids as log lines give it: "[id, id]" in Qt's lower-case form, "nil" for no list.
inline QString uuidListText(const std::optional<std::vector<QUuid>>& ids)
{
    if (!ids)
        return QStringLiteral("nil");
    QStringList texts;
    for (const QUuid& id : *ids)
        texts << id.toString(QUuid::WithoutBraces);
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
