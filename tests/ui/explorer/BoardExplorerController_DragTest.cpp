/*
 * Checks the text that a drag out of the board explorer carries and what a drop of such text
 * moves. Tests get a QMimeData by starting a drag on the controller or by writing the text by
 * hand, pass it to performDrop() with a target folder path, and read the result back from the
 * store's boards and folders. Dragged rows are marked by a posted event and not within the start
 * call, so posted events have to be delivered before the marks in the shared drag state are read.
 */
#include "ExplorerTestSupport.h"

#include "platform/UuidText.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

class ExplorerDragTest : public ExplorerTest {
protected:
    std::unique_ptr<QMimeData> textOnly(const QString& text)
    {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        return data;
    }
    int dropsCompleted = 0;
    // Handed to observe() as the observer's context object. Declared after dropsCompleted, so it
    // is destroyed before the counter that the callback increments.
    QObject context;
    void countDropsCompleted()
    {
        NotificationCenter::instance().observe(
            QString(NotificationName::multiSelectionDropCompleted), &context,
            [this](const QVariantMap&) { ++dropsCompleted; });
    }
};

TEST_F(ExplorerDragTest, ADragCarriesTheRowOrTheSelectionAndDimsIt)
{
    const Board sketch = create(QStringLiteral("Work/UI/Sketch"));
    const Board other = create(QStringLiteral("Other"));
    const QString id = uuidString(sketch.id);
    // The fields are id, kind and path. A folder has no id, so its path takes the first field and
    // the last one stays empty.
    EXPECT_EQ(explorer->startBoardDrag(sketch)->text(), id + "||||board||||Work/UI/Sketch");
    EXPECT_EQ(explorer->startFolderDrag(QStringLiteral("Work/UI"))->text(),
        QStringLiteral("Work/UI||||folder||||"));

    explorer->handleFolderSelection(QStringLiteral("Work"), 0, false, true);
    explorer->handleBoardSelection(sketch.id, 0, false, true);
    QCoreApplication::sendPostedEvents();
    // Clears the marks of the two single drags above, which the posted events have just delivered.
    // Left in place, they would fail the check that nothing is marked yet.
    ui.setGlobalDragState({});
    // The folder was selected first, yet the board comes first in the text: boards are written
    // before folders.
    EXPECT_EQ(explorer->startBoardDrag(sketch)->text(),
        "MULTI_SELECTION||||" + id + "||||board||||Work/UI/Sketch@@@@Work||||folder||||");
    EXPECT_TRUE(ui.globalDragState().empty()) << "marked once the drag has begun";
    QCoreApplication::sendPostedEvents();
    // The shared state names a board by its id and a folder by its path.
    EXPECT_EQ(ui.globalDragState(), std::set<QString>({ id, "Work" }));

    // An unselected row travels alone.
    ui.setGlobalDragState({});
    EXPECT_EQ(explorer->startBoardDrag(other)->text(), uuidString(other.id) + "||||board||||Other");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ui.globalDragState(), std::set<QString> { uuidString(other.id) });
}

TEST_F(ExplorerDragTest, AFolderIsNeverDroppedIntoItselfOrBelowIt)
{
    makeFolder(QStringLiteral("Work"));
    makeFolder(QStringLiteral("Work/UI"));
    makeFolder(QStringLiteral("Work/UIX"));
    const std::unique_ptr<QMimeData> work = explorer->startFolderDrag(QStringLiteral("Work"));
    // True means that the drop was taken, not that something moved: both calls return it and the
    // folder list stays as it was.
    EXPECT_TRUE(explorer->performDrop(*work, QStringLiteral("Work/UI"), false));
    EXPECT_TRUE(explorer->performDrop(*work, QStringLiteral("Work"), false));
    EXPECT_EQ(folderPaths(), QStringList({ "Work", "Work/UI", "Work/UIX" }));

    // "Work/UIX" begins with the characters of "Work/UI" but is not below it. A check by plain
    // text prefix would wrongly refuse this move, so the comparison has to respect the slash.
    const std::unique_ptr<QMimeData> workUi = explorer->startFolderDrag(QStringLiteral("Work/UI"));
    EXPECT_TRUE(explorer->performDrop(*workUi, QStringLiteral("Work/UIX"), false));
    EXPECT_EQ(folderPaths(), QStringList({ "Work", "Work/UIX", "Work/UIX/UI" }));
}

