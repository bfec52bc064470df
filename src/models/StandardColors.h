#pragma once

#include "models/Color.h"

// The desktop's standard named colours, as sRGB: what the program means by "blue", "gray" and
// so on, in colour words and in the canvas's own decorations.
namespace StandardColors {

inline constexpr Color red { 1.0, 59 / 255.0, 48 / 255.0, 1 };
inline constexpr Color green { 52 / 255.0, 199 / 255.0, 89 / 255.0, 1 };
inline constexpr Color yellow { 1.0, 204 / 255.0, 0.0, 1 };
inline constexpr Color orange { 1.0, 149 / 255.0, 0.0, 1 };
inline constexpr Color purple { 175 / 255.0, 82 / 255.0, 222 / 255.0, 1 };
inline constexpr Color pink { 1.0, 45 / 255.0, 85 / 255.0, 1 };
inline constexpr Color gray { 142 / 255.0, 142 / 255.0, 147 / 255.0, 1 };
inline constexpr Color blue { 0.0, 122 / 255.0, 1.0, 1 };
inline constexpr Color white { 1.0, 1.0, 1.0, 1 };
inline constexpr Color black { 0.0, 0.0, 0.0, 1 };

} // namespace StandardColors
