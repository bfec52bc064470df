#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The one table of the symbol names used for the glyphs of the program (toolbar buttons, the
// visual aids of commands, menu items and the drawn cursors): each name stands for an SVG
// picture of our own, compiled in under ":/icons/". A name the table does not know, or whose
// picture cannot be read, is reported in the log once per name and gives no picture; callers
// then show an empty glyph (buttons) or a standard cursor. Main thread only.
namespace SymbolImages {

// Every name the table knows, in table order.
QStringList names();
// The resource path of the picture of the name; none when the table does not know it.
std::optional<QString> resourcePath(const QString& symbolName);

// The picture of the name filling a square of the given side in points, painted in one colour,
// at the device pixel ratio (the image carries it). A null image when there is none (logged once
// per name).
QImage render(const QString& symbolName, double side, QColor color, double devicePixelRatio);

} // namespace SymbolImages
