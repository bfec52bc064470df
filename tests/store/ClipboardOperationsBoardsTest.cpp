/*
 * Checks that an undo after a switch from one board to another neither takes back the first
 * board's paste nor alters the items of the second.
 */
#include "BoardOperationsTestSupport.h"
#include "store/ClipboardOperations.h"
#include "store/InteractionState.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using PasteAcrossBoardsTest = BoardOperationsTest;

TEST_F(PasteAcrossBoardsTest, UndoAfterSwitchingToABoardWithoutStateTouchesNeitherBoard)
{
    const QUuid a = *store->currentBoardId();
    const Board b = create("B");
    // The flush comes before the removal: a write still pending could bring the file back
    // afterwards.
    persistence.flush();
    QFile::remove(StatePersistence::boardStateFilePath(b.id));
    store->appendAnnotation(makeRectangle(1, 2));
    endEvent();

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted on A"));
    store->interaction().recordCursorPosition(QPointF(10, 10));
    store->clipboardOperations().pasteAnnotations();
    endEvent();
    const std::vector<Annotation> boardA = store->annotations();
    ASSERT_EQ(boardA.size(), 2u);

    store->switchBoard(b.id); // no stored state: the switch leaves no step
    endEvent();
    ASSERT_EQ(store->currentBoardId(), b.id);
    // Items that came without steps of their own, more than A held before the paste.
    const std::vector<Annotation> onB { makeRectangle(40, 40), makeRectangle(60, 40),
        makeRectangle(80, 40) };
    // The first board held one item before the paste and this one holds three, so an undo that cut
    // the list back to its old length would drop two.
    store->setAnnotations(onB);
    endEvent();

    store->undo();
    endEvent();
    EXPECT_EQ(store->currentBoardId(), b.id);
    EXPECT_EQ(store->annotations(), onB);
    // The first board's file still has both the rectangle and the pasted text.
    const LoadResult<BoardState> savedA = persistence.loadBoardState(a);
    ASSERT_TRUE(savedA.isLoaded());
    EXPECT_EQ(savedA.value().annotations.size(), 2u);
}

} // namespace
