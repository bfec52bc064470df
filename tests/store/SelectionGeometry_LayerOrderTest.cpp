/*
 * Checks how the store's selection geometry changes the paint order and what each change leaves in
 * the undo history. The fixture puts five named items on the board and reads the order back as
 * letters, so a case is an input and an expected string. Cases move one or several items into a
 * gap, or arrange the current selection, and those that change something are undone and redone
 * with the order compared each way. Whether a step was recorded is asked of the undo manager after
 * the event has ended, which needs a history that was empty before the operation.
 */
#include "AnnotationManagerTestSupport.h"

#include "store/SelectionGeometry.h"

namespace {

// Items A … E, A at the bottom of the paint order.
class LayerOrderTest : public AnnotationManagerTest {
protected:
    LayerOrderTest()
    {
        // Item i spans x from 20 * i to 20 * i + 10, so C covers 40 to 50 and no two items
        // overlap. The name is a single letter because order() and ArrangeTest's selection strings
        // match on it.
        for (int i = 0; i < 5; ++i)
            items.push_back(makeAnnotation(AnnotationType::rectangle,
                { { 20.0 * i, 0 }, { 20.0 * i + 10, 0 }, { 20.0 * i + 10, 10 }, { 20.0 * i, 10 } },
                QString(QChar('A' + i))));
        reset();
    }

    // Back to A … E with an empty history.
    void reset()
    {
        // The event ends before the history is emptied, so that anything recorded during the event
        // is removed with the rest.
        store->setAnnotations(items);
        endEvent();
        undoManager.removeAllActions(store.get());
    }

    // The board's order as letters: "BCADE".
    QString order() const
    {
        // Index 0, the bottom of the paint order, gives the first letter. Only the first character
        // of a name counts, so an item renamed to "A renamed" still reads as A.
        QString letters;
        for (const Annotation& annotation : store->annotations())
            letters += annotation.name.left(1);
        return letters;
    }

    // Runs the operation, ends the event and tells whether the history went from empty to
    // undoable. With a step already in the history the result is false whatever the operation
    // does, so call reset() or arrange() before an operation that should record.
    bool recordsStep(const std::function<void()>& operation)
    {
        const bool before = undoManager.canUndo();
        operation();
        endEvent();
        return undoManager.canUndo() && !before;
    }

