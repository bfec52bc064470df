#pragma once

#include "AnnotationManagerTestSupport.h"

#include "utils/TextMeasurer.h"

#include <functional>
#include <string>

// A text item anchored at the point, measured as the store measures it.
inline Annotation makeText(
    const TextMeasurer& measurer, QPointF anchor, const QString& text, double fontSize)
{
    Annotation annotation;
    annotation.type = AnnotationType::text;
    annotation.points = { anchor };
    annotation.thickness = 4;
    annotation.name = QStringLiteral("Text 1");
    TextProperties properties;
    properties.text = text;
    properties.fontSize = fontSize;
    annotation.textProperties = properties;
    updateTextBoundsPreservingPosition(annotation, std::nullopt, measurer);
    return annotation;
}

// A board of one item of each common kind, none selected and no undo history.
class EditTest : public AnnotationManagerTest {
protected:
    EditTest()
    {
        store->setAnnotations({ rectangle, pen, text, line });
        undoManager.removeAllActions(store.get());
    }

    const Annotation& item(const Annotation& original) const
    {
        return store->annotations()[size_t(*store->indexOfAnnotation(original.id))];
    }

    // Runs the operation as one user action and checks that its step undoes to the exact
    // board before it, redoes to the exact board after it, and undoes exactly again.
    void expectUndoRedoUndoExact(const std::function<void()>& operation, const std::string& name)
    {
        undoManager.removeAllActions(store.get());
        const std::vector<Annotation> before = store->annotations();
        operation();
        endEvent();
        const std::vector<Annotation> after = store->annotations();
        EXPECT_NE(after, before) << name << ": the operation changed nothing";
        store->undo();
        EXPECT_EQ(store->annotations(), before) << name << ": undo";
        store->redo();
        EXPECT_EQ(store->annotations(), after) << name << ": redo";
        store->undo();
        EXPECT_EQ(store->annotations(), before) << name << ": undo again";
        EXPECT_FALSE(undoManager.canUndo()) << name << ": more than one step";
    }

    Annotation rectangle = makeRectangle(0, 0, 100, 50);
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 100 }, { 10, 110 }, { 30, 105 } });
    Annotation text = makeText(store->textMeasurer(), { 200, 0 }, "Hi", 20);
    Annotation line = makeAnnotation(AnnotationType::line, { { 10, 10 }, { 0, 20 } });
};
