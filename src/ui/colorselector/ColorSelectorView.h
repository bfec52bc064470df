#pragma once

#include <QWidget>

#include <memory>

class AnnotationManager;
class Clock;
class ColorSelectorModel;
class ColorSlider;
class ColorSquare;
class ColorSwatchGrid;
class ColorTextRow;
class CommandPalettePages;
class CommandRegistry;
class GradientBar;
class KeybindingsManager;
class QHBoxLayout;
class QVBoxLayout;
class ToolbarButton;

// What the colour page works with; everything must outlive the page.
struct ColorSelectorViewPeers {
    AnnotationManager& annotationManager;
    // The pick and convert buttons' commands and the colour edits'; none: plain buttons, and no
    // conversion or edit of the items' colour by command.
    CommandRegistry* commandRegistry = nullptr;
    const Clock& clock;
    // Null without a palette: the text fields then keep their focus when the colour changes.
    const CommandPalettePages* palette = nullptr;
    // The buttons' shortcuts, rebuilt when they change; the commands' built-in ones when absent.
    KeybindingsManager* keybindings = nullptr;
};

// The colour page of the command palette: the saturation-brightness square, the hue row with
// the pick-colour button, the opacity row with the convert button, the gradient bar while a
// gradient is edited, the text row, and the board and recent colour grids. It owns the page's
// model, made afresh each time the page is built, and only draws it and forwards input; the
// palette ends the colour change when it leaves the screen. Main thread only.
class ColorSelectorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 288; // the 280-point rows with room for the slider thumbs

    explicit ColorSelectorView(ColorSelectorViewPeers peers, QWidget* parent = nullptr);
    ~ColorSelectorView() override;

    ColorSelectorModel& model() const { return *model_; }
    ColorSquare* square() const { return square_; }
    ColorSlider* hueSlider() const { return hueSlider_; }
    ColorSlider* opacitySlider() const { return opacitySlider_; }
    // None unless a gradient of items or of the current style is edited.
    GradientBar* gradientBar() const { return gradientBar_; }
    ColorTextRow* textRow() const { return textRow_; }
    ColorSwatchGrid* boardColors() const { return boardColors_; }
    ColorSwatchGrid* recentColors() const { return recentColors_; }
    ToolbarButton* pickColorButton() const { return pickButton_; }
    // Convert to Solid in gradient mode, Convert to Gradient otherwise; none for the backdrop.
    ToolbarButton* convertButton() const { return convertButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isEditingBackground() const;
    void buildPickButton();
    void buildModeParts();
    void modelChanged();
    void scheduleSwatchRefresh();
    void refreshSwatches();
    QWidget* makeSection(const QString& title, ColorSwatchGrid* grid);

    ColorSelectorViewPeers peers_;
    AnnotationManager& store_;
    std::unique_ptr<ColorSelectorModel> model_;
    ColorSquare* square_ = nullptr;
    ColorSlider* hueSlider_ = nullptr;
    ColorSlider* opacitySlider_ = nullptr;
    QHBoxLayout* hueRow_ = nullptr;
    QHBoxLayout* opacityRow_ = nullptr;
    QWidget* convertSlot_ = nullptr;
    QVBoxLayout* gradientArea_ = nullptr;
    QWidget* gradientHost_ = nullptr;
    GradientBar* gradientBar_ = nullptr;
    ColorTextRow* textRow_ = nullptr;
    ColorSwatchGrid* boardColors_ = nullptr;
    ColorSwatchGrid* recentColors_ = nullptr;
    ToolbarButton* pickButton_ = nullptr;
    ToolbarButton* convertButton_ = nullptr;
    // What the mode parts were built for: gradient mode, backdrop edit.
    bool builtGradientMode_ = false;
    bool builtBackground_ = false;
    bool hasAppeared_ = false;
    bool swatchRefreshPending_ = false;
};
