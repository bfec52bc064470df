#pragma once

#include "platform/GlobalHotKeys.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

// Global hot keys without a window system: combinations are held in memory, presses are made
// by the test, and chosen combinations are refused as another program's.
class FakeGlobalHotKeys final : public GlobalHotKeys {
public:
    struct Combination {
        quint16 keyCode = 0;
        ModifierFlags modifiers;
        bool operator==(const Combination&) const = default;
    };

    Expected<std::unique_ptr<HotKey>> registerHotKey(
        quint16 keyCode, ModifierFlags modifiers, std::function<void()> action) override
    {
        ++registrations;
        const Combination combination { keyCode, modifiers.namedOnly() };
        for (const Combination& taken : takenByOthers) {
            if (taken == combination) {
                return GlobalHotKeysError::make(GlobalHotKeysError::taken,
                    QStringLiteral("Another program holds the combination"));
            }
        }
        const int id = nextId_++;
        auto hotKey = std::make_unique<HotKey>(std::move(action), [this, id] { held_.erase(id); });
        held_[id] = { combination, hotKey.get() };
        return hotKey;
    }

    // Presses the combination as the window system would; false when nothing holds it.
    bool press(quint16 keyCode, ModifierFlags modifiers)
    {
        for (const auto& [id, entry] : held_) {
            if (entry.first == Combination { keyCode, modifiers }) {
                entry.second->press();
                return true;
            }
        }
        return false;
    }

    bool holds(quint16 keyCode, ModifierFlags modifiers) const
    {
        for (const auto& [id, entry] : held_) {
            if (entry.first == Combination { keyCode, modifiers })
                return true;
        }
        return false;
    }
    std::size_t heldCount() const { return held_.size(); }

    std::vector<Combination> takenByOthers;
    // Every registration asked for, refused or not.
    int registrations = 0;

private:
    std::map<int, std::pair<Combination, HotKey*>> held_;
    int nextId_ = 1;
};
