/*
 * Converts between a set of modifier bits and its stored names through one table, so both
 * directions agree; bits without a name are dropped.
 */
#include "platform/ModifierFlags.h"

#include <QLatin1StringView>

#include <array>
#include <utility>

namespace {

// The stored names in the order they are written.
constexpr std::array<std::pair<quint64, QLatin1StringView>, 5> flagNames { {
    { ModifierFlags::command, QLatin1StringView("command") },
    { ModifierFlags::function, QLatin1StringView("function") },
    { ModifierFlags::option, QLatin1StringView("option") },
    { ModifierFlags::control, QLatin1StringView("control") },
    { ModifierFlags::shift, QLatin1StringView("shift") },
} };

} // namespace

QStringList ModifierFlags::stringArray() const
{
    QStringList names;
    for (const auto& [flag, name] : flagNames) {
        // The result follows the table and not the bit values: 0x120000 gives "command", then
        // "shift".
        if (contains(flag))
            names.append(QString(name));
    }
    return names;
}

ModifierFlags ModifierFlags::fromStringArray(const QStringList& names)
{
    // An empty list leaves this at zero, and a repeated name sets the same bit again.
    quint64 flags = 0;
    for (const QString& text : names) {
        for (const auto& [flag, name] : flagNames) {
            if (text == name)
                flags |= flag;
        }
    }
    return ModifierFlags(flags);
}
