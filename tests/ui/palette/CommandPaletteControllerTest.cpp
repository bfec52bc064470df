/*
 * Drives the palette's controller without any widgets: a test opens it on a page, sets the search
 * text or sends keys, and reads the outcome from the controller, the manager and the annotation
 * store. The manager holds the shown page and the controller keeps the search text in step with
 * it, in both directions. Some of that work waits for the event loop, so settle has to run before
 * the final text is read.
 */
#include "ui/palette/CommandPaletteController.h"

#include "PaletteSearchTestSupport.h"
#include "services/AIManager.h"
#include "services/CommandPaletteManager.h"
#include "support/AIManagerTestState.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Page = CommandPaletteContent;

// Keys go by name, such as "UpArrow" or "Return"; modifiers are bits that may be combined with the
// or operator.
Keybinding press(const char* key, quint64 modifiers = 0)
{
    return Keybinding(QString::fromUtf8(key), ModifierFlags(modifiers));
}

// A palette on screen over a store with four named items and two text items selected.
class CommandPaletteControllerTest : public PaletteSearchTest {
protected:
    CommandPaletteControllerTest()
    {
        Annotation serif
            = makeAnnotation(AnnotationType::text, { { 10, 10 } }, QStringLiteral("Text 1"));
        serif.textProperties = TextProperties {};
        serif.textProperties->text = QStringLiteral("words");
        // This family is not in the list the palette offers, so finding it again later proves a
        // restore and not another pick.
        serif.textProperties->fontFamily = QStringLiteral("Serif");
        text = serif;
        store->setAnnotations({ makeAnnotation(AnnotationType::rectangle, { { 0, 0 }, { 5, 5 } },
                                    QStringLiteral("Rectangle 1")),
            text,
            makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 5, 5 } }, QStringLiteral("Pen 2")) });
        // Only the text item is selected: the font tests change it, and the layer test counts on a
        // selection of one.
        store->setSelectedAnnotations({ text.id });
        // The font tests expect nothing to undo after a preview, so this setup must not leave an
        // undo step behind.
        endEvent();
    }

    // Shows the page and lets the palette come on screen as the canvas would.
    CommandPaletteController& open(Page page)
    {
        // The page is chosen before the controller exists, so the controller has to pick up its
        // first search text from the manager.
        manager.show(page);
        CommandPaletteControllerPeers peers {
            .manager = manager, .annotationManager = *store, .commandRegistry = registry
        };
        peers.keybindingsManager = &keybindings;
        peers.aiManager = &ai;
        // A fixed list keeps the matches and their order independent of the fonts installed on the
        // machine.
        peers.fontFamilies = [] {
            return QStringList { QStringLiteral("Gill Sans"), QStringLiteral("Arial"),
                QStringLiteral("Helvetica"), QStringLiteral("Helvetica Neue") };
        };
        controller = std::make_unique<CommandPaletteController>(peers);
        controller->appear();
        settle();
        return *controller;
    }

    // Runs the steps the palette leaves for the next turns of the event loop.
    static void settle()
    {
        // More than one turn, so that a step which posts another step gets both done.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    QString fontOfText() const
    {
        // Looked up by id, because the text member is a copy from the setup and does not follow
        // changes in the store.
        return store->getAnnotationById(text.id)->textProperties->fontFamily;
    }

    Annotation text;
    AIManager ai { AIManagerPeers { .annotationManager = *store } };
    CommandPaletteManager manager { uiManager };
    // Declared last so that it is destroyed first, while the manager and the AI manager it was
    // given still exist.
    std::unique_ptr<CommandPaletteController> controller;
};

TEST_F(CommandPaletteControllerTest, TheTextAndThePageFollowEachOther)
{
    CommandPaletteController& view = open(Page::commands);
    EXPECT_EQ(view.searchText(), QStringLiteral(">"));
    EXPECT_TRUE(view.isSearchFieldFocused());

    // A typed prefix picks the page: "f>" leads from the commands to the font families.
    view.setSearchText(QStringLiteral("f>abc"));
    EXPECT_EQ(manager.content(), Page::fontFamily);

    // The board page has no prefix of its own, so only the words after "f>" remain.
    manager.show(Page::boardSelection);
    EXPECT_EQ(view.searchText(), QStringLiteral("abc"));
    EXPECT_EQ(
        view.getSearchPlaceholder(), QStringLiteral("Type '>', 'l>', 'f>' or search boards..."));

    // The new prefix goes before the kept words, and a space follows them until the event loop has
    // turned.
    manager.show(Page::commands);
    EXPECT_EQ(view.searchText(), QStringLiteral(">abc "));
    settle();
    EXPECT_EQ(view.searchText(), QStringLiteral(">abc"));
    EXPECT_EQ(view.effectiveSearchText(), QStringLiteral("abc"));

    // A page without search keeps the text until it is edited.
    manager.show(Page::settings);
    EXPECT_EQ(view.searchText(), QStringLiteral(">abc"));
    // Even on a page without search, typing a prefix switches to the page it stands for.
    view.setSearchText(QStringLiteral("l>"));
    EXPECT_EQ(manager.content(), Page::layerSearch);
}

