/*
 * Checks how stored JSON text becomes a GlobalState, BoardState or AppState, and what is written
 * back. Most tests start from requiredOnly, add or swap members as plain text, decode the result
 * and compare fields or the error. Absent optional members decode as empty and get their defaults
 * only from the OrDefault accessors, while a member of the wrong type fails the whole decode with
 * a message that starts at its path. A line thickness out of range is bounded, and board items
 * lying too far out are dropped and counted.
 */
#include "appstate/GlobalState.h"
#include "appstate/AppState.h"
#include "appstate/JsonCodec.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A state without optional members. Tests cut off its last character or search it for exact member
// texts, so it must end in the closing brace and stay free of extra spaces; otherwise their
// replacements would quietly change nothing.
const QByteArray requiredOnly
    = R"({"currentTool":"pen","currentStyle":{"color":{"red":0,"green":0,)"
      R"("blue":0,"opacity":1}},"lineThickness":3,"recentCommands":[],"isUIVisible":true})";

// A failed decode is recorded with its message and a default state is returned, so the caller's
// checks still run, but on default values.
GlobalState read(const QByteArray& json)
{
    const Expected<GlobalState> state = decodeJson<GlobalState>(json);
    EXPECT_TRUE(state) << (state ? "" : state.error().message.toStdString());
    return state ? *state : GlobalState {};
}

// Swaps the closing brace for a comma, the new members and another brace: {"a":1} with "b":2
// becomes {"a":1,"b":2}. Empty members would leave a trailing comma, which is not valid JSON.
QByteArray with(const QByteArray& members)
{
    QByteArray json = requiredOnly;
    json.chop(1);
    return json + "," + members + "}";
}

} // namespace

TEST(GlobalState, MissingOptionalMembersMeanTheirDefaults)
{
    const GlobalState state = read(requiredOnly);
    EXPECT_EQ(state.currentToolType(), AnnotationType::pen);
    EXPECT_TRUE(state.rightToolbarPinnedOrDefault());
    EXPECT_TRUE(state.leftToolbarPinnedOrDefault());
    EXPECT_TRUE(state.bottomToolbarPinnedOrDefault());
    EXPECT_TRUE(state.snapGuidesEnabledOrDefault());
    EXPECT_TRUE(state.indicatorVisibleOrDefault());
    EXPECT_FALSE(state.dimensionLabelsEnabledOrDefault());
    EXPECT_FALSE(state.presentationModeEnabledOrDefault());
    EXPECT_FALSE(state.zoomOutDisabledOrDefault());
    EXPECT_EQ(state.fontFamilyOrDefault(), "System Font");
    EXPECT_EQ(state.textAlignmentOrDefault(), TextAlignment::leading);
    // These have no default to fall back on here: the optionals themselves must be empty, which
    // differs from holding an empty list.
    EXPECT_FALSE(state.recentColors || state.recentFontFamilies || state.expandedFolders
        || state.expandedSections);

    // Written back, the absent members stay absent.
    const QByteArray written = encodeJson(state).value();
    EXPECT_FALSE(written.contains("isRightToolbarPinned"));
    EXPECT_FALSE(written.contains("recentColors"));
}

