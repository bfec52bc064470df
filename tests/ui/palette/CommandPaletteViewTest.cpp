/*
 * Drives the palette panel as a real widget inside a host window: its size and place, dragging,
 * hover, search row, keys and the life of its pages. A test may first register a page factory,
 * then calls open for a page and close before it opens the next. The manager outlives the view, so
 * the drag offset and the chosen page carry over from one view to the next. Pointer tests send
 * events to a widget or replay recorded input through the window; most key tests send the press to
 * the window.
 */
#include "ui/palette/CommandPaletteView.h"

#include "PaletteViewTestSupport.h"
#include "commands/CommandHelper.h"
#include "store/InteractionState.h"
#include "support/RecordedInput.h"
#include "ui/palette/CommandPaletteFooter.h"
#include "ui/palette/PaletteSearchRow.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Page = CommandPaletteContent;

class CommandPaletteViewLayoutTest : public PaletteViewTest { };

TEST_F(CommandPaletteViewLayoutTest, ThePanelTakesThePagesSizeAndPlace)
{
    // A page of another owner, hosted as the table says.
    pages.registerPage(
        Page::cornerRadius,
        [](CommandPaletteController&, QWidget* parent) { return new QWidget(parent); },
        PalettePageFrame::scrollView);
    struct Case {
        Page page;
        QSize size;
        int pageHeight;
    };
    // The page height is the panel height less 83: 44 for the search row, 38 for the footer and
    // one point more. So 700 leaves 617 and 200 leaves 117.
    const Case cases[] = {
        { Page::commands, { 600, 700 }, 617 },
        { Page::fontFamily, { 300, 700 }, 617 },
        { Page::layerSearch, { 300, 700 }, 617 },
        { Page::cornerRadius, { 300, 200 }, 117 },
    };
    // Filled by the commands case, which therefore has to stand before the corner radius case in
    // the table.
    int commandsMiddle = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.page).toStdString());
        CommandPaletteView& shownView = open(c.page);
        EXPECT_EQ(shownView.size(), c.size);
        EXPECT_EQ(shownView.searchRow().height(), 44);
        EXPECT_EQ(shownView.pageHost().height(), c.pageHeight);
        EXPECT_EQ(shownView.footer().height(), 38);
        // QRect's bottom is the last row inside the rectangle, one less than top plus height,
        // hence the 1. The footer ends exactly at the panel's lower edge.
        EXPECT_EQ(shownView.footer().geometry().bottom() + 1, c.size.height());
        EXPECT_EQ(shownView.x() + shownView.width() / 2, host.width() / 2);
        const int middle = shownView.y() + shownView.height() / 2;
        if (c.page == Page::commands) {
            // The panel sits 50 points above the middle of the host.
            EXPECT_EQ(middle, host.height() / 2 - 50);
            commandsMiddle = middle;
        }
        if (c.page == Page::cornerRadius) {
            // Half the difference in height, (700 - 200) / 2 = 250, so the low panel ends at the
            // same lower edge as the high one.
            EXPECT_EQ(middle - commandsMiddle, 250);
        }
        close();
    }
}

TEST_F(CommandPaletteViewLayoutTest, APageWithoutAViewShowsNothing)
{
    // No factory is registered for this page here: the page is null but the panel keeps its full
    // size.
    CommandPaletteView& shownView = open(Page::combos);
    EXPECT_EQ(shownView.page(), nullptr);
    EXPECT_EQ(shownView.size(), QSize(600, 700));
}

