/*
 * Runs ImportService on boards kept on disk and checks what an import leaves behind. Payloads
 * built in memory go straight to importPayload; documents written under the home folder go through
 * importFromFile, which also has to read, unpack and decode them. Results are read from the board
 * manager, the UI state, the canvas and the stored files. Stored states and pictures are looked at
 * only after persistence.flush(). Refused documents must leave boards and folders exactly as they
 * were.
 */
#include "store/ImportService.h"
#include "platform/UtcDateTime.h"

#include "ImportServiceTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/CompressedExportData.h"
#include "appstate/JsonCodec.h"
#include "platform/AtomicFile.h"
#include "platform/CompressionUtils.h"
#include "platform/UuidText.h"
#include "support/CategoryLog.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace {

// The service is built from members of the base class, which is constructed first, so they exist
// by the time this member is initialised. The tests then watch the same objects for its effects.
class ImportServiceTest : public StoreOnDisk {
protected:
    ImportService service { ui, *boards, canvas, clock };

    // The type and the matching member have to be set together; these three builders keep them in
    // step.
    static SharedImagesExportData boardDocument(BoardExportData board)
    {
        SharedImagesExportData payload;
        payload.exportData.type = ExportType::board;
        payload.exportData.board = std::move(board);
        return payload;
    }
    static SharedImagesExportData folderDocument(FolderExportData::ExportedFolder folder)
    {
        SharedImagesExportData payload;
        payload.exportData.type = ExportType::folder;
        payload.exportData.folder = FolderExportData { std::move(folder) };
        return payload;
    }
    static SharedImagesExportData workspaceDocument(
        const QString& name, FolderExportData::ExportedFolder root)
    {
        // A workspace has a name of its own beside its root folder; the tests leave the root's
        // name empty, and the import uses the workspace's.
        SharedImagesExportData payload;
        payload.exportData.type = ExportType::workspace;
        payload.exportData.workspace = WorkspaceExportData { { name, std::move(root) } };
        return payload;
    }
    BoardState storedState(const QUuid& boardId)
    {
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // and an empty state returned, without asking the result for a value it lacks.
        const LoadResult<BoardState> state = persistence.loadBoardState(boardId);
        EXPECT_TRUE(state.isLoaded());
        return state.isLoaded() ? state.value() : BoardState {};
    }
};

// Follows from the time on the fixture's clock, to the minute; a fixture starting at another time
// would need another name here.
const QString dated = QStringLiteral("Imports/Import 12-02 17:40");

TEST_F(ImportServiceTest, ABoardDocumentLandsInTheDatedFolderOpenFocusedAndHighlighted)
{
    // Leaving out the target means the dated folder. An empty string is something else: it means
    // the root, as later tests show.
    ASSERT_TRUE(service.importPayload(boardDocument(plainBoard(QStringLiteral("Plan.blue")))));

    const std::optional<Board> board = boardNamed(dated + QStringLiteral("/Plan.blue"));
    ASSERT_TRUE(board) << boardPaths().join(',').toStdString();
    // Compared as a whole list, so a second switch or a switch to another board would fail too.
    EXPECT_EQ(canvas.switched, std::vector<QUuid> { board->id });
    ASSERT_TRUE(ui.navigationFocus());
    EXPECT_EQ(*ui.navigationFocus(), ExplorerItem::board(*board));
    EXPECT_EQ(ui.recentlyImportedItems(), std::set<QString> { uuidString(board->id) });

    // The highlight lasts 3 seconds and goes only when the clear call finds it due: at 2.9 it
    // stays, and with 0.1 more it is gone.
    clock.advance(2.9);
    ui.clearRecentlyImportedItemsIfDue();
    EXPECT_FALSE(ui.recentlyImportedItems().empty());
    clock.advance(0.1);
    ui.clearRecentlyImportedItemsIfDue();
    EXPECT_TRUE(ui.recentlyImportedItems().empty());
}

TEST_F(ImportServiceTest, ASecondImportInTheSameMinuteSharesTheFolderAndNumbersTheBoard)
{
    // The clock stands still, so all three share a folder. The first keeps its name and the later
    // ones get "1. " and "2. " in front.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(service.importPayload(boardDocument(plainBoard(QStringLiteral("Plan")))));
    EXPECT_TRUE(boardNamed(dated + QStringLiteral("/Plan")));
    EXPECT_TRUE(boardNamed(dated + QStringLiteral("/1. Plan")));
    EXPECT_TRUE(boardNamed(dated + QStringLiteral("/2. Plan")));
    EXPECT_EQ(boards->getSubfolders(QStringLiteral("Imports")),
        QStringList { QStringLiteral("Import 12-02 17:40") });
}

