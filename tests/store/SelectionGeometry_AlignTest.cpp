/*
 * Aligns, centres and spreads selected rectangles and reads the result back from the store. A test
 * places its boxes with placeSelected, which also selects them and empties the undo history, then
 * calls an operation on the store's SelectionGeometry and ends the event. The outcome is judged by
 * the current bounds, looked up by id, by whether the undo manager holds a step, and by the logged
 * lines. The order matters: a step can be put down to the operation only if the history was empty
 * before it.
 */
#include "AnnotationManagerTestSupport.h"

#include "store/SelectionGeometry.h"
#include "utils/RectRules.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <functional>

namespace {

// A board of rectangles placed by the test, each 20 wide and 10 high unless given, with an
// overlay window covering the screen.
class AlignTest : public AnnotationManagerTest {
protected:
    // The store must know the window before a centring test starts, since centring is refused
    // without one. A test that wants the refusal takes the window away again.
    AlignTest()
    {
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        store->setScreenCapture(nullptr, &window);
    }

    // Rectangles at the given min x (or min y), all selected, with no undo history.
    std::vector<Annotation> placeSelected(const std::vector<QRectF>& boxes)
    {
        // The returned copies keep the order of the boxes and the positions as placed, so a test
        // can index them by box and compare them with what the store holds later.
        std::vector<Annotation> items;
        QSet<QUuid> selection;
        for (const QRectF& box : boxes) {
            items.push_back(makeRectangle(box.x(), box.y(), box.width(), box.height()));
            selection.insert(items.back().id);
        }
        store->setAnnotations(items);
        store->setSelectedAnnotations(selection);
        // Has to come last: from here canUndo() is false until the operation under test records
        // something, so steps from the set-up or from an earlier pass of a loop cannot be mistaken
        // for its own.
        undoManager.removeAllActions(store.get());
        return items;
    }

    // Reads the current state by id, not the bounds in the copy passed in, which stay as they were
    // placed. The item must still be on the board, because the lookup is dereferenced unchecked.
    QRectF boundsOf(const Annotation& annotation) const
    {
        return store->getAnnotationById(annotation.id)->bounds;
    }

    // The result follows the order of `items`, not the order on the board or from left to right,
    // so expected values are written in the order the boxes were given.
    std::vector<double> minXs(const std::vector<Annotation>& items) const
    {
        std::vector<double> result;
        for (const Annotation& item : items)
            result.push_back(boundsOf(item).left());
        return result;
    }

    std::vector<double> minYs(const std::vector<Annotation>& items) const
    {
        std::vector<double> result;
        for (const Annotation& item : items)
            result.push_back(boundsOf(item).top());
        return result;
    }

    // Runs the operation as one event; true when it recorded exactly one step.
    bool recordsOneStep(const std::function<void()>& operation)
    {
        // Needs an empty history beforehand. After one undo nothing older may be left, and redo
        // must bring back exactly the board the operation produced. On success the board is
        // therefore left as after the operation, and callers can go on to check positions or undo
        // once themselves.
        operation();
        endEvent();
        if (!undoManager.canUndo())
            return false;
        const std::vector<Annotation> after = store->annotations();
        store->undo();
        const bool single = !undoManager.canUndo();
        store->redo();
        return single && store->annotations() == after;
    }

    // Board coordinates start at the window's corner, so the window's position is taken off. A
    // window at (1920, 0) of 1920 × 1080 has its centre at (2880, 540) on the desktop, which gives
    // (960, 540) here.
    QPointF screenCentre() const { return QRectF(window.geometry()).center() - window.position(); }

