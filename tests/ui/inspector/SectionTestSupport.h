/*
 * Gives section tests a store attached to an overlay window, a command registry and helpers for
 * placing items and reading them back. A test usually calls placeSelected, builds a section from
 * peers() and subject(), acts on it, and then compares stored() with the items it placed. A
 * subject is a reading of the store, so a fresh one is taken after a change and passed to refresh.
 */
#pragma once

#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "commands/ValueCommands.h"
#include "store/AnnotationManagerEditTestSupport.h"
#include "ui/inspector/InspectorSection.h"
#include "ui/widgets/ToolbarButton.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

// The store on an overlay window with the real value commands registered, for the sections.
// Button commands are added as counting test commands where a test needs them.
class SectionTest : public AnnotationManagerTest {
protected:
    SectionTest()
    {
        overlay.resize(1600, 1000);
        store->setScreenCapture(nullptr, &overlay);
        registry.registerCommand(std::make_shared<SetStrokeWidthCommand>(*store));
        registry.registerCommand(std::make_shared<SetCornerRadiusCommand>(*store));
        registry.registerCommand(std::make_shared<UpdatePositionCommand>(*store));
        registry.registerCommand(std::make_shared<SetRotationCommand>(*store));
        registry.registerCommand(std::make_shared<SetWidthCommand>(*store));
        registry.registerCommand(std::make_shared<SetHeightCommand>(*store));
        registry.registerCommand(std::make_shared<SetLineHeightCommand>(*store));
        registry.registerCommand(std::make_shared<SetTextSizeCommand>(*store));
    }

    // Puts the items on the board, selects them and forgets any history.
    void placeSelected(
        const std::vector<Annotation>& items, const std::vector<Annotation>& others = {})
    {
        std::vector<Annotation> all = items;
        all.insert(all.end(), others.begin(), others.end());
        store->setAnnotations(all);
        // Only the ids of items go in; others stay on the board unselected, so a test can show
        // that they are ignored.
        QSet<QUuid> selection;
        for (const Annotation& item : items)
            selection.insert(item.id);
        store->setSelectedAnnotations(selection);
        // Comes last, so that afterwards canUndo() is false unless the test itself has recorded a
        // step.
        undoManager.removeAllActions(store.get());
    }
    SectionSubject subject() const { return SectionSubject::of(*store); }
    // The registry and the caller share the command, so the test can read its run count after a
    // click.
    std::shared_ptr<TestCommand> addCommand(const QString& id)
    {
        auto command = makeCommand(id);
        registry.registerCommand(command);
        return command;
    }
    InspectorSectionPeers peers()
    {
        InspectorSectionPeers made { .annotationManager = *store,
            .board = *store,
            .valueSetters = store->selectionValueSetters(),
            .interaction = store->interaction(),
            .commandRegistry = registry };
        made.keybindings = &keybindings;
        return made;
    }
    // Searches the section's descendants by object name, which is the command's id, and gives null
    // when there is no such button.
    template <typename Button = ToolbarButton> Button* button(QWidget& section, const QString& id)
    {
        return section.findChild<Button*>(id);
    }
    // A copy: the store hands out its items by value.
    Annotation stored(const Annotation& item) const
    {
        // value() throws if the item is no longer on the board, so a lost item fails the test
        // rather than yielding a default one.
        return store->getAnnotationById(item.id).value();
    }
    static Annotation rotated(Annotation item, double degrees)
    {
        item.rotation = degrees;
        return item;
    }

    QWindow overlay;
    // Declared before registry, which is built from it and must be destroyed first.
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
};
