// Writes each fuzz target's seeds with the program's own encoders, so that the seeds follow the
// formats as they change: `lumivo_fuzz_seeds FOLDER` makes FOLDER/<target>/<seed>.
#include "FuzzSupport.h"
#include "platform/UtcDateTime.h"

#include "appstate/BoardJson.h"
#include "appstate/CombosFile.h"
#include "appstate/CompressedExportData.h"
#include "appstate/FolderData.h"
#include "appstate/GlobalState.h"
#include "appstate/JsonCodec.h"
#include "appstate/KeybindingsFile.h"
#include "appstate/SerializableAnnotation.h"
#include "appstate/SerializableColorStyle.h"
#include "extensions/ColorExtensions.h"
#include "platform/lzfse/Lzfse.h"
#include "services/AIAnnotationExtraction.h"
#include "services/VersionInfo.h"
#include "ui/colorselector/ColorTextFormats.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "ui/explorer/ExplorerMultiItemClipboard.h"
#include "utils/AnnotationGeometry.h"
#include "utils/RectRules.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>

#include <nlohmann/json.hpp>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The absolute output folder. main() sets it before the first write(), which puts each seed below
// it.
QString root;

// Makes root/target/name, with the folders above it where needed, and replaces an older seed. A
// failed open or a short write ends the run.
void write(const char* target, const char* name, const QByteArray& bytes)
{
    const QString folder = root + u'/' + QString::fromLatin1(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::fail("a seed is written");
}

// Prints the encoder's message before require() aborts, since require() itself reports only a
// fixed property.
template <typename T> QByteArray encoded(const T& value)
{
    const Expected<QByteArray> bytes = encodeJson(value);
    if (!bytes)
        std::fprintf(stderr, "%s\n", qPrintable(bytes.error().message));
    fuzz::require(bytes.hasValue(), "a seed encodes");
    return bytes.value();
}

// Fills in the derived fields last: calculateExactBounds() takes the points and
// calculateOBBPoints() the whole annotation, so type, points, thickness and rotation have to be in
// place before it. The points are read back from the annotation because the parameter has been
// moved from.
Annotation item(AnnotationType type, std::vector<QPointF> points, double rotation = 0)
{
    Annotation annotation;
    annotation.type = type;
    annotation.points = std::move(points);
    annotation.thickness = 3;
    annotation.rotation = rotation;
    annotation.borderStyle = Color { 0.2, 0.4, 0.6, 1 };
    annotation.name = defaultName(type);
    annotation.bounds = calculateExactBounds(annotation.points);
    annotation.obbPoints = calculateOBBPoints(annotation);
    return annotation;
}

// Holds seven annotations of different types, so that one seed reaches the encoding of shapes, a
// gradient, text, an image id and rotation.
BoardState sampleBoard()
{
    std::vector<Annotation> items {
        item(AnnotationType::rectangle, RectRules::cornerPoints(QRectF(10, 10, 100, 50))),
        item(AnnotationType::circle, RectRules::cornerPoints(QRectF(-40, 0, 30, 30)), 30),
        item(AnnotationType::line, { { 0, 0 }, { 200, 20 } }),
        item(AnnotationType::arrow, { { 5, 5 }, { -50, 90 } }),
        item(AnnotationType::pen, { { 0, 0 }, { 3, 4 }, { 9, 1 }, { 12, 12 } }, 10),
    };
    items[0].fillStyle = ColorStyle::gradient(
        { Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 0.5 } }, UnitPoint { 0, 0 }, UnitPoint { 1, 1 });
    items[0].filled = true;
    items[0].topLeftRadius = 4;
    Annotation text = item(AnnotationType::text, { { 30, 40 } });
    TextProperties properties;
    properties.text = QStringLiteral("Hello\nboard");
    properties.fontSize = 24;
    properties.width = 120;
    text.textProperties = properties;
    // item() derived its bounds from the single point. The text box replaces them, 120 wide as in
    // the text properties, and the corner points have to follow from the new bounds.
    text.bounds = QRectF(30, 40, 120, 60);
    text.obbPoints = RectRules::cornerPoints(text.bounds);
    items.push_back(text);
    Annotation snip = item(AnnotationType::snip, RectRules::cornerPoints(QRectF(0, 0, 64, 48)));
    // A made-up id of 64 characters. writeDocuments() maps this same id to a picture hash.
    snip.backgroundImageId = QString(64, u'a');
    items.push_back(snip);

    BoardState state;
    for (const Annotation& annotation : items)
        state.annotations.push_back(toSerializable(annotation));
    state.backgroundColor = toSerializable(ColorStyle(Color { 0, 0, 0, 0.5 }));
    state.isBackgroundEnabled = true;
    state.zoomScale = 1.5;
    state.zoomOffset = QSizeF(12, -8);
    state.blackboardColor = QStringLiteral("#1E1E1E");
    return state;
}

