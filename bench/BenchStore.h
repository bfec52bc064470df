#pragma once

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <memory>
#include <vector>

// A store over the given items for a bench: its own undo manager, text measured with fixed
// metrics (no fonts needed), and an empty command registry that the bench fills.
struct BenchStore {
    explicit BenchStore(std::vector<Annotation> items = {})
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, QUuid::createUuid());
        registry
            = std::make_unique<CommandRegistry>(CommandRegistryPeers { keybindings, store.get() });
        store->setAnnotations(std::move(items));
    }

    UndoManager undoManager;
    InMemoryKeybindingsSource keybindings;
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<CommandRegistry> registry;
};
