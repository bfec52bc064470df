#pragma once

#include "appstate/JsonConventions.h"
#include "appstate/SerializableColorStyle.h"
#include "models/AnnotationType.h"
#include "models/TextProperties.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

// The application-wide settings that outlive a board ("global_state.json"). The optional members
// are missing only in files of older versions; the accessors below give what a missing one means.
struct GlobalState {
    QString currentTool; // the case name of an AnnotationType
    SerializableColorStyle currentStyle;
    double lineThickness = 0; // read within the stroke width's range
    std::vector<QString> recentCommands;
    bool isUIVisible = true;
    std::optional<bool> isRightToolbarPinned;
    std::optional<bool> isLeftToolbarPinned;
    std::optional<bool> isBottomToolbarPinned;
    std::optional<std::set<QString>> expandedSections;
    std::optional<std::set<QString>> expandedFolders;
    std::optional<QString> currentFontFamily;
    std::optional<std::vector<QString>> recentFontFamilies;
    std::optional<std::vector<SerializableColorStyle>> recentColors;
    std::optional<QString> currentTextAlignment;
    std::optional<bool> areSnapGuidesEnabled;
    std::optional<bool> areDimensionLabelsEnabled;
    std::optional<bool> isIndicatorVisible;
    std::optional<bool> isPresentationModeEnabled;
    std::optional<bool> isZoomOutDisabled;

    bool operator==(const GlobalState&) const = default;

    // The tool named by currentTool; nothing when it names no kind (the tool then stays).
    std::optional<AnnotationType> currentToolType() const;
    // "center" and "trailing" as named; anything else, or nothing, is leading.
    TextAlignment textAlignmentOrDefault() const;
    QString fontFamilyOrDefault() const; // "System Font"
    bool rightToolbarPinnedOrDefault() const { return isRightToolbarPinned.value_or(true); }
    bool leftToolbarPinnedOrDefault() const { return isLeftToolbarPinned.value_or(true); }
    bool bottomToolbarPinnedOrDefault() const { return isBottomToolbarPinned.value_or(true); }
    bool snapGuidesEnabledOrDefault() const { return areSnapGuidesEnabled.value_or(true); }
    bool dimensionLabelsEnabledOrDefault() const
    {
        return areDimensionLabelsEnabled.value_or(false);
    }
    bool indicatorVisibleOrDefault() const { return isIndicatorVisible.value_or(true); }
    bool presentationModeEnabledOrDefault() const
    {
        return isPresentationModeEnabled.value_or(false);
    }
    bool zoomOutDisabledOrDefault() const { return isZoomOutDisabled.value_or(false); }
};

namespace jsoncodec {

template <> struct JsonCodec<GlobalState> {
    static void write(JsonWriter& out, const GlobalState& state);
    static GlobalState read(JsonReader& in);
};

} // namespace jsoncodec