// The fixed creation time keeps this part of the seeds the same from run to run.
Board board(const QString& name, const QString& path)
{
    Board made;
    made.name = name;
    made.path = path;
    made.createdAt = utcDateTime(QDate(2025, 3, 14), QTime(9, 26, 53));
    return made;
}

void writeStoredForms()
{
    write("board_state_fuzz", "board", encoded(sampleBoard()));
    write("board_state_fuzz", "empty", encoded(BoardState {}));

    GlobalState global;
    global.currentTool = QStringLiteral("pen");
    global.currentStyle = toSerializable(ColorStyle(Color { 1, 0, 0, 1 }));
    global.lineThickness = 3;
    // Encoded before the lines below fill in more of the same object, so the two seeds differ in
    // how much is set.
    write("global_state_fuzz", "first-start", encoded(global));
    global.recentCommands = { QStringLiteral("tool_pen"), QStringLiteral("undo") };
    global.expandedFolders
        = std::set<QString> { QStringLiteral("Work"), QStringLiteral("Work/Plans") };
    global.recentColors = std::vector { toSerializable(ColorStyle(Color { 1, 0.5, 0, 1 })) };
    global.currentTextAlignment = QStringLiteral("center");
    write("global_state_fuzz", "used", encoded(global));

    write("board_list_fuzz", "boards",
        encoded(std::vector { board(QStringLiteral("Main Board"), QString()),
            board(QStringLiteral("Roadmap"), QStringLiteral("Work/Plans")) }));

    FolderData folders;
    Folder work;
    work.name = QStringLiteral("Work");
    work.createdAt = utcDateTime(QDate(2025, 3, 14), QTime(9, 26, 53));
    // Here path names the parent folder, so this folder as a whole is Work/Plans, the spelling
    // used in canonicalCases below.
    Folder plans;
    plans.createdAt = work.createdAt;
    plans.path = QStringLiteral("Work");
    plans.name = QStringLiteral("Plans");
    folders.folders = { work, plans };
    folders.canonicalCases = { { QStringLiteral("work"), QStringLiteral("Work") },
        { QStringLiteral("work/plans"), QStringLiteral("Work/Plans") } };
    write("folders_fuzz", "folders", encoded(folders));
}

