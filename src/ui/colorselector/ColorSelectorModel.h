#pragma once

#include "commands/DelayedSteps.h"
#include "extensions/ColorExtensions.h"
#include "models/ColorStyle.h"
#include "ui/colorselector/ColorTextFormats.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AnnotationManager;
class ChangeColorContext;
class Clock;
class CommandPalettePages;
class CommandRegistry;

// Whether two styles are the same for the selector's synchronisation: solids with equal hex
// texts and opacities less than 0.01 apart; gradients with equal colours and positions and end
// points less than 0.001 apart. A solid and a gradient never are.
bool isSameColorStyle(const ColorStyle& a, const ColorStyle& b);

// Everything behind the colour selector page, without widgets: a local copy of the colour being
// edited as hue, saturation, brightness and opacity, the gradient being edited and the texts of
// the four formats. Local edits go to the store's colour change as previews; picked swatches,
// conversions and moved stops commit. Store changes flow back through the synchronisation. The
// palette, not the model, ends the colour change when it leaves the screen.
//
// Store signals that arrive while an operation runs (its own previews) are handled once it
// ends, as are the observers of hue and opacity, which run the preview pipeline whenever either
// changed. changed() is emitted once per operation. Main thread only; the store outlives it.
class ColorSelectorModel final : public QObject {
    Q_OBJECT
public:
    // The control that made a change; the pipeline leaves that control's texts alone.
    enum class UpdateSource {
        rectangle,
        hueSlider,
        opacitySlider,
        hexInput,
        opacityInput,
        rgbInput,
        hsbInput,
        cssInput
    };
    enum class TextField { hex, opacity, red, green, blue, hue, saturation, brightness, css };

    struct Hsba {
        double hue = 0;
        double saturation = 0;
        double brightness = 0;
        double alpha = 1;
    };
    static constexpr Hsba defaultColor { 0.6, 1, 1, 1 };
    // A component counts as changed when it moves by more than this.
    static constexpr double changeThreshold = 0.001;
    static constexpr QSizeF squareSize { 280, 280 };
    // The gradient bar: pick-up within 12 pt of a stop, a click within 1 pt of the press.
    static constexpr double stopPickUpTolerance = 12;
    static constexpr double stopClickTolerance = 1;
    static constexpr double gradientBarInset = 8;
    static constexpr std::size_t recentColorsShown = 24;

    // Made from the store's colour change (the default colour without one), for the page of
    // that palette (none in tests that need no palette). Deferred steps (the appear step,
    // re-synchronisation after a conversion) read the clock.
    // Without commands there is no conversion, and the items' colour is not edited by command.
    ColorSelectorModel(AnnotationManager& annotationManager, CommandRegistry* commands,
        const CommandPalettePages* palette, const Clock& clock, QObject* parent = nullptr);

