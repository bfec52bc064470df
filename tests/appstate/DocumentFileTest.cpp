/*
 * Exercises reading and writing of document files on a real file system, inside a temporary home.
 * A payload is packed into a CompressedExportData container, the container is encoded as JSON, and
 * those bytes are what a file holds. Reading has to undo each of these layers, so the bad files
 * are each built to fail at a particular one. The error codes tell the layers apart: the path, the
 * size, the container's form, and the compressed content.
 */
#include "appstate/DocumentFile.h"
#include "appstate/CompressedExportData.h"
#include "appstate/JsonCodec.h"
#include "platform/CompressionUtils.h"
#include "platform/UtcDateTime.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The type and the matching member are set together. The board gets a fresh id on each call, so
// two calls give unequal payloads: a test that compares must keep the one it wrote.
SharedImagesExportData boardPayload()
{
    SharedImagesExportData payload;
    BoardExportData board;
    board.board = Board { QUuid::createUuid(), QStringLiteral("Shared"), QString(), {} };
    board.board.createdAt = utcFromSecsSinceEpoch(1700000000);
    board.state.zoomScale = 1;
    payload.exportData.type = ExportType::board;
    payload.exportData.board = board;
    return payload;
}

QByteArray documentBytes(const CompressedExportData& container)
{
    return encodeJson(container).value();
}

class DocumentFileTest : public TempHomeTest {
protected:
    // The QFile closes when it goes out of scope, which flushes its buffer, so the bytes are on
    // disk before the returned path is used. A failed open is an EXPECT because ASSERT needs a
    // function that returns void.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = home.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(DocumentFileTest, AValidDocumentGivesItsPayload)
{
    const SharedImagesExportData payload = boardPayload();
    const QString path
        = write("ok.lumidoc", documentBytes(CompressedExportData::make(payload).value()));
    const Expected<SharedImagesExportData> read = DocumentFile::read(path);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(*read, payload);
}

// A document written to a file holds the bytes of its container, reads back whole, and a path
// that cannot be a file is refused with nothing written.
TEST_F(DocumentFileTest, AWrittenDocumentIsItsContainersBytes)
{
    SharedImagesExportData payload = boardPayload();
    // Not a whole picture, only bytes that text handling would spoil: one above 0x7F, a CR LF pair
    // and a control character.
    payload.sharedImages[QStringLiteral("picture")] = QByteArray("\x89PNG\r\n\x1a\n and more");
    // The test does not create the "saved" folder itself before writing into it.
    const QString path = home.path() + QStringLiteral("/saved/board.lumidoc");
    const Expected<qint64> written = DocumentFile::write(path, payload);
    ASSERT_TRUE(written) << written.error().message.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The payload is packed a second time here, so this also relies on packing giving the same
    // bytes for the same payload.
    EXPECT_EQ(bytes, documentBytes(CompressedExportData::make(payload).value()));
    EXPECT_EQ(*written, bytes.size());
    const Expected<SharedImagesExportData> read = DocumentFile::read(path);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(*read, payload);

    EXPECT_FALSE(DocumentFile::write(home.path(), payload));
    EXPECT_TRUE(QFileInfo(home.path()).isDir());
}

TEST_F(DocumentFileTest, EveryKindOfBadFileIsRefusedWithItsReason)
{
    // The base for the variants below: each copy changes one field, so that its refusal can only
    // come from that field.
    CompressedExportData valid = CompressedExportData::make(boardPayload()).value();
    CompressedExportData huge = valid;
    // Claims 2^40 bytes, one tebibyte, while the compressed data stays as it was. The cast comes
    // before the shift because 40 is more than an int can be shifted by.
    huge.originalSize = qint64(1) << 40;
    CompressedExportData garbled = valid;
    garbled.compressedData = QByteArray("not lzfse at all");
    CompressedExportData notPayload = CompressedExportData::make(boardPayload()).value();
    {
        // A container whose content decodes but is no payload.
        const QByteArray json = "{\"something\":\"else\"}";
        // The size is set to match the new content as well; otherwise a size mismatch could cause
        // the refusal and the check of the content itself would go untested.
        notPayload.compressedData = *CompressionUtils::compress(json);
        notPayload.originalSize = json.size();
    }
    QDir(home.path()).mkdir("folder.lumidoc");
    // The files are written while this table is being built, each under its own name so that none
    // replaces another. The device can be opened and read without end, so it has to be refused for
    // what it is, not for what it holds.
    const struct {
        const char* what;
        QString path;
        DocumentFile::ErrorCode code;
    } cases[] = {
        { "missing", home.path() + "/missing.lumidoc", DocumentFile::cannotRead },
        { "a folder", home.path() + "/folder.lumidoc", DocumentFile::cannotRead },
        { "a device", QStringLiteral("/dev/zero"), DocumentFile::cannotRead },
        { "not JSON", write("text.lumidoc", "not a document"), DocumentFile::notADocument },
        { "empty", write("empty.lumidoc", ""), DocumentFile::notADocument },
        { "other JSON", write("other.lumidoc", "{\"type\":\"board\"}"),
            DocumentFile::notADocument },
        { "huge claimed size", write("huge.lumidoc", documentBytes(huge)), DocumentFile::damaged },
        { "garbled stream", write("garbled.lumidoc", documentBytes(garbled)),
            DocumentFile::damaged },
        { "content is no payload", write("np.lumidoc", documentBytes(notPayload)),
            DocumentFile::damaged },
    };
    for (const auto& c : cases) {
        const Expected<SharedImagesExportData> read = DocumentFile::read(c.path);
        // Stops the test at the first file that is accepted, since there is then no error to look
        // at below.
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.error().code, c.code) << c.what;
        EXPECT_EQ(read.error().domain, DocumentFile::errorDomain) << c.what;
        EXPECT_FALSE(read.error().message.isEmpty()) << c.what;
    }
}

TEST_F(DocumentFileTest, AFileLargerThanTheBoundIsRefusedBeforeItIsRead)
{
    const QString path = home.path() + "/large.lumidoc";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(DocumentFile::maxFileSize + 1)); // sparse: takes no disk space
    file.close();
    const Expected<SharedImagesExportData> read = DocumentFile::read(path);
    ASSERT_FALSE(read);
    // The code matters here: content that was read and found to be no document gives notADocument,
    // as the table above shows, so tooLarge means the size decided.
    EXPECT_EQ(read.error().code, DocumentFile::tooLarge);
}

} // namespace
