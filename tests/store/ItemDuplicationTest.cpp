/*
 * Exercises the duplication of selected annotations, both in place and during an Option-drag, by
 * comparing whole boards, names and selections before and after. The fixture fills a store with
 * two rectangles and a line between them, and each test selects items, duplicates them and reads
 * the board back. In-place tests call the store's item duplication directly, while drag tests
 * first snapshot and move the selection and then press or release Option through the canvas
 * editing. Tests that undo close the step with endEvent() before they call undo(). A last test
 * covers a snip, whose picture lives in a file.
 */
#include "store/ItemDuplication.h"
#include "SnipTestSupport.h"
#include "store/InteractionState.h"
#include "store/StoreCanvasEditing.h"

namespace {

// The constructor body may use r1, other and r2 although they are declared further down: the base
// class and all members are initialised before the body runs.
class DuplicationTest : public AnnotationManagerTest {
protected:
    DuplicationTest()
    {
        // The line lies between the two rectangles, so a copy or a restored item put at the wrong
        // depth shows up in the order of ids.
        store->setAnnotations({ r1, other, r2 });
        endEvent();
    }

    // Takes the last count items, in paint order; with five items and a count of 2 these are
    // indexes 3 and 4. The board must hold at least count items. The result is a copy, so tests
    // can still compare against it after an undo has removed the items.
    std::vector<Annotation> copiesOnTop(size_t count) const
    {
        const auto& all = store->annotations();
        return { all.end() - std::ptrdiff_t(count), all.end() };
    }

    static QSet<QUuid> idSet(const std::vector<Annotation>& annotations)
    {
        QSet<QUuid> result;
        for (const Annotation& annotation : annotations)
            result.insert(annotation.id);
        return result;
    }

    // An Option-drag so far: the snapshot of the selection, then the selection moved by (dx, 0).
    void dragSelection(double dx)
    {
        // The snapshot has to come before the move. Pressing Option puts the sources back where
        // the drag began, and a later snapshot would hold the moved places instead.
        store->interaction().UpdateOriginalAnnotations();
        for (const QUuid& id : store->selectedAnnotations())
            store->updateAnnotation(id, [dx](Annotation& a) {
                // Points, bounds and oriented box have to move together, since tests compare whole
                // annotations. The box is worked out last, from values already moved.
                for (QPointF& p : a.points.edit())
                    p.rx() += dx;
                a.bounds.translate(dx, 0);
                a.obbPoints = calculateOBBPoints(a);
            });
    }

    // The numbers in the two rectangle names matter: with 1 and 2 taken, the next rectangle copy
    // is number 3.
    const Annotation r1 = makeAnnotation(AnnotationType::rectangle,
        { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, QStringLiteral("Rectangle 1"));
    const Annotation other = makeAnnotation(AnnotationType::line, { { 0, 50 }, { 10, 60 } });
    const Annotation r2 = makeAnnotation(AnnotationType::rectangle,
        { { 20, 0 }, { 30, 0 }, { 30, 10 }, { 20, 10 } }, QStringLiteral("Rectangle 2"));
    // The canvas's editing, which keeps whether Option is held during a move drag.
    StoreCanvasEditing editing { *store };
};

TEST_F(DuplicationTest, NothingSelectedChangesNothing)
{
    StoreLog log;
    store->itemDuplication().duplicateSelection();
    endEvent();
    EXPECT_EQ(store->annotations().size(), 3u);
    // An empty selection must not leave a step behind, or the user's next undo would appear to do
    // nothing.
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(log.contains("No annotations selected to duplicate"));
}

TEST_F(DuplicationTest, InPlaceCopiesLieOverTheirSourcesOnTopAndSelected)
{
    // The ids go in as a set, so naming r2 first has no effect: the copies are expected in board
    // order, r1's first.
    store->setSelectedAnnotations({ r2.id, r1.id });
    endEvent();
    store->itemDuplication().duplicateSelection();
    endEvent();

    ASSERT_EQ(store->annotations().size(), 5u);
    const std::vector<Annotation> copies = copiesOnTop(2);
    const Annotation* sources[] = { &r1, &r2 };
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copies[i].id, sources[i]->id);
        // Both copies get the same name. The highest number among the rectangles is 2 before the
        // duplication, and in-place copies share the one past it rather than counting on.
        EXPECT_EQ(copies[i].name, QStringLiteral("Rectangle 3"));
        EXPECT_EQ(copies[i].points, sources[i]->points);
        EXPECT_EQ(copies[i].bounds, sources[i]->bounds);
        EXPECT_EQ(store->itemDuplication().originalToDuplicateMap().duplicateOf(sources[i]->id),
            copies[i].id);
    }
    EXPECT_EQ(store->selectedAnnotations(), idSet(copies));
    EXPECT_EQ(store->annotations()[0], r1);
    EXPECT_EQ(store->annotations()[2], r2);
}