TEST_F(CommandPaletteControllerTest, ArrowsWrapAroundTheCommandList)
{
    CommandPaletteController& view = open(Page::commands);
    const int last = int(view.filteredCommands().size()) - 1;
    // With three commands or more, the last index cannot be mistaken for a plain step to index 1.
    ASSERT_GT(last, 1);

    EXPECT_TRUE(view.handleKeyDown(press("UpArrow")));
    EXPECT_EQ(view.selectedIndex(), last);
    // Ctrl+N moves down like the down arrow, here from the last entry round to the first.
    EXPECT_TRUE(view.handleKeyDown(press("N", ModifierFlags::control)));
    EXPECT_EQ(view.selectedIndex(), 0);

    view.setSearchText(QStringLiteral(">zzzzqqq"));
    EXPECT_TRUE(view.filteredCommands().empty());
    // With nothing to move through the key still counts as handled and the index stays at 0.
    EXPECT_TRUE(view.handleKeyDown(press("DownArrow")));
    EXPECT_EQ(view.selectedIndex(), 0);
}

TEST_F(CommandPaletteControllerTest, ReturnRunsTheSelectedCommandAndKeepsThePaletteOpen)
{
    CommandPaletteController& view = open(Page::commands);
    view.setSearchText(QStringLiteral(">Select All Annotations"));
    ASSERT_FALSE(view.filteredCommands().empty());
    // Starting from an empty selection, the three items found below can only come from the
    // command.
    store->clearSelection();

    EXPECT_TRUE(view.handleKeyDown(press("Return")));
    EXPECT_EQ(store->selectedAnnotations().size(), 3u);
    EXPECT_EQ(manager.content(), Page::commands);
}

TEST_F(CommandPaletteControllerTest, TheCornerPageKeepsCtrlZAndEscapeLeftToAFieldBeingTyped)
{
    CommandPaletteController& view = open(Page::cornerRadius);
    EXPECT_TRUE(view.handleKeyDown(press("Z", ModifierFlags::command)));
    EXPECT_EQ(store->unfinalizeCornerRadiusChange(), 1);
    // With Shift added the key is not taken, so it is left for others to handle.
    EXPECT_FALSE(view.handleKeyDown(press("Z", ModifierFlags::command | ModifierFlags::shift)));
    // The second argument says that a field is being typed in. Escape is then refused and the page
    // stays; the same key without it closes the palette.
    EXPECT_FALSE(view.handleKeyDown(press("Escape"), true));
    EXPECT_EQ(manager.content(), Page::cornerRadius);
    EXPECT_TRUE(view.handleKeyDown(press("Escape")));
    EXPECT_EQ(manager.content(), Page::hidden);
}

TEST_F(CommandPaletteControllerTest, BackspaceInAnEmptyFieldLeavesAPageWithoutSearch)
{
    CommandPaletteController& view = open(Page::settings);
    ASSERT_TRUE(view.searchText().isEmpty());
    // Backspace goes by the name "Delete" here. It switches to the board page and yet reports
    // itself as not handled.
    EXPECT_FALSE(view.handleKeyDown(press("Delete")));
    EXPECT_EQ(manager.content(), Page::boardSelection);
}

