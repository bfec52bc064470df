/*
 * Checks the export of a board or a folder of boards to a Sketch file, which is a zip archive of
 * JSON documents and pictures. An export builds the document, offers a name in a save dialog and
 * writes the archive once a path is chosen. The tests follow the same path: they wait for the
 * dialog, choose or cancel, wait for the log line that ends the write, and read the archive back.
 * Temporary files go to a private folder, so anything left behind shows up.
 */
#include "commands/SaveAsSketchCommand.h"

#include "commands/FileDialogs.h"
#include "store/BoardManagerTestSupport.h"
#include "store/BoardOperationsTestSupport.h"
#include "store/SnipCreation.h"
#include "support/CategoryLog.h"
#include "support/PollUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>

namespace {

// Keeps the last save dialog asked for; the test chooses a file or cancels.
class FakeSketchDialogs final : public FileDialogs {
public:
    void chooseSaveFile(const QString&, const QString& proposedName, const QString&,
        const QString& defaultSuffix, std::function<void(const QString&)> chosen) override
    {
        ++asked;
        proposed = proposedName;
        suffix = defaultSuffix;
        // Kept instead of answered, so a test can look at the state between the question and the
        // answer. A callback held here is also the sign that the dialog was asked for.
        pending = std::move(chosen);
    }
    void chooseSaveFileWithOverlayHidden(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen) override
    {
        // The call passes through chooseSaveFile, so asked goes up as well; asked therefore counts
        // both kinds of save request.
        ++askedWithOverlayHidden;
        chooseSaveFile(title, proposedName, nameFilter, defaultSuffix, std::move(chosen));
    }
    void chooseOpenFiles(
        const QString&, const QString&, std::function<void(const QStringList&)>) override
    {
    }
    void chooseOpenFile(
        const QString&, const QString&, std::function<void(const QString&)>) override
    {
    }
    void choose(const QString& path)
    {
        // Taken out and cleared before the call, so a callback that opens another dialog does not
        // have its new request wiped. Without a pending request nothing happens.
        auto chosen = std::move(pending);
        pending = nullptr;
        if (chosen)
            chosen(path);
    }
    // Drops the callback without calling it, which also destroys whatever it holds.
    void cancel() { pending = nullptr; }

    int asked = 0;
    int askedWithOverlayHidden = 0;
    QString proposed;
    QString suffix;
    std::function<void(const QString&)> pending;
};

// The entries of a zip archive by name, in the archive's order.
std::vector<std::pair<QString, QByteArray>> readArchive(const QString& path)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    // An archive that cannot be opened gives an empty list, so the caller's checks on its entries
    // fail instead.
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The size is that of the unpacked data, and zip_fread fills the buffer, so it needs no
        // initial value.
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        // The name is copied here, while the archive that owns its text is still open.
        entries.emplace_back(QString::fromUtf8(stat.name), data);
    }
    // Closes the archive without writing anything back, as it was only read.
    zip_discard(archive);
    return entries;
}

QStringList namesOf(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    QStringList names;
    for (const auto& entry : entries)
        names << entry.first;
    return names;
}

