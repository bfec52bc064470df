#pragma once

#include "models/AnnotationType.h"

#include <vector>

// What the rest of the program asks of a kind of item, or of the tool of the same name. Each
// kind's answers are written once, in traitsOf; code that asks "which kinds …" reads a field here
// instead of listing kinds.
struct AnnotationKindTraits {
    // Drawing with it leaves an item on the board; move, eraser and hand are tools only.
    bool leavesItem = false;
    // Drawn with a stroke whose width the stroke-width operations change.
    bool hasStrokeWidth = false;
    // Drawn as a box from a fixed corner: its points are the box's four corners, which its
    // resize handles move.
    bool isDrawnAsBox = false;
    // Drawn from two end points, which its two end handles move; it has no box of its own.
    bool isDrawnFromEndPoints = false;
    // The corners of its box can be rounded.
    bool takesCornerRadius = false;
    // Its first point and each point drawn snap to the other items.
    bool snapsWhileDrawn = false;
    // It shows a picture, kept as a file beside its board, in place of a fill colour.
    bool holdsPicture = false;
    // Holds a text typed in a box that its font sizes; it keeps text properties and is edited
    // in place.
    bool holdsText = false;
    // Drawn freehand: its points are the stroke itself, which carries any turn.
    bool isFreehand = false;
    // Its last point ends in an arrow head, which its outline and reach include.
    bool hasArrowHead = false;
    // The tool that selects items and moves, resizes and turns them through their handles.
    bool selectsItems = false;
    // The tool that points at items: the item under the pointer is highlighted.
    bool pointsAtItems = false;
    // The tool that drags the view instead of drawing.
    bool pansView = false;
    // Every position a drag passes counts, not only where it ends: a pen's stroke, an eraser's
    // sweep.
    bool tracesPath = false;
};

const AnnotationKindTraits& traitsOf(AnnotationType type);
// The kinds that have the trait, in the order of the cases.
std::vector<AnnotationType> kindsWith(bool AnnotationKindTraits::*trait);

// traitsOf(type).hasStrokeWidth, for the code that passes the question on as a function.
bool isStrokedKind(AnnotationType type);
