#pragma once

#include "models/Annotation.h"
#include "utils/AnnotationGeometry.h"

#include <vector>

// `count` items on a grid of 100 columns, 30 points apart: every other one a pen stroke of 100
// points, the rest rectangles.
inline std::vector<Annotation> mixedItems(int count)
{
    std::vector<Annotation> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Annotation a;
        const double x = (i % 100) * 30.0;
        const double y = (i / 100) * 30.0;
        if (i % 2 == 0) {
            a.type = AnnotationType::pen;
            for (int p = 0; p < 100; ++p)
                a.points.push_back({ x + p * 0.2, y + (p % 10) });
        } else {
            a.type = AnnotationType::rectangle;
            a.points = { { x, y }, { x + 20, y }, { x + 20, y + 20 }, { x, y + 20 } };
        }
        a.thickness = 4;
        a.bounds = calculateExactBounds(a.points);
        a.obbPoints = calculateOBBPoints(a);
        items.push_back(std::move(a));
    }
    return items;
}

// `count` 10-point squares on a grid of 100 columns, 12 points apart.
inline std::vector<Annotation> gridRectangles(int count)
{
    std::vector<Annotation> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Annotation a;
        a.type = AnnotationType::rectangle;
        const double x = (i % 100) * 12.0;
        const double y = (i / 100) * 12.0;
        a.points = { { x, y }, { x + 10, y }, { x + 10, y + 10 }, { x, y + 10 } };
        a.thickness = 4;
        a.bounds = calculateExactBounds(a.points);
        a.obbPoints = calculateOBBPoints(a);
        items.push_back(std::move(a));
    }
    return items;
}
