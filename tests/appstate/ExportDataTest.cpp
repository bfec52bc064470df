/*
 * Pins down the JSON form of exported boards, folders and workspaces, and what the decoder accepts
 * of it. Some tests encode values and look at the bytes; others decode handwritten text that the
 * encoder would not produce. Shared pictures travel as Base64 text under a key, and boards refer
 * to them by that key. The limits on a board's items are checked both for a board on its own and
 * for one inside a folder. The last test stands apart and compares picture hashes with known
 * digests.
 */
#include "appstate/ExportData.h"
#include "appstate/CompressedExportData.h"
#include "appstate/ImageHasher.h"
#include "appstate/JsonCodec.h"
#include "platform/UtcDateTime.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Filled with fixed values only, so that a board made here differs from another just by what a
// test changes.
BoardExportData emptyBoard()
{
    BoardExportData data;
    data.board.name = QStringLiteral("Ideas");
    data.board.createdAt = utcFromMSecsSinceEpoch(978307200000LL);
    data.state.zoomScale = 1;
    data.state.zoomOffset = QSizeF(0, 0);
    return data;
}

// `member` is raw JSON placed right after the type's closing quote, so it has to start with a
// comma. Without it, document("board") gives {"sharedImages":{},"exportData":{"type":"board"}}.
QByteArray document(const QByteArray& type, const QByteArray& member = {})
{
    return R"({"sharedImages":{},"exportData":{"type":")" + type + "\"" + member + "}}";
}

