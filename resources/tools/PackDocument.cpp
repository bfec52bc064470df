// Packs the JSON of a document's payload into a lumidoc document, checking it on the way:
//   lumivo_pack_document PAYLOAD.json OUTPUT.lumidoc
#include "appstate/CompressedExportData.h"
#include "appstate/JsonCodec.h"
#include "platform/AtomicFile.h"

#include <QFile>

#include <cstdio>

// Each step runs only when the one before it succeeded: read, decode, pack, encode, write. Wrong
// arguments exit with 2, a failed step with 1.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: lumivo_pack_document PAYLOAD.json OUTPUT.lumidoc\n", stderr);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const Expected<SharedImagesExportData> payload
        = decodeJson<SharedImagesExportData>(input.readAll());
    if (!payload) {
        std::fprintf(stderr, "%s is not a document payload: %s\n", argv[1],
            qPrintable(payload.error().message));
        return 1;
    }
    const Expected<CompressedExportData> packed = CompressedExportData::make(*payload);
    // When packing failed, its error is carried over into the result, so the one check below
    // covers both packing and encoding.
    const Expected<QByteArray> bytes
        = packed ? encodeJson(*packed) : Expected<QByteArray>(packed.error());
    if (!bytes) {
        std::fprintf(stderr, "cannot pack %s: %s\n", argv[1], qPrintable(bytes.error().message));
        return 1;
    }
    // Comes last, so that a payload that does not decode, pack or encode leaves an existing output
    // file untouched.
    if (const Expected<void> written = writeFileAtomically(QString::fromLocal8Bit(argv[2]), *bytes);
        !written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error().message));
        return 1;
    }
    return 0;
}
