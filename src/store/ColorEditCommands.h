#pragma once

#include "models/Color.h"

#include <QUuid>

#include <vector>

// The commands a colour edit runs: the backdrop's colour and the listed items' colour. They are
// registered above the store, so a colour edit reaches them through this interface, which the
// command registry implements.
class ColorEditCommands {
public:
    virtual ~ColorEditCommands() = default;

    // Runs the backdrop colour command; false when it is not registered.
    virtual bool runBackgroundColor(const Color& color, bool isPreview) = 0;
    // Whether the items' colour command is registered.
    virtual bool hasItemsColor() const = 0;
    // Recolours the listed items through that command: a commit is one undo step and is
    // recorded among the recent colours. Does nothing when it is not registered.
    virtual void runItemsColor(const std::vector<QUuid>& ids, const Color& color, double opacity,
        bool updateCurrentStyle, bool isPreview)
        = 0;
};
