#include "ui/palette/LayerSearch.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/ZoomManager.h"
#include "ui/palette/PaletteFuzzyScorer.h"

#include <algorithm>
#include <utility>

LayerSearch::LayerSearch(AnnotationManager& annotationManager, const CommandRegistry& registry,
    CommandPalettePages* palette)
    : annotationManager_(annotationManager)
    , registry_(registry)
    , palette_(palette)
{
}

std::vector<LayerInfo> LayerSearch::filteredLayers(const QString& query) const
{
    const std::vector<Annotation>& annotations = annotationManager_.annotations();
    std::vector<LayerInfo> results;
    if (query.isEmpty()) {
        results.reserve(annotations.size());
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
    std::stable_sort(results.begin(), results.end(),
        [](const LayerInfo& a, const LayerInfo& b) { return a.score > b.score; });
    return results;
}

void LayerSearch::selectLayer(qsizetype index, const QString& query)
{
    const std::vector<LayerInfo> layers = filteredLayers(query);
    if (index < 0 || index >= qsizetype(layers.size()))
        return;
    const Annotation& chosen = layers[size_t(index)].annotation;

    if (annotationManager_.currentTool() != AnnotationType::move)
        annotationManager_.setCurrentTool(AnnotationType::move, false);
    annotationManager_.clearSelection();
    annotationManager_.addToSelectedAnnotations(chosen);
    if (palette_)
        palette_->hide();

    const ZoomPosition zoom { annotationManager_.zoomScale(), annotationManager_.zoomOffset() };
    if (zoom.isUnzoomed())
        return;
    registry_.runner().runRegistered(CommandId::centerOnSelection);
}
