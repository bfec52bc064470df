/*
 * Checks whether a command applies in a given state of the store, the boards, the clipboard and
 * the undo history. The fixture registers the commands with their groups; a test then changes the
 * state and asks by id, often before and after a single change, so that this change alone explains
 * a new answer. An id with no registered command counts as applicable, so a command must be
 * registered before a refusal means anything.
 */
#include "CommandTestSupport.h"

#include "store/AnnotationManagerTestSupport.h"
#include "store/BoardManagerTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using G = CommandGroup;

// A registry holding one test command for each id the cases ask about, with its real group,
// over a store with a board of items and a board store.
class ApplicabilityTest : public AnnotationManagerTest {
protected:
    ApplicabilityTest()
    {
        // Groups are kept as qint64 because they are flags that can be combined, as
        // increase_text_size does with Text and InvisibleToUser.
        const std::vector<std::pair<const char*, qint64>> commands {
            { "copy_selected_annotations", G::SelectionAndEditing },
            { "paste", G::SelectionAndEditing },
            { "select_all_annotations", G::SelectionAndEditing },
            { "flip_vertically", G::TransformationAndAlignment },
            { "fit_to_screen", G::TransformationAndAlignment },
            { "set_rotation", G::TransformationAndAlignment },
            { "set_rotation_level_3", G::TransformationAndAlignment },
            { "align_left", G::TransformationAndAlignment },
            { "distribute_horizontally", G::TransformationAndAlignment },
            { "set_transparency_level_3", G::Opacity },
            { "set_size_level_2", G::Size },
            { "export_to_png", G::Images },
            { "bring_to_front", G::MoveAnnotations },
            { "toggle_bold", G::Text },
            { "increase_text_size", G::Text | G::InvisibleToUser },
            { "exit_text_input_mode", G::Text },
            { "set_corner_radius_level_4", G::CornerRadius },
            { "delete_active_board", G::BoardManagement },
            { "switch_to_previously_active_board", G::BoardManagement },
            { "rename_board", G::BoardManagement },
            { "duplicate_board", G::BoardManagement },
            { "undo", G::UndoAndRedo },
            { "redo", G::UndoAndRedo },
            { "combo_transparency", G::Combos },
        };
        for (const auto& [id, group] : commands)
            registry->registerCommand(makeCommand(id, {}, CommandGroup(group)));
        // The clipboard is shared by the whole process, so it is emptied before and after each
        // test; text left over would make paste apply.
        QGuiApplication::clipboard()->clear();
    }
    ~ApplicabilityTest() override { QGuiApplication::clipboard()->clear(); }

    bool applies(const char* id) const
    {
        return registry->isCommandApplicable(QString::fromLatin1(id), *store);
    }
    // Draws the items and selects them all.
    void selectNew(const std::vector<Annotation>& items)
    {
        QSet<QUuid> ids;
        for (const Annotation& item : items)
            ids.insert(draw(item).id);
        // Replaces the selection but leaves earlier items on the board, so after several calls the
        // board holds more items than are selected.
        store->setSelectedAnnotations(ids);
    }
    void useBoards(std::vector<Board> list)
    {
        boardStorage->storedBoards = std::move(list);
        // The manager is built after the boards are placed in the storage it is given, and before
        // the registry that takes a pointer to it.
        boardManager = std::make_unique<BoardManager>(undoManager, boardStorage, defaults, clock);
        registry = std::make_unique<CommandRegistry>(
            CommandRegistryPeers { keybindings, store.get(), boardManager.get() });
        // The new registry starts empty, and these three ids are the ones the board test asks it
        // about. Without this step they would be unknown ids and would apply even with too few
        // boards.
        for (const char* id :
            { "delete_active_board", "switch_to_previously_active_board", "rename_board" })
            registry->registerCommand(makeCommand(id, {}, CommandGroup { G::BoardManagement }));
    }

    InMemoryKeybindingsSource keybindings;
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    std::shared_ptr<MemoryBoardLists> boardStorage = std::make_shared<MemoryBoardLists>();
    std::unique_ptr<BoardManager> boardManager;
    // Comes last among the members, so it is destroyed before the keybindings and the board
    // manager it was given. The store belongs to the base class and outlives it as well. No board
    // manager is passed until useBoards is called.
    std::unique_ptr<CommandRegistry> registry
        = std::make_unique<CommandRegistry>(CommandRegistryPeers { keybindings, store.get() });
};

TEST_F(ApplicabilityTest, WithNothingSelectedOnlyCommandsThatNeedNoSelectionApply)
{
    // One unselected item lets select_all_annotations apply while the commands that need a
    // selection are still refused.
    draw(makeRectangle(0, 0));
    for (const char* id : { "copy_selected_annotations", "flip_vertically",
             "set_transparency_level_3", "export_to_png", "set_rotation_level_3", "bring_to_front",
             "toggle_bold", "exit_text_input_mode" })
        EXPECT_FALSE(applies(id)) << id;
    for (const char* id : { "fit_to_screen", "set_rotation", "set_size_level_2",
             "select_all_annotations", "combo_transparency", "no_such_command" })
        EXPECT_TRUE(applies(id)) << id;
}

