/*
 * Checks the parts an AI request is built from: a fixed prompt, the app metadata, the current
 * annotations and the screenshot. Each test calls the functions of AIRequest directly and compares
 * the text or bytes they return, so no request goes out and the tests share no state.
 */
#include "services/AIRequest.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace AIRequest;

TEST(AIRequestTest, TheSystemPromptIsTheBundledTextByteForByte)
{
    const QByteArray prompt = systemPrompt().toUtf8();
    // The size counts UTF-8 bytes, and 90 newlines without a final one mean 91 lines. Both help to
    // place a change that the hash merely detects.
    EXPECT_EQ(prompt.size(), 3957);
    EXPECT_EQ(prompt.count('\n'), 90);
    EXPECT_FALSE(prompt.endsWith('\n'));
    EXPECT_EQ(QCryptographicHash::hash(prompt, QCryptographicHash::Sha256).toHex(),
        "5abcc223ca48fa0abf69bf7dd00f8b89c75968b4346b646dc3f5be6c361e3e2d");
}

TEST(AIRequestTest, MetadataIsDescribedWithFractionalNumbersAndQuotedTexts)
{
    AppMetadata metadata;
    metadata.zoomScale = 1;
    metadata.zoomOffset = QSizeF(0.5, -2);
    metadata.screenSize = QSizeF(1920, 1080);
    metadata.currentBoardId = QStringLiteral("ABC");
    metadata.currentTool = QStringLiteral("rec\"tangle");
    EXPECT_EQ(describeMetadata(metadata),
        QStringLiteral(R"(["zoomScale": 1.0, "zoomOffset": ["x": 0.5, "y": -2.0], )"
                       R"("screenSize": ["width": 1920.0, "height": 1080.0], )"
                       R"("currentBoardId": "ABC", "currentTool": "rec\"tangle"])"));
    const QString json = formatMetadata(metadata);
    EXPECT_TRUE(json.contains(QStringLiteral("\"zoomScale\": 1.0"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"currentBoardId\": \"ABC\""))) << json.toStdString();
}

TEST(AIRequestTest, AnnotationsThatCannotBeEncodedAreSentAsAnEmptyArray)
{
    Annotation item;
    item.points = { { 1, 2 } };
    EXPECT_TRUE(formatCurrentAnnotations({ item }).contains(QStringLiteral("\n  {")));
    // JSON has no NaN, so a single such value turns the whole list into [], the same text an empty
    // list gives.
    item.thickness = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(formatCurrentAnnotations({ item }), QStringLiteral("[]"));
    EXPECT_EQ(formatCurrentAnnotations({}), QStringLiteral("[]"));
}

TEST(AIRequestTest, TheScreenshotIsSentAtItsFullPixelSize)
{
    QImage capture(400, 200, QImage::Format_ARGB32);
    capture.fill(Qt::darkBlue);
    // A ratio of 2 makes the logical size 200 by 100, yet the PNG must still measure 400 by 200
    // pixels.
    capture.setDevicePixelRatio(2);
    const QImage png = QImage::fromData(pngData(capture), "PNG");
    EXPECT_EQ(png.size(), QSize(400, 200));
    EXPECT_TRUE(pngData(QImage()).isEmpty());
}

} // namespace
