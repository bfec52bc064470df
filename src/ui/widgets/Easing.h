#pragma once

#include <algorithm>
#include <cmath>

// The ease-in-out curve of the program's animations: slow at both ends, half way at the middle.
// Takes and gives a fraction from 0 to 1; values outside are held at the ends.
inline double easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