TEST_F(CommandPaletteControllerTest, TypingOnTheFontPagePreviewsAndEscapeRestores)
{
    CommandPaletteController& view = open(Page::fontFamily);
    // "hel" leaves Helvetica and Helvetica Neue, and the first match is applied to the text at
    // once.
    view.setSearchText(QStringLiteral("f>hel"));
    EXPECT_EQ(fontOfText(), QStringLiteral("Helvetica"));
    view.handleKeyDown(press("DownArrow"));
    EXPECT_EQ(fontOfText(), QStringLiteral("Helvetica Neue"));
    // A preview writes to the store but must not add an undo step, or a look through the list
    // would fill the history.
    EXPECT_FALSE(undoManager.canUndo());

    EXPECT_TRUE(view.handleKeyDown(press("Escape")));
    EXPECT_EQ(fontOfText(), QStringLiteral("Serif"));
    EXPECT_EQ(manager.content(), Page::hidden);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(CommandPaletteControllerTest, CtrlDigitCommitsAFamilyAsOneStepAndCloses)
{
    CommandPaletteController& view = open(Page::fontFamily);
    view.setSearchText(QStringLiteral("f>hel"));
    // The digit counts from 1 through the filtered list, so 2 is Helvetica Neue.
    EXPECT_TRUE(view.handleKeyDown(press("2", ModifierFlags::command)));
    // Ends the event before the undo, so that the commit is a finished step by then.
    endEvent();
    EXPECT_EQ(fontOfText(), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(manager.content(), Page::hidden);
    // One undo goes back to Serif and not to the Helvetica previewed on the way.
    store->undo();
    EXPECT_EQ(fontOfText(), QStringLiteral("Serif"));
}

TEST_F(CommandPaletteControllerTest, MovingOnTheLayerPageHighlightsWithoutSelecting)
{
    CommandPaletteController& view = open(Page::layerSearch);
    view.handleKeyDown(press("DownArrow"));
    // The page opens with index 0 selected, so one step down is the second layer.
    const LayerInfo& second = view.filteredLayers().at(1);
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { second.annotation.id });
    // The count is still that of the setup: moving only highlights, and Return is what selects.
    EXPECT_EQ(store->selectedAnnotations().size(), 1u);

    view.setSearchText(QStringLiteral("l>pen"));
    EXPECT_TRUE(view.handleKeyDown(press("Return")));
    EXPECT_EQ(manager.content(), Page::hidden);
    ASSERT_EQ(store->selectedAnnotations().size(), 1u);
    EXPECT_EQ(store->getAnnotationById(*store->selectedAnnotations().begin())->name,
        QStringLiteral("Pen 2"));
}

TEST_F(CommandPaletteControllerTest, HoverAndDragsReachTheManager)
{
    CommandPaletteController& view = open(Page::commands);
    view.setHovered(true);
    EXPECT_TRUE(manager.isHovered());
    EXPECT_TRUE(uiManager.isUIHovered());
    view.endDrag({ 120, -40 });
    // Drags add up: 120 and 10 make 130, -40 and 10 make -30.
    view.endDrag({ 10, 10 });
    EXPECT_EQ(manager.dragOffset(), QSizeF(130, -30));
}

} // namespace

namespace {

TEST_F(CommandPaletteControllerTest, IGreaterThanKeepsOrOpensTheAIPage)
{
    CommandPaletteController& view = open(Page::ai);
    EXPECT_EQ(view.searchText(), QStringLiteral("i>"));
    EXPECT_EQ(manager.content(), Page::ai);

    manager.show(Page::boardSelection);
    view.setSearchText(QStringLiteral("i>x"));
    EXPECT_EQ(manager.content(), Page::ai);
    EXPECT_EQ(view.effectiveSearchText(), QStringLiteral("x"));
    // Replacing "i>" by ">" leaves the AI page for the commands.
    view.setSearchText(QStringLiteral(">x"));
    EXPECT_EQ(manager.content(), Page::commands);
}

TEST_F(CommandPaletteControllerTest, ReturnOnTheAIPageRunsANonEmptyPromptWhenIdle)
{
    int runs = 0;
    QObject::connect(&ai, &AIManager::isProcessingChanged, [&] {
        // The signal comes for both directions of the change; only the change to processing counts
        // as a run.
        if (ai.isProcessing())
            ++runs;
    });
    CommandPaletteController& view = open(Page::ai);
    const Keybinding returnKey = press("Return");

    // Only spaces follow the prefix, so the prompt is empty: Return is taken but starts nothing.
    view.setSearchText(QStringLiteral("i>   "));
    EXPECT_TRUE(view.handleKeyDown(returnKey));
    EXPECT_EQ(runs, 0);

    AIManagerTestState(ai).setIsProcessing(true);
    // Setting the state by hand may itself have raised the count, so it starts again from zero.
    runs = 0;
    view.setSearchText(QStringLiteral("i> Draw a box "));
    EXPECT_TRUE(view.handleKeyDown(returnKey));
    EXPECT_EQ(runs, 0);

    AIManagerTestState(ai).setIsProcessing(false);
    // The text left from the busy attempt now runs, without the spaces around it.
    EXPECT_TRUE(view.handleKeyDown(returnKey));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ai.prompt(), QStringLiteral("Draw a box"));
}

} // namespace