TEST(GlobalState, PresentMembersWinOverDefaultsAndUnknownTextsFallBack)
{
    struct Case {
        const char* members;
        // Returns void because ASSERT_TRUE can only be used in a void function; a failed one
        // leaves the lambda, and the loop goes on to the next case.
        std::function<void(const GlobalState&)> check;
    };
    // An unknown tool text is no error: read() expects the decode to succeed, and only
    // currentToolType() comes back empty. "Rectangle" with its capital is as unknown as "laser".
    // An unknown alignment becomes leading instead.
    const Case cases[] = {
        { R"("currentTool":"laser")",
            [](const GlobalState& s) { EXPECT_FALSE(s.currentToolType()); } },
        { R"("currentTool":"Rectangle")",
            [](const GlobalState& s) { EXPECT_FALSE(s.currentToolType()); } },
        { R"("currentTextAlignment":"justified")",
            [](const GlobalState& s) {
                EXPECT_EQ(s.textAlignmentOrDefault(), TextAlignment::leading);
            } },
        { R"("currentTextAlignment":"center")",
            [](const GlobalState& s) {
                EXPECT_EQ(s.textAlignmentOrDefault(), TextAlignment::center);
            } },
        { R"("isLeftToolbarPinned":false,"areSnapGuidesEnabled":false,"isIndicatorVisible":false)",
            [](const GlobalState& s) {
                EXPECT_FALSE(s.leftToolbarPinnedOrDefault());
                EXPECT_FALSE(s.snapGuidesEnabledOrDefault());
                EXPECT_FALSE(s.indicatorVisibleOrDefault());
            } },
        { R"("expandedSections":["fill","stroke","fill"])",
            [](const GlobalState& s) {
                // The set drops the second "fill", so three stored texts give two entries.
                EXPECT_EQ(s.expandedSections, (std::set<QString> { "fill", "stroke" }));
            } },
        { R"("recentColors":[{"color":"#FF0000"},{}])",
            [](const GlobalState& s) {
                ASSERT_TRUE(s.recentColors);
                EXPECT_EQ(s.recentColors->at(0), SerializableColorStyle::color({ 1, 0, 0, 1 }));
                // An entry without a colour still counts and reads as opaque white, so the entries
                // after it would keep their positions.
                EXPECT_EQ(s.recentColors->at(1), SerializableColorStyle::color({ 1, 1, 1, 1 }));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // A member given again replaces the earlier one: the last value counts.
        c.check(read(with(c.members)));
    }
}

TEST(GlobalState, OneMalformedMemberFailsTheWholeState)
{
    QByteArray noUi = requiredOnly;
    // The comma goes with the member, so the text stays valid JSON and the error is about the
    // missing member, not the syntax.
    noUi.replace(R"(,"isUIVisible":true)", "");
    struct Case {
        QByteArray json;
        const char* path;
    };
    // Optional members may be absent but not malformed: a text is no list and 1 is no boolean. In
    // the colour only red is given, so the path names green, the first component missing.
    const Case cases[] = {
        { noUi, "isUIVisible" },
        { with(R"("recentColors":[{"color":{"red":1}}])"), "recentColors[0].color.green" },
        { with(R"("expandedFolders":"Work")"), "expandedFolders" },
        { with(R"("isZoomOutDisabled":1)"), "isZoomOutDisabled" },
        { QByteArray(requiredOnly).replace(R"("recentCommands":[])", R"("recentCommands":[1])"),
            "recentCommands[0]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Expected<GlobalState> state = decodeJson<GlobalState>(c.json);
        ASSERT_FALSE(state);
        EXPECT_TRUE(state.error().message.startsWith(QString::fromLatin1(c.path) + ": "))
            << state.error().message.toStdString();
    }
}

TEST(BoardState, OptionalMembersAndEmptyBoards)
{
    const Expected<BoardState> state = decodeJson<BoardState>(
        R"({"annotations":[],"isBackgroundEnabled":false,"zoomScale":0.5,"zoomOffset":[1,2]})");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->annotations.empty());
    EXPECT_FALSE(state->backgroundColor);
    EXPECT_FALSE(state->blackboardColor);
}

TEST(GlobalState, AHugeStoredLineThicknessIsBounded)
{
    // Both huge values are finite doubles, so they parse as numbers and are then bounded to 1000
    // and 0; 12.5 lies between and is kept.
    for (const auto& [stored, read] : { std::pair { "1e308", 1000.0 }, std::pair { "-1e308", 0.0 },
             std::pair { "12.5", 12.5 } }) {
        SCOPED_TRACE(stored);
        const Expected<GlobalState> state = decodeJson<GlobalState>(
            QByteArray(requiredOnly)
                .replace(R"("lineThickness":3)", QByteArray(R"("lineThickness":)") + stored));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->lineThickness, read);
    }
}

TEST(BoardState, ItemsLyingTooFarOutAreLeftOutAndCounted)
{
    // Builds an item with the single point (x, 0). Its thickness is far too large on purpose: that
    // alone is bounded and does not cost the item its place.
    const auto item = [](const char* x) {
        return QByteArray(R"({"id":"0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10","type":"pen",)"
                          R"("fillStyle":{"color":"#FF0000"},"borderStyle":{"color":"#0000FF"},)"
                          R"("points":[[)")
            + x
            + R"(,0]],"thickness":1e308,"cornerRadius":0,"bounds":[[0,0],[1,1]],)"
              R"("filled":false,"fontWeight":"regular"})";
    };
    // Left without outer braces so that the same members can form a board of their own and be
    // appended to the global ones. Of the three items only the one at x = 5 stays, which makes the
    // count 2.
    const QByteArray board = R"("annotations":[)" + item("2e7") + "," + item("5") + ","
        + item("-1e308") + R"(],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0])";

    const Expected<BoardState> state = decodeJson<BoardState>("{" + board + "}");
    ASSERT_TRUE(state) << state.error().message.toStdString();
    ASSERT_EQ(state->annotations.size(), 1u);
    EXPECT_EQ(state->annotations[0].points, std::vector<QPointF> { QPointF(5, 0) });
    EXPECT_EQ(state->annotations[0].thickness, 1000);
    EXPECT_EQ(state->itemsLeftOut, 2u);
    EXPECT_FALSE(encodeJson(*state).value().contains("itemsLeftOut"));

    // The older single-record form is read the same way.
    QByteArray older = requiredOnly;
    older.chop(1);
    const Expected<AppState> app = decodeJson<AppState>(older + "," + board + "}");
    ASSERT_TRUE(app) << app.error().message.toStdString();
    EXPECT_EQ(app->board.annotations.size(), 1u);
    EXPECT_EQ(app->board.itemsLeftOut, 2u);
}

TEST(AppState, HoldsBoardAndGlobalMembersSideBySide)
{
    QByteArray json = requiredOnly;
    json.chop(1);
    json += R"(,"annotations":[],"isBackgroundEnabled":true,"zoomScale":1,"zoomOffset":[0,0],)"
            R"("blackboardColor":"#000000"})";
    const Expected<AppState> state = decodeJson<AppState>(json);
    ASSERT_TRUE(state) << state.error().message.toStdString();
    EXPECT_EQ(state->board.blackboardColor, "#000000");
    EXPECT_EQ(state->global.currentTool, "pen");

    // The board members are complete here, yet the decode fails: the global members are required
    // too, and currentTool is the first one reported.
    const Expected<AppState> boardOnly = decodeJson<AppState>(
        R"({"annotations":[],"isBackgroundEnabled":true,"zoomScale":1,"zoomOffset":[0,0]})");
    ASSERT_FALSE(boardOnly);
    EXPECT_TRUE(boardOnly.error().message.startsWith("currentTool: "));
}
