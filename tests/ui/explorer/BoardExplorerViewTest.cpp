/*
 * Drives the explorer's real widgets with mouse, wheel, key and drag events, and checks row looks,
 * painted pixels, menus and the resulting store. A test usually fills the store, calls build(),
 * and then finds rows by scroll id, because row numbers shift as folders open. Part of the work is
 * queued, so endEvent() or processEvents() stands between an input and its checks. Fades, pauses
 * and glides run on the test clock and move when a test advances it.
 */
#include "ExplorerTestSupport.h"

#include "platform/NotificationCenter.h"
#include "platform/UuidText.h"
#include "support/RecordedInput.h"
#include "ui/contextmenu/ContextMenu.h"
#include "ui/explorer/BoardExplorerView.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "ui/explorer/FolderTreeModel.h"
#include "ui/explorer/FolderTreeView.h"
#include "ui/explorershared/ExplorerText.h"
#include "ui/widgets/ToolbarButton.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Takes the colour by value, so the constants below keep their full opacity.
QColor with(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

const QColor kBlue(0, 122, 255);
const QColor kGray(142, 142, 147);

// The explorer's widgets over the real board store, 300 × 400 points, the explorer focused.
class BoardExplorerViewTest : public ExplorerTest {
protected:
    // The view holds a pointer to the fixture's keybindings and the other peers, so it has to go
    // before the base class tears them down.
    void TearDown() override
    {
        view.reset();
        ExplorerTest::TearDown();
    }
    // The size is part of the tests: fixed points such as (100, 380) for the empty tree rely on
    // it. The helpers below use the view unchecked, so this must be called before them.
    BoardExplorerView& build()
    {
        BoardExplorerViewPeers peers { .controller = explorerPeers(), .keybindings = &keybindings };
        view = std::make_unique<BoardExplorerView>(std::move(peers));
        view->resize(300, 400);
        view->show();
        return *view;
    }
    FolderTreeView& tree() const { return *view->tree(); }
    QWidget* viewport() const { return tree().viewport(); }
    // Gives −1 for an item without a row, for example in a folded folder. look() uses the result
    // as an index unchecked, so it is meant for items that are shown.
    int rowOf(const QString& scrollId) const
    {
        const QList<ExplorerItem>& items = tree().treeModel().items();
        for (int row = 0; row < items.size(); ++row) {
            if (items.at(row).scrollId() == scrollId)
                return row;
        }
        return -1;
    }
    // Has to match what ExplorerItem::scrollId() gives for a board; folderId() does the same for a
    // folder.
    static QString boardId(const Board& board)
    {
        return QStringLiteral("board-") + uuidString(board.id);
    }
    static QString folderId(const QString& path) { return QStringLiteral("folder-") + path; }
    QRect rectOf(const QString& scrollId) const
    {
        return tree().visualRect(tree().treeModel().index(rowOf(scrollId)));
    }
    // Worked out from the current state at each call and returned by value, so it must be asked
    // for again after a change or a step of the clock.
    ExplorerRowLook look(const QString& scrollId) const
    {
        return tree().lookOf(tree().treeModel().items().at(rowOf(scrollId)));
    }
    // The tree's rows painted over white.
    QImage paint() const
    {
        QCoreApplication::processEvents(); // the rows' layout after a reset
        QImage image(viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // DrawChildren without the window background leaves the white fill beneath the rows, so
        // the expected pixel values can be computed as colours over white.
        viewport()->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
    void click(const QString& scrollId, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, rectOf(scrollId).center());
        endEvent();
    }
    // The event is handled before sendEvent() returns, so a test can read openMenu() straight
    // after it.
    void rightClick(const QString& scrollId)
    {
        const QPoint at = rectOf(scrollId).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
    }
    // A drag offering the data moved over the row (or the empty tree), then dropped when asked,
    // as Qt delivered a drag under real input (the first recording of tests/fixtures/input), to
    // whatever widget of the view takes drops there; whether it took the drag.
    bool dragOver(const QMimeData& data, QPoint at, bool drop)
    {
        // The recording is replayed through the window, so the point is mapped from the viewport
        // to the top-level view. Start and end are the same point: the drag appears over the row
        // rather than crossing others.
        const QPointF there = viewport()->mapTo(view.get(), QPointF(at));
        const bool taken = RecordedInput::load(
            RecordedInput::platforms().value(0), QStringLiteral("drag-row-onto-row"))
                               .replayDragThroughWindow(*view->windowHandle(), data,
                                   Qt::MoveAction | Qt::CopyAction, there, there, drop);
        if (drop) {
            QCoreApplication::processEvents(); // the drop is applied by a queued call
            endEvent();
        }
        return taken;
    }
    // The scan code is given as well as the Qt key, in the XKB form of evdev code plus 8.
    void keyInMenu(ContextMenu& menu, quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0);
        QApplication::sendEvent(&menu, &event);
        endEvent();
    }
    // Returns the full text of each action, with the shortcut after the tab where there is one,
    // unlike action(), which compares labels alone.
    static QStringList labels(const QMenu& menu)
    {
        QStringList shown;
        for (const QAction* action : menu.actions())
            shown.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return shown;
    }
    static QAction* action(const QMenu& menu, const QString& label)
    {
        for (QAction* action : menu.actions()) {
            // QMenu shows what follows a tab as the shortcut, so the label is the part before it.
            if (action->text().section(u'\t', 0, 0) == label)
                return action;
        }
        return nullptr;
    }

    std::unique_ptr<BoardExplorerView> view;
};

// ---- Painting ----

TEST_F(BoardExplorerViewTest, ABoardTwoFoldersDeepHasItsIconAndGuidesInPlace)
{
    const Board plan = create(QStringLiteral("a/b/Plan.red"));
    expand(QStringLiteral("a"));
    expand(QStringLiteral("a/b"));
    build();
    // The cursor on folder a makes it the one active path.
    putCursorOn(rowOf(folderId(QStringLiteral("a"))));
    ui.setFocusedElement(FocusedElement::none);
    endEvent();
    const QRect row = rectOf(boardId(plan));
    ASSERT_EQ(row.height(), 22);
    const QImage image = paint();
    const int y = row.center().y();
    // Gray at 0.5 and at 0.08 over white.
    EXPECT_NEAR(qRed(image.pixel(15, y)), 198, 2);
    EXPECT_NEAR(qRed(image.pixel(31, y)), 246, 2);
    const auto isRed = [&](int x) {
        const QRgb pixel = image.pixel(x, y);
        return qRed(pixel) > 200 && qGreen(pixel) < 150 && qBlue(pixel) < 150;
    };
    // The icon's 16-point box begins at 52. One red pixel in it is enough, so the check does not
    // depend on the icon's exact shape.
    bool redInIcon = false;
    for (int x = 52; x < 68; ++x)
        redInIcon = redInIcon || isRed(x);
    EXPECT_TRUE(redInIcon);
    for (int x = 0; x < 52; ++x)
        EXPECT_FALSE(isRed(x)) << "nothing red before 2·16+20, at " << x;
}

TEST_F(BoardExplorerViewTest, ANestedFolderDrawsItsAncestorsGuidesAndAChevronThatTurns)
{
    makeFolder(QStringLiteral("a"));
    makeFolder(QStringLiteral("a/b"));
    makeFolder(QStringLiteral("a/b/c"));
    create(QStringLiteral("a/b/c/Inside"));
    expand(QStringLiteral("a"));
    expand(QStringLiteral("a/b"));
    build();
    // The bounds of the chevron's ink in its 16-point frame at 16·(3−1)+8.
    const auto chevronInk = [&] {
        const QRect row = rectOf(folderId(QStringLiteral("a/b/c")));
        const QImage image = paint();
        // Starts as a null rectangle, which a union replaces with the other one. It grows into the
        // bounding box of the dark pixels, and stays invalid if nothing was drawn.
        QRect ink;
        for (int x = 40; x < 56; ++x) {
            for (int y = row.top(); y <= row.bottom(); ++y) {
                if (qRed(image.pixel(x, y)) < 235)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        return ink;
    };
    const QRect row = rectOf(folderId(QStringLiteral("a/b/c")));
    const QImage image = paint();
    EXPECT_LT(qRed(image.pixel(15, row.center().y())), 250);
    EXPECT_LT(qRed(image.pixel(31, row.center().y())), 250);
    EXPECT_EQ(qRed(image.pixel(47 + 16, row.top() + 1)), 255) << "no third guide";

    // A chevron pointing right is taller than wide and one pointing down is wider than tall. The
    // box's proportions thus tell the direction without comparing single pixels.
    const QRect collapsed = chevronInk();
    ASSERT_TRUE(collapsed.isValid());
    EXPECT_GT(collapsed.height(), collapsed.width()) << "chevron.right";
    expand(QStringLiteral("a/b/c"));
    endEvent();
    const QRect expanded = chevronInk();
    ASSERT_TRUE(expanded.isValid());
    EXPECT_GT(expanded.width(), expanded.height()) << "chevron.down";
}

TEST_F(BoardExplorerViewTest, RowsShowSelectionOpenBoardCutAndImportAsTheStateIs)
{
    const Board plan = create(QStringLiteral("Plan"));
    const Board other = create(QStringLiteral("Other"));
    build();
    // Plan is selected but not open, and Other is then opened without being selected, so each
    // state can be seen on a row of its own.
    view->controller().handleBoardSelection(plan.id, rowOf(boardId(plan)), false, true);
    open(other);

    struct Case {
        const char* name;
        FocusedElement focus;
        QString row;
        QColor fill;
    };
    // The focus picks the colour, blue with it and gray without. Unfocused, the open board is the
    // stronger one with 0.4 against 0.3 for a selected row; focused, both have 0.2.
    for (const Case& test :
        std::initializer_list<Case> { { "selected, explorer focused", FocusedElement::boardExplorer,
                                          boardId(plan), with(kBlue, 0.2) },
            { "selected, explorer not focused", FocusedElement::none, boardId(plan),
                with(kGray, 0.3) },
            { "open, unselected, not focused", FocusedElement::none, boardId(other),
                with(kGray, 0.4) },
            { "open, unselected, focused", FocusedElement::boardExplorer, boardId(other),
                with(kBlue, 0.2) } }) {
        ui.setFocusedElement(test.focus);
        EXPECT_EQ(ExplorerRowDelegate::selectionFill(look(test.row), true), test.fill) << test.name;
    }

    EXPECT_FALSE(look(boardId(plan)).isDimmed);
    // From here Plan counts as cut and Other as just imported; both sets name a board by its id.
    ui.setGlobalDragState({ uuidString(plan.id) });
    ui.setRecentlyImportedItems({ uuidString(other.id) });
    EXPECT_TRUE(look(boardId(plan)).isDimmed);
    EXPECT_TRUE(look(boardId(other)).isImported);
    // The import highlight fades in over 2 s, ease-in-out.
    EXPECT_DOUBLE_EQ(look(boardId(other)).importLevel, 0);
    // Half of the 2 s. An ease-in-out curve is symmetric, so it stands at exactly one half there,
    // and the next second completes it.
    clock.advance(1);
    EXPECT_NEAR(look(boardId(other)).importLevel, 0.5, 1e-9);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(look(boardId(other)).importLevel, 1);
    // Without the focus, the fill of the open board is a gray whose red and blue are nearly equal.
    // Red well above blue can then come only from the yellow beneath it.
    ui.setFocusedElement(FocusedElement::none);
    const QImage image = paint();
    // Yellow 0.2 under the open board's gray 0.4, at the row's empty end.
    const QRgb imported = image.pixel(viewport()->width() - 2, rectOf(boardId(other)).center().y());
    EXPECT_GT(qRed(imported), qBlue(imported) + 10);
    // The cut row's selection fill at half strength: blue 0.1 rather than 0.2 over white.
    ui.setFocusedElement(FocusedElement::boardExplorer);
    const QRgb dimmed = paint().pixel(viewport()->width() - 2, rectOf(boardId(plan)).center().y());
    // Blue has no red in it, so at 0.1 the red falls from 255 to 230. At the full 0.2 it would be
    // 204, far outside the tolerance of 3.
    EXPECT_NEAR(qRed(dimmed), 255 - int(0.1 * 255), 3);
}

// ---- Clicks, hover and renaming ----

TEST_F(BoardExplorerViewTest, ADoubleClickSelectsTwiceThenRenamesAndRefusesASlash)
{
    const Board plan = create(QStringLiteral("Plan.red"));
    build();
    int selections = 0;
    {
        QObject listening;
        NotificationCenter::instance().observe(QString(NotificationName::boardSelectionEvent),
            &listening, [&](const QVariantMap&) { ++selections; });
        // As Qt delivered a double click under real input: the second press comes as the
        // double-click event alone.
        const QPointF there
            = viewport()->mapTo(view.get(), QPointF(rectOf(boardId(plan)).center()));
        RecordedInput::load(RecordedInput::platforms().value(0), QStringLiteral("double-click"))
            .replayThroughWindow(*view->windowHandle(), there, there);
        endEvent();
    }
    // Both presses of the double click select the row, and the second one also starts the rename.
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(boards->selectedBoardId(), plan.id);
    ExplorerText* field = tree().renameField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->field(), nullptr);
    // The field shows the whole name with its colour suffix, not just the part before the dot.
    EXPECT_EQ(field->field()->text(), QStringLiteral("Plan.red"));

    // Empties the field first, so that the typed text is exactly "x/y" and the slash is what makes
    // it invalid.
    field->field()->setText(QString());
    QTest::keyClicks(field->field(), QStringLiteral("x/y"));
    EXPECT_TRUE(look(boardId(plan)).showsError);
    EXPECT_TRUE(look(boardId(plan)).isItemFocused); // the outline is red
    QTest::keyClick(field->field(), Qt::Key_Return);
    endEvent();
    // The same field object is still there: the refused Return neither closed it nor replaced it
    // with a new one.
    EXPECT_EQ(tree().renameField(), field) << "Return does nothing";
    EXPECT_TRUE(boardNamed(QStringLiteral("Plan.red")));

    QTest::keyClick(field->field(), Qt::Key_Escape);
    endEvent();
    EXPECT_FALSE(ui.renamingState().has_value());
    EXPECT_EQ(tree().renameField(), nullptr);
    EXPECT_TRUE(boardNamed(QStringLiteral("Plan.red")));
}

TEST_F(BoardExplorerViewTest, APlainClickOnAFolderSelectsAndExpandsItACtrlClickOnlySelects)
{
    makeFolder(QStringLiteral("One"));
    makeFolder(QStringLiteral("Two"));
    create(QStringLiteral("One/Inside"));
    create(QStringLiteral("Two/Inside"));
    build();
    click(folderId(QStringLiteral("One")));
    EXPECT_TRUE(ui.expandedFolders().contains(QStringLiteral("One")));
    EXPECT_TRUE(view->controller().selectedFolderPaths().contains(QStringLiteral("One")));
    // A row index of 0 or more proves that the board inside got a row, so the folder is open in
    // the tree and not just in the shared state.
    EXPECT_GE(rowOf(QStringLiteral("board-") + uuidString(boardNamed("One/Inside")->id)), 0);

    clock.advance(1);
    click(folderId(QStringLiteral("Two")), Qt::ControlModifier);
    EXPECT_FALSE(ui.expandedFolders().contains(QStringLiteral("Two")));
    EXPECT_TRUE(view->controller().selectedFolderPaths().contains(QStringLiteral("Two")));
}

TEST_F(BoardExplorerViewTest, HoveringChangesNothingWhileTheDividerIsDragged)
{
    const Board plan = create(QStringLiteral("Plan"));
    build();
    // Set before the pointer moves, because the move is the moment at which the tree decides
    // whether to mark a row as hovered.
    ui.setIsDividerResizing(true);
    QTest::mouseMove(viewport(), rectOf(boardId(plan)).center());
    EXPECT_FALSE(tree().hoveredPath().has_value());
    EXPECT_FALSE(look(boardId(plan)).isHovered);

    ui.setIsDividerResizing(false);
    // One point further to the right, as a move to the place where the pointer already is need not
    // produce an event.
    QTest::mouseMove(viewport(), rectOf(boardId(plan)).center() + QPoint(1, 0));
    EXPECT_EQ(tree().hoveredPath(), QStringLiteral("Plan"));
    EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// The glide starts 0.15 s after the cursor moves and ends centred; a rename centres at once,
// ending a glide under way.
TEST_F(BoardExplorerViewTest, TheCursorsRowGlidesToTheCentreAfterAPauseARenamedOneComesAtOnce)
{
    // Sixty rows of 22 points make 1320, far more than the 400-point view, so the list has room to
    // scroll. The numbers are padded to two digits, so the order by name is also the order of
    // creation and made.at(5) is row 5.
    std::vector<Board> made;
    for (int i = 0; i < 60; ++i)
        made.push_back(create(QStringLiteral("Board %1").arg(i, 2, 10, QChar(u'0'))));
    build();
    QCoreApplication::processEvents();
    // The distance in points from the middle of the board's row to the middle of the viewport,
    // whichever side it is on.
    const auto offCentre = [&](const Board& board) {
        return std::abs(rectOf(boardId(board)).center().y() - viewport()->height() / 2);
    };
    // Moves time on and runs the tree's delayed steps, which may start a glide, and then steps the
    // scroller by hand so that the list stands where it should at that time.
    const auto glide = [&](double seconds) {
        wait(tree().delayedSteps(), seconds);
        tree().rowScroller().step();
    };
    const double d = RowScroller::glideDuration;
    ui.setNavigationFocus(ExplorerItem::board(made.at(45)));
    const int start = offCentre(made.at(45));
    // More than one row height away, so the movement checked below cannot be lost in rounding.
    EXPECT_GT(start, 22);
    // 0.1 s is still within the pause, and the next 0.05 s completes the 0.15 s. At that moment
    // the glide begins but has covered no distance, so the offset is unchanged while isGliding()
    // is already true.
    glide(0.1);
    EXPECT_EQ(offCentre(made.at(45)), start);
    glide(0.05);
    EXPECT_EQ(offCentre(made.at(45)), start) << "the glide starts where the list stands";
    EXPECT_TRUE(tree().rowScroller().isGliding());
    glide(d / 2);
    EXPECT_NEAR(offCentre(made.at(45)), start / 2.0, 2) << "half way at half the time";
    glide(d / 2);
    // 11 is half a row, so the middle of the viewport lies within the row.
    EXPECT_LE(offCentre(made.at(45)), 11);
    EXPECT_FALSE(tree().rowScroller().isGliding());

    const auto shown
        = [&](const Board& board) { return viewport()->rect().contains(rectOf(boardId(board))); };
    ui.setNavigationFocus(ExplorerItem::board(made.at(59)));
    // The pause plus a quarter of the glide, so the list is in motion towards row 59 when the
    // rename interrupts it.
    glide(0.15 + d / 4);
    ASSERT_TRUE(tree().rowScroller().isGliding());
    EXPECT_FALSE(shown(made.at(5)));
    // The middle of row 5 is 5.5·22 = 121 points from the top, less than half of the pane. The
    // list stops at its top before the row can be centred, so the test asks merely for a visible
    // row.
    ui.setRenamingState(RenamingState { RenamableItem::board(made.at(5).id) });
    EXPECT_TRUE(shown(made.at(5))) << "near the top, the tree scrolls as far as it goes";
    // Runs a full glide's time more. A glide that was still alive would carry the list on to row
    // 59 and take row 5 out of view.
    glide(d);
    EXPECT_TRUE(shown(made.at(5))) << "the glide ended with the rename";
}

// ---- Menus ----

TEST_F(BoardExplorerViewTest, AMenuOnOneOfTwoSelectedFoldersDisablesTheSingleFolderItems)
{
    makeFolder(QStringLiteral("One"));
    makeFolder(QStringLiteral("Two"));
    build();
    view->controller().handleFolderSelection(QStringLiteral("One"), 0, false, true);
    view->controller().handleFolderSelection(QStringLiteral("Two"), 1, false, true);
    rightClick(folderId(QStringLiteral("One")));
    ContextMenu* menu = tree().openMenu();
    ASSERT_NE(menu, nullptr);
    for (const char* label : { "Rename", "New Board", "New Folder", "Save As...",
             "Save As Sketch File...", "Expand All", "Collapse All" }) {
        // The items that suit a single folder stay in the menu and are disabled, so a missing one
        // is a failure too.
        ASSERT_NE(action(*menu, label), nullptr) << label;
        EXPECT_FALSE(action(*menu, label)->isEnabled()) << label;
    }
    // Cut can take both folders at once, so it stays enabled.
    EXPECT_TRUE(action(*menu, "Cut")->isEnabled());
    menu->close();
}

TEST_F(BoardExplorerViewTest, ABoardMenuShowsARedDeleteAndCtrlCChoosesCopy)
{
    const Board plan = create(QStringLiteral("Plan"));
    build();
    rightClick(boardId(plan));
    ContextMenu* menu = tree().openMenu();
    ASSERT_NE(menu, nullptr);
    // Paste is left out altogether without a clipboard, unlike the items that are shown but
    // disabled.
    EXPECT_EQ(action(*menu, "Paste"), nullptr) << "no clipboard, no Paste";
    QAction* remove = action(*menu, "Delete");
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->text().contains(u'\t'))
        << "its key is shown: " << remove->text().toStdString();
    // No separator may stand at the top, even when the entries above it are absent.
    EXPECT_FALSE(labels(*menu).first() == QStringLiteral("-"));

    // The key goes to the open menu, which has to match it against its entries' shortcuts and run
    // the action.
    keyInMenu(*menu, KEY_C, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(ui.clipboardState().has_value());
    EXPECT_EQ(ui.clipboardState()->item, ExplorerItem::board(plan));
    EXPECT_FALSE(ui.clipboardState()->isCut);
}

TEST_F(BoardExplorerViewTest, EscapeClosesAMenuWithNothingRun)
{
    const Board plan = create(QStringLiteral("Plan"));
    build();
    rightClick(boardId(plan));
    // A QPointer turns null if closing deletes the menu. The check below accepts both a deleted
    // menu and a hidden one.
    QPointer<ContextMenu> menu = tree().openMenu();
    ASSERT_TRUE(menu);
    keyInMenu(*menu, KEY_ESC, Qt::Key_Escape, {});
    QCoreApplication::processEvents();
    EXPECT_TRUE(!menu || !menu->isVisible());
    // Copy and Cut would show in the clipboard, and Cut in the drag marks too, so both being empty
    // means neither ran.
    EXPECT_FALSE(ui.clipboardState().has_value());
    EXPECT_TRUE(ui.globalDragState().empty());
}

TEST_F(BoardExplorerViewTest, TheRowMenusEntriesDropAbsentItemsAndTintDelete)
{
    ExplorerMenuEntry cut;
    cut.label = QStringLiteral("Cut");
    cut.keyEquivalent = Keybinding::fromKeyCode(7, ModifierFlags(ModifierFlags::command));
    ExplorerMenuEntry paste;
    paste.label = QStringLiteral("Paste");
    paste.isPresent = false;
    ExplorerMenuEntry remove;
    remove.label = QStringLiteral("Delete");
    remove.isDestructive = true;
    // Seven entries go in and three come out. The absent Paste and the absent divider vanish, the
    // dividers at both ends have nothing to separate, and the one left stands between Cut and
    // Delete.
    const std::vector<ContextMenuEntry> entries = FolderTreeView::menuEntries(
        { ExplorerMenuEntry::divider(), cut, paste, ExplorerMenuEntry::divider(),
            ExplorerMenuEntry::divider(false), remove, ExplorerMenuEntry::divider() });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].label, QStringLiteral("Cut"));
    EXPECT_FALSE(entries[0].key.isEmpty());
    EXPECT_EQ(entries[1].kind, ContextMenuEntry::Kind::separator);
    // The tint comes from isDestructive, which is set on Delete alone.
    EXPECT_EQ(entries[2].tint, QColor(255, 59, 48));
}

// ---- Drops ----

TEST_F(BoardExplorerViewTest, AFileDragOverAFolderIsRefused)
{
    makeFolder(QStringLiteral("Folder"));
    build();
    // The drag carries a text besides the URL, so having text must not be enough for the tree to
    // take it.
    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")) });
    file.setText(QStringLiteral("/tmp/picture.png"));
    EXPECT_FALSE(dragOver(file, rectOf(folderId(QStringLiteral("Folder"))).center(), false));
    EXPECT_FALSE(tree().dropTargetPath().has_value());
}

TEST_F(BoardExplorerViewTest, OneOfTwoSelectedBoardsDroppedOnAFolderMovesBothAndEmptiesTheSelection)
{
    makeFolder(QStringLiteral("Folder"));
    const Board one = create(QStringLiteral("One"));
    const Board two = create(QStringLiteral("Two"));
    build();
    view->controller().handleBoardSelection(one.id, rowOf(boardId(one)), false, true);
    view->controller().handleBoardSelection(two.id, rowOf(boardId(two)), false, true);
    // Started on One, but both boards are selected, so the text names both.
    const std::unique_ptr<QMimeData> dragged = view->controller().startBoardDrag(one);
    const QPoint folderRow = rectOf(folderId(QStringLiteral("Folder"))).center();
    // Moves the drag over the row without releasing it. The folder stays marked as the target,
    // which lets the fade be checked before the drop.
    EXPECT_TRUE(dragOver(*dragged, folderRow, false));
    EXPECT_EQ(tree().dropTargetPath(), QStringLiteral("Folder"));
    EXPECT_TRUE(look(folderId(QStringLiteral("Folder"))).isDropTarget);
    // The drop highlight fades in.
    EXPECT_DOUBLE_EQ(look(folderId(QStringLiteral("Folder"))).dropLevel, 0);
    // The highlight depends on the clock alone: 0 at the moment the row becomes the target and 1
    // after the whole duration.
    clock.advance(FolderTreeView::dropFadeDuration);
    EXPECT_DOUBLE_EQ(look(folderId(QStringLiteral("Folder"))).dropLevel, 1);

    // Replays the whole drag with the release. The same QMimeData can serve again, as the first
    // pass dropped nothing.
    EXPECT_TRUE(dragOver(*dragged, folderRow, true));
    EXPECT_TRUE(boardNamed(QStringLiteral("Folder/One")));
    EXPECT_TRUE(boardNamed(QStringLiteral("Folder/Two")));
    EXPECT_TRUE(view->controller().selectedBoardIds().isEmpty());
    EXPECT_FALSE(tree().dropTargetPath().has_value());
    EXPECT_TRUE(ui.globalDragState().empty()) << "what moved is no longer dimmed";
}

TEST_F(BoardExplorerViewTest, AShortPaneScrollsTheSideButtonsWithTheirPaddings)
{
    build();
    // 40 points are too low for the buttons, so the column has to scroll.
    view->resize(300, 40);
    QCoreApplication::processEvents();
    QScrollArea* column = view->sideColumn();
    const QList<ToolbarButton*> buttons = view->sideButtons();
    ASSERT_GE(buttons.size(), 2);
    // Measured in the viewport's coordinates, so the result includes how far the column is
    // scrolled and can be compared before and after the wheel.
    const auto inViewport = [column](QWidget* widget) {
        return QRect(widget->mapTo(column->viewport(), QPoint(0, 0)), widget->size());
    };
    // The topmost item (a button, or the line above a group) stands below the top padding.
    int top = INT_MAX;
    for (QWidget* item :
        view->sideButtonsPanel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        top = std::min(top, inViewport(item).top());
    EXPECT_EQ(top, int(BoardExplorerView::sideColumnTop));
    EXPECT_GE(inViewport(buttons.first()).left(), int(BoardExplorerView::sideColumnLeading));
    EXPECT_GT(inViewport(buttons.last()).bottom(), column->viewport()->height())
        << "the last button is below the short pane";

    QScrollBar* bar = column->verticalScrollBar();
    EXPECT_FALSE(bar->isVisible()) << "no scroll bar is shown";
    // Qt gives wheel angles in eighths of a degree, and a usual notch is 120. −480 is thus four
    // notches downwards, meant to reach the end of the column, as the check of the bar's maximum
    // confirms. The hidden bar still holds the scroll position.
    QWheelEvent wheel(QPointF(10, 20), column->viewport()->mapToGlobal(QPointF(10, 20)), QPoint(),
        QPoint(0, -480), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(column->viewport(), &wheel);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_LE(inViewport(buttons.last()).bottom(), column->viewport()->height())
        << "scrolled, the last button is whole";
}

TEST_F(BoardExplorerViewTest, TheSideButtonsShowTheShortcutsAsTheUserRebindsThem)
{
    build();
    // Finds a button by its object name, which is the id of its command, and returns null if there
    // is none.
    const auto button = [this](const QString& id) -> ToolbarButton* {
        for (ToolbarButton* shown : view->sideButtons()) {
            if (shown->objectName() == id)
                return shown;
        }
        return nullptr;
    };
    ToolbarButton* createBoard = button(QStringLiteral("create_board"));
    ToolbarButton* createFolder = button(QStringLiteral("create_folder"));
    ASSERT_NE(createBoard, nullptr);
    ASSERT_NE(createFolder, nullptr);
    EXPECT_EQ(createBoard->keyBinding(), keybindings.getKeybinding(QStringLiteral("create_board")));

    const Keybinding rebound(
        QStringLiteral("b"), ModifierFlags(ModifierFlags::command | ModifierFlags::option));
    // The button pointers taken above are used again after the change, so the buttons must be
    // updated in place and not rebuilt.
    keybindings.updateKeybinding(QStringLiteral("create_board"), rebound);
    // An empty Keybinding removes the shortcut.
    keybindings.updateKeybinding(QStringLiteral("create_folder"), Keybinding());
    EXPECT_EQ(createBoard->keyBinding(), rebound);
    EXPECT_EQ(
        createFolder->keyBinding(), keybindings.getKeybinding(QStringLiteral("create_folder")));
    // "None" may be a missing value or an empty binding, and either is accepted.
    EXPECT_TRUE(!createFolder->keyBinding() || createFolder->keyBinding()->isEmpty())
        << "a removed shortcut is shown as none";
}

TEST_F(BoardExplorerViewTest, ABoardRowAndTheEmptyTreeTakeBoardsAndFoldersToTheRoot)
{
    makeFolder(QStringLiteral("Folder"));
    makeFolder(QStringLiteral("Folder/Sub"));
    const Board inside = create(QStringLiteral("Folder/Inside"));
    const Board other = create(QStringLiteral("Folder/Other"));
    const Board plan = create(QStringLiteral("Plan"));
    expand(QStringLiteral("Folder"));
    build();
    // The cases run on one store and build on each other. The second drops on the row of Other
    // while it is still in Folder; the third then moves Other out. The payloads are written before
    // the loop, while the paths in them still hold.
    const struct {
        const char* label;
        QString payload;
        QString onto; // a row, or the empty tree
        QString movedName;
    } cases[] = {
        { "a board on a root board's row",
            ExplorerDragPayload::itemText(ExplorerDragPayload::boardItem(inside)), boardId(plan),
            QStringLiteral("Inside") },
        { "a folder on a nested board's row",
            ExplorerDragPayload::itemText(
                ExplorerDragPayload::folderItem(QStringLiteral("Folder/Sub"))),
            boardId(other), QStringLiteral("Sub") },
        { "a board on the empty tree",
            ExplorerDragPayload::itemText(ExplorerDragPayload::boardItem(other)), QString(),
            QStringLiteral("Other") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QMimeData text;
        text.setText(c.payload);
        // The row is looked up afresh for each case, as the moves before it have shifted the rows.
        // At most six rows of 22 points are shown, 132 in all, so (100, 380) lies on the empty
        // tree.
        const QPoint at = c.onto.isEmpty() ? QPoint(100, 380) : rectOf(c.onto).center();
        ASSERT_TRUE(dragOver(text, at, false)) << "the row takes the drag";
        EXPECT_FALSE(tree().dropTargetPath().has_value()) << "no folder is marked";
        EXPECT_TRUE(dragOver(text, at, true));
        // The moved item may be a board or a folder, so it is looked for among both on the root.
        EXPECT_TRUE(
            boardNamed(c.movedName) || boards->getSubfolders(QString()).contains(c.movedName));
    }
    EXPECT_TRUE(boardNamed(QStringLiteral("Plan"))) << "the row's own board stays";

    // A layer holds nothing the tree moves: it is left to the sidebar around it.
    QMimeData layer;
    // performDrop() would take such text and move nothing. The tree has to refuse the drag
    // earlier, or the sidebar around it would not get it.
    layer.setText(QStringLiteral("6F1C2D3E-0000-4000-8000-000000000002||||annotation||||pen"));
    EXPECT_FALSE(dragOver(layer, QPoint(100, 380), false));
}

} // namespace