// The undo takes away exactly the copies, by id: an item that came since without a step of
// its own stays, and so does everything else.
TEST_F(DuplicationTest, UndoOfAnInPlaceDuplicationRemovesExactlyTheCopies)
{
    store->setSelectedAnnotations({ r1.id, r2.id });
    endEvent();
    store->itemDuplication().duplicateSelection();
    endEvent();
    const std::vector<Annotation> copies = copiesOnTop(2);
    const Annotation newcomer = makeRectangle(100, 100);
    // Inserting at the bottom shifts every index by one, so an undo that went by remembered
    // positions would take the wrong items.
    store->insertAnnotation(0, newcomer);

    store->undo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { newcomer.id, r1.id, other.id, r2.id }));
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { r1.id, r2.id }));

    // The second round shows that a redo leaves a step that can itself be undone again.
    for (int round = 0; round < 2; ++round) {
        store->redo();
        EXPECT_EQ(copiesOnTop(2), copies); // same ids, same names
        EXPECT_EQ(store->selectedAnnotations(), idSet(copies));
        store->undo();
        EXPECT_EQ(store->annotations().size(), 4u);
    }

    // A shorter board than before the duplication: the undo still takes only the copies.
    store->redo();
    // The board now holds just the two copies, fewer items than the three there were before the
    // duplication, so positions from that time no longer fit.
    store->setAnnotations(copies);
    store->undo();
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(DuplicationTest, CopiesAreNamedAfterTheirTextOrTheirKindsNextNumber)
{
    Annotation text = makeAnnotation(AnnotationType::text, { { 0, 0 } }, "Text 1");
    // The text properties must be filled before the text inside them can be set through the arrow.
    text.textProperties = TextProperties {};
    text.textProperties->text = QStringLiteral("Hello");
    const Annotation renamed = makeAnnotation(AnnotationType::rectangle,
        { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }, QStringLiteral("My box"));
    const Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 5, 5 } }, "Pen 4");
    const Annotation arrow
        = makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 5, 5 } }, "Arrow 1");
    store->setAnnotations({ r1, text, renamed, pen, arrow });
    // r1 stays unselected but still counts for numbering: "My box" has no number, so its copy
    // becomes "Rectangle 2" because of "Rectangle 1".
    store->setSelectedAnnotations({ text.id, renamed.id, pen.id, arrow.id });
    store->itemDuplication().duplicateSelection();

    const std::vector<Annotation> copies = copiesOnTop(4);
    EXPECT_EQ(copies[0].name, QStringLiteral("Hello"));
    EXPECT_EQ(copies[1].name, QStringLiteral("Rectangle 2"));
    EXPECT_EQ(copies[2].name, QStringLiteral("Pen 5"));
    EXPECT_EQ(copies[3].name, QStringLiteral("Arrow 2"));
}

