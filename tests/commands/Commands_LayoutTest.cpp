/*
 * Runs each layout and scale command by id on a small set of rectangles and checks the resulting
 * bounds, undo steps and log. The fixture collects the commands from two factories and ten scale
 * levels into one map, so the general rules are tested in a loop over all of them. Those rules are
 * that no selection means no change, and that a run on a selection is exactly one undo step.
 */
#include "commands/Commands_Layout.h"

#include "commands/CommandRunner.h"
#include "models/DefaultKeybindings.h"
#include "store/AnnotationManagerTestSupport.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The layout commands around a store whose overlay window is 1600 × 1000.
class LayoutCommandsTest : public AnnotationManagerTest {
protected:
    LayoutCommandsTest()
    {
        window.resize(1600, 1000);
        store->setScreenCapture(nullptr, &window);
        // The map only borrows the commands; the vectors own them and must not be changed once the
        // pointers are taken out.
        for (auto* made : { &layout, &steps }) {
            for (std::unique_ptr<BaseCommand>& command : *made)
                byId[command->id()] = command.get();
        }
        // Levels 0 to 9 are kept under their own type because the tests call height() on them,
        // which needs more than a BaseCommand pointer.
        for (int level = 0; level <= 9; ++level)
            levels.push_back(std::make_unique<SetScaleLevelCommand>(level, *store));
        for (std::unique_ptr<SetScaleLevelCommand>& level : levels)
            byId[level->id()] = level.get();
    }

    void run(const QString& id)
    {
        // at() throws on an unknown id, so a misspelt one fails the test and adds no empty entry
        // to the map.
        CommandRunner(store.get()).run(*byId.at(id));
        endEvent();
    }

    QWindow window;
    std::vector<std::unique_ptr<BaseCommand>> layout = makeLayoutCommands(*store);
    std::vector<std::unique_ptr<BaseCommand>> steps = makeScaleStepCommands(*store);
    std::vector<std::unique_ptr<SetScaleLevelCommand>> levels;
    std::map<QString, BaseCommand*> byId;
};

TEST_F(LayoutCommandsTest, EveryCommandLeavesABoardWithoutSelectionAsItWas)
{
    const Annotation rectangle = makeRectangle(0, 0, 30, 20);
    store->setAnnotations({ rectangle, makeRectangle(100, 50, 10, 10) });
    // Clears what the setup may have recorded, so canUndo() below speaks for the commands alone.
    undoManager.removeAllActions(store.get());
    // Ten of these are scale levels and 15 come from the factories. Two commands with the same id
    // would share one entry and lower the count.
    EXPECT_EQ(byId.size(), 25u);
    for (const auto& [id, command] : byId) {
        SCOPED_TRACE(id.toStdString());
        const std::vector<Annotation> before = store->annotations();
        run(id);
        EXPECT_EQ(store->annotations(), before);
        EXPECT_FALSE(undoManager.canUndo());
        EXPECT_EQ(command->keybinding(), DefaultKeybindings::builtInKeybinding(id));
        EXPECT_TRUE(command->visualAid().has_value());
    }
}

TEST_F(LayoutCommandsTest, EachRunOnASelectionIsOneUndoStep)
{
    // Unevenly placed, with gaps of 70 and 190 across, so that every command has something to move
    // or resize. One that changed nothing would fail the canUndo() check.
    const Annotation a = makeRectangle(0, 0, 30, 54);
    const Annotation b = makeRectangle(100, 20, 10, 10);
    const Annotation c = makeRectangle(300, 200, 20, 10);
    for (const auto& [id, command] : byId) {
        SCOPED_TRACE(id.toStdString());
        store->setAnnotations({ a, b, c });
        store->setSelectedAnnotations({ a.id, b.id, c.id });
        undoManager.removeAllActions(store.get());
        run(id);
        ASSERT_TRUE(undoManager.canUndo());
        store->undo();
        // Nothing left after a single undo means the run was recorded as one step, even with three
        // items changed.
        EXPECT_FALSE(undoManager.canUndo());
        EXPECT_EQ(store->annotations(), (std::vector<Annotation> { a, b, c }));
    }
}

TEST_F(LayoutCommandsTest, ScaleLevelsNameTheirHeightAndReachIt)
{
    const SetScaleLevelCommand& level3 = *levels[3];
    EXPECT_EQ(level3.id(), "set_scale_level_3");
    EXPECT_EQ(level3.name(), "Set Scale - Level 3 (set height 108.0 while keeping aspect ratio)");
    EXPECT_EQ(level3.description(), "Set the scale level to level 3");
    EXPECT_EQ(level3.commandGroup().rawValue(), CommandGroup::Scale);
    EXPECT_EQ(level3.visualAid(), VisualAid::scale(17));
    EXPECT_EQ(levels[0]->height(), 18);
    EXPECT_EQ(
        levels[9]->name(), "Set Scale - Level 9 (set height 324.0 while keeping aspect ratio)");

    const Annotation box = makeRectangle(0, 0, 40, 54);
    store->setAnnotations({ box });
    store->setSelectedAnnotations({ box.id });
    run("set_scale_level_3");
    // The height goes from 54 to 108, a factor of 2, so the width goes from 40 to 80. The centre
    // stays at (20, 27), which puts the corner at 20 - 40 = -20 and 27 - 54 = -27.
    EXPECT_EQ(store->getAnnotationById(box.id)->bounds, QRectF(-20, -27, 80, 108));
}

TEST_F(LayoutCommandsTest, DistributingTwoItemsOnlyLogs)
{
    StoreLog log;
    const Annotation a = makeRectangle(0, 0, 30, 20);
    const Annotation b = makeRectangle(100, 0, 30, 20);
    store->setAnnotations({ a, b });
    store->setSelectedAnnotations({ a.id, b.id });
    // Without this, undo entries from the setup could hide whether the refused command added one.
    undoManager.removeAllActions(store.get());
    run("distribute_horizontally");
    EXPECT_TRUE(log.contains("Need at least 3 annotations to distribute horizontally"));
    EXPECT_FALSE(undoManager.canUndo());
}

} // namespace