    // Copies of the items as first made. Tests use them for ids and for refilling the board; a
    // rename in the store does not reach them.
    std::vector<Annotation> items;
};

// The target is a gap counted in the order before the move, from 0 below A to 5 above E. Moving 0
// to 3 puts A before D, the item that was at index 3, which gives BCADE with A itself at index 2.
TEST_F(LayerOrderTest, MovingOneItemLandsItInTheGapBeforeTheTarget)
{
    const struct {
        qsizetype from;
        qsizetype to;
        const char* expected;
    } cases[] = {
        { 0, 3, "BCADE" },
        { 3, 0, "DABCE" },
        { 1, 5, "ACDEB" },
        { 1, 2, "ABCDE" }, // no change, but still a step
        { 4, 0, "EABCD" },
    };
    for (const auto& c : cases) {
        // Each case needs the original order, because its indices refer to it, and an empty
        // history, because recordsStep() reports only the first step.
        reset();
        EXPECT_TRUE(
            recordsStep([&] { store->selectionGeometry().reorderAnnotation(c.from, c.to); }));
        EXPECT_EQ(order(), QString::fromLatin1(c.expected)) << c.from << " -> " << c.to;
        store->undo();
        EXPECT_EQ(order(), QStringLiteral("ABCDE"));
        store->redo();
        EXPECT_EQ(order(), QString::fromLatin1(c.expected));
    }
}

// 5 is valid as a target gap but not as a source, since the last item has index 4. A source equal
// to its target is refused too, unlike the move from 1 to 2, which also leaves the order alone but
// records a step.
TEST_F(LayerOrderTest, InvalidSingleMovesOnlyWarn)
{
    StoreLog log;
    const std::pair<qsizetype, qsizetype> invalid[]
        = { { 2, 2 }, { 0, 6 }, { -1, 2 }, { 5, 0 }, { 1, -1 } };
    for (const auto& move : invalid)
        EXPECT_FALSE(recordsStep(
            [&] { store->selectionGeometry().reorderAnnotation(move.first, move.second); }));
    EXPECT_EQ(order(), QStringLiteral("ABCDE"));
    EXPECT_TRUE(log.contains("Invalid indices for reorderAnnotation: 2 -> 2"));
}

// The moved items come out of the order and go into the gap together, from lowest to highest,
// whatever order the indices are given in. For { 0, 4 } to 2, B stays below the gap, A and E fill
// it, and C and D follow: BAECD.
TEST_F(LayerOrderTest, MovingSeveralItemsKeepsTheirPaintOrder)
{
    const struct {
        std::vector<qsizetype> indices;
        qsizetype to;
        const char* expected;
    } cases[] = {
        { { 3, 0 }, 5, "BCEAD" },
        { { 0, 3 }, 5, "BCEAD" },
        { { 4, 1 }, 0, "BEACD" },
        { { 0, 4 }, 2, "BAECD" },
        { { 1, 1 }, 4, "ACDBE" }, // an index given twice moves its item once
        { { 2, 2, 0 }, 5, "BDEAC" },
        { { 1, 3 }, 5, "ACEBD" }, // every other item to the top
        { { 0, 2, 4 }, 2, "BACED" }, // every other item into the gap before C
        { { 0, 2, 4 }, 0, "ACEBD" },
    };
    for (const auto& c : cases) {
        reset();
        EXPECT_TRUE(
            recordsStep([&] { store->selectionGeometry().reorderAnnotations(c.indices, c.to); }));
        EXPECT_EQ(order(), QString::fromLatin1(c.expected));
        store->undo();
        EXPECT_EQ(order(), QStringLiteral("ABCDE"));
        store->redo();
        EXPECT_EQ(order(), QString::fromLatin1(c.expected));
    }
}

// A block that already borders the gap stays put: B and C at 1 and 2 are in place for gap 1 as
// well as gap 3. Unlike the single move, this leaves no step. An empty list, the source index 5
// and the gap 6 change nothing either.
TEST_F(LayerOrderTest, SeveralItemsAlreadyInPlaceOrInvalidRecordNothing)
{
    StoreLog log;
    const struct {
        std::vector<qsizetype> indices;
        qsizetype to;
    } cases[] = {
        { { 1, 2 }, 3 },
        { { 1, 2 }, 1 },
        { { 3 }, 4 },
        { {}, 2 },
        { { 5 }, 0 },
        { { 1 }, 6 },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(
            recordsStep([&] { store->selectionGeometry().reorderAnnotations(c.indices, c.to); }));
    EXPECT_EQ(order(), QStringLiteral("ABCDE"));
    EXPECT_TRUE(log.contains("No-op reorder detected, indices already in correct position"));
    EXPECT_TRUE(log.contains("Invalid indices for reorderAnnotations: [5] -> 0"));
}

// Undo and redo put the items into the recorded order as they are then: a rename made after
// the reorder stays, and an item added since without a step keeps its place.
TEST_F(LayerOrderTest, UndoingAReorderKeepsLaterRenamesAndNewItems)
{
    // Taking the order back cannot mean restoring the old item list, which would lose both the new
    // name and N. On undo N stays at index 2 while the others return around it: ABNCDE.
    store->selectionGeometry().reorderAnnotation(0, 3); // BCADE
    endEvent();
    EXPECT_TRUE(store->renameAnnotation(items[0].id, QStringLiteral("A renamed")));
    const Annotation newcomer = makeAnnotation(AnnotationType::rectangle,
        { { 0, 90 }, { 9, 90 }, { 9, 99 }, { 0, 99 } }, QStringLiteral("N"));
    store->insertAnnotation(2, newcomer); // BCNADE

    store->undo();
    EXPECT_EQ(order(), QStringLiteral("ABNCDE"));
    EXPECT_EQ(store->getAnnotationById(items[0].id)->name, QStringLiteral("A renamed"));
    store->redo();
    EXPECT_EQ(order(), QStringLiteral("BCNADE"));
    EXPECT_EQ(store->getAnnotationById(items[0].id)->name, QStringLiteral("A renamed"));
}

// A caller that has already set the new order itself hands over the order before and after.
// Registering does not move anything here; undo and redo then switch between the two.
TEST_F(LayerOrderTest, OtherCallersRecordTheirOrderChangeWithTheSameStep)
{
    // This has to be a copy, since the next call to setAnnotations() replaces what the store
    // holds.
    const std::vector<Annotation> before = store->annotations();
    std::vector<Annotation> after { items[4], items[0], items[1], items[2], items[3] };
    store->setAnnotations(after);
    store->selectionGeometry().registerUndoForReorder(
        before, after, QStringLiteral("Bring to Front"));
    endEvent();
    store->undo();
    EXPECT_EQ(order(), QStringLiteral("ABCDE"));
    store->redo();
    EXPECT_EQ(order(), QStringLiteral("EABCD"));
}

// The first name is the one the item already has, and it still returns true and publishes, hence
// three signals for three calls. Spaces around a name are kept.
TEST_F(LayerOrderTest, RenamingSetsTheNameAsGivenWithoutAStep)
{
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    for (const QString& name : { QStringLiteral("B"), QString(), QStringLiteral("  x  ") }) {
        EXPECT_TRUE(store->renameAnnotation(items[1].id, name));
        EXPECT_EQ(store->annotations()[1].name, name);
    }
    EXPECT_EQ(published(), 3);
    EXPECT_FALSE(store->renameAnnotation(QUuid::createUuid(), QStringLiteral("nobody")));
    endEvent();
    EXPECT_FALSE(undoManager.canUndo());
}

// ---- Arranging the selection ----

class ArrangeTest : public LayerOrderTest {
protected:
    // Sets the board to the first n items and selects the given letters.
    void arrange(int count, const QString& selected)
    {
        // Keeps the lowest items only, so a count of 3 leaves A, B and C. The selected letters
        // should lie within that count, because the loop below takes ids from all five items.
        store->setAnnotations({ items.begin(), items.begin() + count });
        endEvent();
        undoManager.removeAllActions(store.get());
        QSet<QUuid> selection;
        for (const Annotation& item : items) {
            if (selected.contains(item.name))
                selection.insert(item.id);
        }
        store->setSelectedAnnotations(selection);
    }
};

// Forward and backward move a selected item past one unselected neighbour, and neighbouring
// selected items go as a block: A and B in ABC become CAB. An item already at the end stays while
// the others still move, so forward with A and C in ABC gives BAC.
TEST_F(ArrangeTest, EachArrangementMovesTheSelectionAndUndoesToTheOrderBefore)
{
    using Operation = void (SelectionGeometry::*)();
    const struct {
        const char* name;
        Operation operation;
        int count;
        const char* selected;
        const char* expected; // the same as before: nothing changes and nothing is recorded
    } cases[] = {
        { "to front", &SelectionGeometry::bringSelectedAnnotationsToFront, 4, "BD", "ACBD" },
        { "to back", &SelectionGeometry::sendSelectedAnnotationsToBack, 4, "BD", "BDAC" },
        { "to front, already on top", &SelectionGeometry::bringSelectedAnnotationsToFront, 4, "CD",
            "ABCD" },
        { "to back, already at the bottom", &SelectionGeometry::sendSelectedAnnotationsToBack, 4,
            "AB", "ABCD" },
        { "to back, bottom one selected", &SelectionGeometry::sendSelectedAnnotationsToBack, 3,
            "AC", "ACB" },
        { "forward", &SelectionGeometry::bringSelectedAnnotationsForward, 4, "AC", "BADC" },
        { "backward", &SelectionGeometry::sendSelectedAnnotationsBackward, 4, "AC", "ACBD" },
        { "forward as a block", &SelectionGeometry::bringSelectedAnnotationsForward, 3, "AB",
            "CAB" },
        { "backward as a block", &SelectionGeometry::sendSelectedAnnotationsBackward, 3, "BC",
            "BCA" },
        { "forward, all selected", &SelectionGeometry::bringSelectedAnnotationsForward, 2, "AB",
            "AB" },
        { "backward, all selected", &SelectionGeometry::sendSelectedAnnotationsBackward, 2, "AB",
            "AB" },
        { "forward, blocked on top", &SelectionGeometry::bringSelectedAnnotationsForward, 3, "BC",
            "ABC" },
        { "forward, the top one stays", &SelectionGeometry::bringSelectedAnnotationsForward, 3,
            "AC", "BAC" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c.count, QString::fromUtf8(c.selected));
        const QString before = order();
        const QSet<QUuid> selection = store->selectedAnnotations();
        // The expected order decides whether a step is due, so a case where nothing moves also
        // proves that nothing was recorded.
        const bool changes = before != QString::fromUtf8(c.expected);
        EXPECT_EQ(recordsStep([&] { (store->selectionGeometry().*c.operation)(); }), changes);
        EXPECT_EQ(order(), QString::fromUtf8(c.expected));
        EXPECT_EQ(store->selectedAnnotations(), selection);
        // Without a step there is nothing of the operation to undo.
        if (!changes)
            continue;
        store->undo();
        EXPECT_EQ(order(), before);
        EXPECT_EQ(store->selectedAnnotations(), selection);
        store->redo();
        EXPECT_EQ(order(), QString::fromUtf8(c.expected));
    }
}

// The selected id belongs to no item on the board. Forward and backward leave such a selection as
// it is, while front and back empty it, without a step and without touching the order.
TEST_F(ArrangeTest, ASelectionOfDeletedItemsIsEmptiedOnlyByFrontAndBack)
{
    arrange(3, QString());
    const QSet<QUuid> gone { QUuid::createUuid() };
    for (const auto operation : { &SelectionGeometry::bringSelectedAnnotationsForward,
             &SelectionGeometry::sendSelectedAnnotationsBackward }) {
        store->setSelectedAnnotations(gone);
        (store->selectionGeometry().*operation)();
        EXPECT_EQ(store->selectedAnnotations(), gone);
    }
    for (const auto operation : { &SelectionGeometry::bringSelectedAnnotationsToFront,
             &SelectionGeometry::sendSelectedAnnotationsToBack }) {
        store->setSelectedAnnotations(gone);
        EXPECT_FALSE(recordsStep([&] { (store->selectionGeometry().*operation)(); }));
        EXPECT_TRUE(store->selectedAnnotations().isEmpty());
        EXPECT_EQ(order(), QStringLiteral("ABC"));
    }
}

} // namespace