// Builds a board, a folder and a workspace document out of each other: the exported board goes
// into the folder, and the folder's content into the workspace.
void writeDocuments()
{
    SharedImagesExportData boardDocument;
    boardDocument.exportData.type = ExportType::board;
    BoardExportData exported { board(QStringLiteral("Sent"), QString()), sampleBoard(), {} };
    // The image is found in two steps: the snip's id, 64 times a, leads to a hash, 64 times b, and
    // the hash leads to the bytes in sharedImages.
    exported.imageHashes = { { QString(64, u'a'), QString(64, u'b') } };
    boardDocument.sharedImages = { { QString(64, u'b'), QByteArray("not really a picture") } };
    boardDocument.exportData.board = exported;

    SharedImagesExportData folderDocument;
    folderDocument.exportData.type = ExportType::folder;
    FolderExportData folder;
    folder.folder.path = QStringLiteral("Work");
    folder.folder.name = QStringLiteral("Work");
    folder.folder.boards = { exported };
    FolderExportData::ExportedFolder sub;
    sub.path = QStringLiteral("Work/Plans");
    sub.name = QStringLiteral("Plans");
    folder.folder.subfolders = { sub };
    folderDocument.exportData.folder = folder;

    SharedImagesExportData workspaceDocument;
    workspaceDocument.exportData.type = ExportType::workspace;
    WorkspaceExportData workspace;
    workspace.workspace.name = QStringLiteral("Everything");
    workspace.workspace.rootFolder = folder.folder;
    workspaceDocument.exportData.workspace = workspace;

    const std::pair<const char*, const SharedImagesExportData*> documents[]
        = { { "board", &boardDocument }, { "folder", &folderDocument },
              { "workspace", &workspaceDocument } };
    for (const auto& [name, document] : documents) {
        const Expected<CompressedExportData> packed = CompressedExportData::make(*document);
        fuzz::require(packed.hasValue(), "a seed document packs");
        // Each document gives two seeds: the packed form behind a 0 byte and the plain payload
        // behind a 1 byte, named for example board and board-payload.
        write("document_fuzz", name, QByteArray(1, '\0') + encoded(packed.value()));
        write("document_fuzz", (QByteArray(name) + "-payload").constData(),
            QByteArray(1, '\1') + encoded(*document));
    }
}

void writeSettingsFiles()
{
    QHash<QString, Keybinding> bindings;
    bindings.insert(QStringLiteral("tool_pen"),
        Keybinding(QStringLiteral("p"), ModifierFlags(ModifierFlags::shift)));
    bindings.insert(QStringLiteral("undo"),
        Keybinding(QStringLiteral("z"), ModifierFlags(ModifierFlags::command)));
    // A default-made binding, so the seed also has a command for which no key is given.
    bindings.insert(QStringLiteral("clear_board"), Keybinding());
    const Expected<QByteArray> keybindings = encodeKeybindingsFile(bindings);
    fuzz::require(keybindings.hasValue(), "the keybindings seed encodes");
    write("keybindings_fuzz", "keybindings.json", keybindings.value());

    // The second combo names the first as its command: combo_ followed by the id A1B2.
    const std::vector<Combo> combos {
        { QStringLiteral("A1B2"), QStringLiteral("Red pen"),
            { QStringLiteral("tool_pen"), QStringLiteral("color_red") }, QStringLiteral("pencil") },
        { QStringLiteral("C3"), QStringLiteral("Twice"), { QStringLiteral("combo_A1B2") },
            QStringLiteral("star") },
    };
    const Expected<QByteArray> combosFile = encodeCombosFile(combos);
    fuzz::require(combosFile.hasValue(), "the combos seed encodes");
    write("combos_fuzz", "combos.json", combosFile.value());

    VersionInfo info;
    info.latest.version = QStringLiteral("1.4.0");
    info.latest.downloadUrl = QStringLiteral("https://updates.example/lumivo-1.4.0.zip");
    info.latest.checksum = QString(64, u'c');
    info.versionHistory = { { QStringLiteral("1.4.0"), QStringLiteral("2025-05-01"),
        { QStringLiteral("Layers") }, { QStringLiteral("Needs a compositor") } } };
    write("update_answer_fuzz", "answer", info.encode());
}

// Forms one server-sent event, ended by the blank line. dump() without an indent gives a single
// line and escapes line breaks inside strings, so a payload cannot split the event.
QByteArray event(const nlohmann::json& payload)
{
    return "data: " + QByteArray::fromStdString(payload.dump()) + "\r\n\r\n";
}

