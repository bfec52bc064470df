/*
 * Turns a symbol name into a square image in one colour. render() finds the name's file through
 * resourcePath(), gets the parsed picture from rendererFor(), paints it on a transparent image and
 * then swaps its black for the asked colour. A name without a row and a picture that does not load
 * both end in reportMissing() and a null image. Two function-local statics, the parsed pictures
 * and the names already reported, last across calls and have no lock, so calls must stay on one
 * thread. The finished images are not kept: each call paints anew.
 */
#include "ui/widgets/SymbolImages.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

// A category of its own lets logging rules turn these warnings on or off apart from the rest of
// the log.
Q_LOGGING_CATEGORY(lcSymbolImages, "app.lumivo.SymbolImages")

struct Symbol {
    // Latin-1 text, as names() and resourcePath() read it; a lookup compares the whole name, case
    // included.
    const char* name;
    // Carries its extension: resourcePath() puts the folder before it and adds nothing after.
    const char* file; // under ":/icons/"
};

// Names as the commands, menus and cursors spell them; several names may share a picture.
constexpr Symbol kSymbols[] = {
    // Cursors of resizing, moving, turning and gradient stops.
    { "arrow.up.and.down", "arrow.up.and.down.svg" },
    { "arrow.left.and.right", "arrow.left.and.right.svg" },
    { "arrow.up.left.and.arrow.down.right", "arrow.up.left.and.arrow.down.right.svg" },
    { "arrow.down.left.and.arrow.up.right", "arrow.down.left.and.arrow.up.right.svg" },
    { "arrow.up.and.down.and.arrow.left.and.right",
        "arrow.up.and.down.and.arrow.left.and.right.svg" },
    { "beziercurve", "beziercurve.svg" },
    { "hand.pinch", "hand.pinch.svg" },
    // The bottom toolbar's own buttons, and the glyph of a command without one.
    { "pin", "pin.svg" },
    { "pin.fill", "pin.fill.svg" },
    { "arrow.counterclockwise", "arrow.counterclockwise.svg" },
    { "command", "command.svg" },
    // Drawing tools.
    { "pencil.and.scribble", "pencil.and.scribble.svg" },
    { "rectangle", "rectangle.svg" },
    { "rectangle.fill", "rectangle.fill.svg" },
    { "circle", "circle.svg" },
    { "circle.fill", "circle.fill.svg" },
    { "line.diagonal", "line.diagonal.svg" },
    { "arrow.right", "arrow.right.svg" },
    { "textformat", "textformat.svg" },
    { "scissors", "scissors.svg" },
    { "eraser", "eraser.svg" },
    { "hand.raised", "hand.raised.svg" },
    // Commands: palette pages, colour picking, the board, the window and the zoom.
    { "magnifyingglass", "magnifyingglass.svg" },
    { "greaterthan.square", "greaterthan.square.svg" },
    { "eyedropper", "eyedropper.svg" },
    { "trash", "trash.svg" },
    { "gear", "gear.svg" },
    { "eye", "eye.svg" },
    { "eye.slash", "eye.slash.svg" },
    { "eye.slash.fill", "eye.slash.fill.svg" },
    { "eye.slash.circle", "eye.slash.circle.svg" },
    { "keyboard", "keyboard.svg" },
    { "paintpalette", "paintpalette.svg" },
    { "dock.rectangle", "dock.rectangle.svg" },
    { "power", "power.svg" },
    { "hand.tap", "hand.tap.svg" },
    { "door.left.hand.open", "door.left.hand.open.svg" },
    { "arrow.uturn.backward", "arrow.uturn.backward.svg" },
    { "arrow.uturn.forward", "arrow.uturn.forward.svg" },
    { "aspectratio", "aspectratio.svg" },
    { "car.rear.road.lane.dashed", "car.rear.road.lane.dashed.svg" },
    { "arrow.up.left.and.down.right.magnifyingglass",
        "arrow.up.left.and.down.right.magnifyingglass.svg" },
    { "plus.magnifyingglass", "plus.magnifyingglass.svg" },
    { "minus.magnifyingglass", "minus.magnifyingglass.svg" },
    { "sparkles", "sparkles.svg" },
    { "lock.display", "lock.display.svg" },
    { "viewfinder", "viewfinder.svg" },
    { "rectangle.center.inset.filled", "rectangle.center.inset.filled.svg" },
    { "rectangle.dashed", "rectangle.dashed.svg" },
    { "lineweight", "lineweight.svg" },
    { "accessibility", "accessibility.svg" },
    { "arrow.triangle.2.circlepath", "arrow.triangle.2.circlepath.svg" },
    // Size steps and the desktop's icons.
    { "plus", "plus.svg" },
    { "minus", "minus.svg" },
    { "square.stack", "square.stack.svg" },
    // The command palette: its search row, rows and footer.
    { "terminal", "terminal.svg" },
    { "doc.fill", "doc.fill.svg" },
    { "plus.circle.fill", "plus.circle.fill.svg" },
    { "questionmark", "questionmark.svg" },
    { "square.stack.3d.up", "square.stack.3d.up.svg" },
    { "command.square.fill", "command.square.fill.svg" },
    { "sparkles.rectangle.stack", "sparkles.rectangle.stack.svg" },
    // Commands the palette lists.
    { "arrow.left", "arrow.left.svg" },
    { "arrow.up", "arrow.up.svg" },
    { "arrow.down", "arrow.down.svg" },
    { "paintbrush", "paintbrush.svg" },
    { "rotate.right", "rotate.right.svg" },
    { "text.linebreak", "text.linebreak.svg" },
    // Alignment, layout and text commands.
    { "doc.on.doc", "doc.on.doc.svg" },
    { "doc.badge.plus", "doc.badge.plus.svg" },
    { "folder.badge.plus", "folder.badge.plus.svg" },
    { "textformat.size.smaller", "textformat.size.smaller.svg" },
    { "textformat.size.larger", "textformat.size.larger.svg" },
    { "distribute.horizontal", "distribute.horizontal.svg" },
    { "distribute.vertical", "distribute.vertical.svg" },
    { "plus.rectangle.on.rectangle", "plus.rectangle.on.rectangle.svg" },
    { "plus.square.on.square", "plus.square.on.square.svg" },
    { "escape", "escape.svg" },
    { "chevron.up.chevron.down", "chevron.up.chevron.down.svg" },
    { "sidebar.left", "sidebar.left.svg" },
    { "sidebar.right", "sidebar.right.svg" },
    { "square.and.arrow.down", "square.and.arrow.down.svg" },
    { "square.and.arrow.up", "square.and.arrow.up.svg" },
    { "square.and.arrow.up.on.square", "square.and.arrow.up.on.square.svg" },
    { "arrow.up.left.and.arrow.down.right.square",
        "arrow.up.left.and.arrow.down.right.square.svg" },
    { "arrow.left.arrow.right", "arrow.left.arrow.right.svg" },
    { "arrow.up.arrow.down", "arrow.up.arrow.down.svg" },
    { "menubar.rectangle", "menubar.rectangle.svg" },
    { "photo", "photo.svg" },
    { "graduationcap", "graduationcap.svg" },
    { "doc.on.clipboard", "doc.on.clipboard.svg" },
    { "arrow.clockwise", "arrow.clockwise.svg" },
    { "arrow.up.right", "arrow.up.right.svg" },
    { "arrow.down.right", "arrow.down.right.svg" },
    { "arrow.down.left", "arrow.down.left.svg" },
    { "square.on.square.dashed", "square.on.square.dashed.svg" },
    { "arrow.down.right.and.arrow.up.left", "arrow.down.right.and.arrow.up.left.svg" },
    { "checkmark.circle", "checkmark.circle.svg" },
    { "checkmark.circle.fill", "checkmark.circle.fill.svg" },
    { "xmark.circle.fill", "xmark.circle.fill.svg" },
    { "arrow.forward.square", "arrow.forward.square.svg" },
    { "arrow.backward.square", "arrow.backward.square.svg" },
    { "arrow.down.to.line", "arrow.down.to.line.svg" },
    { "square.fill", "square.fill.svg" },
    { "moon.fill", "moon.fill.svg" },
    { "sun.max.fill", "sun.max.fill.svg" },
    { "arrow.right.circle", "arrow.right.circle.svg" },
    { "arrow.left.circle", "arrow.left.circle.svg" },
    { "arrow.uturn.backward.circle", "arrow.uturn.backward.circle.svg" },
    { "bold", "bold.svg" },
    { "italic", "italic.svg" },
    { "underline", "underline.svg" },
    { "align.horizontal.left", "align.horizontal.left.svg" },
    { "align.horizontal.center", "align.horizontal.center.svg" },
    { "align.horizontal.right", "align.horizontal.right.svg" },
    { "align.vertical.top", "align.vertical.top.svg" },
    { "align.vertical.center", "align.vertical.center.svg" },
    { "align.vertical.bottom", "align.vertical.bottom.svg" },
    { "text.alignleft", "text.alignleft.svg" },
    { "text.aligncenter", "text.aligncenter.svg" },
    { "text.alignright", "text.alignright.svg" },
    { "rectangle.arrowtriangle.2.outward", "rectangle.arrowtriangle.2.outward.svg" },
    { "arrow.up.and.down.text.horizontal", "arrow.up.and.down.text.horizontal.svg" },
    { "square.arrowtriangle.4.outward", "square.arrowtriangle.4.outward.svg" },
    { "arrow.up.to.line", "arrow.up.to.line.svg" },
    { "arrow.down.and.line.horizontal.and.arrow.up",
        "arrow.down.and.line.horizontal.and.arrow.up.svg" },
    { "arrow.right.and.line.vertical.and.arrow.left",
        "arrow.right.and.line.vertical.and.arrow.left.svg" },
    // Layers: the glyph of tools in a layer icon, and renaming.
    { "square", "square.svg" },
    { "pencil.and.outline", "pencil.and.outline.svg" },
    // Board explorer rows.
    { "folder.fill", "folder.fill.svg" },
    { "chevron.right", "chevron.right.svg" },
    { "chevron.down", "chevron.down.svg" },
    // The sidebar's focus commands.
    { "square.on.square", "square.on.square.svg" },
    // The combos page and the built-in combos.
    { "highlighter", "highlighter.svg" },
    { "star", "star.svg" },
    { "pencil", "pencil.svg" },
    { "chevron.up", "chevron.up.svg" },
    { "plus.circle", "plus.circle.svg" },
    { "xmark.circle.fill", "xmark.circle.fill.svg" },
    // The keyboard-shortcuts page: recording a shortcut, and shortcuts in conflict.
    { "record.circle", "record.circle.svg" },
    { "exclamationmark.triangle", "exclamationmark.triangle.svg" },
    { "exclamationmark.triangle.fill", "exclamationmark.triangle.fill.svg" },
    // The inspector's fields and switches.
    { "square.dashed.inset.filled", "square.dashed.inset.filled.svg" },
    { "angle", "angle.svg" },
    { "textformat.size", "textformat.size.svg" },
    { "checkmark.square.fill", "checkmark.square.fill.svg" },
    { "rectangle.ratio.16.to.9", "rectangle.ratio.16.to.9.svg" },
};