TEST_F(ExplorerDragTest, AMultiItemDropOnTheRootMovesEachItemAndSaysSoOnce)
{
    makeFolder(QStringLiteral("a"));
    makeFolder(QStringLiteral("a/b"));
    const Board inner = create(QStringLiteral("a/b/Inner"));
    // The board lies inside the other selected folder, a/b. Both must end on the root by
    // themselves, as Inner and b, rather than the board travelling along as b/Inner.
    explorer->handleBoardSelection(inner.id, 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("a/b"), 0, false, true);
    const std::unique_ptr<QMimeData> data = explorer->startBoardDrag(inner);
    // Delivers the marking before the drop. If it were still pending, it could arrive after the
    // drop had unmarked the items.
    QCoreApplication::sendPostedEvents();
    countDropsCompleted();
    EXPECT_TRUE(explorer->performDrop(*data, QString(), true));
    EXPECT_EQ(dropsCompleted, 1);
    EXPECT_TRUE(boardNamed(QStringLiteral("Inner")));
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("b")));
    EXPECT_TRUE(ui.globalDragState().empty()) << "moved items are unmarked";
}

TEST_F(ExplorerDragTest, DropsOfNothingUsableMoveNothing)
{
    makeFolder(QStringLiteral("T"));
    makeFolder(QStringLiteral("a"));
    const Board board = create(QStringLiteral("a/Board"));
    countDropsCompleted();
    // Neither part is usable: "junk" has no fields, and "not-an-id" is no UUID. The completion
    // notice is posted all the same, because the text begins as a multiple selection.
    EXPECT_TRUE(explorer->performDrop(
        *textOnly("MULTI_SELECTION||||junk@@@@not-an-id||||board||||x"), QString(), true));
    EXPECT_EQ(dropsCompleted, 1);
    // A layer, text from elsewhere, and a folder onto the root with an empty path.
    EXPECT_TRUE(explorer->performDrop(
        *textOnly(uuidString(QUuid::createUuid()) + "||||annotation||||rectangle"), "T", false));
    EXPECT_TRUE(explorer->performDrop(*textOnly("hello"), "T", false));
    EXPECT_TRUE(explorer->performDrop(*textOnly("||||folder||||"), QString(), true));
    // Data without text is the one case here that is refused; unusable text is taken and ignored.
    EXPECT_FALSE(explorer->performDrop(QMimeData(), "T", false));
    // Still 1 from the first drop, as drops of a single item do not post the completion notice.
    EXPECT_EQ(dropsCompleted, 1);
    EXPECT_TRUE(boardNamed(QStringLiteral("a/Board")));
    EXPECT_EQ(folderPaths(), QStringList({ "T", "a" }));

    // A peer's text alone is read: the board goes into T.
    EXPECT_TRUE(explorer->performDrop(
        *textOnly(uuidString(board.id).toLower() + "||||board||||a/Board"), "T", false));
    EXPECT_TRUE(boardNamed(QStringLiteral("T/Board")));
}

TEST_F(ExplorerDragTest, NamesHoldingTheSeparatorsMoveOnlyThemselves)
{
    // "y" and "a" are decoys. Cutting the text at the separators inside the names would turn
    // "x@@@@y" into a folder "y" and "a||||folder" into a folder "a", and both exist here to be
    // moved by mistake.
    for (const char* path : { "x@@@@y", "y", "a||||folder", "a", "T" })
        makeFolder(QString::fromUtf8(path));
    explorer->handleFolderSelection(QStringLiteral("x@@@@y"), 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("a||||folder"), 0, false, true);
    const std::unique_ptr<QMimeData> data = explorer->startFolderDrag(QStringLiteral("x@@@@y"));
    EXPECT_TRUE(explorer->performDrop(*data, QStringLiteral("T"), false));
    EXPECT_EQ(folderPaths(), QStringList({ "T", "T/a||||folder", "T/x@@@@y", "a", "y" }));
}

TEST(ExplorerDragPayloadTest, TheTextReadsAsPeersCutIt)
{
    // Cut at @@@@, the text after the prefix gives three parts: "ID||||board||||a/B",
    // "a||||folder||||" and "lonely". The last has no kind and is dropped, which leaves two items.
    // Item lists the kind first, while the text has the id first.
    const ExplorerDragPayload::Dropped multiple = ExplorerDragPayload::readText(
        "MULTI_SELECTION||||ID||||board||||a/B@@@@a||||folder||||@@@@lonely");
    EXPECT_TRUE(multiple.isMultiple);
    ASSERT_EQ(multiple.items.size(), 2u);
    EXPECT_EQ(multiple.items[0], (ExplorerDragPayload::Item { "board", "ID", "a/B" }));
    EXPECT_EQ(multiple.items[1], (ExplorerDragPayload::Item { "folder", "a", "" }));
    EXPECT_FALSE(ExplorerDragPayload::readText("a||||folder||||").isMultiple);
}

} // namespace
