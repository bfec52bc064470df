/*
 * Creates empty text items at clicked points and checks the box, settings and name they get, then
 * undoes and redoes the creation while the board changes around it. The fixture swaps in a store
 * whose measurer returns fixed line metrics, so box heights can be worked out by hand. create()
 * goes through textItemCreation() and ends the event, which leaves one undo step behind. Redo does
 * not open the text editor itself: that falls due after a delay on the manual clock, when
 * reopenTextEditorIfDue() is called.
 */
#include "AnnotationManagerTestSupport.h"

#include "platform/ManualClock.h"
#include "store/InteractionState.h"
#include "store/TextItemCreation.h"

namespace {

// A text system whose every font has the same line metrics; widths do not matter here.
class FixedLineMeasurer final : public TextMeasurer {
public:
    explicit FixedLineMeasurer(FontLineMetrics metrics)
        : metrics_(metrics)
    {
    }
    FontLineMetrics lineMetrics(const QFont&) const override { return metrics_; }
    double naturalWidth(const QString& line, const QFont&) const override
    {
        return 5.0 * line.size();
    }
    int wrappedLineCount(const QString&, const QFont&, double) const override { return 1; }

private:
    FontLineMetrics metrics_;
};

class TextCreationTest : public AnnotationManagerTest {
protected:
    TextCreationTest() { useMetrics({ 19, -5, 0 }); }

    // Replaces the store with a new one, so settings and items put into the earlier store are
    // gone; call it before any other setup.
    void useMetrics(FontLineMetrics metrics)
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.textMeasurer = std::make_shared<FixedLineMeasurer>(metrics);
        store = std::make_unique<AnnotationManager>(peers, boardId);
        auto sink = std::make_unique<RecordingSaveSink>();
        // The raw pointer is taken before the move, because the store owns the sink afterwards and
        // `sink` is then null.
        saves = sink.get();
        store->setSaveSink(std::move(sink));
    }

    // Ending the event here keeps the creation apart from what a test does next, so that one
    // undo() takes back the creation alone.
    Annotation create(QPointF point)
    {
        const Annotation text = store->textItemCreation().createEmptyTextAnnotation(point);
        endEvent();
        return text;
    }

    ManualClock clock;
};

TEST_F(TextCreationTest, OneLineBoxCentredOnTheClickedPoint)
{
    // The anchor stays at x = 100 and the 10 wide box shifts around it: it starts there, is halved
    // by it (100 - 5 = 95) or ends there (100 - 10 = 90).
    const struct {
        TextAlignment alignment;
        double left;
    } cases[] = {
        { TextAlignment::leading, 100 },
        { TextAlignment::center, 95 },
        { TextAlignment::trailing, 90 },
    };
    for (const auto& c : cases) {
        store->setCurrentTextAlignment(c.alignment);
        const Annotation text = create(QPointF(100, 200));
        // The line height is (19 + 5) × 1.1 = 26.4, and half of it above the click gives the top,
        // 200 - 13.2 = 186.8.
        EXPECT_EQ(text.bounds, QRectF(c.left, 186.8, 10, 26.4));
        EXPECT_EQ(text.points, std::vector<QPointF> { QPointF(100, 186.8) });
        EXPECT_EQ(text.obbPoints, calculateOBBPoints(text));
        EXPECT_EQ(text.textProperties->alignment, c.alignment);
    }
}

TEST_F(TextCreationTest, LineHeightIsRoundedToHundredths)
{
    useMetrics({ 18.8, -5, 0 }); // 23.8 × 1.1 = 26.18
    // EXPECT_EQ compares doubles exactly, so a floating-point remainder left in the product would
    // fail here.
    EXPECT_EQ(create(QPointF(0, 0)).bounds.height(), 26.18);
}

