#include "ui/inspector/UnifiedShapeSection.h"

#include "managers/AnnotationManagerEditTestSupport.h"

#include <gtest/gtest.h>

namespace {

class UnifiedShapeSectionTest : public AnnotationManagerTest {
protected:
    QString strokeWidthOf(const std::vector<Annotation>& selected)
    {
        std::vector<Annotation> items = selected;
        items.push_back(makeRectangle(500, 500)); // never selected
        store->setAnnotations(items);
        QSet<QUuid> ids;
        for (const Annotation& item : selected)
            ids.insert(item.id);
        store->setSelectedAnnotations(ids);
        return UnifiedShapeSection::currentStrokeWidth(*store, SectionSubject::of(*store));
    }
    static Annotation withThickness(Annotation item, double thickness)
    {
        item.thickness = thickness;
        return item;
    }

    Annotation text = makeText(store->textMeasurer(), { 200, 0 }, "Hi", 20);
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 100 }, { 10, 110 } });
};

TEST_F(UnifiedShapeSectionTest, TheStrokeWidthIsThatOfTheSelectedStrokes)
{
    store->setCurrentStrokeThickness(8);
    EXPECT_EQ(strokeWidthOf({}), "8");
    EXPECT_EQ(strokeWidthOf({ text }), "");
    EXPECT_EQ(strokeWidthOf({ text, withThickness(pen, 3) }), "3");
    EXPECT_EQ(
        strokeWidthOf({ withThickness(pen, 2.5), withThickness(makeRectangle(0, 0), 2.5) }), "2.5");
    EXPECT_EQ(
        strokeWidthOf({ withThickness(pen, 2), withThickness(makeRectangle(0, 0), 4) }), "Mixed");
}

} // namespace