// A picture of one colour: two calls with the same colour give separate images with equal pixels.
// The size matches the 16 by 12 snip rectangles of the tests.
QImage picture(QColor color)
{
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

class SaveAsSketchCommandTest : public BoardOperationsTest {
protected:
    SaveAsSketchCommandTest()
    {
        // Qt takes its temporary folder from this variable on Unix, so the command's working files
        // land where the tests can look for leftovers.
        qputenv("TMPDIR", temporary.path().toUtf8());
        // The connection lives as long as context, which is declared last and so destroyed first.
        // No warning can then reach the list after it is gone.
        QObject::connect(store.get(), &AnnotationManager::userWarning, &context,
            [this](const QString& message) { warnings << message; });
    }
    // Keeps later tests in the same process from using a folder that is deleted together with this
    // fixture.
    ~SaveAsSketchCommandTest() override { qunsetenv("TMPDIR"); }

    void open(const Board& board)
    {
        store->switchBoard(board.id);
        endEvent();
    }
    void addSnip(const QRectF& rect, const QImage& image)
    {
        SnipCreation(*store).createSnipAnnotation(rect, PreparedPicture::fromImage(image).value());
        endEvent();
    }
    // Waits for the document to be built and offered in the dialog.
    bool dialogAsked()
    {
        // The document is not ready when the command returns, so this polls until the dialog holds
        // a callback. It gives false if that never happens.
        return pollUntil([&] { return bool(dialogs.pending); });
    }
    // Chooses `path` in the dialog and waits for the command's write to end.
    void saveTo(const QString& path, const QString& expectedLine)
    {
        // ASSERT_TRUE needs a function that returns void, and it leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(dialogAsked());
        dialogs.choose(path);
        ASSERT_TRUE(pollUntil([&] {
            for (const QString& line : log.lines()) {
                // Only the start is compared, because a line may go on with details such as the
                // reason for a failure.
                if (line.startsWith(expectedLine))
                    return true;
            }
            return false;
        }));
    }
    QJsonObject pageOf(const std::vector<std::pair<QString, QByteArray>>& entries)
    {
        // Returns the first page in the archive, which is the only one in a board export, or an
        // empty object when there is none.
        for (const auto& [name, data] : entries) {
            if (name.startsWith(QStringLiteral("pages/")))
                return QJsonDocument::fromJson(data).object();
        }
        return {};
    }

    QTemporaryDir temporary;
    QTemporaryDir destination;
    // Collects the log lines of this one category. It is declared before the command, so it is
    // already listening when the command is built.
    CategoryLog log { "app.lumivo.SaveAsSketchCommand" };
    FakeSketchDialogs dialogs;
    SaveAsSketchCommand command { *store, *boards, &dialogs };
    QStringList warnings;
    QObject context;
};

} // namespace

TEST_F(SaveAsSketchCommandTest, ABoardWithoutPicturesGivesExactlyTheDocumentFilesAndAPreview)
{
    const Board plan = create(QStringLiteral("Plan"));
    open(plan);
    store->addAnnotation(makeRectangle(10, 10, 50, 30), 0);
    endEvent();

    command.execute();
    ASSERT_TRUE(dialogAsked());
    // The export must ask through the variant that hides the overlay, not through the plain save
    // dialog.
    EXPECT_EQ(dialogs.askedWithOverlayHidden, 1);
    EXPECT_EQ(dialogs.proposed, QStringLiteral("Plan-debug.sketch"));
    EXPECT_EQ(dialogs.suffix, QStringLiteral("sketch"));
    const QString path = destination.filePath(QStringLiteral("plan.sketch"));
    saveTo(path, QStringLiteral("Sketch export successful"));

    const auto entries = readArchive(path);
    const QStringList names = namesOf(entries);
    // Stops the test on a wrong count, as the checks below index up to names[4].
    ASSERT_EQ(names.size(), 5) << names.join(u' ').toStdString();
    EXPECT_EQ(names.mid(0, 3),
        (QStringList { QStringLiteral("meta.json"), QStringLiteral("user.json"),
            QStringLiteral("document.json") }));
    EXPECT_TRUE(names[3].startsWith(QStringLiteral("pages/")) && names[3].endsWith(".json"));
    EXPECT_EQ(names[4], QStringLiteral("previews/preview.png"));
    EXPECT_EQ(pageOf(entries).value(QStringLiteral("layers")).toArray().size(), 1);
    // Nothing was left in the temporary folder or beside the archive.
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    // Exactly one file may remain, so a partly written archive under another name would be
    // noticed.
    EXPECT_EQ(QDir(destination.path()).entryList(QDir::Files), QStringList { "plan.sketch" });
}

