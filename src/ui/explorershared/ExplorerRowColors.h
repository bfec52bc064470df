#pragma once

#include <QColor>

// The colours both explorers draw their rows in, the same in light and dark.
namespace ExplorerRowColors {

inline const QColor blue(0, 122, 255);
inline const QColor gray(142, 142, 147);
inline const QColor red(255, 59, 48);
inline const QColor yellow(255, 204, 0);

// The colour at that opacity, 0 to 1.
QColor withOpacity(QColor colour, double opacity);

} // namespace ExplorerRowColors