class CommandPaletteViewPointerTest : public PaletteViewTest {
protected:
    // A drag with the left button from a point of the search row by the translation.
    void drag(CommandPaletteView& shownView, QPoint translation)
    {
        drag(&shownView.searchRow(), { 100, 20 }, translation);
    }
    // A drag with the left button from a point of the widget by the translation.
    void drag(QWidget* row, QPoint start, QPoint translation)
    {
        // Taken before the press, because the row may move along with the panel. The release then
        // lands exactly the translation away from the press.
        const QPoint global = row->mapToGlobal(start);
        QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(row, &press);
        for (int step = 1; step <= 4; ++step) {
            // Four equal steps, so {120, -40} passes through {30, -10}, {60, -20} and {90, -30}
            // before it arrives.
            const QPoint at = start + translation * step / 4;
            // A move names no button of its own and lists the left one as held; the release below
            // does the reverse.
            QMouseEvent move(QEvent::MouseMove, at,
                row->mapToGlobal(start) + translation * step / 4, Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
            QApplication::sendEvent(row, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, start + translation, global + translation,
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(row, &release);
    }
};

TEST_F(CommandPaletteViewPointerTest, ADragMovesThePanelAndTheOffsetOutlivesTheView)
{
    const QPoint resting = open(Page::commands).pos();
    drag(*view, { 9, 0 });
    EXPECT_EQ(view->pos(), resting) << "9 points move nothing";
    // Once the drag counts, the panel moves by the full translation; the distance needed to start
    // it is not taken off.
    drag(*view, { 120, -40 });
    EXPECT_EQ(view->pos(), resting + QPoint(120, -40));
    EXPECT_EQ(manager.dragOffset(), QSizeF(120, -40));
    EXPECT_FALSE(view->isDragging());
    close();
    // A new view on another page takes its place from the offset in the manager, so it appears
    // where the last one was left.
    EXPECT_EQ(open(Page::boardSelection).pos(), resting + QPoint(120, -40));
}

TEST_F(CommandPaletteViewPointerTest, APageDragsThePanelFromItsBackgroundNotFromItsControls)
{
    QWidget* control = nullptr;
    pages.registerPage(
        Page::colorSelector,
        [&control](CommandPaletteController&, QWidget* parent) {
            auto* page = new QWidget(parent);
            // The page declares its own surface draggable. The button on it says the opposite for
            // itself and wins over its parent.
            page->setProperty("paletteDraggable", true);
            control = new QPushButton(page); // takes its presses
            control->setGeometry(0, 0, 50, 50);
            control->setProperty("paletteDraggable", false);
            return page;
        },
        PalettePageFrame::none);
    const QPoint resting = open(Page::colorSelector).pos();
    ASSERT_NE(control, nullptr);
    drag(control, { 20, 20 }, { 60, 30 });
    EXPECT_EQ(view->pos(), resting) << "a control keeps its presses";
    // The point {100, 100} lies outside the 50 by 50 button, so the page itself gets the press.
    drag(control->parentWidget(), { 100, 100 }, { 60, 30 });
    EXPECT_EQ(view->pos(), resting + QPoint(60, 30));
}

TEST_F(CommandPaletteViewPointerTest, APageThatSaysNothingDragsFromWhatLeavesPressesAlone)
{
    QWidget* background = nullptr;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
    pages.registerPage(
        Page::settings,
        [&](CommandPaletteController&, QWidget* parent) -> QWidget* {
            background = new QWidget(parent);
            label = new QLabel(QStringLiteral("Appearance"), background);
            label->setGeometry(0, 0, 200, 30);
            button = new QPushButton(QStringLiteral("Reset"), background);
            button->setGeometry(0, 40, 100, 30);
            field = new QLineEdit(background);
            field->setGeometry(0, 80, 200, 30);
            return background;
        },
        PalettePageFrame::scrollView);
    QPoint resting = open(Page::settings).pos();
    ASSERT_NE(background, nullptr);
    // The page sets no paletteDraggable property, so what a widget does with a press decides. A
    // plain label ignores it and lets it through to the background, while a button and a text
    // field accept it. The background's start {300, 400} is clear of all three children, which end
    // at x 200 and y 110.
    const struct {
        const char* label;
        QWidget* widget;
        QPoint start;
        bool drags;
    } cases[] = {
        { "the page's background", background, { 300, 400 }, true },
        { "a label", label, { 20, 10 }, true },
        { "a button", button, { 20, 10 }, false },
        { "a text field", field, { 20, 10 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        drag(c.widget, c.start, { 40, 30 });
        EXPECT_EQ(view->pos(), c.drags ? resting + QPoint(40, 30) : resting);
        EXPECT_FALSE(view->isDragging());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the closed hand is popped";
        // Drags add up over the cases, so each is measured from where the one before left the
        // panel.
        resting = view->pos();
    }
}

// Qt hands a widget the second press of a quick second click as the double-click event alone:
// that press drags the panel as any press does, from the search row and from the background of
// the settings page, and its release ends the drag. A double click that stays put keeps its own
// meaning: it selects a word of the search field.
TEST_F(CommandPaletteViewPointerTest, AQuickSecondPressDragsThePanelAndADoubleClickSelectsAWord)
{
    // Set by the factory each time the page is built, so it is valid only after open.
    QWidget* background = nullptr;
    pages.registerPage(
        Page::settings,
        [&background](CommandPaletteController&, QWidget* parent) {
            background = new QWidget(parent);
            return background;
        },
        PalettePageFrame::scrollView);
    const QPoint translation(120, -60);
    for (const QString& platform : RecordedInput::platforms()) {
        SCOPED_TRACE(platform.toStdString());
        const struct {
            const char* label;
            Page page;
            // A function and not a pointer, because the widget does not exist until the case has
            // opened its page.
            std::function<QWidget*()> widget;
            QPoint start;
        } cases[] = {
            { "the search row", Page::commands, [this] { return &view->searchRow(); },
                { 100, 20 } },
            { "the settings page's background", Page::settings, [&] { return background; },
                { 300, 300 } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            // The offset outlives the view. Without this reset a case would start from where the
            // last drag ended, and the offset check below would fail.
            manager.setDragOffset(QSizeF(0, 0));
            const QPoint resting = open(c.page).pos();
            QWidget* widget = c.widget();
            ASSERT_NE(widget, nullptr);
            // The recording is played to the host's window and not to the widget, so the points
            // have to be in the host's coordinates.
            const QPointF from = widget->mapTo(&host, QPointF(c.start));
            RecordedInput::load(platform, QStringLiteral("click-then-drag"))
                .replayThroughWindow(*host.windowHandle(), from, from + translation);
            EXPECT_EQ(view->pos(), resting + translation);
            EXPECT_EQ(manager.dragOffset(), QSizeF(translation.x(), translation.y()));
            EXPECT_FALSE(view->isDragging());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the closed hand is popped";
            close();
        }

        // The drags above left an offset behind; it is cleared again before the search row is
        // tested.
        manager.setDragOffset(QSizeF(0, 0));
        const QPoint resting = open(Page::commands).pos();
        QLineEdit* field = view->searchRow().field();
        field->setText(QStringLiteral("first second"));
        // Inside "second": a line edit keeps 2 points before its text.
        const double x = field->contentsRect().left() + field->textMargins().left() + 2
            + QFontMetricsF(field->font()).horizontalAdvance(QStringLiteral("first sec"));
        const QPointF on = field->mapTo(&host, QPointF(x, field->height() / 2.0));
        // Start and end are the same point: the pointer stays put and the panel must not move.
        RecordedInput::load(platform, QStringLiteral("double-click"))
            .replayThroughWindow(*host.windowHandle(), on, on);
        EXPECT_EQ(field->selectedText(), QStringLiteral("second"));
        EXPECT_EQ(view->pos(), resting);
        close();
    }
}

TEST_F(CommandPaletteViewPointerTest, EnteringThePanelSetsTheHoverFlagAndHidingClearsIt)
{
    open(Page::commands);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_TRUE(manager.isHovered());
    EXPECT_TRUE(ui.isUIHovered());
    // No leave event is sent before this, so closing alone has to clear the flag.
    close();
    EXPECT_FALSE(ui.isUIHovered()) << "a palette gone leaves the pointer to the canvas";
}

class CommandPaletteViewSearchRowTest : public PaletteViewTest { };

TEST_F(CommandPaletteViewSearchRowTest, PlaceholderIconAndHintFollowThePage)
{
    struct Case {
        Page page;
        const char* placeholder;
        const char* hint;
        QStringList chips;
    };
    // The hint shows the name of the page's toggle and its shortcut as chips, with the command
    // modifier as "Ctrl". The settings page has neither text nor chips.
    const Case cases[] = {
        { Page::commands, "Type a command...", "Show/Hide Command Palette",
            { "Ctrl", "Shift", "P" } },
        { Page::boardSelection, "Type '>', 'l>', 'f>' or search boards...", "Show/Hide Search",
            { "Ctrl", "P" } },
        { Page::settings, "Type '>', 'l>', 'f>' or search boards...", "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placeholder);
        PaletteSearchRow& row = open(c.page).searchRow();
        EXPECT_EQ(row.field()->placeholderText(), QString::fromUtf8(c.placeholder));
        EXPECT_EQ(row.hintText(), QString::fromUtf8(c.hint));
        EXPECT_EQ(row.hintChips(), c.chips);
        close();
    }
}

TEST_F(CommandPaletteViewSearchRowTest, ARebindingChangesTheHintAtOnce)
{
    PaletteSearchRow& row = open(Page::boardSelection).searchRow();
    // Rebound while the palette is on screen: the row already held has to change without being
    // opened again.
    keybindings.updateKeybinding(QStringLiteral("toggle_board_search"),
        Keybinding(
            QStringLiteral("P"), ModifierFlags(ModifierFlags::command | ModifierFlags::option)));
    // The command modifier reads as "Ctrl" and option as "Alt".
    EXPECT_EQ(row.hintChips(), (QStringList { "Ctrl", "Alt", "P" }));
}

TEST_F(CommandPaletteViewSearchRowTest, TypingInTheFieldSearchesAndTheFieldHasTheFocus)
{
    CommandPaletteView& shownView = open(Page::commands);
    QLineEdit* field = shownView.searchRow().field();
    EXPECT_EQ(field->text(), QStringLiteral(">"));
    EXPECT_TRUE(shownView.controller().isSearchFieldFocused());
    field->setText(QStringLiteral(">whiteboard"));
    // QLineEdit sends textEdited only for edits by the user and not for setText, so the signal is
    // sent by hand.
    emit field->textEdited(field->text());
    ASSERT_FALSE(shownView.controller().filteredCommands().empty());
    EXPECT_EQ(shownView.controller().filteredCommands().front().command->name(),
        QStringLiteral("Show/Hide Whiteboard"));
}

class CommandPaletteViewKeysTest : public PaletteViewTest { };

class CommandPaletteViewColourEditTest : public PaletteViewTest {
protected:
    // The colour selector opened on a selected rectangle, as Super+C does.
    void openColourSelector()
    {
        store->setAnnotations(
            { makeAnnotation(AnnotationType::rectangle, { { 0, 0 }, { 50, 50 } }) });
        store->setSelectedAnnotations({ store->annotations().front().id });
        endEvent();
        // Run through the command and not by setting the page, so that the colour edit is begun
        // too.
        ASSERT_TRUE(CommandHelper::execute(QStringLiteral("toggle_color_selector"), registry));
        ASSERT_EQ(manager.content(), Page::colorSelector);
        open(Page::colorSelector);
        // A set context means that a colour edit is under way; the tests that use this expect it
        // to be gone once the palette leaves the screen.
        ASSERT_TRUE(store->interaction().changeColorContext());
    }
};

TEST_F(CommandPaletteViewColourEditTest, LeavingTheScreenInPassthroughCommitsTheColourEdit)
{
    openColourSelector();
    // Only the view is hidden and the manager is not told, so the edit has to end with the view's
    // own hiding.
    view->hide(); // passthrough takes the palette off screen; its page stays
    EXPECT_FALSE(store->interaction().changeColorContext());
    EXPECT_EQ(manager.content(), Page::colorSelector);
}

TEST_F(CommandPaletteViewColourEditTest, EscapeAtTheOverlayWindowClosesThePaletteAndCommitsTheEdit)
{
    openColourSelector();
    // The scan code is the evdev key number plus 8, here 1 for Escape; pressAtTheOverlay further
    // down builds it the same way.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 1 + 8, 0, 0);
    // Sent to the window itself, so this does not rest on which widget has the focus.
    QApplication::sendEvent(host.windowHandle(), &escape);
    EXPECT_EQ(manager.content(), Page::hidden);
    view->hide(); // as the overlay takes the closed palette off screen
    EXPECT_FALSE(store->interaction().changeColorContext());
}

TEST_F(CommandPaletteViewKeysTest, KeysAtOtherWindowsAreLeftAlone)
{
    open(Page::commands);
    QWidget other;
    other.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 1 + 8, 0, 0);
    // The palette is open and Escape would close it, but this press belongs to another window and
    // must pass it by.
    QApplication::sendEvent(other.windowHandle(), &escape);
    EXPECT_EQ(manager.content(), Page::commands);
}

TEST_F(CommandPaletteViewKeysTest, BackspaceInAPagesOwnFieldStaysOnThePage)
{
    QLineEdit* pageField = nullptr;
    pages.registerPage(
        Page::keyboardShortcuts,
        [&pageField](CommandPaletteController&, QWidget* parent) -> QWidget* {
            pageField = new QLineEdit(parent);
            return pageField;
        },
        PalettePageFrame::none);
    CommandPaletteView& shownView = open(Page::keyboardShortcuts);
    // The search field gets the focus on opening, even though the page has a field of its own.
    ASSERT_TRUE(shownView.controller().isSearchFieldFocused());
    ASSERT_NE(pageField, nullptr);
    // The focus moves within the palette, yet the search field no longer counts as focused; the
    // next key depends on that.
    pageField->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(shownView.controller().isSearchFieldFocused());

    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, 14 + 8, 0, 0);
    // From an empty search field Backspace can lead to the board page. Typed in the page's own
    // field it only edits, so the page has to stay.
    QApplication::sendEvent(host.windowHandle(), &backspace);
    EXPECT_EQ(manager.content(), Page::keyboardShortcuts);

    shownView.searchRow().field()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(shownView.controller().isSearchFieldFocused());
}

} // namespace

namespace {

using Page = CommandPaletteContent;

// Records the key presses that reach a window after the palette has seen them, as the keyboard
// manager (installed before the palette came on screen) does.
class KeysAfterThePalette final : public QObject {
public:
    // Qt runs the filter installed last first. This one is installed before the palette opens, so
    // it runs after the palette's and sees only what that lets through.
    KeysAfterThePalette() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the delivery to the window counts; the same press handed on to a widget would
        // otherwise be counted twice.
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            keys.append(static_cast<QKeyEvent*>(event)->key());
        // Watches only: returning false lets the event go on.
        return false;
    }
    QList<int> keys;
};

class CommandPaletteViewPageFieldTest : public PaletteViewTest {
protected:
    CommandPaletteView& openWithField()
    {
        pages.registerPage(
            Page::combos,
            [this](CommandPaletteController&, QWidget* parent) -> QWidget* {
                pageField = new QLineEdit(parent);
                return pageField;
            },
            PalettePageFrame::none);
        // The factory fills pageField while the page is being opened, so the pointer is of use
        // only after this call.
        return open(Page::combos);
    }
    // The second argument is the evdev number of the key; adding 8 gives the native scan code.
    void pressAtTheOverlay(Qt::Key key, quint32 evdev)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, evdev + 8, 0, 0);
        QApplication::sendEvent(host.windowHandle(), &press);
    }

    // A member of the fixture, so its filter is in place before a test can open the palette.
    KeysAfterThePalette after;
    QLineEdit* pageField = nullptr;
};

TEST_F(CommandPaletteViewPageFieldTest, EveryFieldOfThePaletteCountsAsItsFocus)
{
    // Lives in the same window as the palette but outside the panel, so having the window active
    // is not enough to pass.
    QLineEdit outside(&host);
    outside.show();
    CommandPaletteView& panel = openWithField();
    ASSERT_NE(pageField, nullptr);
    EXPECT_TRUE(CommandPaletteView::hasKeyboardFocus()) << "the search field";
    pageField->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(CommandPaletteView::hasKeyboardFocus()) << "a field of the page";
    // The two questions differ here: the palette has the focus, but its search field does not.
    EXPECT_FALSE(CommandPaletteView::isSearchFieldFocused());
    outside.setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(CommandPaletteView::hasKeyboardFocus());
    // The focus goes back into the palette first, so that only the hiding can explain the answer
    // below.
    panel.searchRow().field()->setFocus(Qt::MouseFocusReason);
    panel.hide();
    EXPECT_FALSE(CommandPaletteView::hasKeyboardFocus()) << "a palette off screen";
}

TEST_F(CommandPaletteViewPageFieldTest, UpAndDownInAPagesNumberFieldGoOnToBeStepped)
{
    // Both conditions are needed for the arrows to go on: the field belongs to the page and its
    // text is a number. A minus sign and a decimal point still make a number.
    const struct {
        const char* label;
        bool inPage;
        const char* text;
        bool goesOn;
    } cases[] = {
        { "a number in the page's field", true, "12", true },
        { "a decimal in the page's field", true, "-0.5", true },
        { "words in the page's field move the selection", true, "twelve", false },
        { "a number in the search field moves the selection", false, "12", false },
    };
    CommandPaletteView& panel = openWithField();
    ASSERT_NE(pageField, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QLineEdit* field = c.inPage ? pageField : panel.searchRow().field();
        field->setText(QString::fromLatin1(c.text));
        field->setFocus(Qt::MouseFocusReason);
        // The recorder lives through all cases, so presses from the one before have to be dropped.
        after.keys.clear();
        pressAtTheOverlay(Qt::Key_Up, 103);
        pressAtTheOverlay(Qt::Key_Down, 108);
        // One Up and one Down: both reach the recorder when they go on, and none does when the
        // palette takes them.
        EXPECT_EQ(after.keys.size(), c.goesOn ? 2 : 0);
    }
}

} // namespace

namespace {

using Page = CommandPaletteContent;

class CommandPaletteViewPageLifeTest : public PaletteViewTest { };

TEST_F(CommandPaletteViewPageLifeTest, APageMadeFreshEachShowIsMadeAnewWhenThePaletteTurnsBack)
{
    // The page is shown twice in each case. A kept page is built once for both, a fresh one is
    // built for each.
    const struct {
        const char* label;
        PalettePageLife life;
        int builds;
    } cases[] = {
        { "kept by the palette", PalettePageLife::keptByThePalette, 1 },
        { "fresh each show", PalettePageLife::freshEachShow, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int builds = 0;
        // A QPointer turns null when its widget is deleted, so the checks on it also show that the
        // page is still alive.
        QPointer<QLineEdit> made;
        pages.registerPage(
            Page::colorSelector,
            [&](CommandPaletteController&, QWidget* parent) -> QWidget* {
                ++builds;
                made = new QLineEdit(parent);
                return made;
            },
            PalettePageFrame::none, c.life);
        CommandPaletteView& panel = open(Page::colorSelector);
        ASSERT_TRUE(made);
        // Marks this very widget: the text is still there if the page was kept and gone if it was
        // built anew.
        made->setText(QStringLiteral("left as it was"));
        manager.show(Page::keyboardShortcuts);
        manager.show(Page::colorSelector); // the same page again, the palette still on screen
        // Lets the steps left to the event loop run before the builds are counted.
        settle();
        EXPECT_EQ(builds, c.builds);
        ASSERT_TRUE(made);
        EXPECT_EQ(panel.page(), made.data());
        EXPECT_TRUE(made->isVisible());
        EXPECT_EQ(made->text().isEmpty(), c.life == PalettePageLife::freshEachShow);
        // The view left earlier is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletes have just been carried out, so a page left behind would still show up
        // here. The search field lies outside the page host and is not counted.
        EXPECT_EQ(panel.pageHost().findChildren<QLineEdit*>().size(), 1);
        close();
    }
}

} // namespace
