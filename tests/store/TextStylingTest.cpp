/*
 * Changes the weight, alignment and font family of selected texts and checks the stored items, the
 * settings for new text and the undo steps. A TextStyling object is built for a single call and
 * thrown away, so what has to last between calls, such as the selection and the current family, is
 * held by the store. put() sets up items and selection, and endEvent() closes the changes of one
 * action before the next begins.
 */
#include "store/TextStyling.h"
#include "TextTestSupport.h"

namespace {

class TextStyleTest : public TextStoreTest { };

TEST_F(TextStyleTest, BoldTogglesTheWholeSelectionOnThenOffAsOneStepEach)
{
    Annotation bold = makeText({ 0, 0 }, QStringLiteral("bold"));
    bold.textProperties->fontWeight = FontWeight::bold;
    const Annotation regular = makeText({ 0, 50 }, QStringLiteral("regular"));
    const Annotation rectangle = makeRectangle(0, 100);
    put({ bold, regular, rectangle }, { bold.id, regular.id, rectangle.id });

    // One bold and one regular text make a mixed selection, which turns bold as a whole; the next
    // toggle finds both bold and turns them regular.
    TextStyling(*store).toggleBoldForSelectedAnnotations();
    endEvent();
    EXPECT_EQ(stored(bold.id).textProperties->fontWeight, FontWeight::bold);
    EXPECT_EQ(stored(regular.id).textProperties->fontWeight, FontWeight::bold);
    EXPECT_EQ(stored(rectangle.id), rectangle);

    TextStyling(*store).toggleBoldForSelectedAnnotations();
    endEvent();
    EXPECT_EQ(stored(bold.id).textProperties->fontWeight, FontWeight::regular);
    EXPECT_EQ(stored(regular.id).textProperties->fontWeight, FontWeight::regular);

    store->undo();
    store->undo();
    EXPECT_EQ(stored(bold.id), bold);
    EXPECT_EQ(stored(regular.id), regular);
}

TEST_F(TextStyleTest, SemiboldCountsAsNotBold)
{
    Annotation semibold = makeText({ 0, 0 }, QStringLiteral("s"));
    semibold.textProperties->fontWeight = FontWeight::semibold;
    put({ semibold }, { semibold.id });
    TextStyling(*store).toggleBoldForSelectedAnnotations();
    EXPECT_EQ(stored(semibold.id).textProperties->fontWeight, FontWeight::bold);
}

TEST_F(TextStyleTest, NothingSelectedOnlyLogsAndRaisesTheCounter)
{
    StoreLog log;
    const int counter = store->textNeedsUpdateCounter();
    TextStyling(*store).toggleBoldForSelectedAnnotations();
    EXPECT_TRUE(log.contains(QStringLiteral("No text annotations selected to toggle bold")));
    // The counter goes up even though no item changed, while no undo step and no save request may
    // come of it.
    EXPECT_EQ(store->textNeedsUpdateCounter(), counter + 1);
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(saveRequests(), 0u);
}

TEST_F(TextStyleTest, AligningMovesTheAnchorAndKeepsTheBox)
{
    // The box runs from x = 100 to 180. Centre is 140 and trailing is the right edge, 180, unless
    // the text is flipped: then the sides swap and trailing is the left edge, 100.
    const struct {
        TextAlignment alignment;
        bool flippedHorizontally;
        QPointF anchor;
    } cases[] = {
        { TextAlignment::center, false, { 140, 50 } },
        { TextAlignment::trailing, true, { 100, 50 } },
        { TextAlignment::trailing, false, { 180, 50 } },
    };
    for (const auto& c : cases) {
        // 19 characters of 4 units: a box 80 wide and, at a base line height of 18, 20 high.
        Annotation text = makeText({ 100, 50 }, QString(19, QLatin1Char('x')));
        text.isFlippedHorizontally = c.flippedHorizontally;
        // A flipped leading text has its anchor on the right edge, so the start anchor is moved
        // there to match.
        if (c.flippedHorizontally)
            text.points.edit().front() = { 180, 50 };
        ASSERT_EQ(text.bounds, QRectF(100, 50, 80, 20));
        put({ text }, { text.id });
        TextStyling(*store).alignSelectedText(c.alignment);
        EXPECT_EQ(stored(text.id).points.front(), c.anchor);
        EXPECT_EQ(stored(text.id).bounds, QRectF(100, 50, 80, 20));
        EXPECT_EQ(stored(text.id).textProperties->alignment, c.alignment);
        EXPECT_EQ(store->currentTextAlignment(), c.alignment);
    }
}

TEST_F(TextStyleTest, AligningATurnedTextTurnsItsNewAnchorWithTheBox)
{
    Annotation text = makeText({ 100, 50 }, QString(19, QLatin1Char('x')));
    // makeText() worked out the corner points and the anchor for an unturned box, so both are
    // brought up to date once the rotation is set.
    text.rotation = 90;
    text.obbPoints = calculateOBBPoints(text);
    normalizeTextAnchorPoint(text);
    put({ text }, { text.id });
    // The new anchor lies 10 above the centre; a quarter turn with y pointing down carries the
    // offset (0, -10) to (10, 0), hence (150, 60).
    TextStyling(*store).alignSelectedText(TextAlignment::center);
    // The middle of the top edge, (140, 50), turned about the centre (140, 60).
    EXPECT_EQ(stored(text.id).points.front(), QPointF(150, 60));
    EXPECT_EQ(stored(text.id).bounds, QRectF(100, 50, 80, 20));
    EXPECT_EQ(stored(text.id).obbPoints, calculateOBBPoints(stored(text.id)));
}

TEST_F(TextStyleTest, BoldKeepsAFixedWidthAndAFixedHeight)
{
    Annotation text = makeText({ 0, 0 }, QStringLiteral("fixed"));
    // Both are set after makeText() measured the box, so bounds of 30 by 70 at the end show that
    // the box was computed again from the fixed sizes.
    text.textProperties->width = 30;
    text.textProperties->height = 70;
    put({ text }, { text.id });
    TextStyling(*store).toggleBoldForSelectedAnnotations();
    EXPECT_EQ(stored(text.id).textProperties->width, 30);
    EXPECT_EQ(stored(text.id).textProperties->height, 70);
    EXPECT_EQ(stored(text.id).bounds.size(), QSizeF(30, 70));
}

TEST_F(TextStyleTest, PreviewThenCommitIsOneStepBackToTheFamiliesAndTheCurrentFamily)
{
    Annotation serif = makeText({ 0, 0 }, QStringLiteral("a"));
    serif.textProperties->fontFamily = QStringLiteral("Serif");
    const Annotation system = makeText({ 0, 50 }, QStringLiteral("b"));
    put({ serif, system }, { serif.id, system.id });
    store->setCurrentFontFamily(QStringLiteral("Sans"));

    const QHash<QUuid, QString> saved { { serif.id, QStringLiteral("Serif") },
        { system.id, QStringLiteral("System Font") } };
    // A preview changes the items but leaves no undo step and keeps the current family.
    TextStyling(*store).applyFontFamilyToSelectedText(QStringLiteral("Mono"), true);
    endEvent();
    EXPECT_EQ(stored(serif.id).textProperties->fontFamily, QStringLiteral("Mono"));
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("Sans"));