TEST_F(TextCreationTest, NewTextTakesTheCurrentSettingsAndTheNextName)
{
    const ColorStyle style(Color { 0.2, 0.4, 0.6, 0.8 });
    store->setCurrentStyle(style);
    store->setCurrentStrokeThickness(3);
    store->setCurrentFontFamily(QStringLiteral("DejaVu Serif"));
    store->interaction().setCurrentFontSize(40);
    // The next number is the highest one in use plus one: 2 and 10 give 11. Counting the items, or
    // comparing the names as strings, would give 3.
    const Annotation two = makeAnnotation(AnnotationType::text, { { 0, 0 } }, "Text 2");
    const Annotation ten = makeAnnotation(AnnotationType::text, { { 0, 0 } }, "Text 10");
    store->setAnnotations({ two, ten });
    store->setSelectedAnnotations({ two.id });
    endEvent();

    const Annotation text = create(QPointF(5, 5));
    EXPECT_EQ(text.name, QStringLiteral("Text 11"));
    EXPECT_EQ(text.type, AnnotationType::text);
    EXPECT_EQ(text.fillStyle, style);
    EXPECT_EQ(text.borderStyle, style);
    EXPECT_FALSE(text.filled);
    EXPECT_EQ(text.thickness, 3);
    ASSERT_TRUE(text.textProperties);
    EXPECT_TRUE(text.textProperties->text.isEmpty());
    EXPECT_EQ(text.textProperties->fontSize, 40);
    EXPECT_EQ(text.textProperties->fontFamily, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(text.textProperties->fontWeight, FontWeight::regular);
    EXPECT_EQ(store->annotations().back(), text);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { two.id }); // unchanged
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());

    // With the board emptied the numbering starts over; no counter survives in the store.
    store->setAnnotations({});
    EXPECT_EQ(create(QPointF(5, 5)).name, QStringLiteral("Text 1"));
}

TEST_F(TextCreationTest, UndoDropsTheEditAndRemovesTheTextWhereverItLies)
{
    const Annotation other = makeRectangle(0, 0);
    store->setAnnotations({ other });
    endEvent();
    const Annotation text = create(QPointF(50, 50));
    // Opened in the editor and moved to the bottom since, by ways that record no step here.
    store->interaction().beginTextEditingSession({ text.id, *text.textProperties });
    store->setCurrentlyEditingTextAnnotation(text.id);
    store->setSelectedAnnotations({ text.id });
    // The text moves from index 1 to 0, so an undo that trusted the old index would remove the
    // rectangle instead.
    store->mutateAnnotations([](std::vector<Annotation>& a) { std::swap(a[0], a[1]); });
    const int textUpdates = store->textNeedsUpdateCounter();

    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { other.id });
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    EXPECT_FALSE(store->interaction().textEditingSession());
    EXPECT_EQ(store->textNeedsUpdateCounter(), textUpdates); // dropped, not ended
}

// When the new text is gone by the time of the undo, the item now at its old index is another
// item, and stays.
TEST_F(TextCreationTest, UndoOfATextAlreadyGoneLeavesOtherItemsAlone)
{
    const Annotation text = create(QPointF(50, 50));
    store->takeAnnotation(text.id);
    const Annotation other = makeRectangle(0, 0);
    // The rectangle lands at index 0, the place the text had.
    store->appendAnnotation(other);

    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { other.id });
    // An undo that found nothing to remove must not leave a redo that would bring the text back.
    EXPECT_FALSE(undoManager.canRedo());
}

TEST_F(TextCreationTest, RedoBringsTheTextBackSelectedAndOpensTheEditorLater)
{
    const Annotation a = makeRectangle(0, 0);
    const Annotation b = makeRectangle(20, 0);
    store->setAnnotations({ a, b });
    endEvent();
    // The text is created at index 2. After the undo and the removal of `a` one item is left, so
    // the redo has to fall back to the end of the list, index 1.
    const Annotation text = create(QPointF(50, 50));

    store->undo();
    store->takeAnnotation(a.id); // the board became shorter than the old position
    store->redo();
    EXPECT_EQ(ids(), (std::vector<QUuid> { b.id, text.id }));
    EXPECT_EQ(store->annotations().back(), text); // as created
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { text.id });

    EXPECT_FALSE(store->textItemCreation().reopenTextEditorIfDue());
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    clock.advance(TextItemCreation::textEditorReopenDelay);
    EXPECT_TRUE(store->textItemCreation().reopenTextEditorIfDue());
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);

    // Undo, redo, and the text is gone again before the editor would open: nothing opens.
    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { b.id });
    store->redo();
    store->takeAnnotation(text.id);
    clock.advance(TextItemCreation::textEditorReopenDelay);
    // True says that the delay had run out and the request was dealt with, even though no editor
    // opened.
    EXPECT_TRUE(store->textItemCreation().reopenTextEditorIfDue());
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
}

TEST_F(TextCreationTest, UndoRedoUndoLeavesTheBoardAsBefore)
{
    const Annotation a = makeRectangle(0, 0);
    store->setAnnotations({ a });
    endEvent();
    StoreLog log;
    create(QPointF(1, 1));
    store->undo();
    store->redo();
    store->undo();
    EXPECT_EQ(ids(), std::vector<QUuid> { a.id });
    EXPECT_EQ(log.lines.filter("Executing undo for text annotation creation").size(), 2);
    EXPECT_EQ(log.lines.filter("Executing redo for text annotation creation").size(), 1);
    EXPECT_TRUE(log.contains("⚠️ Creating empty text annotation at (1.0, 1.0)"));
}

} // namespace
