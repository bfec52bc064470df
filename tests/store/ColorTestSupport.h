/*
 * Gives colour tests plain colours, a gradient builder and a fixture that hands a command registry
 * to the store's interaction state. A derived test draws an item with one style on border and
 * fill, edits it through the store and reads it back by id. The registry has to be connected
 * before a test edits colours.
 */
#pragma once

#include "AnnotationManagerTestSupport.h"
#include "commands/CommandRegistry.h"
#include "commands/Commands_Canvas.h"
#include "commands/Commands_Color.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"

#include <memory>
#include <vector>

inline const Color red { 1, 0, 0, 1 };
inline const Color green { 0, 1, 0, 1 };
inline const Color blue { 0, 0, 1, 1 };

inline ColorStyle gradientOf(std::vector<Color> colors, std::vector<double> positions,
    UnitPoint start = { 0, 0.5 }, UnitPoint end = { 1, 0.5 })
{
    return ColorStyle::gradient(std::move(colors), std::move(positions), start, end);
}

// A store with the colour commands the colour edits look up, and a recording palette.
class ColorStoreTest : public AnnotationManagerTest {
protected:
    ColorStoreTest()
    {
        registry
            = std::make_unique<CommandRegistry>(CommandRegistryPeers { keybindings, store.get() });
        registry->registerCommand(std::make_shared<UpdateColorCommand>(*store));
        registry->registerCommand(std::make_shared<SetBackgroundColorCommand>(*store));
        store->interaction().setColorEditCommands(registry.get());
    }
    // Runs while the registry still exists, so a colour change holding a raw pointer to it is
    // dropped first.
    ~ColorStoreTest() override { store->interaction().dropColorChange(); }

    // A rectangle of the given border and fill style, committed and unselected.
    Annotation drawStyled(const ColorStyle& style, double x = 0, double y = 0)
    {
        Annotation rectangle = makeRectangle(x, y, 200, 100);
        rectangle.borderStyle = style;
        rectangle.fillStyle = style;
        return draw(rectangle);
    }

    // The id must belong to a stored item, as the index is dereferenced unchecked.
    const Annotation& item(const QUuid& id) const
    {
        return store->annotations()[size_t(*store->indexOfAnnotation(id))];
    }

    // Declared before the registry built on it, and so destroyed after it.
    InMemoryKeybindingsSource keybindings;
    std::unique_ptr<CommandRegistry> registry;
};
