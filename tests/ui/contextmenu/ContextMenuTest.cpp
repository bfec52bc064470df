/*
 * Drives the menu widget offscreen with key presses and a mouse click, then checks which commands
 * ran, what is selected and whether the menu is still open. open() shows a menu made from the
 * fixture's entries, and press() sends a key to whichever popup is active. The menu deletes itself
 * after closing, so the tests hold it through a QPointer and ask isOpen().
 */
#include "ui/contextmenu/ContextMenuTestSupport.h"

#include "ui/contextmenu/ContextMenu.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <linux/input-event-codes.h>

namespace {

// A menu shown offscreen, driven by key presses as X11 delivers them (with their key codes).
class ContextMenuTest : public ContextMenuFixture {
protected:
    // The pointer is null once the menu has deleted itself, and deleting null does nothing. A menu
    // still open is freed here.
    ~ContextMenuTest() override { delete shown; }

    void open(const Entries& entries)
    {
        shown = new ContextMenu(entries);
        shown->popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    // The press goes to the open menu, a submenu when one is open.
    void press(Qt::Key key, quint32 evdev, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::activePopupWidget();
        ASSERT_NE(target, nullptr);
        // X11 key codes are the evdev codes plus 8: KEY_C is 46 and arrives as 54.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0);
        QApplication::sendEvent(target, &event);
        endEvent();
    }
    // Searches the top level only. The text must match in full, with the tab and the key after the
    // label.
    QAction* action(const QString& text) const
    {
        for (QAction* candidate : shown->actions()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    bool isOpen() const { return shown && shown->isVisible(); }

    QPointer<ContextMenu> shown;
};

// An unselected rectangle under the pointer while two others are selected.
class HoveredItemMenuTest : public ContextMenuTest {
protected:
    void SetUp() override
    {
        hovered = draw(makeRectangle(0, 0));
        const Annotation a = draw(makeRectangle(50, 0));
        const Annotation b = draw(makeRectangle(100, 0));
        select({ a, b });
        // Kept so that a test can tell that the selection of the two others was left alone.
        others = store->selectedAnnotations();
        open(menu(hovered));
    }

    Annotation hovered;
    QSet<QUuid> others;
};

TEST_F(HoveredItemMenuTest, RowsShowTheirKeysAsTextAndTitlesTheirAmpersand)
{
    EXPECT_NE(action(QStringLiteral("Copy\tCtrl+C")), nullptr);
    EXPECT_NE(action(QStringLiteral("Delete\t⌫")), nullptr);
    // Qt reads a single "&" as a mnemonic mark, so a literal one has to be doubled.
    QAction* align = action(QStringLiteral("Align && Transform"));
    ASSERT_NE(align, nullptr);
    EXPECT_NE(align->menu(), nullptr);
    // No row carries a QAction shortcut: its key is only text after the tab, and the menu itself
    // has to match the presses.
    for (QAction* row : shown->actions())
        EXPECT_TRUE(row->shortcut().isEmpty()) << row->text().toStdString();
}

TEST_F(HoveredItemMenuTest, CtrlCSelectsTheItemAloneCopiesItOnceAndCloses)
{
    press(Qt::Key_C, KEY_C, Qt::ControlModifier);
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { hovered.id });
    EXPECT_EQ(runs("copy_selected_annotations"), 1);
    EXPECT_EQ(totalRuns(), 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(HoveredItemMenuTest, TheDeleteKeyChoosesDelete)
{
    press(Qt::Key_Backspace, KEY_BACKSPACE);
    EXPECT_FALSE(store->containsAnnotation(hovered.id));
    EXPECT_EQ(store->annotations().size(), 2u);
    EXPECT_FALSE(isOpen());
}

TEST_F(HoveredItemMenuTest, DownFiveTimesAndReturnChooseDelete)
{
    // The separator is skipped, so the presses pass Select This Item, Add to Selection and Copy
    // first. Delete is the fifth row that can be chosen.
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Down, KEY_DOWN);
    press(Qt::Key_Return, KEY_ENTER);
    EXPECT_EQ(runs("delete_selected_annotations"), 1);
    EXPECT_FALSE(store->containsAnnotation(hovered.id));
}

TEST_F(HoveredItemMenuTest, SpaceChoosesTheHighlightedRow)
{
    // Highlighting the row directly keeps this test independent of the order of the rows.
    shown->setActiveAction(action(QStringLiteral("Cut\tCtrl+X")));
    press(Qt::Key_Space, KEY_SPACE);
    EXPECT_EQ(runs("cut_selected_annotations"), 1);
    EXPECT_EQ(totalRuns(), 1);
}

TEST_F(HoveredItemMenuTest, EscapeClosesTheMenuAndRunsNothing)
{
    press(Qt::Key_Escape, KEY_ESC);
    EXPECT_FALSE(isOpen());
    // The registry does hold an "escape" command, so a total of zero shows that the menu handled
    // the key itself.
    EXPECT_EQ(totalRuns(), 0);
    EXPECT_EQ(store->selectedAnnotations(), others);
}

TEST_F(HoveredItemMenuTest, DeleteIsPaintedInItsTint)
{
    const QRect row = shown->actionGeometry(action(QStringLiteral("Delete\t⌫")));
    const QImage picture = shown->grab(row).toImage();
    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y) {
        for (int x = 0; x < picture.width() && !red; ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // One clearly red pixel is enough. The bounds leave room for the blended edges of the
            // glyphs.
            red = pixel.red() > 200 && pixel.green() < 120 && pixel.blue() < 120;
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(HoveredItemMenuTest, TheMenuDeletesItselfOnceClosed)
{
    shown->hide();
    // The deletion is deferred, so its event is delivered by hand here instead of waiting for an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(ContextMenuTest, TheSelectionCaptionCannotBeChosen)
{
    const Annotation item = draw(makeRectangle(0, 0));
    select({ item });
    open(menu());
    QAction* caption = shown->actions().front();
    EXPECT_EQ(caption->text(), "1 item selected");
    EXPECT_FALSE(caption->isEnabled());
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(caption).center());
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(totalRuns(), 0);
}

TEST_F(ContextMenuTest, TheKeyOfADisabledRowDoesNothing)
{
    const Annotation item = draw(makeRectangle(0, 0));
    select({ item });
    open(menu());
    // The fixture empties the clipboard and nothing was copied, so the paste row is disabled. Its
    // key must neither run it nor close the menu.
    press(Qt::Key_V, KEY_V, Qt::ControlModifier);
    EXPECT_EQ(runs("paste"), 0);
    EXPECT_TRUE(isOpen());
}

TEST_F(ContextMenuTest, KeysOfSubmenuRowsChooseThemFromTheTopLevel)
{
    open(menu());
    // Nothing is selected, so this is the canvas menu. Line has L and Arrow has Shift+L, so the
    // modifiers decide between two rows of a submenu that was never opened.
    press(Qt::Key_L, KEY_L, Qt::ShiftModifier);
    EXPECT_EQ(runs("change_tool_arrow"), 1);
    EXPECT_EQ(runs("change_tool_line"), 0);
    EXPECT_FALSE(isOpen());
}

} // namespace