TEST_F(DuplicationTest, OptionDragCopiesFollowThePointerAboveTheirSources)
{
    store->setSelectedAnnotations({ r1.id, r2.id });
    dragSelection(5);

    editing.handleOptionKeyForDuplication(true);
    EXPECT_TRUE(editing.gesture().isDuplicating());
    const auto& board = store->annotations();
    ASSERT_EQ(board.size(), 5u);
    // r1, its copy, other, r2, its copy: sources back where the drag began, copies where the
    // drag had taken them, the topmost source's copy numbered first.
    EXPECT_EQ(board[0], r1);
    EXPECT_EQ(board[3], r2);
    // Here the numbers do count on, unlike in place. The copy of r2 takes 3 and is already on the
    // board when r1 is copied, so that copy gets 4.
    EXPECT_EQ(board[1].name, QStringLiteral("Rectangle 4"));
    EXPECT_EQ(board[4].name, QStringLiteral("Rectangle 3"));
    EXPECT_EQ(board[1].points[0], QPointF(5, 0));
    EXPECT_EQ(board[4].points[0], QPointF(25, 0));
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { board[1].id, board[4].id }));
    // The id is kept by value because releasing Option removes this copy, and the next press must
    // give a different one.
    const QUuid firstCopy = board[1].id;

    editing.handleOptionKeyForDuplication(true); // held on: nothing more
    EXPECT_EQ(store->annotations().size(), 5u);

    // Released: the sources jump to where their copies were, the copies go.
    editing.handleOptionKeyForDuplication(false);
    EXPECT_FALSE(editing.gesture().isDuplicating());
    EXPECT_EQ(ids(), (std::vector<QUuid> { r1.id, other.id, r2.id }));
    // The source takes over the copy's position but keeps its own id and name.
    EXPECT_EQ(store->annotations()[0].points[0], QPointF(5, 0));
    EXPECT_EQ(store->annotations()[0].name, r1.name);
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { r1.id, r2.id }));

    // Pressed again: fresh copies.
    editing.handleOptionKeyForDuplication(true);
    EXPECT_EQ(store->annotations().size(), 5u);
    EXPECT_NE(store->annotations()[1].id, firstCopy);
}

TEST_F(DuplicationTest, OptionDragStepTakesTheCopiesAwayAndPutsThemBackOnTop)
{
    store->setSelectedAnnotations({ r1.id });
    endEvent();
    // A distance of 0 still takes the snapshot that the Option key relies on, and leaves r1 where
    // it was.
    dragSelection(0);
    editing.handleOptionKeyForDuplication(true);
    // During the drag the copy sits directly above r1, at index 1. It is copied out because the
    // undo takes it off the board.
    const Annotation copy = store->annotations()[1];
    // The end of the drag, as the move operations record it.
    store->itemDuplication().registerUndoForDuplication({ copy });
    editing.gesture().setIsDuplicating(false); // the drag ends
    endEvent();
    EXPECT_FALSE(editing.gesture().isDuplicating());

    store->undo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { r1.id, other.id, r2.id }));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { r1.id });
    store->redo();
    // Redo appends the copy at the very top, not at index 1 where it lay during the drag.
    EXPECT_EQ(ids(), (std::vector<QUuid> { r1.id, other.id, r2.id, copy.id }));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { copy.id });
    store->undo();
    EXPECT_EQ(store->annotations().size(), 3u);
}

// The source item as its copy should be: every value kept but the id and the name.
void expectCopyOf(const Annotation& copy, const Annotation& source, const QString& name)
{
    // The ids are checked first because the comparison below borrows the copy's id and could not
    // notice one that was reused.
    EXPECT_NE(copy.id, source.id) << name.toStdString();
    Annotation expected = source;
    expected.id = copy.id;
    expected.name = name;
    EXPECT_EQ(copy, expected) << name.toStdString();
}

Annotation named(AnnotationType type, const QString& name, double x = 0)
{
    // Every kind gets the same square of side 10 with its left edge at x, so items differ by kind,
    // name and place alone.
    return makeAnnotation(type, { { x, 0 }, { x + 10, 0 }, { x + 10, 10 }, { x, 10 } }, name);
}