TEST_F(ImportServiceTest, AnEmptyTargetPutsTheBoardAtTheRootWithoutImportFolders)
{
    ASSERT_TRUE(
        service.importPayload(boardDocument(plainBoard(QStringLiteral("Notes"))), QString()));
    EXPECT_TRUE(boardNamed(QStringLiteral("Notes")));
    EXPECT_TRUE(folderPaths().isEmpty()) << folderPaths().join(',').toStdString();
}

struct HostileNameCase {
    const char16_t* name;
    const char16_t* used;
};

TEST_F(ImportServiceTest, NamesFromDocumentsNeverMakeFoldersOfTheirOwn)
{
    // A slash separates the parts of a path, so each becomes a dash and "../.." turns into the
    // single name "..-..". Tabs and line breaks are dropped with nothing put in their place.
    const HostileNameCase cases[] = {
        { u"a/b", u"a-b" },
        { u"/", u"-" },
        { u"../..", u"..-.." },
        { u"tab\there\nline", u"tabhereline" },
    };
    for (const HostileNameCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // The boards pile up at the root, but the four resulting names differ, so none gets a
        // number.
        ASSERT_TRUE(service.importPayload(boardDocument(plainBoard(name)), QString()));
        EXPECT_TRUE(boardNamed(QString::fromUtf16(c.used))) << boardPaths().join(',').toStdString();
    }
    EXPECT_TRUE(folderPaths().isEmpty()) << folderPaths().join(',').toStdString();

    // Names from the document occur at three places here, the folder, its board and its subfolder,
    // and each has to be cleaned.
    ASSERT_TRUE(service.importPayload(
        folderDocument(folderRecord(QStringLiteral("x/y"),
            { plainBoard(QStringLiteral("in/side")) }, { folderRecord(QStringLiteral("s/t")) })),
        QString()));
    // A workspace goes to the dated folder even with an empty target, which is why Imports appears
    // among the folders below.
    ASSERT_TRUE(service.importPayload(
        workspaceDocument(QStringLiteral("p/q"), folderRecord(QString())), QString()));
    EXPECT_TRUE(boardNamed(QStringLiteral("x-y/in-side")));
    EXPECT_EQ(folderPaths(),
        (QStringList { QStringLiteral("Imports"), dated, dated + QStringLiteral("/p-q"),
            QStringLiteral("x-y"), QStringLiteral("x-y/s-t") }));
}

TEST_F(ImportServiceTest, BlankFolderAndWorkspaceNamesKeepTheirBoardsInAFolder)
{
    ASSERT_TRUE(service.importPayload(
        folderDocument(folderRecord(QStringLiteral(" \t"), { plainBoard(QStringLiteral("B")) })),
        QString()));
    ASSERT_TRUE(service.importPayload(workspaceDocument(
        QString(), folderRecord(QString(), { plainBoard(QStringLiteral("W")) }))));
    EXPECT_TRUE(boardNamed(QStringLiteral("Folder/B"))) << boardPaths().join(',').toStdString();
    EXPECT_TRUE(boardNamed(dated + QStringLiteral("/Folder/W")));
}

TEST_F(ImportServiceTest, AFolderNameIsNumberedOnlyAgainstFoldersOfTheTarget)
{
    // Folder names clash regardless of case, so "Plans.Blue" must give way to this one and becomes
    // "1. Plans.Blue".
    ASSERT_TRUE(boards->createFolder(QStringLiteral("plans.blue"), QStringLiteral("T")));
    // A board is no rival to a folder: the folder "Plans" keeps its name next to it.
    ASSERT_TRUE(boards->createBoard(QStringLiteral("T/Plans")));

    ASSERT_TRUE(service.importPayload(
        folderDocument(folderRecord(QStringLiteral("Plans.Blue"))), QStringLiteral("T")));
    ASSERT_TRUE(service.importPayload(
        folderDocument(folderRecord(QStringLiteral("Plans"))), QStringLiteral("T")));

    QStringList names = boards->getSubfolders(QStringLiteral("T"));
    // The default sort goes by character code, so digits come before capitals and capitals before
    // small letters.
    names.sort();
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("1. Plans.Blue"), QStringLiteral("Plans"),
            QStringLiteral("plans.blue") }));
}

