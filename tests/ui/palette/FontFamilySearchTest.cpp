/*
 * Checks how the palette ranks font families and how a family is tried out on the selected texts
 * before it is committed. The first fixture supplies the installed families through a callback
 * that counts its reads. The second builds on it and starts every test in the middle of a preview.
 * While a preview runs, the texts in the store already show the new family and the search
 * remembers their first one; a commit then makes a single undo step, and a cancel restores the
 * texts without one.
 */
#include "ui/palette/FontFamilySearch.h"

#include "PaletteSearchTestSupport.h"
#include "store/TextStyling.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class FontFamilySearchTest : public PaletteSearchTest {
protected:
    // This call is the one read that FamiliesAreReadWhenThePageOpens counts; constructing the
    // search alone reads nothing.
    FontFamilySearchTest() { fonts.loadFamilies(); }

    // A text item, with the family or, without one, without text properties.
    static Annotation makeText(const std::optional<QString>& family)
    {
        Annotation text = makeAnnotation(AnnotationType::text, { { 10, 10 } });
        if (family) {
            text.textProperties = TextProperties {};
            text.textProperties->text = QStringLiteral("words");
            text.textProperties->fontFamily = *family;
        }
        return text;
    }

    // Looks the text up in the store by id, so the argument's own family is not consulted. A text
    // that is gone and one without text properties both give nullopt.
    std::optional<QString> familyOf(const Annotation& text) const
    {
        const std::optional<Annotation> found = store->getAnnotationById(text.id);
        if (!found || !found->textProperties)
            return std::nullopt;
        return found->textProperties->fontFamily;
    }

    QStringList names(const QString& query) const
    {
        QStringList found;
        for (const FontInfo& font : fonts.filteredFontFamilies(query))
            found << font.name;
        return found;
    }

    // Declared before fonts, whose callback reads it, because members are initialised in
    // declaration order. The names are out of order on purpose for the sorting checks.
    QStringList installed { QStringLiteral("Gill Sans"), QStringLiteral("Arial"),
        QStringLiteral("Helvetica"), QStringLiteral("Helvetica Neue") };
    int reads = 0;
    TextStyling styling { *store };
    // The callback returns the list as it stands at the time of the call, so a test can replace
    // installed and see the change after the next loadFamilies().
    FontFamilySearch fonts { *store, styling, registry, [this] {
                                ++reads;
                                return installed;
                            } };
};

TEST_F(FontFamilySearchTest, AQueryRanksTheFamiliesByScoreThenName)
{
    // Expected scores build on the fuzzy score. "hel" gives 1000 + 200 + 300 for the run and 500
    // for completing it, so 2000; a recent family gains 1000 more, so Helvetica Neue moves ahead
    // with 3000. A full name scores 10000 in the scorer and 20000 here. Equal scores, such as the
    // three of 610, fall back to name order.
    const struct {
        const char* query;
        QStringList recents;
        std::vector<std::pair<const char*, qint64>> expected;
    } cases[] = {
        { "a", {},
            { { "Arial", 1500 }, { "Gill Sans", 610 }, { "Helvetica", 610 },
                { "Helvetica Neue", 610 } } },
        { "hel", {}, { { "Helvetica", 2000 }, { "Helvetica Neue", 2000 } } },
        { "hel", { QStringLiteral("Helvetica Neue") },
            { { "Helvetica Neue", 3000 }, { "Helvetica", 2000 } } },
        { "arial", {}, { { "Arial", 20000 } } },
        { "ARIAL", { QStringLiteral("Arial") }, { { "Arial", 21000 } } },
        { "xyz", {}, {} },
    };
    for (const auto& c : cases) {
        // Set for every case, even to an empty list, so that one case's recent families do not
        // raise the scores of the next.
        store->setRecentFontFamilies(c.recents);
        const std::vector<FontInfo> results
            = fonts.filteredFontFamilies(QString::fromUtf8(c.query));
        std::vector<std::pair<std::string, qint64>> ranked;
        for (const FontInfo& font : results)
            ranked.emplace_back(font.name.toStdString(), font.score);
        std::vector<std::pair<std::string, qint64>> expected;
        for (const auto& [name, score] : c.expected)
            expected.emplace_back(name, score);
        EXPECT_EQ(ranked, expected) << c.query;
    }
    // The last case left no recent families, so Arial is row 0 and Gill Sans row 1.
    EXPECT_EQ(flagPicture(fonts.filteredFontFamilies(QStringLiteral("a")).at(1).matches),
        "......^.."); // the "a" of Gill Sans
}

