#pragma once

#include "models/ColorStyle.h"
#include "ui/inspector/InspectorSection.h"

#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class ColorInputView;
class ColorSwatchButton;
class QLabel;

// What a colour line stands for.
struct ColorLineSettings {
    ColorStyle originalStyle;
    // The items of this colour; none for the current-colour line.
    std::optional<std::vector<QUuid>> annotationIds;
    bool isBackground = false;
    // Edits also set the current style and apply to the selection.
    bool updateCurrentColorWithSelections = false;

    bool operator==(const ColorLineSettings&) const = default;
};

// One colour of the inspector: a swatch, then the hex and opacity inputs for a solid colour or
// "Linear" for a gradient. A click on the swatch opens the palette's colour selector on a colour
// edit of exactly this line's items (or closes it when shown); a typed entry recolours them at
// once, one undo step. Main thread only.
class ColorLineView : public QWidget {
    Q_OBJECT
public:
    static constexpr double textFieldHeight = 24;

    ColorLineView(
        const InspectorSectionPeers& peers, ColorLineSettings settings, QWidget* parent = nullptr);

    const ColorLineSettings& settings() const { return settings_; }
    // Shows other settings; the inputs are rebuilt only when the style's kind changes.
    void setSettings(ColorLineSettings settings);

    // The swatch's click: a fresh colour edit in the store for these items, and the selector
    // shown, or hidden when it is shown.
    void openColorPicker();
    // A typed colour: a throw-away colour edit commits it.
    void applyTypedColor(const Color& color);

    ColorSwatchButton* swatch() const { return swatch_; }
    ColorInputView* inputs() const { return inputs_; }

private:
    void showMiddle();

    InspectorSectionPeers peers_;
    ColorLineSettings settings_;
    ColorSwatchButton* swatch_ = nullptr;
    ColorInputView* inputs_ = nullptr;
    QLabel* linear_ = nullptr;
};