TEST_F(ImportServiceTest, BoardsComeBeforeSubFoldersAndStoredPathsPlayNoPart)
{
    FolderExportData::ExportedFolder s = folderRecord(QStringLiteral("S"), { plainBoard("Y") });
    // Both stored paths are misleading on purpose. The new paths must be built from the target and
    // the names alone.
    s.path = QStringLiteral("somewhere/else/S");
    FolderExportData::ExportedFolder top
        = folderRecord(QStringLiteral("F"), { plainBoard(QStringLiteral("X")) }, { s });
    top.path = QStringLiteral("../../etc");

    // Notes each path the first time a signal shows it, which turns the signals into a record of
    // the order of creation.
    QStringList order;
    QObject::connect(boards.get(), &BoardManager::boardsChanged, [&] {
        for (const Board& board : boards->boards()) {
            if (!order.contains(board.fullPath()))
                order << board.fullPath();
        }
    });
    QObject::connect(boards.get(), &BoardManager::foldersChanged, [&] {
        for (const Folder& folder : boards->folders()) {
            if (!order.contains(folder.fullPath()))
                order << folder.fullPath();
        }
    });
    ASSERT_TRUE(service.importPayload(folderDocument(top), QStringLiteral("Target")));

    // This board was there before the import and gets noted along with the new ones.
    order.removeAll(QStringLiteral("Main Board.blue"));
    // Parents come before their contents, and board X before subfolder S, although both belong to
    // F.
    EXPECT_EQ(order,
        (QStringList { QStringLiteral("Target"), QStringLiteral("Target/F"),
            QStringLiteral("Target/F/X"), QStringLiteral("Target/F/S"),
            QStringLiteral("Target/F/S/Y") }));
    const std::set<QString> expanded = ui.expandedFolders();
    for (const char* path : { "Target", "Target/F", "Target/F/S" })
        EXPECT_TRUE(expanded.count(QString::fromUtf8(path))) << path;
    // Importing a folder opens no board, unlike importing a single board.
    EXPECT_TRUE(canvas.switched.empty());
}

TEST_F(ImportServiceTest, AWorkspaceLandsUnderImportsWhateverTheTarget)
{
    FolderExportData::ExportedFolder root
        = folderRecord(QString(), { plainBoard(QStringLiteral("R")) },
            { folderRecord(QStringLiteral("Sub"), { plainBoard(QStringLiteral("S")) }) });
    ASSERT_TRUE(service.importPayload(
        workspaceDocument(QStringLiteral("Team"), root), QStringLiteral("X")));

    const QString team = dated + QStringLiteral("/Team");
    const std::optional<Board> r = boardNamed(team + QStringLiteral("/R"));
    const std::optional<Board> s = boardNamed(team + QStringLiteral("/Sub/S"));
    ASSERT_TRUE(r && s) << boardPaths().join(',').toStdString();
    // Folders are marked by path and boards by id. The dated folder is marked as well, but its
    // parent Imports is not.
    EXPECT_EQ(ui.recentlyImportedItems(),
        (std::set<QString> {
            dated, team, team + QStringLiteral("/Sub"), uuidString(r->id), uuidString(s->id) }));
    EXPECT_FALSE(folderPaths().contains(QStringLiteral("X")));
}

TEST_F(ImportServiceTest, AChangedImageIdIsRepointedAndAnUndecodablePictureSkipped)
{
    const QByteArray png = pngOf(picture(qRgb(200, 30, 30)));
    const QString hash = ImageHasher::hash(png);
    const QString oldId = uuidString(QUuid::createUuid());
    // A picture is found in two steps: the item's image id leads through imageHashes to a content
    // hash, and that hash to the bytes in sharedImages. The id here is a random UUID, so it
    // differs from the hash.
    BoardExportData data = boardWithPicture(QStringLiteral("Shots"), oldId, hash);
    // Two items show the same picture: both must be repointed, and the file is still stored once.
    data.state.annotations.push_back(data.state.annotations.front());
    data.state.annotations.back().id = QUuid::createUuid();
    // A second picture whose bytes are no picture at all.
    const QString brokenId = QString(64, QLatin1Char('c'));
    SerializableAnnotation broken = data.state.annotations.front();
    broken.id = QUuid::createUuid();
    broken.backgroundImageID = brokenId;
    data.state.annotations.push_back(broken);
    // This entry leads to bytes that exist but cannot be decoded, so the failure comes at the
    // picture and not at the lookup.
    data.imageHashes[brokenId] = QString(64, QLatin1Char('d'));

    SharedImagesExportData payload = boardDocument(data);
    payload.sharedImages[hash] = png;
    payload.sharedImages[QString(64, QLatin1Char('d'))] = QByteArray("not a picture");
    ASSERT_TRUE(service.importPayload(payload));

    const std::optional<Board> board = boardNamed(dated + QStringLiteral("/Shots"));
    ASSERT_TRUE(board);
    // Writes out what is still pending, so the state and files read below are those of the import.
    persistence.flush();
    const BoardState state = storedState(board->id);
    ASSERT_EQ(state.annotations.size(), 3u);
    EXPECT_EQ(state.annotations[0].backgroundImageID, hash);
    EXPECT_EQ(state.annotations[1].backgroundImageID, hash);
    // With no picture stored, there is no new id to point to and the item keeps its old one. The
    // item itself is not dropped.
    EXPECT_EQ(state.annotations[2].backgroundImageID, brokenId);
    EXPECT_TRUE(QFile::exists(boardImagesFolderPath(board->id) + '/' + hash + ".png"));
    // One file for three items: the shared picture once and the broken one not at all.
    EXPECT_EQ(QDir(boardImagesFolderPath(board->id)).entryList(QDir::Files).size(), 1);
}

