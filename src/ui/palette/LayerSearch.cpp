/*
 * Lists the board's annotations as palette rows and acts on the row that was chosen. Choosing runs
 * the same filtering again, so a row index names the item the user saw only while the query and
 * the annotations are unchanged. Reads come from the board and changes go through the editing
 * interface. Centring is left to a registered command, which has to run after the new selection is
 * in place.
 */
#include "ui/palette/LayerSearch.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "store/AnnotationReader.h"
#include "store/LayerEditing.h"
#include "store/ZoomManager.h"
#include "ui/palette/PaletteFuzzyScorer.h"

#include <algorithm>
#include <utility>

LayerSearch::LayerSearch(const AnnotationReader& board, LayerEditing& editing,
    const CommandRegistry& registry, CommandPalettePages* palette)
    : board_(board)
    , editing_(editing)
    , registry_(registry)
    , palette_(palette)
{
}

std::vector<LayerInfo> LayerSearch::filteredLayers(const QString& query) const
{
    const std::vector<Annotation>& annotations = board_.annotations();
    std::vector<LayerInfo> results;
    if (query.isEmpty()) {
        results.reserve(annotations.size());
        // The size is read before the row is added, so the rows get 0, 1, 2 and so on as their
        // score.
        for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
            results.push_back(LayerInfo { *it, std::vector<bool>(), qint64(results.size()) });
        return results;
    }

    const PaletteFuzzyScorer scorer(query);
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it) {
        PaletteFuzzyMatch found = scorer.match(it->name);
        if (found.isMatch())
            results.push_back(LayerInfo { *it, std::move(found.matches), found.score });
    }
    // The rows were gathered in reverse board order; a stable sort keeps that order among equal
    // scores, which a plain sort could shuffle.
    std::stable_sort(results.begin(), results.end(),
        [](const LayerInfo& a, const LayerInfo& b) { return a.score > b.score; });
    return results;
}

void LayerSearch::selectLayer(qsizetype index, const QString& query)
{
    const std::vector<LayerInfo> layers = filteredLayers(query);
    if (index < 0 || index >= qsizetype(layers.size()))
        return;
    // This refers to the copy held by the local list, so the edits below cannot change or remove
    // it.
    const Annotation& chosen = layers[size_t(index)].annotation;

    if (board_.currentTool() != AnnotationType::move)
        editing_.setCurrentTool(AnnotationType::move, false);
    // Clearing comes first, so that the chosen item ends up as the only one selected.
    editing_.clearSelection();
    editing_.addToSelectedAnnotations(chosen);
    if (palette_)
        palette_->hide();

    const ZoomPosition zoom { board_.zoomScale(), board_.zoomOffset() };
    if (zoom.isUnzoomed())
        return;
    registry_.runner().runRegistered(CommandId::centerOnSelection);
}
