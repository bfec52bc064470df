/*
 * Drives the layers explorer's widgets with mouse, key and recorded input over the fixture's
 * stores, and checks both what the list shows and what reaches the stores. Input goes to the
 * list's viewport, the rename field or the window; the stores change, and the list's model answers
 * by repainting or resetting its rows. Layers are addressed by one-letter names while rows count
 * from the top, so the layer added last is row 0. A test calls build() before touching any widget,
 * and adds layers before or after it depending on whether it wants to watch the change arrive.
 */
#include "ui/layers/LayersExplorerView.h"
#include "LayersTestSupport.h"
#include "commands/CommandTestSupport.h"
#include "support/PollUntil.h"
#include "support/RecordedInput.h"
#include "ui/layers/LayerRowDelegate.h"
#include "ui/layers/LayersListModel.h"
#include "ui/widgets/RowScroller.h"
#include "ui/widgets/ToolbarButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The explorer's widgets over the real stores, 300 × 400 points.
class LayersExplorerViewTest : public LayersTest {
protected:
    // The view works over the fixture's stores, so it is destroyed before the base class takes its
    // own parts down.
    void TearDown() override
    {
        view.reset();
        LayersTest::TearDown();
    }
    // Commands whose side buttons a test expects are registered before this call. A second call
    // constructs the new view before the old one is destroyed; a test that must not have two at
    // once calls view.reset() first.
    LayersExplorerView& build()
    {
        LayersExplorerViewPeers peers {
            .controller = {
                .annotationManager = *store,
                .uiManager = ui,
                .leftToolbarManager = left,
                .commandRegistry = registry,
                .clock = clock,
            },
            .keybindings = &keybindings,
        };
        view = std::make_unique<LayersExplorerView>(std::move(peers));
        view->resize(300, 400);
        view->show();
        return *view;
    }
    // The centre is in viewport coordinates, as mouse events sent to viewport() need it; input
    // replayed through the window goes through inWindow() as well.
    QPoint centreOf(QChar name) const
    {
        return view->list()->visualRect(view->model().index(row(name))).center();
    }
    QWidget* viewport() const { return view->list()->viewport(); }
    // A point of the list's viewport in the view's window.
    QPointF inWindow(QPoint inViewport) const
    {
        return viewport()->mapTo(view.get(), QPointF(inViewport));
    }
    LayerRowLook look(QChar name) const { return view->lookOf(layer(name).id, row(name)); }

    std::unique_ptr<LayersExplorerView> view;
};

TEST_F(LayersExplorerViewTest, AnEmptyBoardShowsTheTextAlone)
{
    build();
    EXPECT_TRUE(view->emptyText()->isVisible());
    EXPECT_EQ(view->emptyText()->text(), QStringLiteral("No layers on this board"));
    EXPECT_FALSE(view->list()->isVisible());
    EXPECT_FALSE(view->sideColumn()->isVisible());

    // The view already stands, so this also checks that it changes from the text to the list when
    // the first layers arrive.
    addLayers(QStringLiteral("ab"));
    EXPECT_FALSE(view->emptyText()->isVisible());
    EXPECT_TRUE(view->list()->isVisible());
    EXPECT_EQ(view->model().rowCount(), 2);
}

TEST_F(LayersExplorerViewTest, APlainClickOnARowSelectsThatLayerAloneWithTheMoveTool)
{
    addLayers(QStringLiteral("abc"));
    // The start differs from the expected end in each respect: two layers selected, the rectangle
    // tool on and no element focused. The checks after the click can't pass on leftovers.
    select(QStringLiteral("ab"));
    store->setCurrentTool(AnnotationType::rectangle, false);
    ui.setFocusedElement(FocusedElement::none);
    build();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(u'b'));
    endEvent();
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(selected(), QStringLiteral("b"));
    EXPECT_EQ(cursor(), QStringLiteral("b"));
    EXPECT_TRUE(look(u'b').isItemFocused);
    EXPECT_EQ(LayerRowDelegate::backgroundOf(look(u'b')), LayerRowBackground::focused);
}

