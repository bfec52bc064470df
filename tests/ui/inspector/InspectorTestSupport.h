#pragma once

#include "commands/CommandRegistry.h"
#include "commands/DraggableValueCommand.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "store/AnnotationManagerTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

// A draggable-value command that records its calls and, like the annotation commands, sets the
// stroke width of the selected items: a value as it is, an offset as each original plus the
// total. It records no undo step of its own; onCommit, when set, runs within each commit of a
// value.
class RecordingValueCommand final : public DraggableValueCommand {
public:
    struct Call {
        bool isOffset = false;
        double value = 0; // the value, or the offset
        double totalOffset = 0;
        bool isPreview = false;
        size_t originals = 0;
    };

    RecordingValueCommand(AnnotationManager& store, QString id)
        : DraggableValueCommand(Description { std::move(id), QStringLiteral("Recording"), {},
            std::nullopt, CommandGroup { CommandGroup::InvisibleToUser } })
        , store_(store)
    {
    }

    std::vector<Call> commits() const
    {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (!call.isPreview)
                found.push_back(call);
        }
        return found;
    }

    std::vector<Call> calls;
    std::function<void()> onCommit;

protected:
    void setValue(double value, const ValueContext&, bool isPreview,
        const OriginalAnnotations& originals) override
    {
        calls.push_back({ false, value, 0, isPreview, originals ? originals->size() : 0 });
        for (const QUuid& id : store_.selectedAnnotations())
            store_.updateAnnotation(id, [&](Annotation& item) { item.thickness = value; });
        if (!isPreview && onCommit)
            onCommit();
    }
    void offsetValue(double offset, double totalOffset, const ValueContext&, bool isPreview,
        const OriginalAnnotations& originals) override
    {
        calls.push_back(
            { true, offset, totalOffset, isPreview, originals ? originals->size() : 0 });
        if (!originals)
            return;
        for (const Annotation& original : *originals) {
            store_.updateAnnotation(original.id,
                [&](Annotation& item) { item.thickness = original.thickness + totalOffset; });
        }
    }

private:
    AnnotationManager& store_;
};

// A store with a registry holding the recording command under "set_recorded".
class InspectorStoreTest : public AnnotationManagerTest {
protected:
    InspectorStoreTest() { registry.registerCommand(recording); }

    // Puts the items on the board, selects them and forgets any history.
    void placeSelected(const std::vector<Annotation>& items)
    {
        store->setAnnotations(items);
        QSet<QUuid> selection;
        for (const Annotation& item : items)
            selection.insert(item.id);
        store->setSelectedAnnotations(selection);
        undoManager.removeAllActions(store.get());
    }
    double thicknessOf(const Annotation& item) const
    {
        return store->getAnnotationById(item.id)->thickness;
    }

    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    std::shared_ptr<RecordingValueCommand> recording
        = std::make_shared<RecordingValueCommand>(*store, QStringLiteral("set_recorded"));
};