TEST_F(FontFamilySearchTest, WithoutAQueryRecentFamiliesComeFirstThenNameOrder)
{
    // These names show that the order ignores case, with alpha ahead of Font, and compares numbers
    // by value, with Font 2 ahead of Font 10.
    installed = { QStringLiteral("Font 10"), QStringLiteral("Zeta"), QStringLiteral("Font 2"),
        QStringLiteral("alpha"), QStringLiteral("Beta") };
    fonts.loadFamilies();
    // Unlike commands, recent families keep their stored order, so Zeta stays ahead of Beta. The
    // repeated name gives one row and the one that is not installed gives none.
    store->setRecentFontFamilies({ QStringLiteral("Zeta"), QStringLiteral("Beta"),
        QStringLiteral("Not Installed"), QStringLiteral("Zeta") });

    const std::vector<FontInfo> results = fonts.filteredFontFamilies({});

    EXPECT_EQ(names({}),
        QStringList({ QStringLiteral("Zeta"), QStringLiteral("Beta"), QStringLiteral("alpha"),
            QStringLiteral("Font 2"), QStringLiteral("Font 10") }));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].recentIndex, 0); // the first place of a name listed twice
    EXPECT_EQ(results[1].recentIndex, 1);
    EXPECT_EQ(results[2].recentIndex, std::nullopt);
    // With no query there is no match score, which leaves the 1000 for being recent.
    EXPECT_EQ(results[0].score, 1000);
    EXPECT_EQ(results[2].score, 0);
    EXPECT_EQ(flagPicture(results[4].matches), ".......");
}

TEST_F(FontFamilySearchTest, FamiliesAreReadWhenThePageOpens)
{
    EXPECT_EQ(reads, 1);
    installed = { QStringLiteral("Courier") };
    // Still the four families loaded earlier: changing the source has no effect on the list until
    // loadFamilies() runs again.
    EXPECT_EQ(names({}).size(), 4);
    fonts.loadFamilies();
    EXPECT_EQ(names({}), QStringList { QStringLiteral("Courier") });
}

// Texts A and B are selected before the first preview, C only before the second; B has no text
// properties.
class FontPreviewTest : public FontFamilySearchTest {
protected:
    FontPreviewTest()
    {
        store->setAnnotations({ a, b, c });
        store->setSelectedAnnotations({ a.id, b.id });
        endEvent();
        // True asks for a preview. Text A goes from Serif to Arial and then to Helvetica, so the
        // tests can tell its first family from the one the second preview replaced.
        fonts.applyFontFamily(QStringLiteral("Arial"), true);
        endEvent();
        store->setSelectedAnnotations({ a.id, b.id, c.id });
        fonts.applyFontFamily(QStringLiteral("Helvetica"), true);
        endEvent();
    }

    void expectOriginals()
    {
        EXPECT_EQ(familyOf(a), QStringLiteral("Serif"));
        // B has to end up without text properties again, not with the "System Font" that is
        // remembered for it.
        EXPECT_EQ(familyOf(b), std::nullopt);
        EXPECT_EQ(familyOf(c), QStringLiteral("Mono"));
    }

    Annotation a = makeText(QStringLiteral("Serif"));
    Annotation b = makeText(std::nullopt);
    Annotation c = makeText(QStringLiteral("Mono"));
};

TEST_F(FontPreviewTest, PreviewsRememberEachSelectedTextsFirstFamily)
{
    EXPECT_EQ(familyOf(a), QStringLiteral("Helvetica"));
    EXPECT_EQ(familyOf(c), QStringLiteral("Helvetica"));
    // A is remembered as Serif, not Arial: the second preview must not overwrite what the first
    // one stored, yet it has to add C.
    const QHash<QUuid, QString> expected { { a.id, QStringLiteral("Serif") },
        { b.id, QStringLiteral("System Font") }, { c.id, QStringLiteral("Mono") } };
    EXPECT_EQ(fonts.originalFontFamilies(), expected);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(FontPreviewTest, CancellingPutsBackEveryPreviewedTextsFamilyWithoutAnUndoStep)
{
    fonts.cancelFontFamilyPreview();
    endEvent();

    expectOriginals();
    EXPECT_TRUE(fonts.originalFontFamilies().isEmpty());
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(store->recentFontFamilies().isEmpty());
}

TEST_F(FontPreviewTest, CommittingIsOneUndoStepFromTheOriginals)
{
    fonts.applyFontFamily(QStringLiteral("Gill Sans"), false);
    endEvent();

    EXPECT_EQ(familyOf(a), QStringLiteral("Gill Sans"));
    EXPECT_EQ(familyOf(c), QStringLiteral("Gill Sans"));
    EXPECT_EQ(store->recentFontFamilies().value(0), QStringLiteral("Gill Sans"));
    EXPECT_TRUE(fonts.originalFontFamilies().isEmpty());
    EXPECT_TRUE(store->recentCommands().isEmpty()); // an invisible command is no recent one

    // One undo must lead to Serif and Mono, not back to the previewed Helvetica, and leave nothing
    // more to undo.
    store->undo();
    expectOriginals();
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(FontPreviewTest, WithoutTheApplyCommandACommitOnlyCancelsThePreview)
{
    // The commit depends on this registered command. Without it no family is applied, but the
    // preview must still be rolled back.
    registry.unregisterCommand(QStringLiteral("apply_font_family"));

    fonts.commitFontFamily(QStringLiteral("Gill Sans"));
    endEvent();

    expectOriginals();
    EXPECT_TRUE(fonts.originalFontFamilies().isEmpty());
    EXPECT_FALSE(undoManager.canUndo());
}

} // namespace