TEST_F(ImportServiceTest, ATreeDeeperThanTheLimitIsRefusedBeforeAnythingIsCreated)
{
    FolderExportData::ExportedFolder deepest = folderRecord(QStringLiteral("leaf"));
    // Each turn wraps the tree in one more folder, so the leaf and maxFolderDepth wrappers make
    // one level too many. The subfolder below the top is exactly at the limit.
    for (int level = 1; level <= ImportService::maxFolderDepth; ++level)
        deepest
            = folderRecord(QStringLiteral("f"), { plainBoard(QStringLiteral("b")) }, { deepest });
    EXPECT_EQ(ImportService::folderDepth(deepest), ImportService::maxFolderDepth + 1);
    EXPECT_EQ(
        ImportService::folderDepth(deepest.subfolders.front()), ImportService::maxFolderDepth);

    const QStringList boardsBefore = boardPaths();
    // Created before the imports so that it catches their messages; one line per refusal is
    // expected.
    const CategoryLog log("app.lumivo.ImportService");
    for (const SharedImagesExportData& payload :
        { folderDocument(deepest), workspaceDocument(QStringLiteral("W"), deepest) }) {
        const Expected<void> imported = service.importPayload(payload);
        ASSERT_FALSE(imported);
        EXPECT_TRUE(imported.error().message.contains(QStringLiteral("256")))
            << imported.error().message.toStdString();
    }
    // Nearly every level holds a board, so a limit noticed only while creating would leave boards
    // behind.
    EXPECT_EQ(boardPaths(), boardsBefore);
    EXPECT_TRUE(folderPaths().isEmpty());
    EXPECT_EQ(log.lines().size(), 2) << log.lines().join('\n').toStdString();
}

// ---- Documents as files ----

QByteArray outerJson(ExportType type, qint64 originalSize, const QByteArray& compressed)
{
    // The size is passed separately from the data, so a test can state one that does not fit.
    jsoncodec::Json json = jsoncodec::Json::object();
    json["type"] = rawValue(type).toStdString();
    json["originalSize"] = originalSize;
    json["compressedData"] = compressed.toBase64().toStdString();
    return jsoncodec::dumpDocument(json);
}

QByteArray packedJson(ExportType type, const QByteArray& payloadJson)
{
    // Packs JSON text as it is, without the payload types, so the text can hold what those would
    // not produce.
    return outerJson(type, payloadJson.size(), CompressionUtils::compress(payloadJson).value());
}

QByteArray validBoardFile()
{
    // A document that is sound as it stands. The damaged ones change a single member of it, so a
    // refusal can be put down to that member.
    SharedImagesExportData payload;
    payload.exportData.type = ExportType::board;
    payload.exportData.board = BoardExportData {};
    payload.exportData.board->board.name = QStringLiteral("Fine");
    payload.exportData.board->board.createdAt = utcFromSecsSinceEpoch(0);
    return encodeJson(CompressedExportData::make(payload).value()).value();
}

QByteArray withMember(const QByteArray& document, const char* key, const jsoncodec::Json& value)
{
    jsoncodec::Json json = jsoncodec::parseDocument(document);
    json[key] = value;
    return jsoncodec::dumpDocument(json);
}