TEST_F(LayersExplorerViewTest, TheRowsBackgroundFollowsTheFirstStateThatHolds)
{
    const QColor blue(0, 122, 255);
    const QColor gray(142, 142, 147);
    // The colour is taken by value, so blue and gray stay opaque for the other cases.
    const auto with = [](QColor colour, double opacity) {
        colour.setAlphaF(float(opacity));
        return colour;
    };
    struct Case {
        const char* name;
        LayerRowLook look;
        LayerRowBackground background;
        QColor fill;
    };
    LayerRowLook selectedFocused;
    selectedFocused.isSelected = selectedFocused.isExplorerFocused = true;
    LayerRowLook selectedUnfocused;
    selectedUnfocused.isSelected = true;
    // From here on several flags are set together, which is what fixes the order of precedence: a
    // drop target wins over a selection, item focus wins over a selection, dragging suppresses
    // both kinds of hover, and the row under the pointer wins over a mere highlight.
    LayerRowLook dropOnSelected = selectedFocused;
    dropOnSelected.isDropTarget = true;
    LayerRowLook focusedSelected = selectedFocused;
    focusedSelected.isItemFocused = true;
    LayerRowLook draggedHovered;
    draggedHovered.isDragging = draggedHovered.isLocalHovered = draggedHovered.isHovered = true;
    LayerRowLook localHover;
    localHover.isLocalHovered = localHover.isHovered = true;
    LayerRowLook highlighted;
    highlighted.isHovered = true;
    for (const Case& test :
        std::initializer_list<Case> { { "selected, explorer focused", selectedFocused,
                                          LayerRowBackground::selected, with(blue, 0.2) },
            { "selected, explorer not focused", selectedUnfocused, LayerRowBackground::selected,
                with(gray, 0.4) },
            { "drop target over a selection", dropOnSelected, LayerRowBackground::dropTarget,
                with(blue, 0.15) },
            { "focused and selected", focusedSelected, LayerRowBackground::focused,
                with(blue, 0.1) },
            { "dragged shows no hover", draggedHovered, LayerRowBackground::clear,
                QColor(Qt::transparent) },
            { "under the pointer", localHover, LayerRowBackground::localHover, with(gray, 0.4) },
            { "highlighted", highlighted, LayerRowBackground::hover, with(gray, 0.2) } }) {
        SCOPED_TRACE(test.name);
        const LayerRowBackground background = LayerRowDelegate::backgroundOf(test.look);
        EXPECT_EQ(background, test.background);
        // Compared as 8-bit channels, so tiny differences in how the opacity was computed don't
        // count: 0.2 becomes an alpha of 51 out of 255 on both sides.
        EXPECT_EQ(LayerRowDelegate::fillOf(background, test.look).rgba(), test.fill.rgba());
    }
}

TEST_F(LayersExplorerViewTest, ADraggedRowFadesItsContentButNotItsBackground)
{
    addLayers(QStringLiteral("a"));
    build();
    const QRect rect = view->list()->visualRect(view->model().index(0));
    // A separate delegate with its own peers lets the test switch isDragging between two paintings
    // of the same row without running a drag. lookOf captures the flag by reference, so setting it
    // is enough.
    LayerRowDelegate::Peers peers;
    peers.annotationAt = [this](int) { return &atRow(0); };
    bool dragging = false;
    peers.lookOf = [&dragging](const QUuid&, int) {
        LayerRowLook look;
        // Selection gives the row a coloured background; with a clear one the check that it
        // doesn't fade would prove nothing.
        look.isSelected = true;
        look.isDragging = dragging;
        return look;
    };
    LayerRowDelegate delegate(peers);
    // Paints the row at the origin of an opaque white image, so content drawn at a lower opacity
    // lets white through and yields different pixels.
    const auto paint = [&] {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), rect.size());
        delegate.paint(&painter, option, view->model().index(0));
        return image;
    };
    const QImage still = paint();
    dragging = true;
    const QImage dragged = paint();
    // The background beside the icon stays; the icon's middle fades.
    EXPECT_EQ(dragged.pixel(2, rect.height() / 2), still.pixel(2, rect.height() / 2));
    EXPECT_NE(dragged, still);
}

