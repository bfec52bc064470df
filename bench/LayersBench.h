/*
 * Builds the fixture that each layers benchmark creates for itself: a store filled with rectangles
 * and a controller wired to that store. The store is filled before the controller is made, and the
 * controller's peers name the fixture's own members, so the fixture has to outlive whatever is
 * built on it.
 */
#pragma once

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/LeftToolbarManager.h"
#include "store/UIManager.h"
#include "ui/layers/LayersExplorerController.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QLoggingCategory>

#include <memory>
#include <vector>

inline constexpr int layerCount = 10'000;

// The layers explorer over a board of 10,000 rectangles, focused.
struct LayersBench {
    LayersBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
        std::vector<Annotation> items(layerCount);
        for (int i = 0; i < layerCount; ++i) {
            items[size_t(i)].type = AnnotationType::rectangle;
            items[size_t(i)].points = { { double(i), 0 }, { double(i) + 10, 10 } };
            items[size_t(i)].bounds = QRectF(i, 0, 10, 10);
        }
        store->setAnnotations(std::move(items));
        ui.setFocusedElement(FocusedElement::layersExplorer);
        const LayersExplorerPeers layersPeers {
            .annotationManager = *store,
            .uiManager = ui,
            .leftToolbarManager = left,
            .commandRegistry = registry,
            .clock = clock,
        };
        layers = std::make_unique<LayersExplorerController>(layersPeers);
    }
    ~LayersBench() { QLoggingCategory::setFilterRules(QString()); }
    const Annotation& atRow(int row) const
    {
        // Rows run opposite to store order: row 0 is index 9999 and row 9999 is index 0. A row
        // outside that range would index past the vector.
        return store->annotations()[size_t(layerCount - 1 - row)];
    }

    // The order of these members matters: ui takes clock, left takes ui and registry takes
    // keybindings. Destruction in reverse drops the controller first, then the store.
    ManualClock clock;
    UndoManager undoManager;
    UIManager ui { clock };
    LeftToolbarManager left { ui };
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<LayersExplorerController> layers;
};
