/*
 * Copies a painter path into plain vectors so that a test can compare it by index, and checks
 * points one coordinate at a time. EXPECT_POINT_NEAR expands to gtest macros, so gtest has to be
 * included by the test that uses it.
 */
#pragma once

#include <QPainterPath>
#include <QPointF>

#include <cmath>
#include <vector>

// Reading paths element by element in tests.

struct PathElement {
    QPainterPath::ElementType type;
    QPointF point;
};

inline std::vector<PathElement> elementsOf(const QPainterPath& path)
{
    std::vector<PathElement> elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        elements.push_back({ e.type, QPointF(e.x, e.y) });
    }
    return elements;
}

// The end points of the path's elements (control points of curves left out).
inline std::vector<QPointF> verticesOf(const QPainterPath& path)
{
    // A cubic is stored as one CurveTo element and two data elements, and its end is the last of
    // the three. A data element is therefore kept when no other data element follows it: a move
    // and one cubic, four elements, give two vertices.
    std::vector<QPointF> vertices;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.type != QPainterPath::CurveToDataElement || i + 1 == path.elementCount()
            || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement) {
            if (e.type != QPainterPath::CurveToElement)
                vertices.emplace_back(e.x, e.y);
        }
    }
    return vertices;
}

inline double distanceBetween(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Each point is evaluated once into a local, and the loop form makes the macro a single statement.
// A tolerance of 0 asks for equal coordinates.
#define EXPECT_POINT_NEAR(actual, expected, tolerance)                                             \
    do {                                                                                           \
        const QPointF a_ = (actual);                                                               \
        const QPointF e_ = (expected);                                                             \
        EXPECT_NEAR(a_.x(), e_.x(), tolerance) << "x of (" << a_.x() << ", " << a_.y() << ")";     \
        EXPECT_NEAR(a_.y(), e_.y(), tolerance) << "y of (" << a_.x() << ", " << a_.y() << ")";     \
    } while (false)