TEST_F(LayersExplorerViewTest, HoverSetsTheHighlightAndLeavingKeepsIt)
{
    addLayers(QStringLiteral("ab"));
    build();
    QTest::mouseMove(viewport(), centreOf(u'a'));
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { layer(u'a').id });
    EXPECT_TRUE(look(u'a').isLocalHovered);
    QTest::mouseMove(viewport(), centreOf(u'b'));
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { layer(u'b').id });
    // The leave event is sent by hand, so the outcome doesn't depend on where the real pointer
    // happens to be.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport(), &leave);
    // The highlight is kept in the store and survives the pointer leaving; the row's local hover
    // look ends with it.
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { layer(u'b').id });
    EXPECT_FALSE(look(u'b').isLocalHovered);
}

TEST_F(LayersExplorerViewTest, ADoubleClickOpensTheFieldWithTheFullNameAndEscapeSelectsTheLayer)
{
    addLayers(QStringLiteral("ab"));
    store->renameAnnotation(layer(u'a').id, QStringLiteral("Arrow.red"));
    endEvent();
    build();
    // The layer can't be found by its letter any more, and row() counts letters, so a longer name
    // would throw it off. Of two layers the first added is the lower one, hence row 1.
    const QPoint at = view->list()->visualRect(view->model().index(1)).center();
    const QPointF there = inWindow(at);
    RecordedInput::load(RecordedInput::platforms().value(0), QStringLiteral("double-click"))
        .replayThroughWindow(*view->windowHandle(), there, there);
    endEvent();
    ExplorerText* field = view->renameField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->field(), nullptr);
    EXPECT_EQ(field->field()->text(), QStringLiteral("Arrow.red"));

    // Emptying the text is enough to raise the error; nothing has been committed yet. The row's
    // look must report it too, since the row draws the outline.
    field->field()->setText(QString());
    EXPECT_TRUE(field->showsError());
    const QUuid id = atRow(1).id;
    EXPECT_TRUE(view->lookOf(id, 1).showsError);
    EXPECT_TRUE(view->lookOf(id, 1).isItemFocused); // the outline turns red

    // The selection is moved to the other layer first, so that Escape has to bring it back to the
    // renamed one for the check below to hold.
    select(QStringLiteral("b"));
    QTest::keyClick(field->field(), Qt::Key_Escape);
    endEvent();
    EXPECT_FALSE(ui.renamingState().has_value());
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { id });
    EXPECT_EQ(view->renameField(), nullptr);
}