TEST_F(SaveAsSketchCommandTest, EqualPicturesShareOneFileThatBothPictureLayersReferTo)
{
    const Board plan = create(QStringLiteral("Plan"));
    open(plan);
    addSnip(QRectF(0, 0, 16, 12), picture(Qt::red));
    addSnip(QRectF(40, 0, 16, 12), picture(Qt::red)); // another picture of the same pixels
    addSnip(QRectF(80, 0, 16, 12), picture(Qt::blue));

    // Builds the package directly, with no dialog and no archive, so its entries can be inspected
    // in memory.
    const Expected<SketchPackage> package = command.buildBoardPackage(plan);
    ASSERT_TRUE(package);
    QStringList images;
    QJsonArray layers;
    for (const SketchPackage::Entry& entry : package->entries) {
        if (entry.path.startsWith(QStringLiteral("images/")))
            images << entry.path;
        if (entry.path.startsWith(QStringLiteral("pages/"))) {
            // The picture layers are not directly on the page: they sit one level down, inside the
            // page's first layer.
            layers = QJsonDocument::fromJson(entry.data)
                         .object()
                         .value(QStringLiteral("layers"))
                         .toArray()
                         .at(0)
                         .toObject()
                         .value(QStringLiteral("layers"))
                         .toArray();
        }
    }
    // Three snips but two files: the two red pictures share one, and the blue picture has its own.
    ASSERT_EQ(images.size(), 2);
    ASSERT_EQ(layers.size(), 3);
    // Reads the path of the picture file that a layer points to, which must match the path of an
    // entry in the package.
    const auto refOf = [&](int i) {
        return layers.at(i).toObject().value("image").toObject().value("_ref").toString();
    };
    EXPECT_EQ(refOf(0), refOf(1));
    EXPECT_NE(refOf(0), refOf(2));
    EXPECT_TRUE(images.contains(refOf(0)));
    // "images/" and ".png" make 11 characters and the file's base name 40, so a reference is 51
    // characters long.
    EXPECT_EQ(refOf(0).size(), int(QStringLiteral("images/.png").size() + 40));
}

TEST_F(SaveAsSketchCommandTest, AFailedWriteKeepsTheEarlierFileLeavesNothingAndTellsTheUser)
{
    const Board plan = create(QStringLiteral("Plan"));
    open(plan);
    const QString path = destination.filePath(QStringLiteral("plan.sketch"));
    // An archive from an earlier export at the chosen path, whose content must survive the
    // failure.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier archive");
    earlier.close();
    // libzip refuses a second entry of one name, as it would any entry it cannot add.
    command.setArchiveWriter([](const QString& target, const SketchPackage& package) {
        // Works on a copy of the package, which already holds a meta.json; the second one makes
        // the real archive writer fail.
        SketchPackage broken = package;
        broken.add(QStringLiteral("meta.json"), "{}");
        return SketchArchive::write(target, broken);
    });

    command.execute();
    // The failure line ends the wait here, in place of the success line. The reason follows the
    // colon, so only the start is given.
    saveTo(path, QStringLiteral("Failed to create Sketch file: "));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier archive"));
    // Neither a half-written archive nor any other file may stay beside the earlier one.
    EXPECT_EQ(QDir(destination.path()).entryList(QDir::Files), QStringList { "plan.sketch" });
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    // One failure gives exactly one warning, and the next line reads its text by index.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("not written"))) << warnings[0].toStdString();
}

