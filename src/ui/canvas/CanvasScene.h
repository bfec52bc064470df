#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "models/Color.h"
#include "models/ColorStyle.h"
#include "models/SnapGuide.h"
#include "store/GradientHitTestResult.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/widgets/AdaptiveBackground.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class AnnotationManager;

// The canvas's own interaction state that the picture depends on.
// The caret of the in-place text editor: positions in the edited text, and the text an input
// method is composing at the caret, shown there as if typed, with the caret at preeditCursor
// within it.
struct TextCaret {
    int position = 0;
    int anchor = 0; // the other end of the selection; equal to position without one
    QString preedit;
    int preeditCursor = 0;
    // The text is empty and the editor shows one space in its place, for the first key to
    // replace.
    bool placeholderSpace = false;
    bool operator==(const TextCaret&) const = default;
};

struct CanvasInteraction {
    std::optional<QUuid> hoveredAnnotation;
    std::optional<TextCaret> textCaret; // while a text is edited
    bool isDrawingSelectionRect = false;
    std::optional<QRectF> selectionRect; // the marquee, canvas coordinates
    // A drag of the selection is under way past its click threshold.
    bool isMoving = false;
    bool isShiftKeyPressed = false;
    bool isCommandKeyPressed = false;
    // A rotation drag is under way.
    bool isRotating = false;
    // The gradient control under the pointer.
    std::optional<GradientHitTestResult> hoveredGradientControl {};
};

// What the picture takes from the window and the zoom around the canvas.
struct CanvasSurroundings {
    // The screen below the overlay, held while the canvas is zoomed.
    std::shared_ptr<const QImage> capturedBackgroundImage;
    bool isPassthroughMode = false;
    QSizeF windowFrameSize { 0, 0 };
    // While an animated zoom runs the last picture is scaled instead of painted anew.
    bool isPerformanceModeActive = false;
};

struct CanvasAppearance {
    ColorScheme colorScheme = ColorScheme::dark;
    // The family and weight of the labels; they are always drawn 12 points high.
    QFont labelFont;
};

// Everything one frame of the canvas shows: the store's published state, the canvas's
// interaction state, the zoom and the window. A plain value built for each frame; the items
// are viewed, not copied, and must outlive the update that reads them.
struct CanvasScene {
    CanvasViewport viewport;

    std::span<const Annotation> annotations;
    // Raised by whoever builds scenes whenever the items may have changed; the painter reads
    // the items again only when it differs from the last frame's.
    std::uint64_t annotationsRevision = 0;
    QSet<QUuid> selectedAnnotations;
    QSet<QUuid> highlightedAnnotations;
    std::optional<Annotation> currentAnnotation;
    AnnotationType currentTool = AnnotationType::pen;
    std::optional<QUuid> currentlyEditingTextAnnotation;
    bool isRotating = false;
    bool isPresentationModeEnabled = false;
    bool areDimensionLabelsEnabled = false;
    bool areSnapGuidesEnabled = true;
    QRectF selectedAnnotationsBounds;
    // The one selected item when it is a line or an arrow.
    std::optional<Annotation> singleLineOrArrow;
    std::vector<SnapGuide> activeSnapGuides;
    std::optional<GradientHitTestResult> hoveredGradientControl;
    // The stop the colour selector edits, while a colour change is in progress.
    std::optional<int> focusedGradientStop;

    std::optional<Color> blackboardColor;
    bool isBackgroundEnabled = false;
    ColorStyle backgroundColor;

    CanvasInteraction interaction;
    CanvasSurroundings surroundings;
    CanvasAppearance appearance;

    // The scene of the store's current state.
    static CanvasScene fromStore(const AnnotationManager& store, std::uint64_t annotationsRevision,
        const CanvasViewport& viewport, const CanvasInteraction& interaction,
        const CanvasSurroundings& surroundings, const CanvasAppearance& appearance);
};