void writeAnswers()
{
    using Json = nlohmann::json;
    // In braces, nlohmann::json takes a list of pairs that start with a string for an object.
    // Json::array() states outright that the outer list and the points are arrays.
    const Json objects = Json::array({
        { { "type", "rectangle" }, { "x", 10 }, { "y", 20 }, { "width", 30 }, { "height", 40 },
            { "color", "#ff0000" }, { "filled", true }, { "cornerRadius", 4 } },
        { { "type", "line" }, { "startX", 0 }, { "startY", 0 }, { "endX", 90 }, { "endY", 9 },
            { "thickness", 3 } },
        { { "type", "arrow" }, { "x", 5 }, { "y", 5 }, { "rotation", 15 } },
        { { "type", "pen" },
            { "points", Json::array({ { { "x", 0 }, { "y", 0 } }, { { "x", 4 }, { "y", 8 } } }) },
            { "rotation", 10 } },
        { { "type", "text" }, { "text", "Note" }, { "fontSize", 24 }, { "width", 200 },
            { "fontWeight", "bold" }, { "alignment", "center" },
            { "color", "rgba(0, 0, 255, 0.5)" } },
        { { "type", "circle" }, { "x", -20 }, { "y", 30 }, { "name", "Ring" } },
    });
    // Two forms of the same objects: indented between the markers with prose before them, and
    // compact with nothing around them.
    const QByteArray answer = QByteArray("Here you are.\n") + AIAnnotationExtraction::startMarker
        + "\n" + QByteArray::fromStdString(objects.dump(2)) + "\n"
        + AIAnnotationExtraction::endMarker;
    write("ai_annotations_fuzz", "marked", answer);
    write("ai_annotations_fuzz", "bare", QByteArray::fromStdString(objects.dump()));

    // The answer's text comes in three deltas that join to "Here you are."; the JSON events end in
    // CRLF, the closing [DONE] line in a bare LF.
    QByteArray stream = event({ { "type", "message_start" } });
    for (const char* piece : { "Here ", "you ", "are." })
        stream += event({ { "type", "content_block_delta" },
            { "delta", { { "type", "text_delta" }, { "text", piece } } } });
    stream += event({ { "type", "message_stop" } });
    stream += "data: [DONE]\n";
    // The length is given because the prefix holds a zero byte, at which a plain C string would
    // end. The same stream is written behind two different prefixes.
    write("ai_stream_fuzz", "answer", QByteArray("\x20\x00", 2) + stream);
    write("ai_stream_fuzz", "in-pieces", QByteArray("\x20\x03\x01\x07\x02", 5) + stream);
    write("ai_stream_fuzz", "error",
        QByteArray("\x10\x00", 2)
            + event({ { "type", "error" }, { "error", { { "message", "Overloaded" } } } }));
}

// libzip reads the data only when the archive is closed, after the caller's temporary byte array
// is gone, hence the copy.
void addFile(zip_t* archive, const char* name, const QByteArray& content, bool executable)
{
    // libzip frees the copy it is handed when the archive is closed.
    void* copy = std::malloc(std::size_t(content.size()));
    std::memcpy(copy, content.constData(), std::size_t(content.size()));
    zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(content.size()), 1);
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    fuzz::require(index >= 0, "a seed package takes its file");
    // The upper 16 bits of the attributes hold the Unix mode, file type included: 0100755 is
    // 0x81ED, stored as 0x81ED0000.
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
        zip_uint32_t((executable ? 0100755 : 0100644)) << 16);
}

// Builds the archive as a file directly in root, copies it into the target's folder through
// write() and removes it. root has to exist by then, as zip_open() makes no folders; the seeds
// written earlier see to that.
void writePackage()
{
    const QString path = root + QStringLiteral("/package.zip");
    QFile::remove(path);
    int error = 0;
    zip_t* archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    fuzz::require(archive != nullptr, "a seed package opens");
    zip_dir_add(archive, "Lumivo/", ZIP_FL_ENC_UTF_8);
    addFile(archive, "Lumivo/bin/lumivo", QByteArray("#!/bin/sh\nexit 0\n"), true);
    addFile(archive, "Lumivo/share/readme.txt", QByteArray(300, 'r'), false);
    // The archive reaches the disk only here, so it has to be closed before the file is read.
    fuzz::require(zip_close(archive) == 0, "a seed package is written");
    QFile file(path);
    fuzz::require(file.open(QIODevice::ReadOnly), "a seed package reads");
    write("package_unpack_fuzz", "package.zip", file.readAll());
    file.close();
    QFile::remove(path);
}

