/*
 * Packs a payload into the outer record of a document and unpacks it again. Packing goes from
 * payload to JSON to compressed bytes, with make() handing over to fromJson(); payload() runs the
 * opposite way through decompress(). originalSize travels with the bytes because decompression
 * needs the length of the JSON.
 */
#include "appstate/CompressedExportData.h"

#include "appstate/JsonCodec.h"
#include "appstate/JsonMembers.h"
#include "platform/CompressionUtils.h"

Expected<CompressedExportData> CompressedExportData::make(const SharedImagesExportData& payload)
{
    Expected<QByteArray> json = encodeJson(payload);
    if (!json)
        return json.error();
    return fromJson(payload.exportData.type, std::move(*json));
}

Expected<CompressedExportData> CompressedExportData::fromJson(ExportType type, QByteArray json)
{
    // Taken before the text is released below, since both the record and the error message still
    // need it.
    const qint64 size = json.size();
    std::optional<QByteArray> compressed = CompressionUtils::compress(json);
    // Drops this copy's hold on the text as soon as the compressed form exists, so both need not
    // stay in memory. Callers move their text in for the same reason.
    json = QByteArray();
    if (!compressed) {
        return Error { compressionErrorDomain, -1,
            QStringLiteral("the payload of %1 bytes could not be compressed").arg(size) };
    }
    return CompressedExportData { type, size, std::move(*compressed) };
}

Expected<QByteArray> CompressedExportData::decompress() const
{
    // A record read from JSON can carry any number here, so the range is checked before it is
    // passed on as the expected output size. Zero is refused too, as even an empty JSON object
    // takes two bytes.
    if (originalSize <= 0 || originalSize > CompressionUtils::maxDecompressedSize) {
        return Error { decompressionErrorDomain, -1,
            QStringLiteral("originalSize %1 is outside 1 … %2")
                .arg(originalSize)
                .arg(CompressionUtils::maxDecompressedSize) };
    }
    std::optional<QByteArray> json = CompressionUtils::decompress(compressedData, originalSize);
    if (!json)
        return Error { decompressionErrorDomain, -1,
            QStringLiteral("the compressed data does not decode") };
    return std::move(*json);
}

Expected<SharedImagesExportData> CompressedExportData::payload() const
{
    Expected<QByteArray> json = decompress();
    if (!json)
        return json.error();
    return decodeJson<SharedImagesExportData>(*json);
}

namespace jsoncodec {

namespace {

constexpr MemberTable compressedMembers { std::array {
    member<&CompressedExportData::type>("type"),
    member<&CompressedExportData::originalSize>("originalSize"),
    member<&CompressedExportData::compressedData>("compressedData"),
} };

} // namespace

void JsonCodec<CompressedExportData>::write(JsonWriter& out, const CompressedExportData& data)
{
    compressedMembers.write(out, data);
}

CompressedExportData JsonCodec<CompressedExportData>::read(JsonReader& in)
{
    CompressedExportData data;
    compressedMembers.read(in, data);
    return data;
}

} // namespace jsoncodec
