#pragma once

#include <QStringList>
#include <QtGlobal>

// The modifier keys of a shortcut, as bits of the flag word the stored shortcuts were designed
// around. Five of them have a name and are what a shortcut is made of; the rest (caps lock, the
// numeric-pad and help flags, the device-dependent low bits) describe one key event only.
class ModifierFlags {
public:
    static constexpr quint64 capsLock = 0x10000;
    static constexpr quint64 shift = 0x20000;
    static constexpr quint64 control = 0x40000;
    static constexpr quint64 option = 0x80000;
    static constexpr quint64 command = 0x100000;
    static constexpr quint64 numericPad = 0x200000;
    static constexpr quint64 help = 0x400000;
    static constexpr quint64 function = 0x800000;
    // The five named flags.
    static constexpr quint64 named = command | function | option | control | shift;

    constexpr ModifierFlags() = default;
    constexpr explicit ModifierFlags(quint64 rawValue)
        : rawValue_(rawValue)
    {
    }

    constexpr quint64 rawValue() const { return rawValue_; }
    constexpr bool isEmpty() const { return rawValue_ == 0; }
    // True when every bit of the flag is set.
    constexpr bool contains(quint64 flag) const { return (rawValue_ & flag) == flag; }
    // The same set without the flags that have no name.
    constexpr ModifierFlags namedOnly() const { return ModifierFlags(rawValue_ & named); }

    constexpr ModifierFlags operator|(ModifierFlags other) const
    {
        return ModifierFlags(rawValue_ | other.rawValue_);
    }
    constexpr bool operator==(const ModifierFlags&) const = default;

    // The names of the set named flags, always in the order "command", "function", "option",
    // "control", "shift".
    QStringList stringArray() const;
    // The flags whose names are listed (exact, case-sensitive); other texts are skipped.
    static ModifierFlags fromStringArray(const QStringList& names);

private:
    quint64 rawValue_ = 0;
};
