/*
 * Checks the corner radius page as real widgets: the layout of its four fields, the delayed focus,
 * and a typed radius on its way from a line edit to the stored item. The fixture registers the
 * command first, showPage() then fills the store and builds the view, and advance() lets delayed
 * steps run. Focus on a widget also depends on the window system, so tests poll for it where the
 * manual clock alone cannot bring it about.
 */
#include "ColorSelectorTestSupport.h"

#include "commands/ValueCommands.h"
#include "support/PollUntil.h"
#include "ui/colorselector/CornerRadiusEditorModel.h"
#include "ui/colorselector/CornerRadiusEditorView.h"
#include "ui/inspector/DraggableField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class CornerRadiusEditorViewTest : public ColorSelectorTest {
protected:
    CornerRadiusEditorViewTest()
    {
        // The fields refer to their command by id, so the registry gets it before a view is built.
        registry->registerCommand(
            std::make_shared<UpdateSelectedIndividualCornerRadiusCommand>(*store));
    }
    // The view was given references to the store, registry and clock, which belong to the base
    // class and must outlive it.
    ~CornerRadiusEditorViewTest() override { view.reset(); }

    // A selected rectangle of radius 12 and the page shown a tenth of a second.
    Annotation showPage()
    {
        Annotation rectangle = makeRectangle(0, 0, 100, 80);
        rectangle.cornerRadius = 12;
        store->appendAnnotation(rectangle);
        store->setSelectedAnnotations({ rectangle.id });
        const CornerRadiusEditorViewPeers peers {
            .annotationManager = *store,
            .commandRegistry = *registry,
            .clock = clock,
            .palette = &pages,
        };
        view = std::make_unique<CornerRadiusEditorView>(peers);
        view->resize(300, 106);
        view->show();
        // Qt gives keyboard focus only to a widget in the active window, so without this the focus
        // checks could not pass.
        view->activateWindow();
        // This is a copy with the radius still 12. After an edit a test has to look the item up
        // again by its id.
        return rectangle;
    }

    void advance(double seconds)
    {
        clock.advance(seconds);
        view->model().delayedSteps().runDueSteps();
        QApplication::processEvents();
    }

    QLineEdit* input(CornerRadiusContext corner) const { return view->field(corner)->input(); }

    std::unique_ptr<CornerRadiusEditorView> view;
};

TEST_F(CornerRadiusEditorViewTest, FourFieldsShowTheirCornersAndTheTopLeftTakesTheFocus)
{
    showPage();
    for (const CornerRadiusContext corner : CornerRadiusEditorView::corners) {
        SCOPED_TRACE(int(corner));
        EXPECT_EQ(input(corner)->text(), "12");
        EXPECT_EQ(view->field(corner)->controller().settings().commandId,
            "update_individual_corner_radius");
    }
    // The edge of one field must lie strictly before the next one's, so left and right, top and
    // bottom do not overlap.
    EXPECT_LT(view->field(CornerRadiusContext::topLeft)->geometry().right(),
        view->field(CornerRadiusContext::topRight)->geometry().left());
    EXPECT_LT(view->field(CornerRadiusContext::topLeft)->geometry().bottom(),
        view->field(CornerRadiusContext::bottomLeft)->geometry().top());

    // The focus step is not yet due at 0.05 seconds but is at 0.11. The model's state changes with
    // that step, while the line edit's focus may arrive later, hence the polling.
    advance(0.05);
    EXPECT_FALSE(view->model().isFocused(CornerRadiusContext::topLeft));
    advance(0.06);
    EXPECT_TRUE(view->model().isFocused(CornerRadiusContext::topLeft));
    EXPECT_TRUE(pollUntil([&] { return input(CornerRadiusContext::topLeft)->hasFocus(); }));
}

TEST_F(CornerRadiusEditorViewTest, ATypedRadiusChangesThatCornerOnly)
{
    const Annotation rectangle = showPage();
    advance(0.11);
    ASSERT_TRUE(pollUntil([&] { return input(CornerRadiusContext::topLeft)->hasFocus(); }));
    QLineEdit* topLeft = input(CornerRadiusContext::topLeft);
    // With the old text selected, the typed digits replace it; otherwise 20 would be added to the
    // 12 already there.
    topLeft->selectAll();
    QTest::keyClicks(topLeft, QStringLiteral("20"));
    QTest::keyClick(topLeft, Qt::Key_Return);
    endEvent();
    const Annotation& changed = item(rectangle.id);
    // The new radius is stored in the corner's own field. cornerRadius keeps 12, and the corners
    // without a radius of their own go on showing it.
    EXPECT_EQ(changed.topLeftRadius, 20.0);
    EXPECT_EQ(changed.cornerRadius, 12);
    EXPECT_EQ(input(CornerRadiusContext::topRight)->text(), "12");
}

TEST_F(CornerRadiusEditorViewTest, AnUndoRequestTakesTheFocusOffEveryField)
{
    showPage();
    advance(0.11);
    ASSERT_TRUE(pollUntil([&] { return input(CornerRadiusContext::topLeft)->hasFocus(); }));
    store->setUnfinalizeCornerRadiusChange(store->unfinalizeCornerRadiusChange() + 1);
    // The clock is not advanced here: the focus must go at once, without waiting for the delayed
    // undo.
    QApplication::processEvents();
    EXPECT_FALSE(input(CornerRadiusContext::topLeft)->hasFocus());
    EXPECT_FALSE(view->model().isFocused(CornerRadiusContext::topLeft));
}

} // namespace
