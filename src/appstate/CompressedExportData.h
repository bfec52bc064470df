#pragma once

#include "appstate/ExportData.h"
#include "appstate/JsonConventions.h"
#include "platform/Error.h"

#include <QByteArray>

// The outer record of a lumidoc document: the payload's kind, its JSON length and its JSON
// compressed with LZFSE (Base64 text in the file).
struct CompressedExportData {
    static constexpr const char* compressionErrorDomain = "CompressionError";
    static constexpr const char* decompressionErrorDomain = "DecompressionError";

    ExportType type = ExportType::board;
    qint64 originalSize = 0;
    QByteArray compressedData;

    bool operator==(const CompressedExportData&) const = default;

    // Encodes the payload as JSON and compresses it. Fails with the JSON encoder's error, or
    // with "CompressionError" -1 when compression gives nothing.
    static Expected<CompressedExportData> make(const SharedImagesExportData& payload);
    // The record of a payload already encoded as JSON: make() after its encoding step. The text
    // is let go before the record is returned.
    static Expected<CompressedExportData> fromJson(ExportType type, QByteArray json);
    // The payload's JSON. Fails with "DecompressionError" -1 when nothing decodes, or when
    // originalSize is 0, negative or larger than a document may claim.
    Expected<QByteArray> decompress() const;
    // decompress(), then the payload decoded from its JSON.
    Expected<SharedImagesExportData> payload() const;
};

namespace jsoncodec {

template <> struct JsonCodec<CompressedExportData> {
    static void write(JsonWriter& out, const CompressedExportData& data);
    static CompressedExportData read(JsonReader& in);
};

} // namespace jsoncodec
