#pragma once

#include "models/TextProperties.h"

#include <QFont>

// The one mapping from a text's properties to a font, used by measuring, editing, painting and
// export. The family "System Font" (exactly) means the system font; a family that names no
// installed font falls back to it. The size is in points; measured at 72 dpi, one point is one
// canvas unit. Never fails.
QFont createFont(const TextProperties& properties);

// The font weight that stands for each of the nine weights.
QFont::Weight toQFontWeight(FontWeight weight);
