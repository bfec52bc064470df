/*
 * Packs shared images into a compressed envelope and unpacks them again. make() encodes the
 * payload as JSON, compresses it and keeps the uncompressed byte count, which decompress() needs
 * later; payload() calls decompress() and decodes the resulting JSON. The codec at the end reads
 * and writes only the envelope and leaves the compressed bytes as they are, so damage in them
 * shows up only when they are unpacked.
 */
#include "utils/CompressedExportData.h"

#include "appstate/JsonCodec.h"
#include "utils/CompressionUtils.h"

Expected<CompressedExportData> CompressedExportData::make(const SharedImagesExportData& payload)
{
    Expected<QByteArray> json = encodeJson(payload);
    if (!json)
        return json.error();
    std::optional<QByteArray> compressed = CompressionUtils::compress(*json);
    if (!compressed) {
        return Error { compressionErrorDomain, -1,
            QStringLiteral("the payload of %1 bytes could not be compressed").arg(json->size()) };
    }
    return CompressedExportData { payload.exportData.type, qint64(json->size()),
        std::move(*compressed) };
}

Expected<QByteArray> CompressedExportData::decompress() const
{
    // The codec's decode() accepts any qint64, so the range is checked here, before the size
    // reaches the decompressor. Zero is refused along with negative sizes; the maximum itself
    // passes.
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
    // A successful decompression is not enough: the JSON must still decode as a
    // SharedImagesExportData.
    return decodeJson<SharedImagesExportData>(*json);
}

namespace jsoncodec {

Json JsonCodec<CompressedExportData>::encode(const CompressedExportData& data)
{
    Json object = Json::object();
    put(object, "type", data.type);
    put(object, "originalSize", data.originalSize);
    put(object, "compressedData", data.compressedData);
    return object;
}

CompressedExportData JsonCodec<CompressedExportData>::decode(const Json& json)
{
    expectObject(json);
    CompressedExportData data;
    data.type = require<ExportType>(json, "type");
    data.originalSize = require<qint64>(json, "originalSize");
    data.compressedData = require<QByteArray>(json, "compressedData");
    return data;
}

} // namespace jsoncodec
