/*
 * Provides the fixture shared by the layers tests. Its constructor registers the commands, builds
 * a LayersExplorerController over the base fixture's stores and puts focus on the explorer. The
 * helpers then translate between one-letter layer names and annotations, rows, selection and
 * cursor, so that a test can state a whole board or selection as a short string. Helpers that
 * change the stores finish with endEvent(); a test that changes them directly calls it itself
 * where it needs to.
 */
#pragma once

#include "ui/explorershared/LeftToolbarExplorerTestSupport.h"

#include "commands/Commands_BoardPlacement.h"
#include "commands/Commands_Color.h"
#include "commands/Commands_Edit.h"
#include "commands/FocusLeftToolbarContentCommand.h"
#include "models/StandardColors.h"
#include "platform/UuidText.h"
#include "ui/layers/LayersExplorerController.h"

// The layers explorer over an open board of the real stores, with the commands its keys, menus
// and drops run registered as the program registers them. Items are added with addLayers(), in
// paint order (the first at the bottom, so the last is row 0).
class LayersTest : public LeftToolbarExplorerTest {
protected:
    LayersTest()
    {
        add(std::make_shared<CutSelectedAnnotationsCommand>(*store));
        add(std::make_shared<CopySelectedAnnotationsCommand>(*store));
        add(std::make_shared<PasteCommand>(*store));
        add(std::make_shared<DeleteSelectedAnnotationsCommand>(*store));
        add(std::make_shared<FocusBoardExplorerCommand>(*store, ui, *boards, &palette, left));
        add(std::make_shared<MoveBoardCommand>(*boards));
        add(std::make_shared<ChangeColorCommand>(QStringLiteral("change_color_red"),
            QStringLiteral("Change Color to Red"), StandardColors::red, *store));
        const LayersExplorerPeers peers {
            .annotationManager = *store,
            .uiManager = ui,
            .leftToolbarManager = left,
            .commandRegistry = registry,
            .clock = clock,
        };
        layers = std::make_unique<LayersExplorerController>(peers);
        layers->appear();
        // Tests begin with the explorer focused. One that wants to see an action bring focus here
        // must first set it to something else.
        ui.setFocusedElement(FocusedElement::layersExplorer);
    }

    // Items named by the letters, in paint order, with no undo step.
    void addLayers(const QString& names, AnnotationType type = AnnotationType::rectangle)
    {
        for (const QChar name : names) {
            Annotation annotation;
            annotation.type = type;
            annotation.name = name;
            annotation.points = { { 0, 0 }, { 10, 10 } };
            annotation.bounds = QRectF(0, 0, 10, 10);
            annotation.thickness = 2;
            // The index is the present count, so each item goes on top of those before it: "ab"
            // puts a at 0 and b at 1, which makes b row 0.
            store->addAnnotation(annotation, qsizetype(store->annotations().size()));
        }
        endEvent();
    }
    // The names in paint order, bottom first.
    QString order() const
    {
        QString names;
        for (const Annotation& annotation : store->annotations())
            names += annotation.name;
        return names;
    }
    // The reference leads into the store's list, so copy the id before changing that list. If two
    // layers share a name, the lower one is returned.
    const Annotation& layer(QChar name) const
    {
        for (const Annotation& annotation : store->annotations()) {
            if (annotation.name == name)
                return annotation;
        }
        // Static, so that the reference returned for an unknown name stays valid. The test is
        // marked as failed but runs on with an empty annotation.
        static const Annotation none;
        ADD_FAILURE() << "no layer " << QString(name).toStdString();
        return none;
    }
    // The row of a layer: 0 for the top-most.
    int row(QChar name) const
    {
        // For "abc" the letter a is at 0, and 3 − 1 − 0 gives row 2. This counts letters, so it
        // holds only while every name on the board is one letter long. For an unknown name
        // indexOf() gives −1 and the result is the number of layers, one past the last row.
        const QString names = order();
        return int(names.size()) - 1 - int(names.indexOf(name));
    }
    // The inverse of row(), by position alone, so it also reaches a layer that has been given a
    // longer name. The row must be below the number of layers; nothing checks it.
    const Annotation& atRow(int row) const
    {
        return store->annotations()[store->annotations().size() - 1 - size_t(row)];
    }
    // Names come in paint order, not in the order of selecting: after select("ba") this still
    // reads "ab". Nothing selected gives an empty string.
    QString selected() const
    {
        QString names;
        for (const Annotation& annotation : store->annotations()) {
            if (store->selectedAnnotations().contains(annotation.id))
                names += annotation.name;
        }
        return names;
    }
    // Replaces the selection instead of adding to it; an empty string just clears it.
    void select(const QString& names)
    {
        store->clearSelection();
        for (const QChar name : names)
            store->addToSelectedAnnotations(layer(name));
        endEvent();
    }
    // Gives the name of the focused layer, "none" without a focus, and "gone" when the focus still
    // holds the id of a layer that is no longer on the board.
    QString cursor() const
    {
        const std::optional<QUuid>& focus = ui.layersFocus();
        if (!focus)
            return QStringLiteral("none");
        const std::optional<qsizetype> index = store->indexOfAnnotation(*focus);
        return index ? store->annotations()[size_t(*index)].name : QStringLiteral("gone");
    }
    bool press(quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        quint32 nativeModifiers = 0)
    {
        return pressOn(*layers, evdev, key, modifiers, nativeModifiers);
    }
    // Goes straight to the controller with no mouse event, so it needs no widgets.
    void click(QChar name, ModifierFlags modifiers = {})
    {
        layers->clickRow(layer(name), row(name), modifiers);
        endEvent();
    }

    std::unique_ptr<LayersExplorerController> layers;
};