    // ---- State ----

    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }
    double opacity() const { return opacity_; }
    Hsba original() const { return original_; }
    // The colour of hue, saturation, brightness and opacity, in sRGB.
    Color currentColor() const;

    bool isGradientMode() const { return isGradientMode_; }
    const std::vector<Color>& gradientColors() const { return gradientColors_; }
    const std::vector<double>& gradientPositions() const { return gradientPositions_; }
    UnitPoint gradientStartPoint() const { return gradientStartPoint_; }
    UnitPoint gradientEndPoint() const { return gradientEndPoint_; }
    // The stops by position, equal positions in stored order, for painting the bar.
    std::vector<std::pair<Color, double>> sortedGradientStops() const;

    bool isDragging() const { return isDragging_; }
    bool isHueDragging() const { return isHueDragging_; }
    bool isOpacityDragging() const { return isOpacityDragging_; }
    bool isDraggingStop() const { return isDraggingStop_; }
    std::optional<double> dragStartPosition() const { return dragStartPosition_; }
    std::optional<double> originalStopPosition() const { return originalStopPosition_; }
    std::optional<int> hoveredStopIndex() const { return hoveredStopIndex_; }
    void setHoveredStopIndex(std::optional<int> index);
    std::optional<double> previewStopPosition() const { return previewStopPosition_; }
    void setPreviewStopPosition(std::optional<double> position);
    // The stop the store's colour change in progress focuses, if any.
    std::optional<int> focusedStopIndex() const;

    // The square's marker, origin top left, y downwards; the square's size once it is shown.
    QPointF rectanglePosition() const { return rectanglePosition_; }
    QSizeF rectangleSize() const { return rectangleSize_; }
    void setRectangleSize(QSizeF size);

    ColorFormat selectedColorFormat() const { return selectedColorFormat_; }
    void setSelectedColorFormat(ColorFormat format);

    const QString& text(TextField field) const { return texts_[std::size_t(field)]; }
    bool isFocused(TextField field) const { return focused_[std::size_t(field)]; }
    void setFocused(TextField field, bool focused);
    const QString& hexText() const { return text(TextField::hex); }
    const QString& opacityText() const { return text(TextField::opacity); }
    const QString& redText() const { return text(TextField::red); }
    const QString& greenText() const { return text(TextField::green); }
    const QString& blueText() const { return text(TextField::blue); }
    const QString& hueText() const { return text(TextField::hue); }
    const QString& saturationText() const { return text(TextField::saturation); }
    const QString& brightnessText() const { return text(TextField::brightness); }
    const QString& cssText() const { return text(TextField::css); }

    // ---- Colour and pipeline ----

    // Hue, saturation, brightness (the HSV model) and alpha of a colour, each 0 … 1.
    static Hsba getHSBAValues(const Color& color);
    // The page came on screen: one turn later, previews once (unless an annotation gradient is
    // edited), fills the remaining texts, places the marker and takes focus off hex and opacity.
    void appear();
    // Loads a colour into the controls unless every component is within the threshold.
    void updatePickerValuesFromColor(const Color& color);
    // The preview pipeline: rewrites the texts and previews the colour on the colour change.
    void updateColorValues(UpdateSource sourceControl);

    // ---- Square and sliders ----

    // A drag of the square at a point in its coordinates; the first starts the drag.
    void dragSquare(QPointF location);
    void endSquareDrag();
    void updateColorFromRectangle();
    // A press or drag on a slider at a fraction of its track (kept within 0 … 1).
    void dragHueSlider(double fraction);
    void endHueSliderDrag();
    void dragOpacitySlider(double fraction);
    void endOpacitySliderDrag();

    // ---- Text row ----

    // The field's text changed (typed, pasted): its step runs only while it has focus.
    void editText(TextField field, const QString& text);
    // Return in the field: applies it and takes focus off it.
    void submitText(TextField field);
    void updateColorFromHex();
    void updateColorFromRGB();
    void updateColorFromHSB();
    void updateColorFromCSS();
    void updateOpacityFromText();
    void updateHexText();
    void updateRGBTexts();
    void updateHSBTexts();
    void updateCSSText();
    void updateOpacityText();
    // Puts the colour's text in the selected format on the clipboard.
    void copyCurrentColorToClipboard();

    // ---- Gradient bar ----

    // The bar fraction of a point x from the bar's leading edge, for a bar of that width.
    static double gradientBarFraction(double x, double barWidth);
    // The first stop within 12 pt of the position, in stored order; usableWidth is the bar's
    // width less the insets.
    std::optional<int> findColorStopAt(double position, double usableWidth) const;
    // A press or move on the bar at that fraction, and its release.
    void gradientBarChanged(double position, double usableWidth);
    void gradientBarEnded(double position, double usableWidth);
    bool isEditingAnnotationGradient() const;
    void updateGradientStopFocus(int index);
    void updateStopPositionInGradient(double position);
    void restoreOriginalGradientState();
    void finalizeGradientDragViaAnnotationManager();
    void finalizeCurrentStyleGradientDrag();
    // The convert buttons: run "convert_to_gradient" or "convert_to_solid" and re-synchronise
    // one turn later. Refused while the backdrop is edited.
    void convertSolidColorToGradient(int stopIndex);
    void convertToSolid();

    // ---- Synchronisation and commit ----

    void syncLocalStateFromAnnotationManager();
    void handleStyleSync(const ColorStyle& style, const QString& editingMode);
    bool isEditingCurrentStyle() const;
    // A picked swatch: applied to what the colour change targets, committed, and a new colour
    // change started from it. Nothing without a colour change.
    void applyAndFinalizeAnnotationColorStyle(const ColorStyle& style);
    void refreshColorContext(const ColorStyle& style);

    // ---- Swatches ----

    std::vector<ColorStyle> filteredBoardColors() const;
    std::vector<ColorStyle> filteredRecentColors() const;
    // The recent colours the page shows: the first 24.
    std::vector<ColorStyle> shownRecentColors() const;
    // A recent swatch's tooltip follows the selected format; a board swatch's is always hex.
    QString createTooltipText(const ColorStyle& style) const;
    static QString createBoardTooltipText(const ColorStyle& style);

    // The steps waiting for their time; tests advance a manual clock and run them.
    DelayedSteps& delayedSteps() { return delayedSteps_; }

