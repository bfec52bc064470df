#pragma once

#include "store/UndoStep.h"

#include <memory>
#include <type_traits>
#include <utility>

// Steps for edits that replace one value (a name, a path, a colour, a switch) rather than items.

namespace valuesteps {

// Applies the value; an apply that returns bool tells whether it found anything to change.
template <typename Apply, typename Value> bool apply(const Apply& applyValue, const Value& value)
{
    if constexpr (std::is_void_v<std::invoke_result_t<const Apply&, const Value&>>) {
        applyValue(value);
        return true;
    } else {
        return applyValue(value);
    }
}

} // namespace valuesteps

// Undo applies the value before the edit, redo the value after it, each as it was then.
template <typename Value, typename Apply>
UndoStep replacedValueStep(Apply applyValue, Value before, Value after)
{
    return {
        [applyValue, before = std::move(before)] { return valuesteps::apply(applyValue, before); },
        [applyValue, after = std::move(after)] { return valuesteps::apply(applyValue, after); },
    };
}

// Each side writes back the value the other side (or the edit) replaced, and keeps the one it
// replaces in turn: the value follows what the holder had, whatever set it in between.
template <typename Value, typename Read, typename Write>
UndoStep swappedValueStep(Read read, Write write, Value replaced)
{
    auto other = std::make_shared<Value>(std::move(replaced));
    const auto swap = [read, write, other] {
        Value current = read();
        write(*other);
        *other = std::move(current);
        return true;
    };
    return { swap, swap };
}

// An edit that flips a switch: undo and redo flip it again.
template <typename Toggle> UndoStep toggledStep(Toggle toggle)
{
    const auto flip = [toggle] {
        toggle();
        return true;
    };
    return { flip, flip };
}