QByteArray deepFolderFile(int levels)
{
    // Written as text because nested folder objects 100,000 deep would recurse that far when
    // destroyed. Each level opens an object and an array, closed by "]}", and the final three
    // braces close the two folder objects' surroundings and the root.
    QByteArray json = R"({"sharedImages":{},"exportData":{"type":"folder","folder":{"folder":)";
    for (int i = 0; i < levels; ++i)
        json += R"({"path":"","name":"f","boards":[],"subfolders":[)";
    json += R"({"path":"","name":"leaf","boards":[],"subfolders":[]})";
    for (int i = 0; i < levels; ++i)
        json += "]}";
    json += "}}}";
    return packedJson(ExportType::folder, json);
}

QByteArray pathIdFile()
{
    const QByteArray png
        = ImageHandler::convertToPreferredFormat(QImage(2, 2, QImage::Format_RGB32)).value();
    SharedImagesExportData payload;
    payload.exportData.type = ExportType::board;
    BoardExportData board;
    board.board.name = QStringLiteral("Paths");
    board.board.createdAt = utcFromSecsSinceEpoch(0);
    SerializableAnnotation snip;
    snip.type = QStringLiteral("snip");
    snip.points = { { 0, 0 } };
    snip.bounds = QRectF(0, 0, 2, 2);
    snip.fontWeight = QStringLiteral("regular");
    // Both the image id and the content hash are relative paths. Joined to a folder as file names,
    // they would lead out of it; the document is otherwise well formed and is expected to import.
    snip.backgroundImageID = QStringLiteral("../x");
    board.state.annotations = { snip };
    board.imageHashes[QStringLiteral("../x")] = QStringLiteral("../y");
    payload.exportData.board = board;
    payload.sharedImages[QStringLiteral("../y")] = png;
    return encodeJson(CompressedExportData::make(payload).value()).value();
}

struct HostileFile {
    const char* what;
    QByteArray bytes;
    bool imports;
};

QStringList filesOutsideConfig(const QString& home)
{
    QStringList files;
    // Hidden entries are included, as the excluded folders themselves sit below hidden ones.
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Leaves out where the application may write and the documents the test writes itself; any
        // other new file counts as a leak.
        const QString path = it.next();
        if (!path.contains(QStringLiteral("/.config/lumivo/")) && !path.endsWith(".lumidoc")
            && !path.contains(QStringLiteral("/.local/share/")))
            files << path;
    }
    // QDirIterator promises no order, and the lists are compared before and after.
    files.sort();
    return files;
}

TEST_F(ImportServiceTest, HostileDocumentsCreateNothingAndTouchNothingOutside)
{
    const QByteArray valid = validBoardFile();
    // The Base64 is undone, the bytes halved and encoded again, so the text stays valid Base64 and
    // only the compressed stream is broken.
    QByteArray cut = jsoncodec::parseDocument(valid)["compressedData"].get<std::string>().c_str();
    cut = QByteArray::fromBase64(cut);
    cut.chop(cut.size() / 2);
    // The type is matched by exact case. The huge size, 2 to the power of 62, would be 4 EiB if
    // memory were reserved for it, so it has to be refused beforehand.
    const HostileFile files[] = {
        { "a type in another case", withMember(valid, "type", "Board"), false },
        { "bad Base64", withMember(valid, "compressedData", "@@not base64@@"), false },
        { "a negative size", withMember(valid, "originalSize", -1), false },
        { "a huge size", withMember(valid, "originalSize", qint64(1) << 62), false },
        { "a payload cut short", withMember(valid, "compressedData", cut.toBase64().toStdString()),
            false },
        { "100,000 folder levels", deepFolderFile(100000), false },
        { "image ids naming paths", pathIdFile(), true },
    };
    const QStringList outsideBefore = filesOutsideConfig(home.path());
    for (const HostileFile& file : files) {
        const QString path = home.path() + QStringLiteral("/hostile.lumidoc");
        ASSERT_TRUE(writeFileAtomically(path, file.bytes));
        const QStringList boardsBefore = boardPaths();
        const QStringList foldersBefore = folderPaths();
        // Goes into the root, so a refused file that had created something would show in the two
        // lists taken just before.
        const Expected<void> imported = service.importFromFile(path, QString());
        EXPECT_EQ(bool(imported), file.imports) << file.what;
        if (!file.imports) {
            EXPECT_EQ(boardPaths(), boardsBefore) << file.what;
            EXPECT_EQ(folderPaths(), foldersBefore) << file.what;
            EXPECT_FALSE(imported.error().message.isEmpty()) << file.what;
        }
    }
    persistence.flush();
    EXPECT_EQ(filesOutsideConfig(home.path()), outsideBefore);
    EXPECT_FALSE(QFile::exists(home.configDir() + QStringLiteral("/boards/x")));
    const std::optional<Board> paths = boardNamed(QStringLiteral("Paths"));
    ASSERT_TRUE(paths);
    // The picture is stored under its content id, which the item now names.
    const std::optional<QString> shown
        = storedState(paths->id).annotations.front().backgroundImageID;
    ASSERT_TRUE(shown);
    // The length of a content hash, which "../x" and "../y" do not have, so neither was taken over
    // as the id.
    EXPECT_EQ(shown->size(), 64);
    EXPECT_EQ(QDir(boardImagesFolderPath(paths->id)).entryList(QDir::Files),
        QStringList { *shown + QStringLiteral(".png") });
}

