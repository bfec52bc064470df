/*
 * Checks the palette's layer list and what choosing a row does to the board. Without a query the
 * rows run from the top of the paint order down; with one they are ranked by fuzzy score. Choosing
 * a row selects its item alone, makes move the current tool and hides the palette, and it centres
 * the view only if the board is zoomed or panned.
 */
#include "ui/palette/LayerSearch.h"

#include "PaletteSearchTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Items in paint order: Rectangle 1 at the bottom, Pen 2 on top.
class LayerSearchTest : public PaletteSearchTest {
protected:
    LayerSearchTest()
    {
        store->setAnnotations({ rectangle1, text1, rectangle3, pen2 });
        endEvent();
    }

    static Annotation named(AnnotationType type, const QString& name)
    {
        // All items share the same points, so geometry cannot influence the order of the rows.
        return makeAnnotation(type, { { 0, 0 }, { 10, 10 } }, name);
    }

    std::vector<std::pair<std::string, qint64>> ranked(const QString& query) const
    {
        std::vector<std::pair<std::string, qint64>> found;
        for (const LayerInfo& layer : layers.filteredLayers(query))
            found.emplace_back(layer.annotation.name.toStdString(), layer.score);
        return found;
    }

    // Centring is observed indirectly, through the command id that appears among the store's
    // recent commands.
    bool centredTheView() const
    {
        return store->recentCommands().contains(QStringLiteral("center_on_selection"));
    }

    Annotation rectangle1 = named(AnnotationType::rectangle, QStringLiteral("Rectangle 1"));
    Annotation text1 = named(AnnotationType::text, QStringLiteral("Text 1"));
    Annotation rectangle3 = named(AnnotationType::rectangle, QStringLiteral("Rectangle 3"));
    Annotation pen2 = named(AnnotationType::pen, QStringLiteral("Pen 2"));
    LayerSearch layers { *store, *store, registry, &pages };
};

TEST_F(LayerSearchTest, ListsTopMostFirstAndRanksAQueryByScore)
{
    using Ranked = std::vector<std::pair<std::string, qint64>>;
    // With no query the score is just the row's position, counted from 0 at the top.
    EXPECT_EQ(ranked({}),
        (Ranked { { "Pen 2", 0 }, { "Rectangle 3", 1 }, { "Text 1", 2 }, { "Rectangle 1", 3 } }));
    // Text 1 leads because the match opens its name. The two rectangles tie at 610 and keep their
    // paint order, topmost first.
    EXPECT_EQ(ranked(QStringLiteral("t")),
        (Ranked { { "Text 1", 1500 }, { "Rectangle 3", 610 }, { "Rectangle 1", 610 } }));
    EXPECT_EQ(ranked(QStringLiteral("3")), (Ranked { { "Rectangle 3", 910 } }));
    EXPECT_TRUE(ranked(QStringLiteral("zz")).empty());

    EXPECT_TRUE(layers.filteredLayers({}).front().matches.empty());
    EXPECT_EQ(flagPicture(layers.filteredLayers(QStringLiteral("t")).front().matches), "^.....");
}

TEST_F(LayerSearchTest, ChoosingARowFromAnotherToolSelectsThatItemAloneWithTheMoveTool)
{
    store->setCurrentTool(AnnotationType::text, false);
    // Neither item is the one chosen below, so the check on the selection shows that it is
    // replaced, not extended.
    store->setSelectedAnnotations({ pen2.id, rectangle1.id });
    endEvent();

    // The index counts within the list for the given query: row 0 is Text 1 for "t" but would be
    // Pen 2 without a query.
    layers.selectLayer(0, QStringLiteral("t"));

    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { text1.id });
    EXPECT_EQ(pages.shown, CommandPaletteContent::hidden);
    EXPECT_FALSE(centredTheView());
}

TEST_F(LayerSearchTest, ChoosingARowWithTheMoveToolLeavesTheToolAlone)
{
    store->setCurrentTool(AnnotationType::move, false);
    // Created after the tool is set, so that change is not counted.
    const SignalCount toolChanges(*store, &BoardChanges::currentToolChanged);

    layers.selectLayer(1, {});

    EXPECT_EQ(toolChanges(), 0);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { rectangle3.id });
}

TEST_F(LayerSearchTest, ChoosingARowCentresTheViewOnlyWhenZoomedOrPanned)
{
    const struct {
        double scale;
        QSizeF offset;
        bool centres;
    } cases[] = {
        { 1, { 0, 0 }, false },
        { 2, { 0, 0 }, true },
        { 1, { 0, -40 }, true },
    };
    for (const auto& c : cases) {
        // Otherwise the centring command recorded by an earlier case would still be found in a
        // later one.
        store->setRecentCommands({});
        storeZoom.scale = c.scale;
        storeZoom.offset = c.offset;
        layers.selectLayer(0, {});
        EXPECT_EQ(centredTheView(), c.centres) << c.scale << " " << c.offset.height();
    }
}

TEST_F(LayerSearchTest, ARowOutsideTheListChangesNothing)
{
    store->setCurrentTool(AnnotationType::pen, false);
    // The query "t" lists three rows, so 3 is the first index past the end, although the board has
    // four items.
    for (const qsizetype index : { qsizetype(-1), qsizetype(3) }) {
        layers.selectLayer(index, QStringLiteral("t"));
        EXPECT_EQ(store->currentTool(), AnnotationType::pen) << index;
        EXPECT_TRUE(store->selectedAnnotations().isEmpty()) << index;
        EXPECT_EQ(pages.hides, 0) << index;
    }
}

} // namespace
