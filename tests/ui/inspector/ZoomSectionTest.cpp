/*
 * Connects a ZoomSection to a real ZoomManager that runs on a fake window and a manual clock, and
 * checks both directions. Changes made on the manager must show up in the fields and the button,
 * and input through the scale field's controller must end up in the manager. The second direction
 * needs the two zoom commands that the fixture registers.
 */
#include "ui/inspector/ZoomSection.h"
#include "platform/UtcDateTime.h"

#include "platform/ManualClock.h"
#include "store/ZoomManager.h"
#include "support/FakeZoomWindow.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/SectionTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class ZoomSectionTest : public SectionTest {
protected:
    ZoomSectionTest()
    {
        zoomWindow.frame = QSizeF(2000, 1000);
        zoom.setZoomEffectEnabled(false);
        registry.registerCommand(std::make_shared<SetZoomScaleCommand>(zoom));
        registry.registerCommand(std::make_shared<UpdateZoomOffsetCommand>(zoom));
        addCommand(QStringLiteral("toggle_zoom"));
        addCommand(QStringLiteral("disable_zoom_out"));
    }
    InspectorSectionPeers zoomPeers()
    {
        // peers() leaves the zoom manager to the caller, so each section here must be built from
        // this copy.
        InspectorSectionPeers made = peers();
        made.zoomManager = &zoom;
        return made;
    }

    // The window and the clock stand before zoom because members are constructed in order and zoom
    // is built from both.
    FakeZoomWindow zoomWindow;
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    ZoomManager zoom { zoomWindow, clock };
};

TEST_F(ZoomSectionTest, AtScaleOneTheOffsetsAreDisabled)
{
    ZoomSection section(zoomPeers(), subject());
    EXPECT_EQ(section.scaleField()->controller().localText(), "100");
    EXPECT_TRUE(section.offsetXField()->input()->isReadOnly());
    EXPECT_EQ(section.zoomButton()->visualAid(), VisualAid::icon("square"));
    EXPECT_FALSE(section.zoomButton()->isActive());
    EXPECT_EQ(button(section, "toggle_zoom_effect"), nullptr); // not registered
}

TEST_F(ZoomSectionTest, TheFieldsFollowTheZoom)
{
    ZoomSection section(zoomPeers(), subject());
    // The field shows the scale times 100 with at most two decimals and no trailing zeros: 0.125
    // gives 12.5 and 1/3 gives 33.33. No refresh() is called, so the section has to follow the
    // manager by itself.
    const std::pair<double, QString> scales[]
        = { { 0.5, "50" }, { 0.125, "12.5" }, { 1.0 / 3, "33.33" }, { 2, "200" } };
    for (const auto& [scale, shown] : scales) {
        zoom.setZoomScale(scale);
        EXPECT_EQ(section.scaleField()->controller().localText(), shown);
    }
    zoom.setZoomOffset(QSizeF(-120.5, 40));
    EXPECT_EQ(section.offsetXField()->controller().localText(), "-120.5");
    EXPECT_EQ(section.offsetYField()->controller().localText(), "40");
    // The loop left the scale at 2, so the offsets accept input, unlike at scale one.
    EXPECT_FALSE(section.offsetXField()->input()->isReadOnly());
    EXPECT_EQ(section.zoomButton()->visualAid(), VisualAid::icon("checkmark.square.fill"));
    EXPECT_TRUE(section.zoomButton()->isActive());
}

TEST_F(ZoomSectionTest, APresetAndADragSetTheScale)
{
    ZoomSection section(zoomPeers(), subject());
    section.scaleField()->controller().menuItemChosen(150);
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 1.5);
    DraggableFieldController& scale = section.scaleField()->controller();
    // The drag continues from the preset: it raises the shown 150 by one to 151, which is a scale
    // of 1.51.
    scale.dragMoved(0, 5);
    scale.dragEnded();
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 1.51);
}

} // namespace