// A row's drag as Qt delivered a drag under real input, on each recorded platform, through the
// view's window (what the window system hands Qt while the row's drag runs): Qt hands the drop to
// the list, the row under the pointer shows as the drop target, and the layer goes just above
// the row it was dropped on; dropped below the last row, to the bottom.
TEST_F(LayersExplorerViewTest, ARecordedDragPutsTheLayerWhereItIsDropped)
{
    struct Case {
        const char* what;
        QChar dragged;
        // A function rather than a point, because row positions come from the view, and a new view
        // is built for each case. It is called after build().
        std::function<QPoint()> target;
        int targetRow; // -1: the zone below the last row
        QString order; // bottom first
    };
    // Every case starts from "abc", so c is row 0, b row 1 and a row 2. Dropping a on b takes it
    // out and puts it back just above b, giving "bac"; b on c gives "acb" in the same way. The
    // last case aims 60 points below the centre of a, the lowest row, and c ends at the bottom:
    // "cab".
    const std::vector<Case> cases {
        { "the bottom row onto the middle row", u'a', [&] { return centreOf(u'b'); }, 1,
            QStringLiteral("bac") },
        { "the middle row onto the top row", u'b', [&] { return centreOf(u'c'); }, 0,
            QStringLiteral("acb") },
        { "the top row below the last row", u'c', [&] { return centreOf(u'a') + QPoint(0, 60); },
            -1, QStringLiteral("cab") },
    };
    for (const QString& platform : RecordedInput::platforms()) {
        const RecordedInput recorded
            = RecordedInput::load(platform, QStringLiteral("drag-row-onto-row"));
        for (const Case& c : cases) {
            SCOPED_TRACE(platform.toStdString() + ": " + c.what);
            // The old view goes first, so no view is listening while the store is emptied and
            // filled. Emptying it lets the same three letters be used again in every round.
            view.reset();
            store->setAnnotations({});
            addLayers(QStringLiteral("abc"));
            build();
            // The replay goes through the native window and uses positions within it, so the
            // window has to be on screen first.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
            std::optional<int> lastTarget;
            bool overZone = false;
            // Drop targets are states of the moment, so they are gathered while the drag runs: the
            // last row that was a target, and whether the bottom zone ever was one. Null row
            // targets are skipped, so that leaving a row doesn't wipe what was seen.
            QObject::connect(
                &view->controller(), &LayersExplorerController::stateChanged, view.get(), [&] {
                    if (const std::optional<int> target = view->controller().dropTargetIndex())
                        lastTarget = target;
                    overZone = overZone || view->controller().isBottomDropTarget();
                });
            // What a press on the row and the moves past the drag distance begin.
            const std::unique_ptr<QMimeData> payload
                = view->controller().startDrag(layer(c.dragged));
            ASSERT_TRUE(payload);
            EXPECT_TRUE(recorded.replayDragThroughWindow(*view->windowHandle(), *payload,
                Qt::MoveAction | Qt::CopyAction, inWindow(centreOf(c.dragged)),
                inWindow(c.target()), true));
            // Polled rather than read once, because the drop may take effect only after the replay
            // has returned.
            ASSERT_TRUE(pollUntil([&] { return order() == c.order; })) << order().toStdString();
            if (c.targetRow >= 0)
                EXPECT_EQ(lastTarget, c.targetRow);
            else
                EXPECT_TRUE(overZone);
            EXPECT_FALSE(view->controller().isDragging());
        }
    }
}

TEST_F(LayersExplorerViewTest, AMissingCommandLeavesOutItsButtonButNotTheDividers)
{
    // These commands are registered before build(). The check expects exactly their buttons in
    // this order, so a place in the column whose command isn't registered must yield no button at
    // all, not a disabled one.
    for (const char* id : { "toggle_layer_search", "select_all_annotations", "bring_forward",
             "send_backward", "bring_to_front" })
        registry.registerCommand(std::make_shared<TestCommand>(QString::fromLatin1(id)));
    addLayers(QStringLiteral("a"));
    build();
    QStringList ids;
    for (const ToolbarButton* button : view->sideButtons())
        ids << button->objectName();
    EXPECT_EQ(ids,
        (QStringList { "toggle_layer_search", "select_all_annotations", "bring_forward",
            "send_backward", "bring_to_front" }));
    EXPECT_EQ(view->sideDividerCount(), 2);
    EXPECT_EQ(view->sideButtons().front()->visualAid(),
        VisualAid::icon(QStringLiteral("magnifyingglass")));
}

