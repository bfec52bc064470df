/*
 * Runs sample answers through the extraction, the bracket pattern and the display clean-up, and
 * compares the results exactly. Extraction tries the text between the markers first, then wider
 * spans of the answer, then the pattern, and its debug lines show how far it had to go. The
 * pattern is also called directly, because where it cuts decides what can still be parsed.
 */
#include "services/AIAnnotationExtraction.h"

#include <gtest/gtest.h>

namespace {

using namespace AIAnnotationExtraction;

const QString failedMarkers = QStringLiteral("Failed to parse JSON between markers");
const QString noMarkers = QStringLiteral("No markers found, trying alternative extraction methods");
const QString found = QStringLiteral("Found JSON between markers");
const QString nothing = QStringLiteral("Could not find valid JSON array in response");

TEST(AIAnnotationExtractionTest, FindsTheArrayStageByStage)
{
    struct Case {
        const char* name;
        QString answer;
        int objects; // -1: none found
        QStringList debugLines;
    };
    // Debug lines are compared in order. A block that is found but does not parse, such as one
    // holding a code fence, logs the find and the failure and then falls through, so the "No
    // markers found" line also appears after markers were found. With two end markers the block
    // runs to the last one; the marker text left behind the array spoils the parse, and a later
    // stage finds [{}].
    const Case cases[] = {
        { "marked block",
            QStringLiteral(
                "Plan.\nANNOTATION_JSON_START\n[{\"type\":\"a\"},{},{}]\nANNOTATION_JSON_END\n"),
            3, { found } },
        { "empty marked array", QStringLiteral("ANNOTATION_JSON_START []ANNOTATION_JSON_END"), 0,
            { found } },
        { "fenced block, bracket span",
            QStringLiteral("ANNOTATION_JSON_START\n```json\n[{\"a\":1}]\n```\nANNOTATION_JSON_END"),
            1, { found, failedMarkers, noMarkers } },
        { "end marker before start",
            QStringLiteral("ANNOTATION_JSON_END ANNOTATION_JSON_START [{}]"), 1, { noMarkers } },
        { "markers enclosing nothing", QStringLiteral("ANNOTATION_JSON_STARTANNOTATION_JSON_END"),
            -1, { noMarkers, nothing } },
        { "whole answer", QStringLiteral("[{\"x\":1}]"), 1, { noMarkers } },
        { "bracket in prose, pattern stage",
            QStringLiteral("See [1]. Then [ {\"x\": [1]}, {\"y\":2} ] and more ]"), 2,
            { noMarkers } },
        { "array of numbers", QStringLiteral("[1, 2, 3]"), -1, { noMarkers, nothing } },
        { "objects holding object arrays are cut by the pattern",
            QStringLiteral("x [ {\"points\":[{\"x\":1}]} ] y ]"), -1, { noMarkers, nothing } },
        { "two end markers",
            QStringLiteral("ANNOTATION_JSON_START [{}] ANNOTATION_JSON_END ANNOTATION_JSON_END"), 1,
            { found, failedMarkers, noMarkers } },
        { "nothing", QStringLiteral("No JSON here"), -1, { noMarkers, nothing } },
    };
    for (const Case& c : cases) {
        const Extraction extraction = extractAnnotationArray(c.answer);
        EXPECT_EQ(extraction.objects ? int(extraction.objects->size()) : -1, c.objects) << c.name;
        EXPECT_EQ(extraction.debugLines, c.debugLines) << c.name;
    }
}

TEST(AIAnnotationExtractionTest, ThePatternTakesTheFirstOpeningAndTheFirstClosingAfterIt)
{
    struct Case {
        QString answer;
        QString match;
    };
    // An opening bracket counts when a brace follows it, blanks allowed, so [1] is passed over.
    // The match stops at the first closing brace and bracket: [{ [{ } ] }] gives [{ [{ } ], which
    // is no longer valid JSON.
    const Case cases[] = {
        { QStringLiteral("a [ \n{x} \n] b [{y}]"), QStringLiteral("[ \n{x} \n]") },
        { QStringLiteral("[1] [{}]"), QStringLiteral("[{}]") },
        { QStringLiteral("[{ [{ } ] }]"), QStringLiteral("[{ [{ } ]") },
        { QStringLiteral("[{ no close"), QString() },
        { QStringLiteral("} ] [{"), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstBracketedObjectList(c.answer), c.match) << c.answer.toStdString();
}

TEST(AIAnnotationExtractionTest, DeepNestingIsRefusedNotParsed)
{
    // Each round opens an array and an object, 200,000 levels in all; a parser recursing through
    // them could exhaust the stack.
    QString answer;
    for (int i = 0; i < 100000; ++i)
        answer += QStringLiteral("[{\"a\":");
    const Extraction extraction = extractAnnotationArray(answer);
    EXPECT_FALSE(extraction.objects);
}

TEST(AIAnnotationExtractionTest, TheDisplayTextReplacesTheMarkedBlockThroughTheLastEndMarker)
{
    const QString note = QStringLiteral("\n\n[Annotation JSON generated and processed]");
    // The space before the start marker stays, and the x between the two end markers goes with the
    // block.
    EXPECT_EQ(cleanResponseTextForDisplay(QStringLiteral(
                  "Plan ANNOTATION_JSON_START [] ANNOTATION_JSON_END x ANNOTATION_JSON_END tail")),
        QStringLiteral("Plan ") + note + QStringLiteral(" tail"));
    for (const QString& unchanged :
        { QStringLiteral("ANNOTATION_JSON_END then ANNOTATION_JSON_START"),
            QStringLiteral("no markers"), QStringLiteral("ANNOTATION_JSON_START only") })
        EXPECT_EQ(cleanResponseTextForDisplay(unchanged), unchanged);
}

} // namespace
