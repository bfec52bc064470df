#pragma once

// The model first: its text fields' names (red, green, blue) would otherwise shadow the colour
// store's colours of those names.
#include "store/InteractionState.h"
#include "ui/colorselector/ColorSelectorModel.h"

#include "commands/Commands_ColorConversion.h"
#include "commands/ToggleViewCommand.h"
#include "platform/ManualClock.h"
#include "store/ColorTestSupport.h"
#include "support/FakePalettePages.h"

#include <memory>
#include <optional>
#include <vector>

// A store with the colour commands, a manual clock for the model's deferred steps, and helpers
// to open a colour change.
class ColorSelectorTest : public ColorStoreTest {
protected:
    ColorSelectorTest()
    {
        registry->registerCommand(std::make_shared<ConvertToGradientCommand>(*store));
        registry->registerCommand(std::make_shared<ConvertToSolidCommand>(*store));
    }
    ~ColorSelectorTest() override { model.reset(); }

    ColorSelectorModel& makeModel()
    {
        model = std::make_unique<ColorSelectorModel>(*store, registry.get(), &pages, clock);
        model->setRectangleSize(ColorSelectorModel::squareSize);
        return *model;
    }
    // Makes the model and runs its appear step, as showing the page does.
    ColorSelectorModel& showModel()
    {
        makeModel().appear();
        runDueSteps();
        return *model;
    }
    void runDueSteps()
    {
        clock.advance(0.001);
        model->delayedSteps().runDueSteps();
    }

    std::shared_ptr<ChangeColorContext> openContext(const ColorStyle& style,
        std::optional<std::vector<QUuid>> ids, int focusedStopIndex = 0,
        bool updateCurrentColorWithSelections = false, bool isBackground = false)
    {
        store->interaction().startColorChange(
            std::make_shared<ChangeColorContext>(*store, registry.get(), style, std::move(ids),
                std::nullopt, isBackground, focusedStopIndex, updateCurrentColorWithSelections));
        return store->interaction().changeColorContext();
    }

    // An item of that style on the board, without an undo step of its own.
    Annotation place(const ColorStyle& style, double x = 0)
    {
        Annotation rectangle = makeRectangle(x, 0, 200, 100);
        rectangle.borderStyle = style;
        rectangle.fillStyle = style;
        store->appendAnnotation(rectangle);
        return rectangle;
    }

    QString shownHex() const
    {
        return hexDigits({ model->hue(), model->saturation(), model->brightness() });
    }

    ManualClock clock;
    FakePalettePages pages { CommandPaletteContent::colorSelector };
    std::unique_ptr<ColorSelectorModel> model;
};