TEST_F(LayersExplorerViewTest, TheModelRepaintsChangedRowsAndResetsOnlyForOtherIds)
{
    addLayers(QStringLiteral("abc"));
    build();
    int resets = 0;
    std::vector<int> changedRows;
    // Connected after build(), so filling the model at the start isn't counted.
    QObject::connect(&view->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QObject::connect(&view->model(), &QAbstractItemModel::dataChanged,
        [&changedRows](
            const QModelIndex& from, const QModelIndex&) { changedRows.push_back(from.row()); });
    // The set of ids stays the same, so the model may not reset. The layer at the bottom of three
    // is row 2, and that row alone is reported.
    store->renameAnnotation(layer(u'a').id, QStringLiteral("z"));
    endEvent();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changedRows, std::vector<int> { 2 });

    // A new id does force a reset, and exactly one. addLayers() ends the event itself, so no
    // further call is needed before the check.
    addLayers(QStringLiteral("d"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(view->model().layerCount(), 4);
}

// A reset keeps the rows' ids and names alone (a large board opens at once): the first change
// after it repaints every row, and from then on only the rows that changed, whatever field it was.
TEST_F(LayersExplorerViewTest, TheFirstChangeAfterAResetRepaintsEveryRowThenOnlyChangedOnes)
{
    addLayers(QStringLiteral("ab"));
    build();
    // Added after build() so that the model goes through a reset. Without this the first change
    // would repaint its own row alone, as the test before this one shows.
    addLayers(QStringLiteral("c"));
    std::vector<std::pair<int, int>> changed;
    // Both ends of the range are recorded, because one signal covering rows 0 to 2 must be told
    // apart from three signals for single rows.
    QObject::connect(&view->model(), &QAbstractItemModel::dataChanged,
        [&changed](const QModelIndex& from, const QModelIndex& to) {
            changed.emplace_back(from.row(), to.row());
        });
    const auto nameAt = [&](int row) {
        return view->model().data(view->model().index(row), Qt::DisplayRole).toString();
    };
    // Changes a field other than the name. Applied to the same layer a second time it alters
    // nothing, which is what the last step relies on.
    const auto red = [](Annotation& item) { item.fillStyle = ColorStyle(Color { 1, 0, 0, 1 }); };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<int, int>> rows;
    };
    // With "abc" on the board, c is row 0, b row 1 and a row 2. Renaming b is the first change
    // after the reset and reports 0 to 2 in one go; after that a's colour reports row 2 and c's
    // name row 0. Each lambda looks its layer up when it runs, so a step can't use a letter that
    // an earlier step renamed away.
    const std::vector<Step> steps {
        { "the first change", [&] { store->renameAnnotation(layer(u'b').id, QStringLiteral("y")); },
            { { 0, 2 } } },
        { "a colour", [&] { store->updateAnnotation(layer(u'a').id, red); }, { { 2, 2 } } },
        { "a name", [&] { store->renameAnnotation(layer(u'c').id, QStringLiteral("x")); },
            { { 0, 0 } } },
        { "nothing", [&] { store->updateAnnotation(layer(u'a').id, red); }, {} },
    };
    for (const Step& step : steps) {
        // Cleared before each change, so a step is judged by its own signals and the last one can
        // show that there were none.
        changed.clear();
        step.change();
        endEvent();
        EXPECT_EQ(changed, step.rows) << step.what;
    }
    EXPECT_EQ(nameAt(0), QStringLiteral("x"));
    EXPECT_EQ(nameAt(1), QStringLiteral("y"));
    EXPECT_EQ(nameAt(2), QStringLiteral("a"));
}

// A new cursor (after 0.15 s) and a single selected layer (after 0.1 s) glide their row to the
// centre; a rename brings its row at once.
TEST_F(LayersExplorerViewTest, TheCursorsOrSelectedRowGlidesToTheCentreARenamedOneComesAtOnce)
{
    // Sixty layers, far more than the view's 400 points can show, so the rows in question start
    // out of place and the list has room to scroll.
    const QString names
        = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567");
    addLayers(names);
    build();
    QCoreApplication::processEvents();
    // Vertical distance between the row's centre and the middle of the viewport, whichever side it
    // lies on; a centred row gives about 0.
    const auto offCentre
        = [&](QChar name) { return std::abs(centreOf(name).y() - viewport()->height() / 2); };
    // Lets the given seconds pass for the controller's delayed steps and then moves the scroller
    // on one step, so the position can be read at a chosen moment of the glide.
    const auto glide = [&](double seconds) {
        wait(view->controller().delayedSteps(), seconds);
        view->rowScroller().step();
    };
    const double d = RowScroller::glideDuration;
    struct Case {
        const char* name;
        std::function<void(QChar)> move;
        double pause;
        QChar target;
    };
    // k is the 11th of 60 and so row 49, p the 16th and so row 44. The cases share one view: once
    // k has been centred, p is still five rows away and has a distance of its own to glide.
    const std::vector<Case> cases {
        { "cursor", [&](QChar name) { ui.setLayersFocus(layer(name).id); }, 0.15, u'k' },
        { "selection", [&](QChar name) { select(QString(name)); }, 0.1, u'p' },
    };
    for (const Case& c : cases) {
        const int start = offCentre(c.target);
        // The start must be well away from the centre, or the half-way check with its tolerance of
        // 2 points couldn't tell a moving row from a resting one.
        ASSERT_GT(start, 40) << c.name;
        c.move(c.target);
        // Stops a hundredth of a second short of the pause: 0.14 s for the cursor. The next 0.01 s
        // completes it, and the glide must begin then and not earlier.
        glide(c.pause - 0.01);
        EXPECT_EQ(offCentre(c.target), start) << c.name << ": not yet";
        glide(0.01);
        EXPECT_TRUE(view->rowScroller().isGliding()) << c.name;
        // At half the duration half the distance is covered: a row that began 200 points off would
        // be between 98 and 102 points off.
        glide(d / 2);
        EXPECT_NEAR(offCentre(c.target), start / 2.0, 2) << c.name << ": half way";
        // The glide has run its full time. The row may rest up to half a row's height from the
        // exact middle.
        glide(d / 2);
        EXPECT_LE(
            offCentre(c.target), view->list()->visualRect(view->model().index(0)).height() / 2)
            << c.name;
        EXPECT_FALSE(view->rowScroller().isGliding()) << c.name;
    }

    // The whole row has to lie inside the viewport; a row cut off at the edge doesn't count as
    // shown.
    const auto shown = [&](QChar name) {
        return viewport()->rect().contains(
            view->list()->visualRect(view->model().index(row(name))));
    };
    ASSERT_FALSE(shown(u'a'));
    // No time passes and no event is ended between this call and the check, so the scrolling has
    // to happen within the call itself, with no pause or glide.
    ui.setRenamingState(RenamingState { RenamableItem::annotation(layer(u'a').id) });
    EXPECT_TRUE(shown(u'a'));
}

} // namespace

