// The inspector as the program builds it: every section, opened, fits the panel's column in each
// of its states, so that none widens the column and cuts the others at the panel's edge.
#include "CoordinatorTestSupport.h"

#include "models/Annotation.h"
#include "store/AnnotationManager.h"
#include "store/UIManager.h"
#include "ui/inspector/RightToolbarSections.h"
#include "ui/inspector/RightToolbarView.h"
#include "ui/inspector/ToolbarSectionView.h"
#include "utils/AnnotationGeometry.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

// The oriented box is worked out last, since it is calculated from the annotation's own type,
// points and bounds.
Annotation item(AnnotationType type, std::vector<QPointF> points, QRectF bounds)
{
    Annotation made;
    made.type = type;
    made.points = std::move(points);
    made.bounds = bounds;
    made.obbPoints = calculateOBBPoints(made);
    return made;
}

// Each section's widest need beside the column it is laid out in, for a failure's message.
std::string widths(const RightToolbarSections& sections)
{
    // Gives one line such as "someId 240; otherId 255; column 260", in which a section wider than
    // the column stands out.
    std::string text;
    for (const QString& id : sections.sectionIds()) {
        const ToolbarSectionView* view = sections.sectionView(id);
        text += id.toStdString() + " " + std::to_string(view->minimumSizeHint().width()) + "; ";
    }
    return text + "column " + std::to_string(sections.width());
}

// Starts a coordinator with every section expanded, so that each test only has to set up a state
// and measure it.
class InspectorWidthTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        coordinator = std::make_unique<Coordinator>(environment());
        coordinator->start();
        // The board may open after start() returns, and the tests use its annotation manager, so
        // nothing goes on before that.
        ASSERT_TRUE(pollUntil([this] { return coordinator->isBoardOpen(); }));
        panel = coordinator->windowManager().window()->findChild<RightToolbarView*>();
        ASSERT_NE(panel, nullptr);
        UIManager& ui = coordinator->uiManager();
        for (const QString& id : UIManager::allSectionIds()) {
            // Toggling a section that is already open would close it, and its contents would go
            // unmeasured.
            if (!ui.expandedSections().contains(id))
                ui.toggleSectionExpansion(id);
        }
    }
    // Destroys the coordinator while the clock, persistence and other fixture members it points to
    // are still alive. panel belongs to its window and must not be used afterwards.
    void TearDown() override { coordinator.reset(); }

    // The column holds every section at its widest need, with the scroll bar shown beside it.
    void expectEverySectionFits(const char* state)
    {
        SCOPED_TRACE(state);
        // A change of state only posts layout work. The first call handles it, and the second
        // delivers what that handling posted in turn, so the widths read below are settled.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        ASSERT_NE(panel->sections(), nullptr);
        const RightToolbarSections& sections = *panel->sections();
        const auto* scroll = panel->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // A visible scroll bar takes width from the viewport, so this is the narrow case. If the
        // sections were short enough to need no bar, the checks below would pass too easily.
        ASSERT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the sections are taller";
        // Content wider than the viewport would be cut at the panel's edge.
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        EXPECT_LE(sections.minimumSizeHint().width(), sections.width()) << widths(sections);
        for (const QString& id : sections.sectionIds()) {
            const ToolbarSectionView* view = sections.sectionView(id);
            // Repeats the check for each section, so that a failure names the one that is too
            // wide.
            EXPECT_LE(view->minimumSizeHint().width(), sections.width())
                << id.toStdString() << ": " << widths(sections);
        }
    }

    std::unique_ptr<Coordinator> coordinator;
    // Found in the window's object tree and owned there, not by the fixture.
    RightToolbarView* panel = nullptr;
};

TEST_F(InspectorWidthTest, EverySectionFitsThePanelWithNothingSelected)
{
    expectEverySectionFits("a first start: the pen, nothing selected");
    AnnotationManager& store = *coordinator->annotationManager();
    store.setCurrentTool(AnnotationType::text, false);
    expectEverySectionFits("the text tool, nothing selected");
    // The widest states: two recent colours compared, the zoom on with its offsets.
    store.setRecentColors(
        { ColorStyle(Color { 0.1, 0.2, 0.9, 0.35 }), ColorStyle(Color { 1, 1, 1, 1 }) });
    // Added on top of the recent colours, so both wide states are measured together.
    coordinator->zoomManager().toggleZoom();
    expectEverySectionFits("recent colours compared, zoomed");
}

// Selects four kinds of annotation at once, with long numbers and names, so that sections for
// different kinds have to show demanding values side by side.
TEST_F(InspectorWidthTest, EverySectionFitsThePanelWithAMixedSelection)
{
    AnnotationManager& store = *coordinator->annotationManager();
    // Points and bounds have to agree: the corners run from x 123456.78 to 123956.78 and from y
    // -98765.43 to -98465.43, which gives the 500 by 300 in the bounds.
    Annotation rectangle = item(AnnotationType::rectangle,
        { { 123456.78, -98765.43 }, { 123956.78, -98765.43 }, { 123956.78, -98465.43 },
            { 123456.78, -98465.43 } },
        { 123456.78, -98765.43, 500, 300 });
    rectangle.thickness = 1234.5;
    rectangle.borderStyle = ColorStyle::gradient({ Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 0.5 } },
        { 0, 1 }, UnitPoint { 0, 0 }, UnitPoint { 1, 1 });
    Annotation text = item(AnnotationType::text, { { 40, 40 } }, { 40, 40, 300, 40 });
    TextProperties properties;
    properties.text = QStringLiteral("A text with a long family name");
    properties.fontFamily = QStringLiteral("DejaVu Sans Mono Bold Oblique Condensed Extra");
    properties.fontSize = 999;
    text.textProperties = properties;
    text.borderStyle = ColorStyle(Color { 0.2, 0.6, 0.3, 1 });
    // The same agreement holds here: from 10, 10 to 900, 700 is 890 wide and 690 high.
    Annotation line
        = item(AnnotationType::arrow, { { 10, 10 }, { 900, 700 } }, { 10, 10, 890, 690 });
    line.borderStyle = ColorStyle(Color { 0.9, 0.9, 0.1, 0.25 });
    Annotation pen
        = item(AnnotationType::pen, { { 5, 5 }, { 50, 80 }, { 90, 20 } }, { 5, 5, 85, 75 });
    // The list copies the annotations, so their styles and text have to be complete by now.
    for (const Annotation& each : { rectangle, text, line, pen })
        store.appendAnnotation(each);
    // One gradient and one plain colour, so the recent colours cover both kinds of style.
    store.setRecentColors({ rectangle.borderStyle, text.borderStyle });
    // Comes after the appends, so that all four annotations are in the selection.
    store.selectAllAnnotations();
    expectEverySectionFits("a rectangle, a text, an arrow and a stroke");
}

} // namespace
