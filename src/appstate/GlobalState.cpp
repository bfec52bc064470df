#include "appstate/GlobalState.h"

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

Json JsonCodec<GlobalState>::encode(const GlobalState& state)
{
    Json object = Json::object();
    encodeInto(object, state);
    return object;
}

GlobalState JsonCodec<GlobalState>::decode(const Json& json)
{
    return decodeFrom(expectObject(json));
}

void JsonCodec<GlobalState>::encodeInto(Json& object, const GlobalState& s)
{
    put(object, "currentTool", s.currentTool);
    put(object, "currentStyle", s.currentStyle);
    put(object, "lineThickness", s.lineThickness);
    put(object, "recentCommands", s.recentCommands);
    put(object, "isUIVisible", s.isUIVisible);
    put(object, "isRightToolbarPinned", s.isRightToolbarPinned);
    put(object, "isLeftToolbarPinned", s.isLeftToolbarPinned);
    put(object, "isBottomToolbarPinned", s.isBottomToolbarPinned);
    put(object, "expandedSections", s.expandedSections);
    put(object, "expandedFolders", s.expandedFolders);
    put(object, "currentFontFamily", s.currentFontFamily);
    put(object, "recentFontFamilies", s.recentFontFamilies);
    put(object, "recentColors", s.recentColors);
    put(object, "currentTextAlignment", s.currentTextAlignment);
    put(object, "areSnapGuidesEnabled", s.areSnapGuidesEnabled);
    put(object, "areDimensionLabelsEnabled", s.areDimensionLabelsEnabled);
    put(object, "isIndicatorVisible", s.isIndicatorVisible);
    put(object, "isPresentationModeEnabled", s.isPresentationModeEnabled);
    put(object, "isZoomOutDisabled", s.isZoomOutDisabled);
}

GlobalState JsonCodec<GlobalState>::decodeFrom(const Json& object)
{
    GlobalState s;
    s.currentTool = require<QString>(object, "currentTool");
    s.currentStyle = require<SerializableColorStyle>(object, "currentStyle");
    s.lineThickness = AnnotationLimits::boundedLineWidth(require<double>(object, "lineThickness"));
    s.recentCommands = require<std::vector<QString>>(object, "recentCommands");
    s.isUIVisible = require<bool>(object, "isUIVisible");
    s.isRightToolbarPinned = optionalMember<bool>(object, "isRightToolbarPinned");
    s.isLeftToolbarPinned = optionalMember<bool>(object, "isLeftToolbarPinned");
    s.isBottomToolbarPinned = optionalMember<bool>(object, "isBottomToolbarPinned");
    s.expandedSections = optionalMember<std::set<QString>>(object, "expandedSections");
    s.expandedFolders = optionalMember<std::set<QString>>(object, "expandedFolders");
    s.currentFontFamily = optionalMember<QString>(object, "currentFontFamily");
    s.recentFontFamilies = optionalMember<std::vector<QString>>(object, "recentFontFamilies");
    s.recentColors = optionalMember<std::vector<SerializableColorStyle>>(object, "recentColors");
    s.currentTextAlignment = optionalMember<QString>(object, "currentTextAlignment");
    s.areSnapGuidesEnabled = optionalMember<bool>(object, "areSnapGuidesEnabled");
    s.areDimensionLabelsEnabled = optionalMember<bool>(object, "areDimensionLabelsEnabled");
    s.isIndicatorVisible = optionalMember<bool>(object, "isIndicatorVisible");
    s.isPresentationModeEnabled = optionalMember<bool>(object, "isPresentationModeEnabled");
    s.isZoomOutDisabled = optionalMember<bool>(object, "isZoomOutDisabled");
    return s;
}

} // namespace jsoncodec
