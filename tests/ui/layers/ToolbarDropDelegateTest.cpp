/*
 * Drops mime data on a ToolbarDropDelegate and checks the layer order, the board and folder paths
 * and the notifications that follow. The drop helpers wrap plain text in QMimeData, call
 * performDrop and then run the delayed steps, so expectations see the finished state. An observer
 * counts the drag-ended notifications, which are expected once per drop, including drops that move
 * nothing or are refused.
 */
#include "ui/layers/ToolbarDropDelegate.h"

#include "LayersTestSupport.h"

#include "platform/NotificationCenter.h"
#include "ui/explorer/ExplorerDragPayload.h"

#include <QMimeData>
#include <QUrl>

namespace {

class ToolbarDropTest : public LayersTest {
protected:
    ToolbarDropTest()
    {
        ended
            = NotificationCenter::instance().observe(QString(NotificationName::dragOperationEnded),
                &ui, [this](const QVariantMap&) { ++endings; });
    }
    // The notification center is a singleton that outlives the fixture, and its callback writes to
    // endings through this. The context object ui belongs to the base class and is destroyed later
    // than endings, so the connection is cut here.
    ~ToolbarDropTest() override { QObject::disconnect(ended); }

    // Drops the data on the sidebar and runs the work that follows the drop.
    bool drop(const QMimeData& data)
    {
        // The result is kept first because the queued steps still have to run before a caller
        // looks at the outcome.
        const bool performed = delegate.performDrop(data);
        wait(steps, 0);
        return performed;
    }
    bool drop(const QString& text)
    {
        QMimeData data;
        data.setText(text);
        return drop(data);
    }
    void makeFolder(const QString& name, const QString& parent)
    {
        ASSERT_TRUE(boards->createFolder(name, parent));
        endEvent();
    }

    // Stands before delegate because members are initialised in declaration order and the delegate
    // is constructed with it.
    DelayedSteps steps { clock };
    bool isDropTarget = false;
    ToolbarDropDelegate delegate { { .boardManager = *boards,
                                       .commandRegistry = registry,
                                       .annotationManager = *store,
                                       .uiManager = ui,
                                       .steps = steps },
        [this](bool target) { isDropTarget = target; } };
    int endings = 0;
    QMetaObject::Connection ended;
};

TEST_F(ToolbarDropTest, ADroppedLayerGoesOnTopWithItsSelectionAsOneUndoStep)
{
    addLayers(QStringLiteral("ABCDE"));
    // A bare id without a type is accepted as a layer. B leaves ABCDE and goes to the end of the
    // string, which is the top.
    EXPECT_TRUE(drop(uuidString(layer('B').id)));
    EXPECT_EQ(order(), QStringLiteral("ACDEB"));
    select(QStringLiteral("ACD"));
    // A is part of the selection, so C and D travel with it: ACDEB without them is EB, and ACD
    // follows in its old order, giving EBACD.
    EXPECT_TRUE(drop(uuidString(layer('A').id) + QStringLiteral("||||annotation||||rectangle")));
    EXPECT_EQ(order(), QStringLiteral("EBACD"));
    // One undo has to bring back all three layers.
    undoManager.undo();
    EXPECT_EQ(order(), QStringLiteral("ACDEB"));
    // An unselected layer moves alone.
    EXPECT_TRUE(drop(uuidString(layer('E').id) + QStringLiteral("||||layer")));
    EXPECT_EQ(order(), QStringLiteral("ACDBE"));
    EXPECT_EQ(endings, 3);
}

TEST_F(ToolbarDropTest, ABoardOrFolderMovesToTheRootAndSeveralItemsMoveNothing)
{
    makeFolder(QStringLiteral("a"), QString());
    makeFolder(QStringLiteral("b"), QStringLiteral("a"));
    const Board board = create(QStringLiteral("a/b/Plan"));
    EXPECT_TRUE(drop(uuidString(board.id) + QStringLiteral("||||board||||ignored")));
    EXPECT_TRUE(boardNamed(QStringLiteral("Plan")));
    EXPECT_TRUE(drop(QStringLiteral("a/b||||folder||||")));
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("b")));
    // Taken after both moves, as the reference for three drops that change no folder: an empty
    // path, a several-item text and a text that is no id. They still count as performed.
    const QStringList before = folderPaths();
    EXPECT_TRUE(drop(QStringLiteral("||||folder||||")));
    EXPECT_TRUE(drop(QStringLiteral("MULTI_SELECTION||||a||||folder||||@@@@b||||folder||||")));
    EXPECT_TRUE(drop(QStringLiteral("not an id")));
    EXPECT_EQ(folderPaths(), before);
    EXPECT_EQ(endings, 5);
}

TEST_F(ToolbarDropTest, AFolderNameHoldingTheSeparatorIsReadFromThePrivateEntry)
{
    makeFolder(QStringLiteral("x"), QString());
    makeFolder(QStringLiteral("a"), QStringLiteral("x"));
    makeFolder(QStringLiteral("a||||folder"), QStringLiteral("x"));
    // Its text, "x/a||||folder||||folder||||", names the folder x/a.
    const std::unique_ptr<QMimeData> data = ExplorerDragPayload::mimeData(
        { ExplorerDragPayload::folderItem(QStringLiteral("x/a||||folder")) }, false);
    EXPECT_TRUE(drop(*data));
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("a||||folder")));
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("x/a")));
    // Splitting the text at its first separator would have moved x/a to the root as "a". Its
    // absence shows that the private entry was read.
    EXPECT_FALSE(folderPaths().contains(QStringLiteral("a")));
    // Several items of the private entry move nothing, as the several-item text does.
    const std::unique_ptr<QMimeData> several = ExplorerDragPayload::mimeData(
        { ExplorerDragPayload::folderItem(QStringLiteral("x/a")) }, true);
    // The list holds a single item; the true passed to mimeData is what makes it count as several.
    EXPECT_TRUE(drop(*several));
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("x/a")));
    EXPECT_EQ(endings, 2);
}

TEST_F(ToolbarDropTest, AFileDragIsRefusedAndTheDragStillEnds)
{
    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/board.png")) });
    EXPECT_FALSE(ToolbarDropDelegate::validateDrop(file));
    // The state starts non-empty so that the clearing checked below can be seen.
    ui.setGlobalDragState({ QStringLiteral("kept") });
    delegate.dropEntered();
    EXPECT_TRUE(isDropTarget);
    EXPECT_FALSE(drop(file));
    // A refused drop also has to take back the target highlight that dropEntered set.
    EXPECT_FALSE(isDropTarget);
    EXPECT_TRUE(ui.globalDragState().empty());
    EXPECT_EQ(endings, 1);
}

} // namespace
