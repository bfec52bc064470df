#pragma once

#include "models/Annotation.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class AnnotationReader;
class CommandPalettePages;
class CommandRegistry;
class LayerEditing;

// One row of the palette's layer page.
struct LayerInfo {
    Annotation annotation; // a copy, as the item was when the list was made
    std::vector<bool> matches; // one flag per character of the name; empty without a query
    qint64 score = 0; // with a query the scorer's score; without, the row's position
};

// Finds an item of the open board by its name and selects it. Main thread only.
class LayerSearch {
public:
    // The board and the editing are the store's two sides. Without a palette, choosing a row
    // hides nothing.
    LayerSearch(const AnnotationReader& board, LayerEditing& editing,
        const CommandRegistry& registry, CommandPalettePages* palette);

    // The items, top-most first. With a query (the trimmed text after the page's prefix) only
    // those whose name the palette's scorer matches, best first, equal scores top-most first.
    std::vector<LayerInfo> filteredLayers(const QString& query) const;

    // Chooses row `index` of filteredLayers(query): the move tool (when another is current),
    // that item alone selected, the palette hidden and, while the canvas is zoomed or panned,
    // the view centred on it by "center_on_selection". Nothing for an index outside the list.
    void selectLayer(qsizetype index, const QString& query);

private:
    const AnnotationReader& board_;
    LayerEditing& editing_;
    const CommandRegistry& registry_;
    CommandPalettePages* palette_;
};
