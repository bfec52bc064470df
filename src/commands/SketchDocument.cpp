/*
 * Writes the JSON files of a design-tool document and draws its preview picture. The functions
 * keep no state between calls and are tied together by the ids passed in: a page's id has to be
 * the same in the meta, user, document and page files for them to refer to one another. The frame
 * from calculateArtboardFrame goes into createPage, which places the items relative to its top
 * left corner. The JSON writers end in written, which turns the value into bytes or an Error
 * naming the file.
 */
#include "commands/SketchDocument.h"

#include "appstate/ImageHandler.h"
#include "commands/SketchStyle.h"
#include "models/Annotation.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>

using SketchStyle::newObjectId;

namespace {

constexpr double kArtboardMargin = 40;
constexpr double kPreviewSide = 300;
constexpr double kPreviewPixelRatio = 2;

// Used twice in "meta.json": as the base of the file's own members and again whole under
// "created".
SketchJson::Object createdBy()
{
    return {
        { "app", "com.bohemiancoding.sketch3" },
        { "appVersion", "101.8" },
        { "build", 182106 },
        { "version", 146 },
        { "compatibilityVersion", 99 },
        { "coeditCompatibilityVersion", 145 },
        { "variant", "NONAPPSTORE" },
        { "commit", "74efbe0777d4716065364d935845f0b056c003ec" },
    };
}

// An empty list of shared items of the given class. Each call draws a new id, so the three
// containers of a document do not share one.
SketchJson container(const char* sketchClass)
{
    return SketchJson::Object {
        { "_class", sketchClass },
        { "do_objectID", newObjectId() },
        { "objects", SketchJson::emptyArray() },
    };
}

SketchJson rulerData()
{
    return SketchJson::Object { { "_class", "rulerData" }, { "base", 0 },
        { "guides", SketchJson::emptyArray() } };
}

SketchJson exportOptions()
{
    return SketchJson::Object {
        { "_class", "exportOptions" },
        { "exportFormats", SketchJson::emptyArray() },
        { "includedLayerIds", SketchJson::emptyArray() },
        { "layerOptions", 0 },
        { "shouldTrim", false },
    };
}

// The members the page and its artboard share, with the values that differ between them.
SketchJson groupBase(const QString& id, const char* sketchClass, const QString& name,
    SketchJson frame, SketchJson::Array layers, bool isPage)
{
    // Three members follow isPage: a page gets hasClickThrough true, shouldBreakMaskChain false
    // and layerListExpandedType 1, an artboard false, true and 0. Members that only one of the two
    // has are set by createPage afterwards.
    return SketchJson::Object {
        { "do_objectID", id },
        { "_class", sketchClass },
        { "name", name },
        { "frame", std::move(frame) },
        { "layers", std::move(layers) },
        { "isFlippedHorizontal", false },
        { "isFlippedVertical", false },
        { "isLocked", false },
        { "isVisible", true },
        { "isTemplate", false },
        { "isFixedToViewport", false },
        { "nameIsFixed", false },
        { "hasClickThrough", isPage },
        { "hasClippingMask", false },
        { "shouldBreakMaskChain", !isPage },
        { "hasCustomPrototypeVisibility", false },
        { "layerListExpandedType", isPage ? 1 : 0 },
        { "resizingConstraint", 63 },
        { "resizingType", 0 },
        { "rotation", 0 },
        { "booleanOperation", -1 },
        { "prototypeVisibility", 1 },
        { "prototypeVisibilityTrigger", 2 },
        { "prototypeScrolling", 0 },
        { "horizontalRulerData", rulerData() },
        { "verticalRulerData", rulerData() },
        { "exportOptions", exportOptions() },
        { "groupLayout", SketchJson::Object { { "_class", "MSImmutableFreeformGroupLayout" } } },
        { "style", SketchStyle::plainStyle(false) },
    };
}

// Puts the file's name before the message, because the error of a single value does not tell which
// file of the package it was meant for.
Expected<QByteArray> written(const SketchJson& value, const QString& file)
{
    Expected<QByteArray> bytes = value.write();
    if (!bytes) {
        Error error = bytes.error();
        error.message = file + QStringLiteral(": ") + error.message;
        return error;
    }
    return bytes;
}

} // namespace