// Bytes that do not repeat, so that a misplaced group shows.
QByteArray noise(qsizetype size)
{
    // Seeded with the size, so a given size yields the same bytes in each run and a failure can be
    // repeated. The array starts uninitialised, and the loop overwrites all of it.
    QRandomGenerator random(size);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

// Documents are written straight from their records, pictures' Base64 included: the bytes are
// those the library writes for the same values, so that files stay as they always were.
TEST(ExportData, DocumentsWriteTheBytesTheLibraryWrites)
{
    SharedImagesExportData payload;
    // Every remainder of three, and pictures longer than one run of the encoder.
    for (const qsizetype size : { 0, 1, 2, 3, 4, 5, 3 * 16384 - 1, 3 * 16384 + 1, 200000 })
        payload.sharedImages[QString::number(size)] = noise(size);
    // A board directly in the root and another one level down, so that the nesting of folders is
    // written too. The second refers to the picture stored under "4", the one of four bytes.
    FolderExportData::ExportedFolder root { QString(), QString(), { emptyBoard() }, {} };
    BoardExportData shown = emptyBoard();
    shown.imageHashes = { { QStringLiteral("picture"), QStringLiteral("4") } };
    root.subfolders.push_back({ QStringLiteral("Plans"), QStringLiteral("Plans"), { shown }, {} });
    payload.exportData.type = ExportType::workspace;
    payload.exportData.workspace = WorkspaceExportData { { QStringLiteral("Mine"), root } };

    const QByteArray json = encodeJson(payload).value();
    // Parsing the output and dumping it again gives the library's own form of the same values.
    // This catches differences in member order, spacing or number format, but not a wrong value,
    // which would come through both steps unchanged; the checks below look at the values.
    EXPECT_EQ(json, jsoncodec::dumpDocument(jsoncodec::parseDocument(json)));
    // Wrong Base64 is still a valid JSON string, so each picture is also compared with Qt's own
    // encoding.
    for (const auto& [key, bytes] : payload.sharedImages)
        EXPECT_TRUE(json.contains("\"" + bytes.toBase64() + "\"")) << key.toStdString();
    const Expected<SharedImagesExportData> read = decodeJson<SharedImagesExportData>(json);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_TRUE(*read == payload);

    // The container is a document of its own, with the compressed payload inside, and has to keep
    // to the same form.
    const QByteArray outer = encodeJson(CompressedExportData::make(payload).value()).value();
    EXPECT_EQ(outer, jsoncodec::dumpDocument(jsoncodec::parseDocument(outer)));
}

TEST(ExportData, BoardDocumentCarriesOnlyItsOwnMember)
{
    SharedImagesExportData payload;
    payload.exportData.type = ExportType::board;
    payload.exportData.board = emptyBoard();
    const QByteArray json = encodeJson(payload).value();
    EXPECT_TRUE(json.contains(R"("type":"board")"));
    EXPECT_TRUE(json.contains(R"("sharedImages":{})"));
    EXPECT_TRUE(json.contains(R"("imageHashes":{})"));
    // Members that are not set are left out altogether, not written as null, whereas the empty
    // maps above are written as {}.
    EXPECT_FALSE(json.contains("\"folder\""));
    EXPECT_FALSE(json.contains("\"workspace\""));
}

TEST(ExportData, EmptyFolderKeepsEmptyLists)
{
    // Both lists are empty but present, and they have to appear as [] instead of being dropped
    // like an unset member.
    SharedImagesExportData payload;
    payload.exportData.type = ExportType::folder;
    payload.exportData.folder
        = FolderExportData { { QStringLiteral("A"), QStringLiteral("A"), {}, {} } };
    const QByteArray json = encodeJson(payload).value();
    EXPECT_TRUE(json.contains(R"("boards":[])"));
    EXPECT_TRUE(json.contains(R"("subfolders":[])"));
}

TEST(ExportData, DocumentTypesAreExact)
{
    struct Case {
        QByteArray json;
        bool readable;
    };
    // Type names are matched by exact case. A missing sharedImages, a type that is no string, or
    // text that is not Base64 fails the document, while an unknown member such as "extra" is
    // ignored. The last case shows that a board may be absent but not incomplete: once the member
    // is there, a fault inside it fails the whole document.
    const Case cases[] = {
        { document("board"), true }, // the member may be missing: there is then nothing to import
        { document("folder"), true },
        { document("workspace"), true },
        { document("album"), false },
        { document("Board"), false },
        { R"({"sharedImages":{},"exportData":{"type":7}})", false },
        { R"({"exportData":{"type":"board"}})", false },
        { R"({"sharedImages":{"abc":"not base64!"},"exportData":{"type":"board"}})", false },
        { R"({"sharedImages":{"abc":"AAE="},"exportData":{"type":"board"},"extra":1})", true },
        { document("board", R"(,"board":{"board":{}})"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.constData());
        const Expected<SharedImagesExportData> read = decodeJson<SharedImagesExportData>(c.json);
        // The message is taken only when reading failed, as there is no error otherwise.
        EXPECT_EQ(bool(read), c.readable) << (read ? "" : read.error().message.toStdString());
    }
    EXPECT_EQ(exportTypeFromRawValue("workspace"), ExportType::workspace);
    EXPECT_FALSE(exportTypeFromRawValue("Workspace"));
    EXPECT_EQ(rawValue(ExportType::folder), "folder");
}

TEST(ExportData, BadImageBytesNameTheirKey)
{
    // "AAE=" is valid and stands for the two bytes 0 and 1. "AA=E" has its padding before the last
    // character, so only k2 is at fault, and the error must name it and not the first key.
    const Expected<SharedImagesExportData> read = decodeJson<SharedImagesExportData>(
        R"({"sharedImages":{"k1":"AAE=","k2":"AA=E"},"exportData":{"type":"board"}})");
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.startsWith("sharedImages.k2: "))
        << read.error().message.toStdString();
}

TEST(ExportData, BoardsInADocumentAreBoundedLikeStoredBoards)
{
    // Its bounds start at x = -3e7, too far out to keep, so the item is dropped while the rest of
    // the board is still read.
    const QByteArray farOut = R"({"id":"0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10","type":"pen",)"
                              R"("fillStyle":{"color":"#FF0000"},"borderStyle":{"color":"#00F"},)"
                              R"("points":[[0,0]],"thickness":1,"cornerRadius":0,)"
                              R"("bounds":[[-3e7,0],[1,1]],"filled":false,"fontWeight":"regular"})";
    // Both extremes are finite doubles and so valid JSON numbers. This item is kept, with its
    // thickness and rotation brought into range.
    const QByteArray huge = R"({"id":"1A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10","type":"text",)"
                            R"("fillStyle":{"color":"#FF0000"},"borderStyle":{"color":"#00F"},)"
                            R"("points":[[0,0]],"thickness":1e308,"cornerRadius":0,)"
                            R"("bounds":[[0,0],[1,1]],"filled":false,"fontWeight":"regular",)"
                            R"("text":"a","rotation":-1e308})";
    const QByteArray board = R"({"board":{"id":"2A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10",)"
                             R"("name":"Ideas","path":"","createdAt":0},"imageHashes":{},)"
                             R"("state":{"annotations":[)"
        + farOut + "," + huge
        + R"(],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]}})";
    // The same board one level deeper, since a folder's boards must be held to the same limits.
    const QByteArray folder
        = R"({"folder":{"path":"A","name":"A","subfolders":[],"boards":[)" + board + "]}}";

    for (const QByteArray& json :
        { document("board", ",\"board\":" + board), document("folder", ",\"folder\":" + folder) }) {
        const Expected<SharedImagesExportData> read = decodeJson<SharedImagesExportData>(json);
        ASSERT_TRUE(read) << read.error().message.toStdString();
        const ExportData& data = read->exportData;
        // Only one of the two members is set, depending on which document was read.
        const BoardState& state
            = data.board ? data.board->state : data.folder->folder.boards.at(0).state;
        EXPECT_EQ(state.itemsLeftOut, 1u);
        ASSERT_EQ(state.annotations.size(), 1u);
        // Also shows which item was kept: the thickness of 1e308 is cut to 1000, while the dropped
        // item had a thickness of 1.
        EXPECT_EQ(state.annotations[0].thickness, 1000);
        ASSERT_TRUE(state.annotations[0].rotation);
        EXPECT_GE(*state.annotations[0].rotation, 0);
        // The range is half open: a full turn of 360 is not a value a stored rotation may have.
        EXPECT_LT(*state.annotations[0].rotation, 360);
    }
}

TEST(ImageHasher, IsTheLowerCaseSha256OfExactlyTheBytes)
{
    EXPECT_EQ(
        ImageHasher::hash({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The digest covers three bytes; counting the literal's terminating zero as well would give
    // another one.
    EXPECT_EQ(ImageHasher::hash("abc"),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(ImageHasher::hash("abc"), ImageHasher::hash("abb"));
}
