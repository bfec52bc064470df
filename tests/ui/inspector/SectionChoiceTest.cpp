/*
 * Checks which inspector sections are listed, and in what order, for a tool, a selection or a
 * marquee highlight. The expected lists share a fixed beginning and end, so the cases spell out
 * just the middle part. Tool cases fill a SectionSubject by hand, while selection cases derive it
 * from the store.
 */
#include "ui/inspector/SectionChoice.h"

#include "store/AnnotationManagerEditTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QStringList first { "window", "zoom", "current-color" };
const QStringList last { "accessibility", "import", "export" };

QStringList around(const QStringList& middle)
{
    return first + middle + last;
}

class SectionChoiceTest : public AnnotationManagerTest {
protected:
    QStringList shown() const { return SectionChoice::sectionIds(SectionSubject::of(*store)); }

    Annotation rectangle = makeRectangle(0, 0, 40, 20);
    // Measured with the store's text measurer, so the store must exist once the base is
    // constructed; one made in SetUp would come too late for this initialiser.
    Annotation text = makeText(store->textMeasurer(), { 200, 0 }, "Hi", 20);
};

TEST_F(SectionChoiceTest, WithNothingSelectedTheToolDecides)
{
    struct Case {
        AnnotationType tool;
        bool editing;
        QStringList middle;
    };
    const Case cases[] = {
        { AnnotationType::pen, false, { "shape" } },
        { AnnotationType::snip, false, { "shape" } },
        { AnnotationType::text, false, { "text" } },
        { AnnotationType::text, true, {} },
        { AnnotationType::move, false, {} },
        { AnnotationType::hand, false, {} },
        { AnnotationType::eraser, false, {} },
    };
    // A fresh subject has no items, so nothing but the tool and the editing flag can change the
    // middle. The text tool shows "text" until editing starts, then nothing.
    for (const Case& c : cases) {
        SectionSubject subject;
        subject.currentTool = c.tool;
        subject.isEditingText = c.editing;
        EXPECT_EQ(SectionChoice::sectionIds(subject), around(c.middle))
            << rawValue(c.tool).toStdString();
    }
}

TEST_F(SectionChoiceTest, TheSelectedItemsDecide)
{
    store->setAnnotations({ rectangle, text });
    const QStringList forItems { "selection-colors", "shape", "position", "layout", "scale" };
    store->setSelectedAnnotations({ rectangle.id });
    EXPECT_EQ(shown(), around(forItems));
    store->setSelectedAnnotations({ text.id });
    EXPECT_EQ(
        shown(), around({ "selection-colors", "text", "shape", "position", "layout", "scale" }));
    // Ids of no item leave only what any selection shows.
    store->setSelectedAnnotations({ QUuid::createUuid() });
    EXPECT_EQ(shown(), around({ "position", "layout", "scale" }));
}

TEST_F(SectionChoiceTest, AMarqueeHighlightStandsForTheSelection)
{
    store->setAnnotations({ rectangle, text });
    // The move tool adds no section of its own, so whatever appears in the middle comes from the
    // highlight, and clearing that empties it again.
    store->setCurrentTool(AnnotationType::move, false);
    store->setHighlightedAnnotations({ rectangle.id });
    const SectionSubject subject = SectionSubject::of(*store);
    // Stops the test here if the list is empty, before items[0] is read.
    ASSERT_EQ(subject.items.size(), 1u);
    EXPECT_EQ(subject.items[0]->id, rectangle.id);
    EXPECT_EQ(shown(), around({ "selection-colors", "shape", "position", "layout", "scale" }));
    store->setHighlightedAnnotations({});
    EXPECT_EQ(shown(), around({}));
}

TEST(SectionTitleTest, EachSectionHasItsTitle)
{
    EXPECT_EQ(SectionChoice::title("current-color"), "Current Color");
    EXPECT_EQ(SectionChoice::title("text"), "Text Properties");
    EXPECT_EQ(SectionChoice::title("export"), "Export (beta)");
}

} // namespace
