/*
 * Plays drags within the layers list by calling the controller's steps in sequence: start, enter a
 * target, drop. Each test starts from the rows D C B A and checks the resulting order, the
 * selection and the drag state. A drop puts the layer directly above the target row, or at the
 * very bottom when it lands below the last one. Every way of ending a drag, a drop, a refusal or a
 * notification, must also reset that state.
 */
#include "LayersTestSupport.h"

#include "platform/NotificationCenter.h"
#include "store/SelectionGeometry.h"

#include <QMimeData>
#include <QUrl>

namespace {

class LayersDragTest : public LayersTest {
protected:
    LayersDragTest() { addLayers(QStringLiteral("ABCD")); } // rows D C B A

    bool dragOnto(QChar dragged, QChar target)
    {
        // The row is looked up first, and the same number serves both the entering and the drop.
        const int targetRow = row(target);
        layers->startDrag(layer(dragged));
        layers->rowDropEntered(targetRow);
        const bool performed = layers->performRowDrop(targetRow);
        endEvent();
        return performed;
    }
};

TEST_F(LayersDragTest, ADroppedRowGoesDirectlyAboveTheTargetRowTakingItsSelectionAlong)
{
    struct Case {
        const char* selection;
        QChar dragged;
        QChar target;
        const char* order;
    };
    // In the first case A leaves the bottom and lands above C, giving BCAD. When the dragged layer
    // is part of the selection, the whole selection moves and keeps its inner order: A and C above
    // D give BDAC.
    const Case cases[] = {
        { "", 'A', 'C', "BCAD" }, { "", 'D', 'B', "ABDC" }, { "AC", 'C', 'D', "BDAC" },
        { "", 'C', 'B', "ABCD" }, // already directly above
        { "BD", 'B', 'A', "ABCD" }, // nothing moves, D included
        { "BD", 'A', 'C', "BCAD" }, // an unselected row moves alone
    };
    // Sending A, B, C and D to the end one after another restores ABCD from whatever order the
    // previous case left.
    for (const Case& c : cases) {
        // Back to A, B, C, D.
        for (const QChar name : QStringLiteral("ABCD"))
            store->selectionGeometry().reorderAnnotation(
                *store->indexOfAnnotation(layer(name).id), qsizetype(store->annotations().size()));
        select(QString::fromLatin1(c.selection));
        EXPECT_TRUE(dragOnto(c.dragged, c.target));
        EXPECT_EQ(order(), QString::fromLatin1(c.order))
            << c.dragged.toLatin1() << " onto " << c.target.toLatin1();
        EXPECT_FALSE(layers->isDragging());
        EXPECT_EQ(layers->dropTargetIndex(), std::nullopt);
    }
}

TEST_F(LayersDragTest, ADropBelowTheLastRowSendsTheLayerToTheBottomAsOneUndoStep)
{
    layers->startDrag(layer('D'));
    // Starting the drag also changes the selection. Ending the event here keeps that apart from
    // the drop, so the single undo below takes back the move.
    endEvent();
    layers->bottomDropEntered();
    EXPECT_TRUE(layers->isBottomDropTarget());
    EXPECT_TRUE(layers->performBottomDrop());
    endEvent();
    EXPECT_EQ(order(), QStringLiteral("DABC"));
    EXPECT_FALSE(layers->isBottomDropTarget());
    undoManager.undo();
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
}

TEST_F(LayersDragTest, DraggingAnUnselectedRowMakesItTheSelectionAndMarksOnlyItsRow)
{
    select(QStringLiteral("AB"));
    const std::unique_ptr<QMimeData> data = layers->startDrag(layer('C'));
    // The drag carries the layer's id as plain text.
    EXPECT_EQ(data->text(), uuidString(layer('C').id));
    EXPECT_EQ(selected(), QStringLiteral("C"));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    EXPECT_TRUE(layers->isRowDragged(layer('C').id));
    EXPECT_FALSE(layers->isRowDragged(layer('A').id));
}

TEST_F(LayersDragTest, AFileDragIsRefusedAndCancelsTheDrag)
{
    layers->startDrag(layer('A'));
    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")) });
    // Qt also offers URLs as text, so checking for text alone would not tell a file from a row.
    ASSERT_TRUE(file.hasText());
    EXPECT_FALSE(layers->validateRowDrop(file));
    EXPECT_TRUE(layers->isDragging());
    // The refusal does not cancel the drag at once but in a delayed step, as the check before this
    // line shows.
    wait(layers->delayedSteps(), 0);
    EXPECT_FALSE(layers->isDragging());
    QMimeData text;
    text.setText(QStringLiteral("anything"));
    EXPECT_TRUE(layers->validateRowDrop(text));
}

TEST_F(LayersDragTest, TheEndOfADragElsewhereResetsTheStateAndAnchorsOnASelectedLayer)
{
    select(QStringLiteral("BC"));
    layers->startDrag(layer('B'));
    NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
    EXPECT_FALSE(layers->isDragging());
    // B was dragged, but the anchor goes to C, the selected layer nearest the top.
    EXPECT_EQ(layers->lastClickIndex(), row('C'));
}

TEST_F(LayersDragTest, AnExitedRowLeavesAnotherRowsTargetMarkAlone)
{
    layers->rowDropEntered(1);
    // An exit may arrive after the next row was entered, so only the row that holds the mark may
    // clear it.
    layers->rowDropExited(2);
    EXPECT_EQ(layers->dropTargetIndex(), 1);
    layers->rowDropExited(1);
    EXPECT_EQ(layers->dropTargetIndex(), std::nullopt);
    EXPECT_FALSE(layers->performRowDrop(0)); // no drag of this list
}

} // namespace
