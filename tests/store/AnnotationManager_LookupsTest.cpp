/*
 * Checks how the store finds items: by id, by position and as the single selected line or arrow.
 * The last test drives the list through a random mix of writes and, after each step, compares the
 * position the store reports for each id with a plain search of the list.
 */
#include "AnnotationManagerTestSupport.h"

#include <random>

namespace {

using LookupsTest = AnnotationManagerTest;

TEST_F(LookupsTest, EmptyBoardFindsNothing)
{
    EXPECT_FALSE(store->getAnnotationById(QUuid::createUuid()).has_value());
    EXPECT_FALSE(store->getSingleLineOrArrow().has_value());
}

TEST_F(LookupsTest, FoundItemIsACopy)
{
    const Annotation a = makeRectangle(0, 0);
    store->setAnnotations({ a });
    std::optional<Annotation> found = store->getAnnotationById(a.id);
    ASSERT_TRUE(found);
    // Changing the result must not reach the board, so edits have to go through the store's own
    // write methods.
    found->thickness = 99;
    EXPECT_EQ(store->annotations()[0].thickness, a.thickness);
}

TEST_F(LookupsTest, SingleLineOrArrowOnlyForOneSelectedLineOrArrow)
{
    const Annotation line = makeAnnotation(AnnotationType::line, { { 0, 0 }, { 10, 0 } });
    const Annotation arrow = makeAnnotation(AnnotationType::arrow, { { 0, 5 }, { 10, 5 } });
    const Annotation rectangle = makeRectangle(0, 0);
    const Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 3, 3 } });
    const Annotation text = makeAnnotation(AnnotationType::text, { { 0, 0 } });
    store->setAnnotations({ line, arrow, rectangle, pen, text });

    // Two selected items give nothing even when one of them is a line, and so does a selected id
    // that no item on the board has.
    const struct {
        QSet<QUuid> selection;
        std::optional<QUuid> expected;
    } cases[] = {
        { { line.id }, line.id },
        { { arrow.id }, arrow.id },
        { { rectangle.id }, std::nullopt },
        { { pen.id }, std::nullopt },
        { { text.id }, std::nullopt },
        { { line.id, rectangle.id }, std::nullopt },
        { { QUuid::createUuid() }, std::nullopt },
        { {}, std::nullopt },
    };
    for (const auto& c : cases) {
        store->setSelectedAnnotations(c.selection);
        const std::optional<Annotation> found = store->getSingleLineOrArrow();
        EXPECT_EQ(found ? std::optional<QUuid>(found->id) : std::nullopt, c.expected);
    }
}

// The id index must agree with the list after any mix of writes.
TEST_F(LookupsTest, IndexAgreesWithTheListAfterEveryKindOfWrite)
{
    // The fixed seed repeats the same sequence on each run, so a reported step can be reached
    // again.
    std::mt19937 random(7);
    // Ids stay here after their items are removed, which also catches an index that still finds an
    // item that is gone.
    std::vector<QUuid> everSeen;
    for (int step = 0; step < 400; ++step) {
        // A reference to the store's own list, so the search below sees the state after this
        // step's write.
        const std::vector<Annotation>& list = store->annotations();
        const auto pick = [&] { return list[size_t(random() % list.size())].id; };
        // An empty list forces an append, because pick would otherwise divide by a size of zero.
        switch (list.empty() ? 0 : random() % 6) {
        case 0: {
            Annotation a = makeRectangle(step, 0);
            everSeen.push_back(a.id);
            store->appendAnnotation(a);
            break;
        }
        case 1: {
            Annotation a = makeRectangle(0, step);
            everSeen.push_back(a.id);
            // The extra one allows an insertion behind the last item: with three items the index
            // runs from 0 to 3.
            store->insertAnnotation(qsizetype(random() % (list.size() + 1)), a);
            break;
        }
        case 2:
            store->takeAnnotation(pick());
            break;
        case 3:
            // Both picks can give the same id, so a duplicate in the request is covered as well.
            store->removeAnnotations({ pick(), pick() });
            break;
        case 4:
            store->mutateAnnotations([&](std::vector<Annotation>& items) {
                // Moves items without adding or removing any, so only their positions can go
                // stale.
                std::shuffle(items.begin(), items.end(), random);
            });
            break;
        case 5: {
            // The batch stays open until this block ends, so the last update has to find its item
            // by id after a removal in the same batch. With one item on the board the removal
            // leaves none, hence the check before front().
            AnnotationManager::AnnotationsBatch batch(*store);
            store->updateAnnotation(pick(), [](Annotation& a) { a.thickness += 1; });
            store->takeAnnotation(pick());
            if (!store->annotations().empty())
                store->updateAnnotation(
                    store->annotations().front().id, [](Annotation& a) { a.thickness += 1; });
            break;
        }
        }
        for (const QUuid& id : everSeen) {
            const auto it = std::find_if(
                list.begin(), list.end(), [&](const Annotation& a) { return a.id == id; });
            const std::optional<qsizetype> expected
                = it == list.end() ? std::nullopt : std::optional<qsizetype>(it - list.begin());
            ASSERT_EQ(store->indexOfAnnotation(id), expected) << "after step " << step;
        }
    }
}

} // namespace
