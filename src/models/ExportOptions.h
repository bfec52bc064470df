#pragma once

#include "models/ExportBackground.h"

#include <QString>

// How a picture of the selection is made: the margin around the selection in canvas points
// (raised to what the items' strokes need), what lies under the items, and the picture's
// points per canvas point.
struct ExportOptions {
    double padding = 40;
    ExportBackground background = ExportBackground::clear;
    double scale = 1.0;
};

// The case name, as log lines give it ("clear", "window", "desktop").
QString exportBackgroundName(ExportBackground background);