    QWindow window;
    StoreLog log;
};

TEST_F(AlignTest, AligningCentresMovesEveryItemOntoTheLineAndUndoesInOneStep)
{
    // The common box runs from 0 to 40, so its centre is 20 and an item 20 wide ends at min x 10.
    // The third item is only 0.4 away from that, yet it has to land on the line with the others
    // once the selection as a whole needs aligning.
    const auto items = placeSelected({ { 0, 0, 20, 10 }, { 20, 30, 20, 10 }, { 9.6, 60, 20, 10 } });
    const std::vector<Annotation> before = store->annotations();
    EXPECT_TRUE(
        recordsOneStep([&] { store->selectionGeometry().alignSelectedAnnotationsVertically(); }));
    EXPECT_EQ(minXs(items), (std::vector<double> { 10, 10, 10 })); // 9.6 moves too
    EXPECT_EQ(minYs(items), (std::vector<double> { 0, 30, 60 }));
    EXPECT_TRUE(log.contains("Aligning 3 annotations vertically at X: 20.0"));

    store->undo();
    EXPECT_EQ(store->annotations(), before);
    EXPECT_EQ(store->selectedAnnotations().size(), 3);
}

TEST_F(AlignTest, AligningHorizontallyPutsCentresOnTheMiddleY)
{
    // The common box is 60 high with its centre at 30, and the items are 20 high, so both tops go
    // to 20 while the x values stay.
    const auto items = placeSelected({ { 0, 0, 10, 20 }, { 30, 40, 10, 20 } });
    EXPECT_TRUE(
        recordsOneStep([&] { store->selectionGeometry().alignSelectedAnnotationsHorizontally(); }));
    EXPECT_EQ(minYs(items), (std::vector<double> { 20, 20 }));
    EXPECT_EQ(minXs(items), (std::vector<double> { 0, 30 }));
}

TEST_F(AlignTest, NothingToDoRecordsNothing)
{
    // Most of these stop at a threshold. The tops 0 and 0.9 put the centres 0.9 apart, and the
    // left edges 10 to 10.99 differ by 0.99, both under one unit. In "no room" the widths add up
    // to 90 while the items together cover only 60, so the gap would be negative.
    const struct {
        const char* name;
        std::vector<QRectF> boxes; // all selected
        std::function<void(SelectionGeometry&)> operation;
        const char* line;
    } cases[] = {
        { "empty selection", {}, &SelectionGeometry::alignSelectedAnnotationsVertically,
            "No annotations selected for vertical alignment" },
        { "one item", { { 5, 5, 20, 10 } }, &SelectionGeometry::alignSelectedAnnotationsVertically,
            "Annotations are already aligned vertically" },
        { "within the tolerance", { { 0, 0, 20, 10 }, { 30, 0.9, 20, 10 } },
            &SelectionGeometry::alignSelectedAnnotationsHorizontally,
            "Annotations are already aligned horizontally" },
        { "two to distribute", { { 0, 0, 20, 10 }, { 50, 0, 20, 10 } },
            &SelectionGeometry::distributeSelectedAnnotationsHorizontally,
            "Need at least 3 annotations to distribute horizontally" },
        { "no room", { { 0, 0, 20, 10 }, { 10, 0, 50, 10 }, { 30, 0, 20, 10 } },
            &SelectionGeometry::distributeSelectedAnnotationsHorizontally,
            "Not enough space to distribute objects horizontally" },
        { "left edges within 1.0",
            { { 10, 0, 20, 10 }, { 10.5, 20, 5, 10 }, { 10.99, 40, 20, 10 } },
            &SelectionGeometry::alignSelectedAnnotationsLeft,
            "Annotations are already aligned to the left" },
        { "edge of one item", { { 10, 0, 20, 10 } },
            &SelectionGeometry::alignSelectedAnnotationsBottom,
            "Annotations are already aligned to the bottom" },
        { "nothing to centre", {}, &SelectionGeometry::centerSelectedAnnotationsHorizontally,
            "No annotations selected for horizontal centering" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeSelected(c.boxes);
        const std::vector<Annotation> before = store->annotations();
        // Without this the line looked for could have been left by an earlier case, as several
        // cases share the same kind of message.
        log.lines.clear();
        c.operation(store->selectionGeometry());
        endEvent();
        EXPECT_EQ(store->annotations(), before);
        EXPECT_FALSE(undoManager.canUndo());
        EXPECT_TRUE(log.contains(c.line)) << log.lines.join('\n').toStdString();
    }
}

TEST_F(AlignTest, CentringMovesTheBlockOnlyFromOnePointOff)
{
    const QPointF centre = screenCentre();
    // Two items whose common box is centred 0.5 below the screen's centre, then 1.0 below.
    for (const double off : { 0.5, 1.0 }) {
        SCOPED_TRACE(off);
        // The two items span 50 from the first top to the second bottom, so their common centre is
        // top + 25. Taking 25 off here puts that centre exactly `off` below the window's centre.
        const double top = centre.y() + off - 25;
        const auto items = placeSelected({ { 0, top, 20, 10 }, { 40, top + 40, 20, 10 } });
        log.lines.clear();
        store->selectionGeometry().centerSelectedAnnotationsVertically();
        endEvent();
        // The limit belongs to the moving side: 0.5 leaves the block where it is, 1.0 shifts both
        // items up by 1. They keep their distance of 40, as the block moves as one.
        if (off < 1.0) {
            EXPECT_EQ(minYs(items), (std::vector<double> { top, top + 40 }));
            EXPECT_TRUE(log.contains("Block of annotations is already centered vertically"));
            EXPECT_FALSE(undoManager.canUndo());
        } else {
            EXPECT_EQ(minYs(items), (std::vector<double> { top - 1, top + 39 }));
            EXPECT_EQ(minXs(items), (std::vector<double> { 0, 40 }));
            store->undo();
            EXPECT_EQ(minYs(items), (std::vector<double> { top, top + 40 }));
        }
    }
}

TEST_F(AlignTest, CentringHorizontallyPutsTheBoxCentreOnTheWindowCentre)
{
    // The box is centred as a whole: its middle starts at x = 50 and must end on the window's
    // centre, whatever the size of the screen the test runs on.
    const auto items = placeSelected({ { 0, 0, 100, 10 } });
    EXPECT_TRUE(recordsOneStep(
        [&] { store->selectionGeometry().centerSelectedAnnotationsHorizontally(); }));
    EXPECT_EQ(RectRules::standardized(boundsOf(items[0])).center().x(), screenCentre().x());
}

TEST_F(AlignTest, CentringWithoutTheWindowIsRefused)
{
    // Takes away the window the fixture set, so the operation has nothing to centre on. It must
    // leave the item alone, record no step and log the reason.
    store->setScreenCapture(nullptr, nullptr);
    const auto items = placeSelected({ { 0, 0, 20, 10 } });
    store->selectionGeometry().centerSelectedAnnotationsVertically();
    endEvent();
    EXPECT_EQ(boundsOf(items[0]), items[0].bounds);
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(log.contains("Could not get window or screen for centering"));
}

TEST_F(AlignTest, DistributingGivesEqualGapsWithinAnInclusiveTolerance)
{
    // The outer items stay at 0 and 200. They span 220, the widths take 60, and the remaining 160
    // makes two gaps of 80, so the middle item belongs at 20 + 80 = 100. At 101.0 it is exactly
    // 1.0 off and stays; at 101.5 it moves.
    const struct {
        double middle;
        double expected;
    } cases[] = { { 50, 100 }, { 101.0, 101.0 }, { 100.8, 100.8 }, { 101.5, 100 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.middle);
        // In paint order the middle one comes last: the sort is by position.
        const auto items
            = placeSelected({ { 0, 0, 20, 10 }, { 200, 5, 20, 10 }, { c.middle, 9, 20, 10 } });
        store->selectionGeometry().distributeSelectedAnnotationsHorizontally();
        endEvent();
        EXPECT_EQ(minXs(items), (std::vector<double> { 0, 200, c.expected }));
        EXPECT_EQ(minYs(items), (std::vector<double> { 0, 5, 9 }));
        // A step may exist only when the middle item really moved, so the cases inside the
        // tolerance must leave the history empty.
        EXPECT_EQ(undoManager.canUndo(), c.middle != c.expected);
        if (undoManager.canUndo()) {
            EXPECT_TRUE(log.contains("Distributed 3 annotations horizontally with gap: 80.0"));
            store->undo();
            EXPECT_EQ(minXs(items), (std::vector<double> { 0, 200, c.middle }));
            EXPECT_FALSE(undoManager.canUndo());
        }
    }
}

TEST_F(AlignTest, DistributingVerticallySpacesByHeights)
{
    const auto items = placeSelected(
        { { 0, 0, 10, 10 }, { 0, 15, 10, 30 }, { 0, 20, 10, 10 }, { 0, 100, 10, 10 } });
    // Gap (100 − 10 − 40) / 3.
    EXPECT_TRUE(recordsOneStep(
        [&] { store->selectionGeometry().distributeSelectedAnnotationsVertically(); }));
    // The gap is about 16.67, which puts the tops at 0, 26.67, 73.33 and 100. The first and last
    // are compared exactly because they must not move at all; the two between carry rounding from
    // the division by three.
    const double gap = 50.0 / 3;
    const std::vector<double> tops = minYs(items);
    EXPECT_EQ(tops[0], 0);
    EXPECT_DOUBLE_EQ(tops[1], 10 + gap);
    EXPECT_DOUBLE_EQ(tops[2], 10 + gap + 30 + gap);
    EXPECT_EQ(tops[3], 100);
}

TEST_F(AlignTest, EdgeAlignmentLinesTheItemsUpInOneStep)
{
    // The target is the outermost edge in the selection. For "right" that is 80 + 20 = 100, so the
    // item 30 wide goes to 70; for "bottom" it is 30 + 20 = 50, so the item 10 high goes to 40. In
    // "left" the item only 0.5 off moves too, because another is 15 off.
    const struct {
        const char* name;
        void (SelectionGeometry::*operation)();
        std::vector<QRectF> boxes;
        std::vector<QRectF> expected;
    } cases[] = {
        { "left", &SelectionGeometry::alignSelectedAnnotationsLeft,
            { { 10, 0, 20, 10 }, { 10.5, 20, 5, 10 }, { 25, 40, 20, 10 } },
            { { 10, 0, 20, 10 }, { 10, 20, 5, 10 }, { 10, 40, 20, 10 } } },
        { "right", &SelectionGeometry::alignSelectedAnnotationsRight,
            { { 80, 0, 20, 10 }, { 70, 20, 10, 10 }, { 30, 40, 30, 10 } },
            { { 80, 0, 20, 10 }, { 90, 20, 10, 10 }, { 70, 40, 30, 10 } } },
        { "top", &SelectionGeometry::alignSelectedAnnotationsTop,
            { { 0, 5, 10, 10 }, { 20, 30, 10, 20 } }, { { 0, 5, 10, 10 }, { 20, 5, 10, 20 } } },
        { "bottom", &SelectionGeometry::alignSelectedAnnotationsBottom,
            { { 0, 5, 10, 10 }, { 20, 30, 10, 20 } }, { { 0, 40, 10, 10 }, { 20, 30, 10, 20 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = placeSelected(c.boxes);
        const std::vector<Annotation> before = store->annotations();
        EXPECT_TRUE(recordsOneStep([&] { (store->selectionGeometry().*c.operation)(); }));
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(boundsOf(items[i]), c.expected[i]) << i;
        // recordsOneStep has redone the operation, so the board is aligned at this point and a
        // single undo must restore it completely.
        store->undo();
        EXPECT_EQ(store->annotations(), before);
    }
}

TEST_F(AlignTest, UndoSkipsItemsDeletedSinceAndKeepsTheOthersAlternating)
{
    const auto items = placeSelected({ { 10, 0, 20, 10 }, { 25, 20, 20, 10 }, { 40, 40, 20, 10 } });
    store->selectionGeometry().alignSelectedAnnotationsLeft();
    endEvent();
    const std::vector<Annotation> aligned = store->annotations();
    // Deleted without a step of its own, so that the alignment is still the newest step.
    store->removeAnnotations({ items[1].id });
    store->undo();
    EXPECT_EQ(minXs({ items[0], items[2] }), (std::vector<double> { 10, 40 }));
    store->redo();
    EXPECT_EQ(minXs({ items[0], items[2] }), (std::vector<double> { 10, 10 }));
    // Neither the undo nor the redo may bring the deleted item back.
    EXPECT_EQ(store->annotations().size(), 2u);
}

TEST_F(AlignTest, MovesTranslateTurnedItemsAndLinesWithoutResizingThem)
{
    // The line starts at x = 30 and the turned item's unturned box at 0, so the line moves by −30.
    // The turned corners reach to about −0.6, but the edge comes from the stored bounds, which is
    // why the line lands on exactly 0.
    Annotation line = makeAnnotation(AnnotationType::line, { { 30, 0 }, { 60, 20 } });
    Annotation turned = makeRectangle(0, 40, 20, 10);
    turned.rotation = 45;
    turned.obbPoints = calculateOBBPoints(turned);
    store->setAnnotations({ line, turned });
    store->setSelectedAnnotations({ line.id, turned.id });
    store->selectionGeometry().alignSelectedAnnotationsLeft();
    const Annotation movedLine = *store->getAnnotationById(line.id);
    EXPECT_EQ(movedLine.points, (std::vector<QPointF> { { 0, 0 }, { 30, 20 } }));
    EXPECT_EQ(movedLine.bounds.size(), line.bounds.size());
    EXPECT_EQ(*store->getAnnotationById(turned.id), turned); // already on the edge
    // Moving items must also ask for the board to be saved.
    EXPECT_GT(saveRequests(), 0u);
}

} // namespace
