#pragma once

#include "models/Color.h"
#include "models/ColorStyle.h"
#include "store/GradientHitTestResult.h"
#include "ui/cursors/CanvasCursor.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

class AnnotationManager;
class GestureState;
class AnnotationReader;
class CanvasPanels;
class CursorCache;
class QPainter;
class QPainterPath;
class QWidget;
class ZoomManager;

// The one place that decides and sets the cursor of the canvas. Static members only; main
// thread only, without locks.
//
// The record: current() is the cursor chosen last (empty at start). The choice replaces it and
// shows it on every canvas surface; it is emptied while the pointer is over a panel or the
// hovered palette, and by the shell when the overlay hides, loses the focus or lets the pointer
// through. A surface (the canvas widget) shows current(), or the arrow while it is empty, from
// the moment it is added.
//
// The drawn cursors (CustomCursor_Images.cpp) come from one bounded cache of the most recently
// used entries: the same key gives the same object while it is cached. Turning angles are
// rounded to whole degrees before they make a key, so a slow rotation reuses at most 360
// pictures per source. The text stick, circle and pipette are reused only while their key equals
// the previous request of their kind.
class CustomCursor {
public:
    CustomCursor() = delete;

    // ---- The record and the surfaces (CustomCursor.cpp) ----

    static const CanvasCursor::Pointer& current();
    static void setCurrent(CanvasCursor::Pointer cursor);
    static void clearCurrent();
    // Makes the cursor the one shown over every surface.
    static void set(const CanvasCursor::Pointer& cursor);
    // The surface shows current(), or the arrow when it is empty, until it is removed or
    // destroyed.
    static void addSurface(QWidget& surface);
    static void removeSurface(QWidget& surface);
    // Shows current(), or the arrow, on every surface again (after the record was emptied).
    static void reapply();

    // ---- The choice (CustomCursor_Choice.cpp) ----

    // Chooses the cursor for the tool and the gesture's state under the pointer (a canvas
    // point; none when the caller knows no position) and sets it. Changes nothing while a
    // resize is in progress; only empties the record while the pointer is over a panel or the
    // hovered palette. The hovered gradient control takes the move tool's cursor.
    static void createAndSetCursor(const CanvasPanels& panels,
        const AnnotationManager& annotationManager, const GestureState& gesture,
        const ZoomManager& zoomManager, std::optional<QPointF> cursorPosition,
        const Color& colorUnderCursor,
        const std::optional<GradientHitTestResult>& hoveredGradientControl);

    // ---- The drawn cursors (CustomCursor_Images.cpp) ----

    // A stick 1.5 × size points with its hot spot in its middle (the text tool).
    static CanvasCursor::Pointer createStickCursor(
        const ColorStyle& fillStyle, double size, double scale);
    // A disc of diameter max(size, 4) in a square 8 points larger, hot spot in the centre.
    static CanvasCursor::Pointer createCircleCursor(
        const ColorStyle& fillStyle, double size, double scale);
    // A 40 × 40 pipette with a swatch of the colour; hot spot at the tip (0, 39).
    static CanvasCursor::Pointer createColorPickCursor(const Color& color, double scale);
    // A black symbol with a white outline in 24 × 24, hot spot in the centre; the arrow, not
    // cached, when the symbol has no picture.
    static CanvasCursor::Pointer createSFSymbolCursor(const QString& symbolName, double scale);
    // A copy turned clockwise by the angle, rounded to whole degrees; hot spot in the centre.
    static CanvasCursor::Pointer rotateCursor(const CanvasCursor::Pointer& cursor, double angle);
    // The pinching hand over a gradient axis, turned along the axis and never upside down.
    static CanvasCursor::Pointer createAddStopCursor(
        const QUuid& annotationId, const AnnotationReader& annotationManager);

    // The angle the add-stop cursor is turned by for an axis at the given angle (degrees).
    static double addStopTurn(double axisAngle);
    // A point of the unit square mapped into a four-corner box; (0, 0) with fewer corners.
    static QPointF mapUnitPointToOBB(UnitPoint point, const std::vector<QPointF>& obbPoints);
    static double calculateGradientOpacity(const std::vector<Color>& colors);
    static Color getShadowColor(const ColorStyle& style);
    // "%.3f_%.3f_%.3f_%.3f" of red, green, blue and opacity: the pipette's key.
    static QString rgbString(const Color& color);
    // A tile of side 4 × scale: gray squares at opacity 0.2 on the diagonal.
    static QImage createCheckerboardImage(double scale);
    static void drawCheckerboardPattern(QPainter& painter, const QPainterPath& path, double scale);

    // ---- The cache ----

    static constexpr int cacheCapacity = 400;
    static int cacheSize();
    static bool isCached(const QString& key);
    // The pixel ratio the pictures are drawn at: the screen's, as the canvas tells it; changing
    // it empties the cache.
    static double devicePixelRatio();
    static void setDevicePixelRatio(double ratio);
    // Back to the start: empty cache, keys and record (tests).
    static void reset();

private:
    // The key of the stick, circle and pipette made last.
    struct LastKeys {
        std::optional<QString> stick;
        std::optional<QString> circle;
        std::optional<QString> colorPick;
    };
    static CursorCache& cache();
    static LastKeys& lastKeys();
    // The cached cursor of a kind that is reused only for the same key as its last request.
    static CanvasCursor::Pointer reusedIfLast(
        const std::optional<QString>& lastKey, const QString& key);
};