// The ids are drawn anew on each run, so the seeds that hold them differ between runs. The first
// byte of an explorer payload seed tells the forms apart: 0 for text, 1 for the dragged entry, 2
// for the clipboard.
void writeDragsAndClipboards()
{
    namespace Payload = ExplorerDragPayload;
    const std::vector<Payload::Item> items {
        Payload::boardItem(board(QStringLiteral("Roadmap"), QStringLiteral("Work/Plans"))),
        Payload::folderItem(QStringLiteral("Work/Plans")),
        { QStringLiteral("annotation"), QUuid::createUuid().toString(QUuid::WithoutBraces),
            QStringLiteral("rectangle") }
    };
    write("explorer_payload_fuzz", "text-one", '\0' + Payload::text({ items[0] }, false).toUtf8());
    write("explorer_payload_fuzz", "text-many", '\0' + Payload::text(items, true).toUtf8());
    const std::unique_ptr<QMimeData> drag = Payload::mimeData(items, true);
    write("explorer_payload_fuzz", "entry",
        '\1' + drag->data(QString::fromLatin1(Payload::itemsMimeType)));
    const QString ids = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u','
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The comma and the backslash put joinPaths() to work on a name that holds characters a joined
    // list may need for itself.
    const QString paths = ExplorerMultiItemClipboard::joinPaths(
        { QStringLiteral("Work"), QStringLiteral("Odd, name\\here") });
    // A zero byte divides the ids from the paths; it is added as a char, since a string literal
    // would end at it.
    write("explorer_payload_fuzz", "clipboard", '\2' + ids.toUtf8() + '\0' + paths.toUtf8());

    // The colour is partly transparent, which PNG keeps and JPG cannot hold.
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40, 180));
    const std::pair<const char*, char> formats[] = { { "PNG", 0 }, { "JPG", 1 }, { "BMP", 3 } };
    for (const auto& [format, type] : formats) {
        QByteArray bytes;
        // The buffer writes straight into bytes, and both are made anew for each format, so no
        // picture follows the remains of another.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        fuzz::require(picture.save(&buffer, format), "a seed picture is written");
        write("clipboard_paste_fuzz", format, QByteArray(1, type) + '\0' + bytes);
    }
    write("clipboard_paste_fuzz", "text", QByteArray("\x08\x01", 2) + "Pasted text");
}

void writeColorTexts()
{
    const Hsb hsb = hsbFromRgb(0.2, 0.4, 0.6);
    const QString texts[]
        = { u'#' + hexString(Color { 0.2, 0.4, 0.6, 1 }), QStringLiteral("abc"), cssText(hsb, 0.5),
              QStringLiteral("RGB(255, 0, 12)"), QStringLiteral("42"), QStringLiteral("-3.25e2") };
    // The seeds are named 0 to 5, by their place in the list.
    int n = 0;
    for (const QString& text : texts)
        write("color_text_fuzz", QByteArray::number(n++).constData(), text.toUtf8());
}

// The decoder gets the compressed board, the round trip the plain text, as that target compresses
// its input itself.
void writeCompressed()
{
    const QByteArray text = encoded(sampleBoard());
    // 64 bytes of headroom let the stream be larger than the text. The encoder returns 0 when the
    // output does not fit, which the check below catches.
    std::vector<std::uint8_t> packed(std::size_t(text.size()) + 64);
    const std::size_t size = lzfse::encodeBuffer(packed.data(), packed.size(),
        reinterpret_cast<const std::uint8_t*>(text.constData()), std::size_t(text.size()));
    fuzz::require(size > 0, "the seed compresses");
    write("lzfse_decode_fuzz", "board",
        QByteArray(reinterpret_cast<const char*>(packed.data()), qsizetype(size)));
    write("lzfse_roundtrip_fuzz", "board", text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumivo_fuzz_seeds FOLDER\n");
        return 2;
    }
    fuzz::initialize();
    root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    writeStoredForms();
    writeDocuments();
    writeSettingsFiles();
    writeAnswers();
    writePackage();
    writeDragsAndClipboards();
    writeColorTexts();
    writeCompressed();
    return 0;
}
