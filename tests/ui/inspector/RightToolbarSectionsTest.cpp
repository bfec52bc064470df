#include "ui/inspector/RightToolbarSections.h"

#include "platform/ManualClock.h"
#include "platform/NumberFormatting.h"
#include "store/ItemColouring.h"
#include "store/SelectionGeometry.h"
#include "store/UIManager.h"
#include "ui/inspector/ColorLineView.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorSectionTable.h"
#include "ui/inspector/PositionSection.h"
#include "ui/inspector/RightToolbarGeometry.h"
#include "ui/inspector/ScaleSection.h"
#include "ui/inspector/SectionTestSupport.h"
#include "ui/inspector/ToolbarSectionView.h"
#include "ui/inspector/UnifiedShapeSection.h"
#include "ui/widgets/ToolbarButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The list of the real sections over the real value commands, every section open, with two
// rectangles of width 4 selected.
class RightToolbarSectionsTest : public SectionTest {
protected:
    RightToolbarSectionsTest()
    {
        placeSelected({ first, second });
        for (const QString& id : UIManager::allSectionIds()) {
            if (!ui.expandedSections().contains(id))
                ui.toggleSectionExpansion(id);
        }
        InspectorSectionPeers made = peers();
        made.uiManager = &ui;
        sections = std::make_unique<RightToolbarSections>(made, inspectorSectionBuilders());
    }

    template <typename Section> Section& section(const QString& id) const
    {
        return *qobject_cast<Section*>(sections->sectionView(id)->content());
    }
    int rebuildsBy(const std::function<void()>& change)
    {
        const int before = sections->rebuilds();
        change();
        endEvent();
        return sections->rebuilds() - before;
    }
    // A preview of the command as a field sends it, against copies of the selected items.
    void preview(const QString& commandId, double offset)
    {
        std::vector<Annotation> copies;
        for (const Annotation& item : store->annotations()) {
            if (store->selectedAnnotations().contains(item.id))
                copies.push_back(item);
        }
        auto command
            = std::dynamic_pointer_cast<DraggableValueCommand>(registry.getCommand(commandId));
        ASSERT_NE(command, nullptr);
        command->offsetByValue(offset, offset, {}, true, copies);
    }

    // What the list shows: each field's name, text and state, each colour line, each row that
    // is shown; sorted, as a fresh list makes its widgets in another order.
    static std::vector<std::string> shown(RightToolbarSections& list)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList texts;
        for (const DraggableField* field : list.findChildren<DraggableField*>()) {
            if (field->isVisibleTo(&list)) {
                texts << field->objectName() + QLatin1Char('=') + field->input()->text()
                        + (field->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            }
        }
        for (const ColorLineView* line : list.findChildren<ColorLineView*>()) {
            if (line->isVisibleTo(&list))
                texts << QStringLiteral("line ") + line->objectName();
        }
        texts.sort();
        std::vector<std::string> lines;
        for (const QString& text : texts)
            lines.push_back(text.toStdString());
        return lines;
    }

    Annotation first = makeRectangle(400, 100, 40, 20);
    Annotation second = makeRectangle(500, 150, 40, 20);
    ManualClock clock;
    UIManager ui { clock };
    std::unique_ptr<RightToolbarSections> sections;
};

