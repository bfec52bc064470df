#pragma once

#include <QString>

class AnnotationManager;
class BoardManager;
class CommandRegistry;
class QMimeData;

// What a drop on the sidebar's free area does with the dropped text, apart from the drag's
// highlight. A board or a folder goes to the root folder; a layer, with the rest of the
// selection when it is one of two or more selected, goes to the top of the board, in its former
// order, as one undo step. The text is "<key>||||<kind>||||…" or, as a layer row drags it, the
// layer's id alone. A key that names nothing leaves everything as it was. Main thread only.
namespace ToolbarDropDelegate {

// The sidebar takes plain text, never files (text/uri-list).
bool accepts(const QMimeData& data);

void apply(const QString& text, AnnotationManager& annotationManager, BoardManager* boardManager,
    const CommandRegistry& commandRegistry);

} // namespace ToolbarDropDelegate