// Reports a name once, however often it is asked for.
void reportMissing(const QString& symbolName, const char* why)
{
    // Keyed by the name alone, not by the reason: the first reason given for a name is the only
    // one logged. It grows by one entry for each distinct missing name and is never emptied.
    static QSet<QString> reported;
    if (reported.contains(symbolName))
        return;
    reported.insert(symbolName);
    qCWarning(lcSymbolImages).noquote() << "No picture for the symbol" << symbolName << why;
}

// The parsed pictures, by resource path: parsing SVG text costs more than painting it.
QSvgRenderer* rendererFor(const QString& path)
{
    // Owns the renderers, which have no parent; callers borrow the pointer and must not delete it.
    static QHash<QString, QSvgRenderer*> renderers;
    // value() gives a null pointer for a path not in the hash, so one lookup both tests and
    // fetches. This relies on a null renderer never being inserted.
    if (QSvgRenderer* known = renderers.value(path))
        return known;
    auto* renderer = new QSvgRenderer(path);
    if (!renderer->isValid()) {
        // A failed load is not remembered: the next call for this path parses it again, while
        // reportMissing() still logs the name only once.
        delete renderer;
        return nullptr;
    }
    renderers.insert(path, renderer); // kept for the life of the program
    return renderer;
}

} // namespace