// A stream of the reference encoder's blocks between raw blocks of our own: the payload is the
// raw text, then what the reference blocks decode to, then the raw text again.
QByteArray rawBlock(const QByteArray& bytes)
{
    QByteArray block("bvx-");
    const quint32 size = quint32(bytes.size());
    // The length is stored as four bytes, lowest first: 300 bytes give 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        block += char((size >> shift) & 0xff);
    return block + bytes;
}

QByteArray referenceBlocks(const char* fixture)
{
    QFile file(QStringLiteral(LUMIVO_FIXTURES "/lzfse/") + QLatin1String(fixture));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixture;
    QByteArray stream = file.readAll();
    // The end marker is checked and cut off because another raw block follows; a single one is put
    // back after the last block.
    EXPECT_TRUE(stream.endsWith("bvx$")) << fixture;
    stream.chop(4);
    return stream;
}

// Magic is what the fixture's first block must start with, so the cases are known to cover three
// kinds of block. Before and after are the JSON text on either side of it.
struct ReferenceCase {
    const char* fixture;
    const char* magic;
    QByteArray before;
    QByteArray after;
};

TEST_F(ImportServiceTest, DocumentsCompressedByTheReferenceEncoderOpen)
{
    // Unknown members are passed over, so a reference stream of any text can sit in one.
    const QByteArray state = encodeJson(BoardState {}).value();
    // Stops right after the name of a member the decoder does not know, so whatever the fixture
    // unpacks to becomes that member's value.
    const QByteArray head
        = R"({"sharedImages":{},"exportData":{"type":"board","board":{"imageHashes":{},)"
          R"("board":{"id":"6B1F3C1E-0F1A-4C55-9E3B-1D2A3B4C5D00","path":"","createdAt":0,)"
          R"("name":"Reference"},"state":)"
        + state + R"(,"notes":)";
    // The first two fixtures hold plain text and need quotes round them; the other two are JSON
    // values already. The three braces close the board data, the export data and the root.
    const ReferenceCase cases[] = {
        { "tiny.lzfse", "bvx-", head + '"', "\"}}}" },
        { "words4000.lzfse", "bvxn", head + '"', "\"}}}" },
        { "json3k.lzfse", "bvxn", head, "}}}" },
        { "json100k.lzfse", "bvx2", head, "}}}" },
    };
    for (const ReferenceCase& c : cases) {
        const QByteArray blocks = referenceBlocks(c.fixture);
        EXPECT_TRUE(blocks.startsWith(c.magic)) << c.fixture;
        const QByteArray stream = rawBlock(c.before) + blocks + rawBlock(c.after) + "bvx$";
        QFile plain(QStringLiteral(LUMIVO_FIXTURES "/lzfse/")
            + QString::fromLatin1(c.fixture).replace(".lzfse", ".bin"));
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        // The size counts unpacked bytes, so the fixture's share comes from its plain twin, not
        // from the length of the compressed blocks.
        const qint64 size = c.before.size() + plain.size() + c.after.size();
        const QString path = home.path() + QStringLiteral("/reference.lumidoc");
        ASSERT_TRUE(writeFileAtomically(path, outerJson(ExportType::board, size, stream)));

        const std::size_t before = boards->boards().size();
        const Expected<void> imported = service.importFromFile(path, QString());
        // The error is read only when the import failed, as a successful result has none.
        EXPECT_TRUE(imported) << c.fixture << ": "
                              << (imported ? "" : imported.error().message.toStdString());
        // All four documents carry the same name and the same board id, so a count that grows by
        // one shows that each import makes a board of its own.
        EXPECT_EQ(boards->boards().size(), before + 1) << c.fixture;
    }
}

} // namespace
