/*
 * Drives the search pages through a palette view and reads back the rows they produce. Apart from
 * the glyph check, which reads only the registry, the tests open a page, type a query through the
 * view's controller where they need one, and let pending work finish before they look at the list
 * on show. Boards come first and the create row last, so tests find that row at rows() - 1. Two
 * tests go past the row data, one to the cursor shape and one to painted pixels.
 */
#include "ui/palette/PaletteSearchPages.h"

#include "PaletteViewTestSupport.h"
#include "models/StandardColors.h"
#include "ui/palette/PaletteResultList.h"
#include "ui/widgets/SymbolImages.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using Page = CommandPaletteContent;

class PaletteSearchPagesTest : public PaletteViewTest {
protected:
    // Needs open() to have shown a page whose widget is a PaletteResultList. The list is looked up
    // on each call because open() replaces the whole view.
    PaletteResultList& list() const
    {
        auto* shown = qobject_cast<PaletteResultList*>(view->page());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    // Settles after setting the text, because rows read earlier could still be those of the
    // previous query.
    void search(const QString& text)
    {
        view->controller().setSearchText(text);
        settle();
    }
    // Compares the exact row text; -1 means no such row, which the rename test uses to show that
    // the old name is gone.
    int rowOf(const QString& text) const
    {
        for (int i = 0; i < list().rows(); ++i) {
            if (list().row(i).text == text)
                return i;
        }
        return -1;
    }
};

TEST_F(PaletteSearchPagesTest, BoardRowsCarryTheirQuickKeysThenComesTheCreateRow)
{
    // Numbers are padded to two digits, 01 to 11. With the board the fixture already has that
    // makes twelve, two more than there are quick keys.
    for (int n = 1; n <= 11; ++n)
        create(QStringLiteral("Board %1").arg(n, 2, 10, QLatin1Char('0')));
    open(Page::boardSelection);
    ASSERT_EQ(list().rows(), 13) << "twelve boards and the create row";
    // The tenth row takes the digit 0: index 9 gives (9 + 1) % 10 = 0. Index 10 has no key left.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list().row(i).chips, QStringList { QStringLiteral("Ctrl+%1").arg((i + 1) % 10) });
    EXPECT_TRUE(list().row(10).chips.isEmpty());
    EXPECT_TRUE(list().row(0).hints.contains(QStringLiteral("↩ to open")));
    EXPECT_FALSE(list().row(1).hints.contains(QStringLiteral("↩ to open")));
    EXPECT_EQ(list().row(12).text, QStringLiteral("Create new board"));
    EXPECT_TRUE(list().row(12).isEnabled);
}

TEST_F(PaletteSearchPagesTest, ABoardRowMarksTheMatchedLettersOfItsNameAlone)
{
    // The slashes make Work and Plans folders of the path and leave Roadmap as the row's own text.
    // Four of its seven letters match "road", hence four marks and three dots.
    create(QStringLiteral("Work/Plans/Roadmap"));
    open(Page::boardSelection);
    search(QStringLiteral("road"));
    const int row = rowOf(QStringLiteral("Roadmap"));
    ASSERT_GE(row, 0);
    const PaletteRow roadmap = list().row(row);
    EXPECT_EQ(flagPicture(roadmap.matches), "^^^^...");
    ASSERT_EQ(roadmap.path.size(), 2u);
    EXPECT_EQ(roadmap.path[0].text, QStringLiteral("Work"));
    EXPECT_EQ(roadmap.path[1].text, QStringLiteral("Plans"));
    for (const PaletteRow::Folder& folder : roadmap.path)
        EXPECT_EQ(flagPicture(folder.matches).find('^'), std::string::npos) << "no folder letter";
}

TEST_F(PaletteSearchPagesTest, AColourSuffixColoursTheIconAndIsNotShown)
{
    create(QStringLiteral("Sprint.green"));
    open(Page::boardSelection);
    const int row = rowOf(QStringLiteral("Sprint"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(list().row(row).glyphColor, StandardColors::green.toQColor());
}

TEST_F(PaletteSearchPagesTest, ABoardRenamedWhileThePageIsOpenShowsItsNewName)
{
    const Board sprint = create(QStringLiteral("Sprint"));
    open(Page::boardSelection);
    ASSERT_GE(rowOf(QStringLiteral("Sprint")), 0);
    // The page stays open across the rename, so the list has to change its rows in place.
    ASSERT_TRUE(boards->renameBoard(sprint.id, QStringLiteral("Marathon")));
    endEvent();
    settle();
    EXPECT_EQ(rowOf(QStringLiteral("Sprint")), -1);
    EXPECT_GE(rowOf(QStringLiteral("Marathon")), 0);
}

TEST_F(PaletteSearchPagesTest, ATakenNameMakesTheCreateRowInert)
{
    create(QStringLiteral("Ideas"));
    open(Page::boardSelection);
    // The query differs from the stored name only in case and still counts as taken.
    search(QStringLiteral("ideas"));
    const PaletteRow row = list().row(list().rows() - 1);
    EXPECT_EQ(row.prefix + row.text, QStringLiteral("Create board: ideas"));
    EXPECT_EQ(row.warning, QStringLiteral("(Name already exists)"));
    EXPECT_FALSE(row.isEnabled);
    EXPECT_DOUBLE_EQ(row.opacity, 0.7);

    // The pointer over it keeps the arrow; over a board it is the pointing hand.
    const auto shapeOver = [this](int index) {
        // The synthetic move carries the same position the real cursor is set to, so code that
        // reads either one finds the same row.
        QWidget* viewport = list().viewport();
        const QPoint at = list().rowRect(index).center();
        QCursor::setPos(viewport->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    };
    EXPECT_EQ(shapeOver(list().rows() - 1), Qt::ArrowCursor);
    EXPECT_EQ(shapeOver(0), Qt::PointingHandCursor);
}

TEST_F(PaletteSearchPagesTest, SelectedBoardAndCommandRowsLayTheirOwnBlueOverTheBackdrop)
{
    create(QStringLiteral("Ideas"));
    const struct {
        const char* label;
        Page page;
        bool lastRow; // the create row on the board page
        bool blue;
    } cases[] = {
        { "a board row", Page::boardSelection, false, true },
        { "the create row", Page::boardSelection, true, false },
        { "a command row", Page::commands, false, true },
        { "a font row", Page::fontFamily, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        open(c.page);
        ASSERT_GT(list().rows(), 0);
        const int selected = c.lastRow ? list().rows() - 1 : 0;
        view->controller().setSelectedIndex(selected);
        settle();
        // The window background is not drawn, so whatever the rows leave transparent shows the
        // white fill. White and grey have equal blue and red, a difference of 0, while the
        // selection blue has to push it above 30.
        QImage image(list().viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        list().viewport()->render(&image, {}, {}, QWidget::DrawChildren);
        // The row's left edge, left of its glyph: the backdrop alone, with or without the blue.
        const QColor pixel = image.pixelColor(QPoint(2, list().rowRect(selected).center().y()));
        EXPECT_EQ(pixel.blue() - pixel.red() > 30, c.blue)
            << pixel.name().toStdString() << " in the " << (c.blue ? "blue" : "grey") << " case";
        close();
    }
}

TEST_F(PaletteSearchPagesTest, CommandRowsShowTheirShortcutsAndFontRowsTheirFamily)
{
    open(Page::commands);
    // The query keeps its > prefix, since a text without one belongs to the board page.
    search(QStringLiteral(">Show/Hide Command Palette"));
    ASSERT_GE(list().rows(), 1);
    EXPECT_EQ(list().row(0).chips, (QStringList { "Ctrl", "Shift", "P" }));
    close();
    open(Page::fontFamily);
    // Two rows, because open() supplies exactly two font families whatever the machine has
    // installed.
    ASSERT_EQ(list().rows(), 2);
    EXPECT_EQ(list().row(1).fontFamily, list().row(1).text);
    EXPECT_EQ(list().row(1).chips, QStringList { QStringLiteral("Ctrl+2") });
}

TEST_F(PaletteSearchPagesTest, EveryGlyphTheCommandRowsShowHasAPicture)
{
    // Names are collected rather than asserted one by one, so a failure lists all glyphs without a
    // picture. The kind is checked before the name is dereferenced.
    QStringList missing;
    for (const CommandRegistry::CommandPointer& command : registry.getAllCommands()) {
        const std::optional<VisualAid> aid = command->visualAid();
        if (aid && aid->kind() == VisualAid::Kind::icon
            && !SymbolImages::resourcePath(*aid->name()))
            missing << *aid->name();
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace
