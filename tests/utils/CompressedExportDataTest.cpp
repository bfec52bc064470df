/*
 * Checks the outer record that wraps an exported document: its type, the original size and the
 * compressed JSON of the payload. Writing goes from payload through make to encodeJson; reading
 * goes back through decodeJson, decompress and payload. The tests show which stage reports which
 * failure: a malformed record fails in decodeJson, an impossible size or stream only in
 * decompress, and cut JSON only in payload.
 */
#include "appstate/CompressedExportData.h"
#include "appstate/JsonCodec.h"
#include "platform/CompressionUtils.h"
#include "platform/UtcDateTime.h"

#include <gtest/gtest.h>

namespace {

// Builds a board with one image item, used as the common valid document. The image is reached in
// two steps: the item's id of 64 a's is looked up in imageHashes, which gives the key of 64 b's
// under which sharedImages holds the bytes.
SharedImagesExportData boardDocument()
{
    SerializableAnnotation item;
    item.id = QUuid::fromString(QStringLiteral("0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10"));
    item.type = QStringLiteral("snip");
    item.points = { { 1, 2 } };
    item.bounds = QRectF(0, 0, 30, 20);
    item.fontWeight = QStringLiteral("regular");
    item.backgroundImageID = QString(64, QLatin1Char('a'));
    item.name = QStringLiteral("Image 1");

    BoardExportData board;
    board.board.id = QUuid::fromString(QStringLiteral("6F1E2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B"));
    board.board.name = QStringLiteral("Ideas.green");
    board.board.createdAt = utcFromMSecsSinceEpoch(1700000000000LL);
    board.state.annotations = { item };
    board.state.zoomScale = 1;
    board.state.zoomOffset = QSizeF(0, 0);
    board.imageHashes[QString(64, QLatin1Char('a'))] = QString(64, QLatin1Char('b'));

    SharedImagesExportData payload;
    // 5000 equal bytes compress well, which the round trip needs when it expects the compressed
    // data to be smaller than the original.
    payload.sharedImages[QString(64, QLatin1Char('b'))] = QByteArray(5000, '\x7f');
    payload.exportData.type = ExportType::board;
    payload.exportData.board = board;
    return payload;
}

// The outer record of a document as JSON, with members replaced or added.
QByteArray outer(const std::map<std::string, jsoncodec::Json>& changes)
{
    const CompressedExportData data = CompressedExportData::make(boardDocument()).value();
    jsoncodec::Json json = jsoncodec::parseDocument(encodeJson(data).value());
    for (const auto& [key, value] : changes) {
        // A discarded value stands for deletion. The other members keep their valid values, so a
        // refusal can be put down to the change alone.
        if (value.is_discarded())
            json.erase(key);
        else
            json[key] = value;
    }
    return jsoncodec::dumpDocument(json);
}

// Marks a member to be left out. Null would not do, since it is a legal JSON value and would be
// written instead.
const jsoncodec::Json removed = jsoncodec::Json(jsoncodec::Json::value_t::discarded);

} // namespace

TEST(CompressedExportData, BoardDocumentReadsBackEqual)
{
    const SharedImagesExportData payload = boardDocument();
    const Expected<CompressedExportData> made = CompressedExportData::make(payload);
    ASSERT_TRUE(made) << made.error().message.toStdString();
    EXPECT_EQ(made->type, ExportType::board);
    // The original size counts the bytes of the payload's JSON before compression, not those of
    // the image or of the outer record.
    EXPECT_EQ(made->originalSize, encodeJson(payload)->size());
    EXPECT_LT(made->compressedData.size(), made->originalSize);

    const QByteArray file = encodeJson(*made).value();
    EXPECT_TRUE(file.contains(R"("type":"board")"));
    const Expected<CompressedExportData> read = decodeJson<CompressedExportData>(file);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(*read, *made);
    // The type and sizes can match while the content is damaged, so the data is also decompressed
    // and the payload compared in full.
    EXPECT_EQ(read->decompress()->size(), read->originalSize);
    const Expected<SharedImagesExportData> back = read->payload();
    ASSERT_TRUE(back) << back.error().message.toStdString();
    EXPECT_EQ(*back, payload);
}

TEST(CompressedExportData, RefusesMalformedOuterRecords)
{
    struct Case {
        const char* what;
        QByteArray json;
        const char* path;
    };
    // The path is the member name with which the error message must begin, so a record refused for
    // some other member fails the test. The type is matched with its case, and Base64 must be
    // strict: padding is required and line breaks are not skipped.
    const Case cases[] = {
        { "capitalised type", outer({ { "type", "Board" } }), "type" },
        { "unknown type", outer({ { "type", "album" } }), "type" },
        { "missing size", outer({ { "originalSize", removed } }), "originalSize" },
        { "fractional size", outer({ { "originalSize", 10.5 } }), "originalSize" },
        { "size as text", outer({ { "originalSize", "100" } }), "originalSize" },
        { "missing data", outer({ { "compressedData", removed } }), "compressedData" },
        { "Base64 with bad characters", outer({ { "compressedData", "@@@@" } }), "compressedData" },
        { "Base64 without padding", outer({ { "compressedData", "AAE" } }), "compressedData" },
        { "Base64 with a line break", outer({ { "compressedData", "AAAA\nAAAA" } }),
            "compressedData" },
        { "not JSON", "lumidoc", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Expected<CompressedExportData> read = decodeJson<CompressedExportData>(c.json);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().domain, "DecodingError");
        EXPECT_TRUE(read.error().message.startsWith(QString::fromLatin1(c.path)))
            << read.error().message.toStdString();
    }
    // An unknown extra member is no error and does not stop the record from being read.
    EXPECT_TRUE(decodeJson<CompressedExportData>(outer({ { "comment", "ignored" } })));
}

// Sizes a document claims are checked before any memory is set aside.
TEST(CompressedExportData, RefusesSizesAndStreamsThatCannotDecode)
{
    // The cast to a 64-bit integer comes before the shift, because shifting a 32-bit int by 40 is
    // undefined. The result is 2 to the power of 40 bytes, far more than a document may claim.
    const struct {
        const char* what;
        std::map<std::string, jsoncodec::Json> changes;
    } cases[] = {
        { "size 0", { { "originalSize", 0 } } },
        { "negative size", { { "originalSize", -5 } } },
        { "most negative size", { { "originalSize", std::numeric_limits<std::int64_t>::min() } } },
        { "size above the cap", { { "originalSize", std::int64_t(1) << 40 } } },
        { "largest size", { { "originalSize", std::numeric_limits<std::int64_t>::max() } } },
        { "empty data", { { "compressedData", "" } } },
        { "damaged stream", { { "compressedData", "AAAAAAAAAAAA" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Expected<CompressedExportData> read
            = decodeJson<CompressedExportData>(outer(c.changes));
        // These records are well formed, so reading them succeeds; the refusal belongs to
        // decompress, which the next lines check.
        ASSERT_TRUE(read) << read.error().message.toStdString();
        const Expected<QByteArray> json = read->decompress();
        ASSERT_FALSE(json);
        EXPECT_EQ(json.error().domain, "DecompressionError");
        EXPECT_EQ(json.error().code, -1);
    }
}

TEST(CompressedExportData, ClaimedSizeOnlyBoundsTheOutput)
{
    const CompressedExportData made = CompressedExportData::make(boardDocument()).value();

    CompressedExportData larger = made;
    // The cap itself is still accepted, and claiming more than the stream yields does no harm: the
    // output has its real length and the payload is unchanged.
    larger.originalSize = CompressionUtils::maxDecompressedSize;
    EXPECT_EQ(larger.payload().value(), boardDocument());

    CompressedExportData smaller = made;
    // Claiming 10 bytes too few cuts the output at that size without a decompression error. The
    // JSON then lacks its end, so the failure appears in payload as a decoding error.
    smaller.originalSize = made.originalSize - 10;
    EXPECT_EQ(smaller.decompress()->size(), smaller.originalSize);
    const Expected<SharedImagesExportData> cut = smaller.payload();
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().domain, "DecodingError");
}

TEST(CompressedExportData, PayloadWithoutItsMemberHasNothingToImport)
{
    SharedImagesExportData payload;
    // The type says board, but no board is set. This survives the round trip without an error, so
    // whoever imports a payload has to test the member and not rely on the type.
    payload.exportData.type = ExportType::board;
    const Expected<SharedImagesExportData> back = CompressedExportData::make(payload)->payload();
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->exportData.board);
}

TEST(CompressedExportData, PayloadThatCannotBeWrittenIsRefused)
{
    SharedImagesExportData payload = boardDocument();
    // JSON has no way to write infinity, so make fails while encoding, and the message begins with
    // the full path to the member that caused it.
    payload.exportData.board->state.zoomScale = std::numeric_limits<double>::infinity();
    const Expected<CompressedExportData> made = CompressedExportData::make(payload);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().domain, "EncodingError");
    EXPECT_TRUE(made.error().message.startsWith("exportData.board.state.zoomScale: "));
}