Annotation textSaying(const QString& text, const QString& name)
{
    Annotation annotation = makeAnnotation(AnnotationType::text, { { 0, 0 } }, name);
    annotation.textProperties = TextProperties {};
    annotation.textProperties->text = text;
    return annotation;
}

// Many kinds at once: copies of one kind share the number past the highest of that kind,
// texts are named after their text, and undo and redo give back exactly the boards before and
// after.
TEST_F(DuplicationTest, InPlaceDuplicationGivesTheExactBoardBackAndForth)
{
    // "Rectangle 9" is left unselected yet sets the number for both rectangle copies, which
    // therefore become "Rectangle 10".
    const std::vector<Annotation> before { named(AnnotationType::rectangle, "Rectangle 1"),
        named(AnnotationType::pen, "Pen 2"), textSaying("Note", "Text 1"),
        named(AnnotationType::rectangle, "My box"), named(AnnotationType::rectangle, "Rectangle 9"),
        named(AnnotationType::arrow, "Arrow 7") };
    store->setAnnotations(before);
    const QSet<QUuid> selection { before[0].id, before[1].id, before[2].id, before[3].id,
        before[5].id };
    store->setSelectedAnnotations(selection);
    endEvent();

    store->itemDuplication().duplicateSelection();
    endEvent();
    const std::vector<Annotation> after = store->annotations();
    ASSERT_EQ(after.size(), 11u);
    EXPECT_EQ(std::vector<Annotation>(after.begin(), after.begin() + 6), before);
    // Pairs of source index and copy name. Index 4 is missing because it is not selected, so the
    // fifth copy, at board index 10, belongs to source 5.
    const std::pair<size_t, const char*> expected[] = { { 0, "Rectangle 10" }, { 1, "Pen 3" },
        { 2, "Note" }, { 3, "Rectangle 10" }, { 5, "Arrow 8" } };
    for (size_t i = 0; i < 5; ++i)
        expectCopyOf(after[6 + i], before[expected[i].first], expected[i].second);
    const std::vector<Annotation> copies(after.begin() + 6, after.end());
    EXPECT_EQ(store->selectedAnnotations(), idSet(copies));

    for (int round = 0; round < 2; ++round) {
        store->undo();
        EXPECT_EQ(store->annotations(), before);
        EXPECT_EQ(store->selectedAnnotations(), selection);
        store->redo();
        EXPECT_EQ(store->annotations(), after);
        EXPECT_EQ(store->selectedAnnotations(), idSet(copies));
    }
}