TEST_F(SaveAsSketchCommandTest, ACancelledDialogLeavesNoArchiveAndNoWorkingFiles)
{
    const Board plan = create(QStringLiteral("Plan"));
    open(plan);
    addSnip(QRectF(0, 0, 16, 12), picture(Qt::red));
    command.execute();
    // Makes sure the document has been built before the cancel, so there really was something to
    // clean up.
    ASSERT_TRUE(dialogAsked());
    dialogs.cancel();
    // Lets work that is already queued run before the folders are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    EXPECT_TRUE(QDir(destination.path()).isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(SaveAsSketchCommandTest, AFolderWithoutBoardsLogsWhyAndOpensNoDialog)
{
    ASSERT_TRUE(boards->createFolder(QStringLiteral("Empty"), QString()));
    // The only thing in the folder is another folder without boards, so searching the subfolders
    // finds nothing either.
    ASSERT_TRUE(boards->createFolder(QStringLiteral("Deeper"), QStringLiteral("Empty")));
    command.exportFolderToSketch(QStringLiteral("Empty"), QStringLiteral("Empty"));
    // Checked without waiting: the refusal must be settled by the time the call returns.
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_EQ(log.count(QStringLiteral("No boards found in the folder")), 1);
    EXPECT_EQ(
        log.count(QStringLiteral("Error during folder Sketch export: No boards found in folder")),
        1);
}

TEST_F(SaveAsSketchCommandTest, AFolderExportHasAPagePerBoardAndEndsOnTheFoldersLastBoard)
{
    // B is created before A, and the expected order is then taken from the store rather than
    // assumed from the names.
    create(QStringLiteral("Work/B"));
    create(QStringLiteral("Work/A"));
    const Board deep = create(QStringLiteral("Work/Sub/C"));
    open(create(QStringLiteral("Elsewhere")));
    // With true, boards in subfolders are included, which is how Work/Sub/C becomes the third.
    const QList<Board> order = boards->getBoardsInFolder(QStringLiteral("Work"), true);
    ASSERT_EQ(order.size(), 3);
    // Goes onto the open board Elsewhere. Were that board exported by mistake, the archive would
    // hold an images/ entry, which the last check rules out.
    addSnip(QRectF(0, 0, 16, 12), picture(Qt::red)); // not in the folder

    command.exportFolderToSketch(QStringLiteral("Work"), QStringLiteral("Work"));
    // The export moves the open board from Elsewhere to the last board of the folder, and this has
    // happened before the dialog is answered.
    EXPECT_EQ(store->currentBoardId(), order.last().id);
    EXPECT_EQ(order.last().id, deep.id);
    ASSERT_TRUE(dialogAsked());
    EXPECT_EQ(dialogs.proposed, QStringLiteral("Work-folder-debug.sketch"));
    const QString path = destination.filePath(QStringLiteral("work.sketch"));
    saveTo(path, QStringLiteral("Folder Sketch export successful"));

    const auto entries = readArchive(path);
    QStringList pageNames;
    QJsonObject document;
    for (const auto& [name, data] : entries) {
        if (name.startsWith(QStringLiteral("pages/")))
            pageNames << QJsonDocument::fromJson(data).object().value("name").toString();
        if (name == QStringLiteral("document.json"))
            document = QJsonDocument::fromJson(data).object();
    }
    // The pages must stand in the archive in the store's order, not just be present.
    EXPECT_EQ(pageNames, (QStringList { order[0].name, order[1].name, order[2].name }));
    EXPECT_EQ(document.value(QStringLiteral("pages")).toArray().size(), 3);
    EXPECT_FALSE(namesOf(entries).join(u' ').contains(QStringLiteral("images/")));
}

TEST(SaveAsSketchCommandNames, ProposedNamesMakeSlashesAndControlCharactersHyphens)
{
    const struct {
        const char* name;
        const char* suffix;
        const char* proposed;
    } cases[] = {
        { "Plan", "-debug", "Plan-debug.sketch" },
        { "Work", "-folder-debug", "Work-folder-debug.sketch" },
        { "a/b\tc\nd", "-debug", "a-b-c-d-debug.sketch" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveAsSketchCommand::proposedFileName(
                      QString::fromUtf8(c.name), QString::fromUtf8(c.suffix)),
            QString::fromUtf8(c.proposed));
    }
}

// Writes a board export and a three-board folder export into the folder that
// LUMIVO_SKETCH_SAMPLES names, for the schema check of the test script; checks they open.
TEST_F(SaveAsSketchCommandTest, WritesSampleDocumentsThatOpen)
{
    // Without the variable the samples go to the fixture's own folder and vanish with it; with it
    // they stay for the check that follows.
    const QString folder = qEnvironmentVariable("LUMIVO_SKETCH_SAMPLES", destination.path());
    const Board plan = create(QStringLiteral("Samples/Plan"));
    create(QStringLiteral("Samples/Second"));
    create(QStringLiteral("Samples/Inner/Third"));
    open(plan);
    // The drawing mixes paths, a rotated circle, a rotated gradient fill, underlined text with a
    // slash in it and a picture, so one export covers many kinds of layer.
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 20, 30 }, { 40, 10 } });
    Annotation arrow = makeAnnotation(AnnotationType::arrow, { { 0, 100 }, { 80, 140 } });
    Annotation circle = makeRectangle(200, 200, 40, 40);
    circle.type = AnnotationType::circle;
    circle.rotation = 15;
    Annotation gradient = makeRectangle(300, 50, 120, 60);
    gradient.filled = true;
    gradient.fillStyle = ColorStyle::gradient(
        { Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 1 } }, { 0.2, 0.9 }, { 0, 0.5 }, { 1, 0.5 });
    gradient.rotation = 30;
    Annotation text = makeRectangle(50, 300, 200, 30);
    text.type = AnnotationType::text;
    text.textProperties = TextProperties {};
    text.textProperties->text = QStringLiteral("Hello / world");
    text.textProperties->isUnderlined = true;
    text.textProperties->lineHeight = 30;
    qsizetype index = 0;
    // Each annotation goes in one index above the one before, so the list order is also the
    // stacking order.
    for (const Annotation& annotation : { pen, arrow, circle, gradient, text })
        store->addAnnotation(annotation, index++);
    endEvent();
    addSnip(QRectF(500, 500, 16, 12), picture(Qt::green));

    command.exportBoardToSketch(plan);
    const QString boardPath = folder + QStringLiteral("/board.sketch");
    saveTo(boardPath, QStringLiteral("Sketch export successful"));
    command.exportFolderToSketch(QStringLiteral("Samples"), QStringLiteral("Samples"));
    const QString folderPath = folder + QStringLiteral("/folder.sketch");
    // The line of the board export begins with "Sketch", not "Folder", so it cannot end this wait
    // too early.
    saveTo(folderPath, QStringLiteral("Folder Sketch export successful"));

    for (const QString& path : { boardPath, folderPath }) {
        for (const auto& [name, data] : readArchive(path)) {
            // Pictures and the preview are not JSON and are skipped.
            if (!name.endsWith(QStringLiteral(".json")))
                continue;
            QJsonParseError error;
            QJsonDocument::fromJson(data, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << name.toStdString();
        }
    }
    // One page each for Plan, Second and Inner/Third, so the nested folder is included.
    EXPECT_EQ(namesOf(readArchive(folderPath)).filter(QStringLiteral("pages/")).size(), 3);
}

TEST_F(SaveAsSketchCommandTest, WithoutABoardOfTheOpenIdItOnlySaysSo)
{
    // A board store that does not list the open board.
    UndoManager otherUndo;
    // A settings file of its own keeps this second board store apart from the fixture's.
    Defaults otherDefaults { home.path() + QStringLiteral("/other.conf") };
    BoardManager other { otherUndo, std::make_shared<MemoryBoardLists>(), otherDefaults, clock };
    // Takes its annotations from the fixture's store but its boards from the other one, so the id
    // of the open board is not found there.
    SaveAsSketchCommand stray { *store, other, &dialogs };
    stray.execute();
    QStringList lines = log.lines();
    // Whether this line is recorded depends on the log level, so it is removed before the exact
    // comparison.
    lines.removeAll(QStringLiteral("Executing sketch export for active board")); // debug level
    EXPECT_EQ(lines, QStringList { QStringLiteral("No active board to export") });
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}