TEST_F(ApplicabilityTest, AligningNeedsTwoItemsAndDistributingThreeOnTheBoard)
{
    selectNew({ makeRectangle(0, 0) });
    EXPECT_FALSE(applies("align_left"));
    selectNew({ makeRectangle(0, 0), makeRectangle(20, 0) });
    EXPECT_TRUE(applies("align_left"));
    // The board now holds three rectangles, one from the first call and two from this one, but
    // only two are selected. Distributing therefore counts selected items, not those on the board.
    EXPECT_FALSE(applies("distribute_horizontally"));

    // A selected id that names no item on the board does not count for distributing.
    QSet<QUuid> withGhost = store->selectedAnnotations();
    // Three ids are selected now, yet only two name items, so counting ids alone would wrongly
    // reach three.
    withGhost.insert(QUuid::createUuid());
    store->setSelectedAnnotations(withGhost);
    EXPECT_FALSE(applies("distribute_horizontally"));
    selectNew({ makeRectangle(0, 0), makeRectangle(20, 0), makeRectangle(40, 0) });
    EXPECT_TRUE(applies("distribute_horizontally"));
}

TEST_F(ApplicabilityTest, ArrangingNeedsAnotherItem)
{
    selectNew({ makeRectangle(0, 0) });
    EXPECT_FALSE(applies("bring_to_front"));
    // The new item is drawn without changing the selection here. What matters is that the board
    // holds something to move in front of or behind.
    draw(makeRectangle(20, 0));
    EXPECT_TRUE(applies("bring_to_front"));
}

TEST_F(ApplicabilityTest, TextCommandsFollowTheSelectionAndTheTextTool)
{
    // With nothing selected, the text tool is enough for the text size but not for bold.
    store->setCurrentTool(AnnotationType::text, false);
    EXPECT_FALSE(applies("toggle_bold"));
    EXPECT_TRUE(applies("increase_text_size"));
    // A random id that names no item will do: the command asks whether a text is being edited, not
    // whether it is on the board.
    store->setCurrentlyEditingTextAnnotation(QUuid::createUuid());
    EXPECT_TRUE(applies("exit_text_input_mode"));
}

TEST_F(ApplicabilityTest, CornerRadiusNeedsARectangleOrTheRectangleTool)
{
    const Annotation circle = makeAnnotation(AnnotationType::circle, { { 0, 0 }, { 10, 10 } });
    const Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 10, 10 } });
    struct Case {
        std::vector<Annotation> selected;
        AnnotationType tool;
        bool applies;
    };
    // The command applies when the selection consists of rectangles or when the rectangle tool is
    // current. In the second case one rectangle beside a circle is not enough; in the third the
    // tool makes up for it.
    const std::vector<Case> cases {
        { { makeRectangle(0, 0) }, AnnotationType::pen, true },
        { { makeRectangle(0, 0), circle }, AnnotationType::pen, false },
        { { makeRectangle(0, 0), circle }, AnnotationType::rectangle, true },
        { { pen }, AnnotationType::pen, false },
        { { pen }, AnnotationType::rectangle, true },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Empties the board so that items of the previous case cannot affect this one.
        store->setAnnotations({});
        selectNew(cases[i].selected);
        store->assignCurrentTool(cases[i].tool);
        EXPECT_EQ(applies("set_corner_radius_level_4"), cases[i].applies) << i;
    }
}

TEST_F(ApplicabilityTest, PasteNeedsTheInternalOrTheSystemClipboard)
{
    EXPECT_FALSE(applies("paste"));
    QGuiApplication::clipboard()->setText(QStringLiteral("from another program"));
    EXPECT_TRUE(applies("paste"));
    // Removes the text first, so that the copied annotations are the only reason left for paste to
    // apply.
    QGuiApplication::clipboard()->clear();
    store->setCopiedAnnotations({ makeRectangle(0, 0) });
    EXPECT_TRUE(applies("paste"));
}

TEST_F(ApplicabilityTest, BoardCommandsCountTheBoards)
{
    EXPECT_FALSE(applies("rename_board")); // no board store: no boards
    EXPECT_TRUE(applies("duplicate_board")); // a board is open

    useBoards({ boardAt({}, QStringLiteral("One")) });
    // With one board, deleting and switching back are refused while renaming applies; a second
    // board allows both.
    EXPECT_FALSE(applies("delete_active_board"));
    EXPECT_FALSE(applies("switch_to_previously_active_board"));
    EXPECT_TRUE(applies("rename_board"));

    useBoards({ boardAt({}, QStringLiteral("One")), boardAt({}, QStringLiteral("Two")) });
    EXPECT_TRUE(applies("delete_active_board"));
    EXPECT_TRUE(applies("switch_to_previously_active_board"));
}

TEST_F(ApplicabilityTest, UndoAndRedoFollowTheHistory)
{
    EXPECT_FALSE(applies("undo"));
    draw(makeRectangle(0, 0));
    EXPECT_TRUE(applies("undo"));
    EXPECT_FALSE(applies("redo"));
    store->undo();
    endEvent();
    EXPECT_TRUE(applies("redo"));
    // A new drawing after an undo discards the step that could have been redone.
    draw(makeRectangle(20, 0));
    EXPECT_FALSE(applies("redo"));
}

} // namespace
