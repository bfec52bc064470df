#pragma once

struct Annotation;

// The ranges an item's numbers are kept in. The value setters keep edits within them and the
// readers of stored forms bound what they read to them, so that nothing derived from a stored
// number (an extent, a turn, a font size) can overflow and make the board unsavable.
namespace AnnotationLimits {

inline constexpr double minimumTextSize = 0.2;
inline constexpr double maximumTextSize = 1000.0;
inline constexpr double minimumLineWidth = 0.0;
inline constexpr double maximumLineWidth = 1000.0;
// How far from 0 a coordinate or length of an item (points, box, turned corners, text box,
// line height, corner radii) may lie, in points. A stored item beyond it is left out on reading.
inline constexpr double maximumCoordinate = 1e7;

// Within [minimumLineWidth, maximumLineWidth]; NaN gives the minimum.
double boundedLineWidth(double width);
// Within [minimumTextSize, maximumTextSize]; NaN gives the minimum.
double boundedTextSize(double size);
// A rotation within one turn either way ([-360, 360]) stays as it is; a larger one is reduced
// into [0, 360) as the rotation gestures normalise. Not finite: 0.
double rotationWithinOneTurn(double degrees);
// The rotation brought into [0, 360) by whole turns; not finite: 0.
double rotationInFirstTurn(double degrees);
// |value| ≤ maximumCoordinate; false for NaN.
bool isWithinCoordinateRange(double value);
// The one rule for what an item may hold: every coordinate and length (points, bounds, turned
// corners, text box, line height, corner radii) within maximumCoordinate of 0. Items are made,
// read and opened through it, so that an item that opens always saves and reads back.
bool hasCoordinatesWithinRange(const Annotation& item);

} // namespace AnnotationLimits