    // The old families go back first so that the commit records them as its undo state; without
    // this the undo would return to the previewed family.
    TextStyling(*store).restoreFontFamilies(saved);
    TextStyling(*store).applyFontFamilyToSelectedText(QStringLiteral("Mono"), false);
    endEvent();
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("Mono"));
    EXPECT_EQ(store->recentFontFamilies(), QStringList { QStringLiteral("Mono") });

    store->undo();
    EXPECT_EQ(stored(serif.id).textProperties->fontFamily, QStringLiteral("Serif"));
    EXPECT_EQ(stored(system.id).textProperties->fontFamily, QStringLiteral("System Font"));
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("Sans"));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(TextStyleTest, RedoneFamilyChangeCanBeUndoneAgain)
{
    store->setCurrentFontFamily(QStringLiteral("Sans"));
    TextStyling(*store).applyFontFamilyToSelectedText(QStringLiteral("Mono"), false);
    endEvent();
    store->undo();
    store->redo();
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("Mono"));
    // Works if the redo registered an undo of its own that still knows the family before the
    // change.
    store->undo();
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("Sans"));
}

TEST_F(TextStyleTest, RecentFamiliesKeepTheNewestTen)
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("F%1").arg(i);
    // The first family stays where it is, a known one moves to the front (F2, F0, F1, F3 to F9),
    // and a new one pushes out the last, leaving New and F0 to F8.
    const struct {
        QString family;
        QStringList expected;
    } cases[] = {
        { QStringLiteral("F0"), ten },
        { QStringLiteral("F2"),
            QStringList { QStringLiteral("F2"), QStringLiteral("F0"), QStringLiteral("F1") }
                + ten.mid(3) },
        { QStringLiteral("New"), QStringList { QStringLiteral("New") } + ten.mid(0, 9) },
    };
    for (const auto& c : cases) {
        store->setRecentFontFamilies(ten);
        TextStyling(*store).applyFontFamilyToSelectedText(c.family, false);
        EXPECT_EQ(store->recentFontFamilies(), c.expected) << c.family.toStdString();
    }
}

} // namespace