// An edit raises up to four refresh counters; the list shows it after one rebuild, as it does
// for each change of something it watches.
TEST_F(RightToolbarSectionsTest, EachChangeRebuildsOnceHoweverManyCountersItRaises)
{
    struct Change {
        const char* name;
        std::function<void()> run;
    };
    const Change changes[] = {
        { "a stroke width step", [&] { preview("set_stroke_width", 1); } },
        { "a rotation step", [&] { preview("set_rotation", 15); } },
        { "a corner radius step", [&] { preview("set_corner_radius", 2); } },
        { "a refresh counter on its own",
            [&] { store->setShapeNeedsUpdateCounter(store->shapeNeedsUpdateCounter() + 1); } },
        { "the selection", [&] { store->setSelectedAnnotations({ first.id }); } },
        { "the tool", [&] { store->assignCurrentTool(AnnotationType::hand); } },
        { "the indicator", [&] { ui.setIsIndicatorVisible(!ui.isIndicatorVisible()); } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_EQ(rebuildsBy(change.run), 1);
    }
}

// The one rebuild of an edit runs while the edit's items are written: the texts show the items
// as the edit leaves them, and the size follows the bounds the edit publishes when it ends.
TEST_F(RightToolbarSectionsTest, TheRebuildOfAnEditShowsTheEditAsItEnds)
{
    preview("set_stroke_width", 2);
    EXPECT_EQ(section<UnifiedShapeSection>("shape").strokeWidthField()->input()->text(), "6");
    preview("set_rotation", 90);
    EXPECT_EQ(section<PositionSection>("position").rotationField()->input()->text(), "90.0");
    const QRectF turned = store->selectedAnnotationsBounds();
    const ScaleSection& scale = section<ScaleSection>("scale");
    EXPECT_EQ(scale.widthField()->input()->text(), formatted(turned.width()));
    EXPECT_EQ(scale.heightField()->input()->text(), formatted(turned.height()));
}

// The list reuses what it read at the last step (the ids, the items' places, the colour groups)
// and each section skips what did not change: after every step it shows what a list made afresh
// over the store as it then stands shows.
TEST_F(RightToolbarSectionsTest, EveryStepShowsWhatAFreshListShows)
{
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 100 }, { 30, 130 } });
    pen.thickness = 7;
    Annotation third = makeRectangle(600, 300, 10, 60);
    third.borderStyle = ColorStyle(Color { 0.1, 0.8, 0.2, 1 });
    third.cornerRadius = 6;
    placeSelected({ first, pen, second, third });
    sections->setupSections();
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        { "a width drag step", [&] { preview("set_stroke_width", 1); } },
        { "another width drag step", [&] { preview("set_stroke_width", 3); } },
        { "a rotation drag step", [&] { preview("set_rotation", 15); } },
        { "another rotation drag step", [&] { preview("set_rotation", 40); } },
        { "a corner radius step", [&] { preview("set_corner_radius", 2); } },
        { "a move",
            [&] {
                store->selectionGeometry().moveSelectedAnnotations({ 25, -10 });
            } },
        { "an undo", [&] { store->undo(); } },
        { "a colour",
            [&] {
                ItemColouring(*store).setCurrentColor(Color { 0.9, 0.1, 0.1, 1 }, false);
            } },
        { "an undo of the colour", [&] { store->undo(); } },
        { "a selection change mid-way",
            [&] {
                store->setSelectedAnnotations({ first.id, third.id });
            } },
        { "a width step on the new selection", [&] { preview("set_stroke_width", 2); } },
        { "the order", [&] { store->selectionGeometry().bringSelectedAnnotationsToFront(); } },
        { "a width step after the order", [&] { preview("set_stroke_width", 1); } },
        { "an item put below them, then a width step",
            [&] {
                store->insertAnnotation(0, makeRectangle(0, 0));
                preview("set_stroke_width", 1);
            } },
        { "a selected item gone, then a width step",
            [&] {
                store->removeAnnotations({ third.id });
                preview("set_stroke_width", 1);
            } },
        { "nothing selected", [&] { store->setSelectedAnnotations({}); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        endEvent();
        InspectorSectionPeers made = peers();
        made.uiManager = &ui;
        RightToolbarSections fresh(made, inspectorSectionBuilders());
        EXPECT_EQ(shown(*sections), shown(fresh));
    }
}

// A nudge raises no refresh counter: X follows the items by itself.
TEST_F(RightToolbarSectionsTest, ANudgeMovesXWithoutARebuild)
{
    const QLineEdit* x = section<PositionSection>("position").xField()->input();
    EXPECT_EQ(x->text(), "400");
    EXPECT_EQ(rebuildsBy([&] {
        store->selectionGeometry().moveSelectedAnnotationsDebounced({ 10, 0 });
    }),
        0);
    EXPECT_EQ(x->text(), "410");
}

// Laid out at the panel's content width, every label and every text button shows its text whole.
TEST_F(RightToolbarSectionsTest, EveryLabelShowsWholeAtThePanelsWidth)
{
    // The panel less its scroll bar and insets.
    sections->resize(int(RightToolbarGeometry::expandedWidth) - 24, 2000);
    sections->show();
    endEvent();
    const auto textWidth = [](const QString& text, QFont font) {
        font.setPointSizeF(12);
        return QFontMetricsF(font).horizontalAdvance(text);
    };
    int checked = 0;
    for (const QLabel* label : sections->findChildren<QLabel*>()) {
        // Notes wrap; a field's prefix symbol has its own fixed slot.
        if (!label->isVisibleTo(sections.get()) || label->text().isEmpty() || label->wordWrap()
            || label->objectName() == QLatin1String("prefix"))
            continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->contentsRect().width() + 0.5,
            QFontMetricsF(label->font()).horizontalAdvance(label->text()));
        ++checked;
    }
    for (const ToolbarButton* button : sections->findChildren<ToolbarButton*>()) {
        if (!button->isVisibleTo(sections.get())
            || button->visualAid().kind() != VisualAid::Kind::text)
            continue;
        const QString text = *button->visualAid().name();
        SCOPED_TRACE(text.toStdString());
        // The text is drawn 4 points in from each side.
        EXPECT_GE(button->width() - 8 + 0.5, textWidth(text, button->font()));
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

} // namespace
