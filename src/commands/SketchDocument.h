#pragma once

#include "commands/SketchLayers.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

struct Annotation;

// The files of a design-tool document: "meta.json", "user.json", "document.json", the page of
// each board, and the preview picture. Each writer gives the bytes of its file, or an Error
// when a number in it is not finite.
namespace SketchDocument {

struct PageInfo {
    QString pageId;
    QString name;
    QString artboardId;
};

// The artboard of a board: the items' bounds grown by 40 on every side, at least the window's
// size (1024 × 768 without a window); without items the window's rectangle itself.
QRectF calculateArtboardFrame(
    const std::vector<Annotation>& annotations, const std::optional<QRectF>& window);

// "meta.json" of the pages, in their order.
Expected<QByteArray> createMeta(const QList<PageInfo>& pages);
// "user.json": one view state per page id (a repeated id once).
Expected<QByteArray> createUser(const QStringList& pageIds);
// "document.json" referring to each page id in order.
Expected<QByteArray> createDocument(const QString& documentId, const QStringList& pageIds);
// One page file with one artboard holding the items' layers in paint order.
Expected<QByteArray> createPage(const PageInfo& page, const QRectF& artboardFrame,
    const std::vector<Annotation>& annotations, const SketchLayers::ImageMap& imageMap);
// The 300 × 300 preview: white, a light grey frame, the name centred in the system font at 14
// points. Nothing when the picture cannot be made.
std::optional<QByteArray> createBasicPreview(const QString& name);

} // namespace SketchDocument