namespace SketchDocument {

QRectF calculateArtboardFrame(
    const std::vector<Annotation>& annotations, const std::optional<QRectF>& window)
{
    const QRectF windowRect = window.value_or(QRectF(0, 0, 1024, 768));
    if (annotations.empty())
        return windowRect;
    // Starts from the first item and not from an empty rectangle, whose corner at 0, 0 would pull
    // the frame towards the origin.
    QRectF united = annotations.front().bounds;
    for (std::size_t i = 1; i < annotations.size(); ++i) {
        const QRectF& b = annotations[i].bounds;
        // Unlike QRectF::united, an empty box still counts with its position.
        const double left = std::min(united.left(), b.left());
        const double top = std::min(united.top(), b.top());
        const double right = std::max(united.right(), b.right());
        const double bottom = std::max(united.bottom(), b.bottom());
        united = QRectF(left, top, right - left, bottom - top);
    }
    // Items reaching from (100, 100) to (300, 200) grow to a 280 × 180 box at (60, 60). Without a
    // window the size is then raised to 1024 × 768 while the corner stays at (60, 60), so the
    // extra room lies to the right and below. The window's own position counts only when there are
    // no items.
    const QRectF grown
        = united.adjusted(-kArtboardMargin, -kArtboardMargin, kArtboardMargin, kArtboardMargin);
    return QRectF(grown.topLeft(),
        QSizeF(std::max(grown.width(), windowRect.width()),
            std::max(grown.height(), windowRect.height())));
}

Expected<QByteArray> createMeta(const QList<PageInfo>& pages)
{
    // Keyed by page id, and within a page by artboard id; both carry the board's name.
    SketchJson pagesAndArtboards = SketchJson::Object {};
    for (const PageInfo& page : pages) {
        pagesAndArtboards.set(page.pageId,
            SketchJson::Object {
                { "name", page.name },
                { "artboards",
                    SketchJson::Object {
                        { page.artboardId, SketchJson::Object { { "name", page.name } } } } },
            });
    }
    SketchJson meta = createdBy();
    meta.set("colorSpace", 1);
    meta.set("autosaved", 0);
    meta.set("fonts", SketchJson::emptyArray());
    meta.set("saveHistory", SketchJson::Array { "NONAPPSTORE.182106" });
    meta.set("created", createdBy());
    meta.set("pagesAndArtboards", std::move(pagesAndArtboards));
    return written(meta, QStringLiteral("meta.json"));
}

Expected<QByteArray> createUser(const QStringList& pageIds)
{
    SketchJson user = SketchJson::Object {
        { "document", SketchJson::Object { { "pageListHeight", 85 }, { "pageListCollapsed", 0 } } },
    };
    for (const QString& pageId : pageIds) {
        user.set(pageId, SketchJson::Object { { "scrollOrigin", "{0, 0}" }, { "zoomValue", 1 } });
    }
    return written(user, QStringLiteral("user.json"));
}

Expected<QByteArray> createDocument(const QString& documentId, const QStringList& pageIds)
{
    SketchJson::Array pages;
    for (const QString& pageId : pageIds) {
        // The reference leaves out the ".json" that the page's path in the archive ends with.
        pages.push_back(SketchJson::Object {
            { "_class", "MSJSONFileReference" },
            { "_ref_class", "MSImmutablePage" },
            { "_ref", QStringLiteral("pages/") + pageId },
        });
    }
    const SketchJson document = SketchJson::Object {
        { "_class", "document" },
        { "do_objectID", documentId },
        { "colorSpace", 1 },
        { "currentPageIndex", 0 },
        { "assets",
            SketchJson::Object {
                { "_class", "assetCollection" },
                { "do_objectID", newObjectId() },
                { "colorAssets", SketchJson::emptyArray() },
                { "gradientAssets", SketchJson::emptyArray() },
                { "images", SketchJson::emptyArray() },
                { "colors", SketchJson::emptyArray() },
                { "gradients", SketchJson::emptyArray() },
                { "exportPresets", SketchJson::emptyArray() },
            } },
        { "fontReferences", SketchJson::emptyArray() },
        { "foreignLayerStyles", SketchJson::emptyArray() },
        { "foreignSwatches", SketchJson::emptyArray() },
        { "foreignSymbols", SketchJson::emptyArray() },
        { "foreignTextStyles", SketchJson::emptyArray() },
        { "perDocumentLibraries", SketchJson::emptyArray() },
        { "layerStyles", container("sharedStyleContainer") },
        { "layerTextStyles", container("sharedTextStyleContainer") },
        { "sharedSwatches", container("swatchContainer") },
        { "documentState", SketchJson::Object { { "_class", "documentState" } } },
        { "pages", std::move(pages) },
    };
    return written(document, QStringLiteral("document.json"));
}

Expected<QByteArray> createPage(const PageInfo& page, const QRectF& artboardFrame,
    const std::vector<Annotation>& annotations, const SketchLayers::ImageMap& imageMap)
{
    SketchJson::Array layers;
    layers.reserve(annotations.size());
    // An item that gives no layer is left out, so the reserved room is only an upper limit. The
    // order of the items is kept, as it decides what is painted over what.
    for (const Annotation& annotation : annotations) {
        if (std::optional<SketchJson> layer
            = SketchLayers::convertAnnotationToSketchLayer(annotation, artboardFrame, imageMap))
            layers.push_back(std::move(*layer));
    }
    // The artboard lies at the page's origin wherever the frame is on the board, because the
    // layers already have the frame's top left corner taken off. With a frame at (60, 60), an item
    // at (100, 100) lands at (40, 40).
    const SketchJson artboardFrameObject = SketchJson::Object {
        { "_class", "rect" },
        { "constrainProportions", false },
        { "height", artboardFrame.height() },
        { "width", artboardFrame.width() },
        { "x", 0 },
        { "y", 0 },
    };
    SketchJson artboard = groupBase(
        page.artboardId, "artboard", page.name, artboardFrameObject, std::move(layers), false);
    // These members belong to the artboard alone and must be set before it is moved into the page
    // below.
    artboard.set("intendedDPI", 144);
    artboard.set("hasBackgroundColor", true);
    artboard.set("backgroundColor",
        SketchJson::Object {
            { "_class", "color" }, { "red", 1 }, { "green", 1 }, { "blue", 1 }, { "alpha", 1 } });
    artboard.set("includeBackgroundColorInExport", true);
    artboard.set("includeInCloudUpload", true);
    artboard.set("isFlowHome", false);

    // The page's frame is empty; the size of the drawing is held by the artboard.
    const SketchJson pageFrame = SketchJson::Object {
        { "_class", "rect" },
        { "constrainProportions", true },
        { "height", 0 },
        { "width", 0 },
        { "x", 0 },
        { "y", 0 },
    };
    SketchJson pageObject = groupBase(
        page.pageId, "page", page.name, pageFrame, SketchJson::Array { std::move(artboard) }, true);
    pageObject.set("clippingMaskMode", 0);
    // The path serves only to name the page in an error; the bytes do not contain it.
    return written(pageObject, QStringLiteral("pages/") + page.pageId + QStringLiteral(".json"));
}

std::optional<QByteArray> createBasicPreview(const QString& name)
{
    // 300 points at 2 pixels each give 600 pixels a side. The ratio set on the image below lets
    // the painter go on counting in points.
    const int pixels = int(kPreviewSide * kPreviewPixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // QImage comes back null when its memory cannot be allocated, and a painter could not draw on
    // it.
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(kPreviewPixelRatio);
    {
        // The block ends the painter before the image is encoded, so that the drawing is complete
        // and the image is no longer in use by it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF square(0, 0, kPreviewSide, kPreviewSide);
        painter.fillRect(square, Qt::white);
        // A one-point frame along the inside of the edges.
        painter.setPen(QPen(QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3), 1.0));
        // A pen one point wide covers half a point on either side of its path. Moved in by 0.5,
        // the line fills the outermost point, from 0 to 1, and none of it is cut off.
        painter.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // Counted in the painter's points, so the letters are 28 pixels high in the doubled image.
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(name), metrics.height());
        // A name wider than the picture gets a negative left edge and is cut evenly on both sides:
        // 400 points wide starts at -50. An empty name leaves only the frame.
        const QRectF textRect(
            QPointF((kPreviewSide - size.width()) * 0.5, (kPreviewSide - size.height()) * 0.5),
            size);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextDontClip, name);
    }
    Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(image);
    if (!png)
        return std::nullopt;
    return std::move(*png);
}

} // namespace SketchDocument
