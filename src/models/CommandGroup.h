#pragma once

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <initializer_list>

// The categories of a command as a set of bits. A command has one category, sometimes together
// with InvisibleToUser, which keeps it out of the palette, the shortcut sheet and the recent
// commands.
class CommandGroup {
public:
    static constexpr qint64 DrawingToolsAndShapes = 0x1;
    static constexpr qint64 Opacity = 0x2;
    static constexpr qint64 ColorManagement = 0x4;
    static constexpr qint64 Size = 0x8;
    static constexpr qint64 CornerRadius = 0x10;
    static constexpr qint64 Scale = 0x20;
    static constexpr qint64 MoveAnnotations = 0x40;
    static constexpr qint64 TransformationAndAlignment = 0x80;
    static constexpr qint64 SelectionAndEditing = 0x100;
    static constexpr qint64 CanvasManagement = 0x200;
    static constexpr qint64 UndoAndRedo = 0x400;
    static constexpr qint64 ApplicationControl = 0x800;
    static constexpr qint64 Views = 0x1000;
    static constexpr qint64 OtherCommands = 0x2000;
    static constexpr qint64 Text = 0x4000;
    static constexpr qint64 Combos = 0x8000;
    static constexpr qint64 InvisibleToUser = 0x10000;
    static constexpr qint64 Images = 0x20000;
    static constexpr qint64 WindowManagement = 0x40000;
    static constexpr qint64 BoardManagement = 0x80000;
    static constexpr qint64 Layout = 0x100000;

    constexpr CommandGroup() = default;
    constexpr explicit CommandGroup(qint64 rawValue)
        : rawValue_(rawValue)
    {
    }
    // The union of the members' bits.
    constexpr CommandGroup(std::initializer_list<qint64> members)
    {
        for (const qint64 member : members)
            rawValue_ |= member;
    }

    constexpr qint64 rawValue() const { return rawValue_; }
    constexpr bool isEmpty() const { return rawValue_ == 0; }
    // True when every bit of the member is set.
    constexpr bool contains(qint64 member) const { return (rawValue_ & member) == member; }
    constexpr bool isDisjoint(CommandGroup other) const
    {
        return (rawValue_ & other.rawValue_) == 0;
    }
    constexpr void insert(qint64 member) { rawValue_ |= member; }
    constexpr void remove(qint64 member) { rawValue_ &= ~member; }

    constexpr CommandGroup operator|(CommandGroup other) const
    {
        return CommandGroup(rawValue_ | other.rawValue_);
    }
    constexpr CommandGroup operator&(CommandGroup other) const
    {
        return CommandGroup(rawValue_ & other.rawValue_);
    }
    constexpr CommandGroup symmetricDifference(CommandGroup other) const
    {
        return CommandGroup(rawValue_ ^ other.rawValue_);
    }
    constexpr CommandGroup subtracting(CommandGroup other) const
    {
        return CommandGroup(rawValue_ & ~other.rawValue_);
    }
    constexpr bool isSubset(CommandGroup other) const
    {
        return (rawValue_ & other.rawValue_) == rawValue_;
    }
    constexpr bool operator==(const CommandGroup&) const = default;

    // The title of a single category ("Size", "InvisibleToUser"); "Unknown" for any other value,
    // combinations and the empty set included.
    QString description() const;

private:
    qint64 rawValue_ = 0;
};

inline size_t qHash(CommandGroup group, size_t seed = 0)
{
    return qHash(group.rawValue(), seed);
}
