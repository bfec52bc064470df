// Documents dropped on the canvas, on a board store and an open board saved in a private home:
// they are imported as Ctrl+O imports them, alone, several at once and among pictures, and
// what cannot be opened is told as Ctrl+O tells it.

#include "commands/DocumentCommandsTestSupport.h"

#include "appstate/DocumentFile.h"
#include "appstate/ImageResolution.h"
#include "commands/CommandRegistry.h"
#include "commands/Commands_Documents.h"
#include "commands/Commands_Images.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/NotificationCenter.h"
#include "store/StoreCanvasEditing.h"
#include "store/ZoomManager.h"
#include "support/CanvasPanelState.h"
#include "support/FakeZoomWindow.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/ContentView.h"

#include <QBuffer>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Imported boards are looked up under this path, for example "Imports/Import 12-02 17:40/Plan".
// The import command gets the fixture's clock, so the time in the name is the same in each test.
const QString dated = QStringLiteral("Imports/Import 12-02 17:40");

class DocumentDropTest : public DocumentCommandsTest {
protected:
    DocumentDropTest()
    {
        window.frame = QSizeF(1000, 800);
        // The view reaches both commands through the registry pointer in its peers: this one puts
        // pictures on the board, the next one imports documents.
        registry.registerCommand(std::make_shared<InsertImageCommand>(*store));
        registry.registerCommand(
            std::make_shared<OpenBoardOrFolderCommand>(ui, *store, *boards, &dialogs, clock));
        // The peers refer to this object, so it is made before the view and has to outlive it.
        editing = std::make_unique<StoreCanvasEditing>(*store);
        ContentViewPeers peers {
            .annotationManager = *store,
            .zoomManager = zoom,
            .clock = clock,
            .panels = panels,
            .editing = *editing,
            .commandRegistry = &registry,
        };
        view = std::make_unique<ContentView>(peers);
        view->resize(1000, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QObject::connect(view.get(), &ContentView::userWarning,
            [this](const QString& message) { warnings << message; });
        // The notification centre is reached through a shared instance rather than owned here, so
        // the observer is registered with a member of this fixture as its context.
        NotificationCenter::instance().observe(QString(NotificationName::dragOperationEnded),
            &context, [this](const QVariantMap&) { ++dragsEnded; });
        // A copy of the board that is open before any drop. An import switches the store to
        // another board, and the tests still need this one's id afterwards.
        openBoard = boards->boards().front();
    }
    // The view goes first, while the peers it refers to and the members its warning handler uses
    // are all still alive.
    ~DocumentDropTest() override { view.reset(); }

    // Drops the files on the canvas at view (300, 250) and waits until the drop has ended.
    bool dropFiles(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // The spy is set up before the event is sent, so a completion signalled during delivery is
        // counted as well as a later one.
        QSignalSpy completed(view.get(), &ContentView::dropCompleted);
        // Starts from a drag in progress; otherwise the check for an empty drag state below would
        // pass without the drop having cleared anything.
        panels.setGlobalDragState({ QStringLiteral("dragged") });
        QDropEvent event(QPointF(300, 250), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // event() is protected in QWidget but public in QObject. The cast makes the call compile,
        // and virtual dispatch still reaches the canvas's own handler.
        static_cast<QObject&>(view->canvasView()).event(&event);
        // The drop may finish after the event call returns. Waiting here also keeps the event and
        // its data, both on the stack, alive until then.
        EXPECT_TRUE(pollUntil([&] { return completed.count() == 1; }));
        EXPECT_TRUE(panels.globalDragState().isEmpty());
        return event.isAccepted();
    }

    // Only builds the name and creates nothing, so it also serves for a file that is meant to be
    // missing.
    QString path(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
    // A board document holding one empty board of the name.
    QString writeBoardDocument(const QString& fileName, const QString& boardName)
    {
        SharedImagesExportData payload;
        payload.exportData.type = ExportType::board;
        payload.exportData.board = plainBoard(boardName);
        // A fresh id for each document, so that two of them in one drop do not bring the same
        // board id.
        payload.exportData.board->board.id = QUuid::createUuid();
        payload.exportData.board->board.createdAt = clock.now();
        const Expected<qint64> written = DocumentFile::write(path(fileName), std::move(payload));
        EXPECT_TRUE(written) << written.error().message.toStdString();
        return path(fileName);
    }
    // The file object is destroyed on return, which flushes and closes it, so the bytes are on
    // disk before the caller drops the path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    QString writePicture(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        // A new QImage takes its resolution from the display's defaults. Setting both axes keeps
        // the written picture the same on every machine.
        image.setDotsPerMeterX(ImageResolution::dotsPerMeter(1));
        image.setDotsPerMeterY(ImageResolution::dotsPerMeter(1));
        EXPECT_TRUE(image.save(path(name), "PNG"));
        return path(name);
    }
    // The items of the board as stored once every pending save is written.
    size_t storedItems(const QUuid& boardId)
    {
        // The order matters: the store first hands over its unsaved edits, then the persistence
        // layer finishes its writes, and only then is the board read back. A board that does not
        // load counts as 0 items.
        store->flushOpenBoard();
        persistence.flush();
        const LoadResult<BoardState> state = persistence.loadBoardState(boardId);
        return state.isLoaded() ? state.value().annotations.size() : 0;
    }

    FakeZoomWindow window;
    ZoomManager zoom { window, clock };
    CanvasPanelState panels;
    InMemoryKeybindingsSource keybindings;
    // The store belongs to the base fixture and so already exists here; the key bindings are
    // declared just above because the registry takes them when it is built.
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    std::unique_ptr<StoreCanvasEditing> editing;
    std::unique_ptr<ContentView> view;
    QObject context;
    // Counts the drag-ended notifications. A test that drops several times sets it back to 0
    // before each drop.
    int dragsEnded = 0;
    Board openBoard;
};

TEST_F(DocumentDropTest, ADocumentOfEitherExtensionIsImportedOpenedAndEndsTheDrag)
{
    const struct {
        QString file;
        QString board;
    } cases[] = { { QStringLiteral("plan.lumidoc"), QStringLiteral("Plan") },
        { QStringLiteral("older.kestrova"), QStringLiteral("Older") } };
    // Both cases run on one fixture, so the second import lands beside the first in the same dated
    // folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        dragsEnded = 0;
        EXPECT_TRUE(dropFiles({ writeBoardDocument(c.file, c.board) }));
        const std::optional<Board> imported = boardNamed(dated + QLatin1Char('/') + c.board);
        ASSERT_TRUE(imported) << boardPaths().join(',').toStdString();
        EXPECT_EQ(store->currentBoardId(), imported->id);
        // The import must also move the explorer's focus to the new board, not just open it on the
        // canvas.
        ASSERT_TRUE(ui.navigationFocus());
        EXPECT_EQ(*ui.navigationFocus(), ExplorerItem::board(*imported));
        EXPECT_EQ(dragsEnded, 1);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(DocumentDropTest, PicturesGoOnTheDroppedOnBoardAndDocumentsFollowInTheirOrder)
{
    // The second document's board sorts first: the canvas ends on the last dropped.
    const QStringList dropped { writeBoardDocument(
                                    QStringLiteral("first.lumidoc"), QStringLiteral("Zulu")),
        writePicture(QStringLiteral("photo.png"), QSize(40, 30)),
        writeBoardDocument(QStringLiteral("second.kestrova"), QStringLiteral("Alpha")),
        writePicture(QStringLiteral("other.png"), QSize(20, 10)) };
    EXPECT_TRUE(dropFiles(dropped));

    const std::optional<Board> first = boardNamed(dated + QStringLiteral("/Zulu"));
    const std::optional<Board> second = boardNamed(dated + QStringLiteral("/Alpha"));
    ASSERT_TRUE(first && second) << boardPaths().join(',').toStdString();
    EXPECT_EQ(store->currentBoardId(), second->id);
    // Both pictures are on the board that was open at the drop, although the canvas has moved on
    // to another by now. That is why the count is read from storage and not from the open store.
    EXPECT_EQ(storedItems(openBoard.id), 2u);
    EXPECT_EQ(storedItems(first->id), 0u);
    // Four files in one drop still end the drag once, not once per file.
    EXPECT_EQ(dragsEnded, 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(DocumentDropTest, ADocumentThatCannotBeOpenedIsToldAndChangesNothing)
{
    const QString tooLarge = path(QStringLiteral("huge.lumidoc"));
    {
        // The inner scope closes the file before it is dropped.
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(DocumentFile::maxFileSize + 1)); // sparse: nothing is written
    }
    // Each file fails for its own reason: text that is no document, a well-formed header claiming
    // 99999999999 bytes for four characters of data, a size one byte over the limit, and a path
    // with no file behind it.
    const struct {
        QString file;
        const char* said;
    } cases[] = {
        { writeFile(QStringLiteral("damaged.lumidoc"), "not a document"),
            "is not a Lumivo document" },
        { writeFile(QStringLiteral("cut.kestrova"),
              R"({"type":"board","originalSize":99999999999,"compressedData":"AAAA"})"),
            "damaged" },
        { tooLarge, "larger than 512 MiB" },
        { path(QStringLiteral("gone.lumidoc")), "does not exist" },
    };
    // Pending writes are finished before the board and folder lists are taken, as these are
    // compared again after each drop.
    persistence.flush();
    const QStringList boardsBefore = boardPaths();
    const QStringList foldersBefore = folderPaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        warnings.clear();
        dragsEnded = 0;
        // The drop counts as accepted even though the file cannot be opened; the failure shows
        // only in the warning.
        EXPECT_TRUE(dropFiles({ c.file }));
        // Stops the test unless there is exactly one warning, since front() below needs a
        // non-empty list.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("Failed to open file: ")))
            << warnings.front().toStdString();
        EXPECT_TRUE(warnings.front().contains(QString::fromUtf8(c.said)))
            << warnings.front().toStdString();
        EXPECT_EQ(boardPaths(), boardsBefore);
        EXPECT_EQ(folderPaths(), foldersBefore);
        EXPECT_EQ(store->currentBoardId(), openBoard.id);
        EXPECT_EQ(dragsEnded, 1);
    }
}

TEST_F(DocumentDropTest, AnExtensionWrittenInCapitalsIsNoDocument)
{
    // The content is a valid board document, so only the capitals in the name can keep it from
    // being imported.
    const QString shouted
        = writeBoardDocument(QStringLiteral("PLAN.LUMIDOC"), QStringLiteral("Plan"));
    const QStringList boardsBefore = boardPaths();
    EXPECT_TRUE(dropFiles({ shouted }));
    EXPECT_EQ(boardPaths(), boardsBefore);
    // The extension is matched by case, so the file is handled as a picture and the one warning is
    // the picture one, not "Failed to open file".
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("The picture could not be added")))
        << warnings.front().toStdString();
}

} // namespace
