// Documents people send each other: the container (read from a file as the importer reads it)
// and, with the first byte odd, its payload's JSON packed into a sound container. What decodes
// encodes to a stable text, packs and unpacks unchanged, and every board in it opens to items
// within bounds that save and read back whole.
#include "FuzzProperties.h"

#include "appstate/CompressedExportData.h"
#include "appstate/DocumentFile.h"

#include <QFile>

namespace {

void requireBoardsOpen(const FolderExportData::ExportedFolder& folder, int depth)
{
    fuzz::require(depth < 10000, "a folder tree that decodes is of bounded depth");
    for (const BoardExportData& board : folder.boards)
        fuzz::requireBoardOpensAndReadsBack(board.state);
    for (const FolderExportData::ExportedFolder& subfolder : folder.subfolders)
        requireBoardsOpen(subfolder, depth + 1);
}

void requireSoundPayload(const SharedImagesExportData& payload)
{
    fuzz::requireStableEncoding(payload);
    const Expected<CompressedExportData> packed = CompressedExportData::make(payload);
    fuzz::require(packed.hasValue(), "a payload that decodes packs");
    const Expected<SharedImagesExportData> unpacked = packed.value().payload();
    fuzz::require(
        unpacked.hasValue() && encodeJson(unpacked.value()).value() == encodeJson(payload).value(),
        "a packed payload unpacks unchanged");

    const ExportData& content = payload.exportData;
    if (content.board)
        fuzz::requireBoardOpensAndReadsBack(content.board->state);
    if (content.folder)
        requireBoardsOpen(content.folder->folder, 0);
    if (content.workspace)
        requireBoardsOpen(content.workspace->workspace.rootFolder, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const bool payloadOnly = input.byte() & 1;
    const QByteArray bytes = input.rest();
    if (payloadOnly) {
        const Expected<CompressedExportData> packed
            = CompressedExportData::fromJson(ExportType::board, bytes);
        if (!packed)
            return 0;
        const Expected<SharedImagesExportData> payload = packed.value().payload();
        if (payload)
            requireSoundPayload(payload.value());
        return 0;
    }

    const Expected<CompressedExportData> container = decodeJson<CompressedExportData>(bytes);
    if (container)
        fuzz::requireStableEncoding(container.value());
    static const QString path = fuzz::homeFolder() + QStringLiteral("/sent.lumidoc");
    QFile file(path);
    fuzz::require(
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
        "the document is written for the reader");
    file.close();
    const Expected<SharedImagesExportData> payload = DocumentFile::read(path);
    fuzz::require(payload.hasValue() || container.hasValue() == false
            || payload.error().code == DocumentFile::damaged,
        "a container that decodes is read or called damaged");
    if (payload)
        requireSoundPayload(payload.value());
    return 0;
}