// The whole Option-drag on boards of several kinds: each copy directly above its source, named
// from the topmost source down over the board as it grows (a name past the largest number
// counts for nothing); releasing Option gives the moved board; the step undoes to the board
// where the drag began and redoes with the copies on top.
TEST_F(DuplicationTest, OptionDragGivesTheExactBoardsThroughoutTheDrag)
{
    // The largest signed 64-bit number. A copy named one past it is not counted, so the highest
    // stays the same and all three copies in that case end in 808.
    const QString largest = QStringLiteral("Rectangle 9223372036854775807");
    const QString pastLargest = QStringLiteral("Rectangle 9223372036854775808");
    const struct {
        const char* name;
        std::vector<Annotation> board;
        // The order matters: the loop below walks the board once with a single cursor, and an
        // index out of order would not be matched.
        std::vector<size_t> selected; // ascending
        // In the mixed case naming starts at the text, then the pen. The rectangle at index 2 sees
        // 9 as the highest and its copy gets 10, after which the one at index 0 gets 11.
        std::vector<QString> copyNames; // of the selected items, in paint order
    } cases[] = {
        { "mixed kinds",
            { named(AnnotationType::rectangle, "Rectangle 1"),
                named(AnnotationType::line, "Line 1", 50),
                named(AnnotationType::rectangle, "Rectangle 2"),
                named(AnnotationType::pen, "Pen 5"), textSaying("Hi", "Text 1"),
                named(AnnotationType::rectangle, "Rectangle 9") },
            { 0, 2, 3, 4 }, { "Rectangle 11", "Rectangle 10", "Pen 6", "Hi" } },
        { "the largest number",
            { named(AnnotationType::rectangle, "Rectangle 1"),
                named(AnnotationType::rectangle, largest),
                named(AnnotationType::rectangle, "Rectangle 2") },
            { 0, 1, 2 }, { pastLargest, pastLargest, pastLargest } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store and undo manager, so steps of the previous case are dropped
        // before its board is replaced.
        undoManager.removeAllActions(store.get());
        store->setAnnotations(c.board);
        QSet<QUuid> sources;
        for (const size_t i : c.selected)
            sources.insert(c.board[i].id);
        store->setSelectedAnnotations(sources);
        endEvent();
        dragSelection(5);
        // Serves twice: the copies must match the items at these moved places, and releasing
        // Option must give back this very board.
        const std::vector<Annotation> moved = store->annotations();

        editing.handleOptionKeyForDuplication(true);
        std::vector<Annotation> expected;
        std::vector<Annotation> copies;
        size_t next = 0;
        for (size_t i = 0; i < c.board.size(); ++i) {
            expected.push_back(c.board[i]);
            if (next < c.selected.size() && c.selected[next] == i) {
                // With the source just pushed, the size of the expected board is the index right
                // above it. In the mixed case source 0 gives index 1, and source 2, after the
                // line, gives index 4.
                const Annotation& copy = store->annotations()[expected.size()];
                expectCopyOf(copy, moved[i], c.copyNames[next++]);
                expected.push_back(copy);
                copies.push_back(copy);
            }
        }
        EXPECT_EQ(store->annotations(), expected);
        EXPECT_EQ(store->selectedAnnotations(), idSet(copies));

        editing.handleOptionKeyForDuplication(false);
        EXPECT_EQ(store->annotations(), moved);
        EXPECT_EQ(store->selectedAnnotations(), sources);

        editing.handleOptionKeyForDuplication(true);
        EXPECT_EQ(store->annotations().size(), expected.size());
        // The second press made new copies with new ids, so the earlier ones are dropped. The
        // copies are the selected items, and walking the board collects them in paint order, the
        // order in which redo must stack them.
        copies.clear();
        for (const Annotation& annotation : store->annotations()) {
            if (store->selectedAnnotations().contains(annotation.id))
                copies.push_back(annotation);
        }
        store->itemDuplication().registerUndoForDuplication(copies);
        editing.gesture().setIsDuplicating(false); // the drag ends
        endEvent();

        for (int round = 0; round < 2; ++round) {
            store->undo();
            EXPECT_EQ(store->annotations(), c.board);
            EXPECT_EQ(store->selectedAnnotations(), sources);
            store->redo();
            // Built from the board where the drag began, since the sources stay there and just the
            // copies carry the move.
            std::vector<Annotation> onTop = c.board;
            onTop.insert(onTop.end(), copies.begin(), copies.end());
            EXPECT_EQ(store->annotations(), onTop);
            EXPECT_EQ(store->selectedAnnotations(), idSet(copies));
        }
    }
}

using SnipDuplicationTest = SnipStoreTest;

TEST_F(SnipDuplicationTest, CopyOfASnipStoresItsPictureForTheBoard)
{
    const Annotation snip = storedSnip(picture(Qt::red));
    const QString id = *snip.backgroundImageId;
    // Without the file that storedSnip() left, the check at the end can pass only if the picture
    // has been written again.
    QFile::remove(boardFile(id));
    store->setAnnotations({ snip });
    store->setSelectedAnnotations({ snip.id });
    store->itemDuplication().duplicateSelection();

    const Annotation& copy = store->annotations().back();
    // Copy and source share one image id, and so one file on the board.
    EXPECT_EQ(copy.backgroundImageId, snip.backgroundImageId);
    EXPECT_EQ(copy.backgroundImage, snip.backgroundImage);
    EXPECT_TRUE(onBoard(id)); // stored again
}

} // namespace