namespace {

// Adds nothing to its base; it gives the drop zone test a suite name of its own.
class LayersDropZoneTest : public LayersExplorerViewTest { };

TEST_F(LayersDropZoneTest, TheLineBelowTheLastRowKeepsAGapAboveItWhileADragIsOverIt)
{
    addLayers(QStringLiteral("ab"));
    build();
    // The drag is begun but no pointer input follows; entering and leaving the zone are told to
    // the controller directly. The payload is held until the test ends.
    const std::unique_ptr<QMimeData> dragged = view->controller().startDrag(layer('a'));
    QCoreApplication::processEvents();
    // While a drag is on, the zone is the row after the last layer: with two layers, rows 0 and 1
    // are layers and row 2 is the zone. layerCount() doesn't include it.
    const QModelIndex zone = view->model().index(view->model().layerCount());
    ASSERT_TRUE(view->model().isDropZone(zone.row()));
    // A changed row height reaches visualRect() only after a new layout, so pending events are run
    // and the layout is forced before each measurement.
    const auto zoneRect = [&] {
        QCoreApplication::processEvents(); // the list lays the rows out again
        view->list()->doItemsLayout();
        return view->list()->visualRect(zone);
    };
    const QRect lastRow = view->list()->visualRect(view->model().index(zone.row() - 1));
    EXPECT_EQ(zoneRect().height(), int(LayerRowDelegate::dropZoneHeight));

    view->controller().bottomDropEntered();
    const QRect over = zoneRect();
    // QRect::bottom() is top + height − 1, so one more is the first line below the row. The zone
    // starts right there, which means the gap is part of the zone's own rectangle, above the line,
    // and not a space between two rows.
    EXPECT_EQ(over.top(), lastRow.bottom() + 1);
    EXPECT_EQ(over.height(), int(LayerRowDelegate::dropZoneHeight + LayerRowDelegate::dropZoneGap));
    // Blue in its lower two points only.
    QImage image(viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background that the default flags would draw too,
    // so the white fill stays wherever nothing is painted.
    viewport()->render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(150, over.top()), QColor(Qt::white)) << "the gap";
    EXPECT_EQ(image.pixelColor(150, over.bottom()), QColor(0, 122, 255)) << "the line";

    // Leaving the zone takes the gap away again, although the drag itself is still on.
    view->controller().bottomDropExited();
    EXPECT_EQ(zoneRect().height(), int(LayerRowDelegate::dropZoneHeight));
}

} // namespace
