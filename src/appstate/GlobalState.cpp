/*
 * Turns the stored settings into typed values and moves them to and from JSON. One member table
 * drives both writing and reading, and reading ends by bounding the line width. The accessors
 * interpret the stored text at each call and leave the members as they are, so a tool name not
 * known here is still written back unchanged.
 */
#include "appstate/GlobalState.h"

#include "appstate/JsonMembers.h"
#include "appstate/SerializableAnnotation.h"
#include "models/AnnotationLimits.h"

std::optional<AnnotationType> GlobalState::currentToolType() const
{
    return annotationTypeFromRawValue(currentTool);
}

TextAlignment GlobalState::textAlignmentOrDefault() const
{
    if (!currentTextAlignment)
        return TextAlignment::leading;
    return textAlignmentFromString(*currentTextAlignment).value_or(TextAlignment::leading);
}

QString GlobalState::fontFamilyOrDefault() const
{
    return currentFontFamily.value_or(QStringLiteral("System Font"));
}

namespace jsoncodec {

namespace {

// Each string is the key in the file, so renaming a field leaves existing files readable, while
// changing a string does not.
constexpr MemberTable globalStateMembers { std::array {
    member<&GlobalState::currentTool>("currentTool"),
    member<&GlobalState::currentStyle>("currentStyle"),
    member<&GlobalState::lineThickness>("lineThickness"),
    member<&GlobalState::recentCommands>("recentCommands"),
    member<&GlobalState::isUIVisible>("isUIVisible"),
    member<&GlobalState::isRightToolbarPinned>("isRightToolbarPinned"),
    member<&GlobalState::isLeftToolbarPinned>("isLeftToolbarPinned"),
    member<&GlobalState::isBottomToolbarPinned>("isBottomToolbarPinned"),
    member<&GlobalState::expandedSections>("expandedSections"),
    member<&GlobalState::expandedFolders>("expandedFolders"),
    member<&GlobalState::currentFontFamily>("currentFontFamily"),
    member<&GlobalState::recentFontFamilies>("recentFontFamilies"),
    member<&GlobalState::recentColors>("recentColors"),
    member<&GlobalState::currentTextAlignment>("currentTextAlignment"),
    member<&GlobalState::areSnapGuidesEnabled>("areSnapGuidesEnabled"),
    member<&GlobalState::areDimensionLabelsEnabled>("areDimensionLabelsEnabled"),
    member<&GlobalState::isIndicatorVisible>("isIndicatorVisible"),
    member<&GlobalState::isPresentationModeEnabled>("isPresentationModeEnabled"),
    member<&GlobalState::isZoomOutDisabled>("isZoomOutDisabled"),
} };

} // namespace

void JsonCodec<GlobalState>::write(JsonWriter& out, const GlobalState& state)
{
    globalStateMembers.write(out, state);
}

GlobalState JsonCodec<GlobalState>::read(JsonReader& in)
{
    GlobalState state;
    globalStateMembers.read(in, state);
    // The file may hold any number, so the width is bounded once the table has filled the state.
    // Writing does not bound it: a width set in memory goes out as it is.
    state.lineThickness = AnnotationLimits::boundedLineWidth(state.lineThickness);
    return state;
}

} // namespace jsoncodec