signals:
    void changed();

private slots:
    // Any store signal: synchronise when the colour change was set, cleared or replaced by an
    // unequal one.
    void storeSignalled();

private:
    // Defers store signals and the hue and opacity observers to the end of the outermost
    // operation, as a declarative view sees changes after the handler that made them.
    class Operation {
    public:
        explicit Operation(ColorSelectorModel& model);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        ColorSelectorModel& model_;
    };

    void connectToStore();
    // A store value the page observes changed: synchronise.
    void storeValueChanged();
    bool takeContextChange();
    void settle();
    void setText(TextField field, QString text);
    void markUserInteraction();
    void placeMarker();
    void setHsb(const Hsb& hsb);
    void restoreAnnotationFromSnapshot(const QUuid& id);
    void writeGradientThroughStore();

    AnnotationManager& store_;
    CommandRegistry* commands_;
    const CommandPalettePages* palette_;
    DelayedSteps delayedSteps_;

    double hue_ = defaultColor.hue;
    double saturation_ = defaultColor.saturation;
    double brightness_ = defaultColor.brightness;
    double opacity_ = defaultColor.alpha;
    double lastHueValue_ = -1;
    double lastSaturationValue_ = -1;
    double lastBrightnessValue_ = -1;
    double lastOpacityValue_ = -1;
    Hsba original_;

    std::vector<Color> gradientColors_;
    std::vector<double> gradientPositions_;
    bool isGradientMode_ = false;
    UnitPoint gradientStartPoint_ { 0, 0 };
    UnitPoint gradientEndPoint_ { 1, 1 };
    bool isDraggingStop_ = false;
    std::optional<int> hoveredStopIndex_;
    std::optional<double> previewStopPosition_;
    std::optional<double> dragStartPosition_;
    std::optional<double> originalStopPosition_;

    QPointF rectanglePosition_ { 0, 0 };
    QSizeF rectangleSize_ { 0, 0 };
    bool isDragging_ = false;
    bool isHueDragging_ = false;
    bool isOpacityDragging_ = false;

    ColorFormat selectedColorFormat_ = ColorFormat::hex;
    std::array<QString, 9> texts_;
    std::array<bool, 9> focused_ {};

    // What the observers of hue and opacity saw last.
    double observedHue_ = defaultColor.hue;
    double observedOpacity_ = defaultColor.alpha;
    int operationDepth_ = 0;
    bool syncPending_ = false;
    std::shared_ptr<ChangeColorContext> lastSeenContext_;
};