namespace SymbolImages {

QStringList names()
{
    // One entry per row of kSymbols, so a name with two rows is listed twice.
    QStringList all;
    for (const Symbol& symbol : kSymbols)
        all << QString::fromLatin1(symbol.name);
    return all;
}

// Searches from the top, so of two rows with the same name the first one counts. "pin.fill" gives
// ":/icons/pin.fill.svg". Only the table is consulted: whether the file can be loaded shows later,
// in rendererFor().
std::optional<QString> resourcePath(const QString& symbolName)
{
    const auto found = std::find_if(std::begin(kSymbols), std::end(kSymbols),
        [&symbolName](const Symbol& symbol) { return symbolName == QLatin1String(symbol.name); });
    if (found == std::end(kSymbols))
        return std::nullopt;
    return QStringLiteral(":/icons/") + QString::fromLatin1(found->file);
}

// The pixel side is the side times the ratio, rounded up and held between 1 and 4096. A side of 15
// at a ratio of 1.25 makes 18.75, so 19 pixels, which measure 15.2 points at that ratio. A side of
// 0 still gives one pixel, and 3000 at a ratio of 2 gives 4096 instead of 6000. The upper limit is
// applied before the cast as well, because converting a double too large for an int is undefined.
QImage render(const QString& symbolName, double side, QColor color, double devicePixelRatio)
{
    const std::optional<QString> path = resourcePath(symbolName);
    if (!path) {
        reportMissing(symbolName, "(the name is not in the table)");
        return {};
    }
    // One renderer serves every size and colour of a picture, since the colour is applied to the
    // image and not to the SVG.
    QSvgRenderer* renderer = rendererFor(*path);
    if (!renderer) {
        reportMissing(symbolName, "(its picture cannot be read)");
        return {};
    }
    // Zero, negative, infinite and NaN ratios all become 1: a NaN fails the comparison with 0,
    // while an infinity passes it and is caught by isfinite().
    const double ratio
        = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    // Glyphs are small: a side beyond any screen is a caller's mistake, not a picture to make.
    const int pixels = std::clamp(int(std::ceil(std::min(side * ratio, 4096.0))), 1, 4096);
    // The format needs an alpha channel, because the colouring below reads from it where the
    // picture has paint.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this, stray alpha would take on the colour below.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in raw pixels, as the image has no ratio of its own yet; the picture is scaled to the
    // whole square.
    renderer->render(&painter, QRectF(0, 0, pixels, pixels));
    // The pictures are drawn in black; the colour replaces it where the picture has paint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already in the image: a half-covered edge pixel
    // filled with a colour of alpha 0.6 ends at 0.3, and an empty pixel stays empty. Smooth edges
    // survive, and translucent colours work too.
    painter.fillRect(image.rect(), color);
    painter.end();
    // Set only after painting: a painter opened on an image with a ratio scales its coordinates by
    // it, so at a ratio of 2 the square above would reach twice as far as the image.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace SymbolImages
