#include "ui/canvas/PanelPlates.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window holding two panels, both shown with it.
struct TwoPanels {
    TwoPanels()
    {
        window.resize(400, 300);
        first->setGeometry(10, 20, 100, 40);
        second->setGeometry(200, 220, 150, 50);
        window.show();
        plates.track({ { first, 8 }, { second, 12 } });
    }
    QWidget window;
    QWidget* first = new QWidget(&window);
    QWidget* second = new QWidget(&window);
    PanelPlates plates;
};

const QList<PanelPlates::Plate> bothPlates {
    { QRectF(10, 20, 100, 40), 8 },
    { QRectF(200, 220, 150, 50), 12 },
};

TEST(PanelPlates, EachShownPanelHasItsPlateAndAHiddenOneNone)
{
    TwoPanels panels;
    EXPECT_EQ(panels.plates.plates(), bothPlates);
    QSignalSpy changed(&panels.plates, &PanelPlates::changed);
    panels.first->hide();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panels.plates.plates(), QList<PanelPlates::Plate>({ bothPlates.at(1) }));
    panels.second->move(210, 220);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(panels.plates.plates().at(0).rect, QRectF(210, 220, 150, 50));
}

// A panel inside a hidden container is not shown, though it was never hidden itself.
TEST(PanelPlates, APanelInAHiddenContainerHasNoPlate)
{
    QWidget window;
    auto* container = new QWidget(&window);
    auto* panel = new QWidget(container);
    panel->setGeometry(5, 5, 50, 20);
    window.show();
    PanelPlates plates;
    plates.track({ { panel, 4 } });
    EXPECT_EQ(plates.plates().size(), 1);
    container->hide();
    EXPECT_TRUE(plates.plates().isEmpty());
}

// The overlay hides and shows with every press of the hot key: its panels keep their plates
// meanwhile, so nothing below them is blurred again for its next show.
TEST(PanelPlates, PanelsKeepTheirPlatesWhileTheirWindowIsHidden)
{
    TwoPanels panels;
    panels.window.hide();
    ASSERT_FALSE(panels.first->isVisible());
    EXPECT_EQ(panels.plates.plates(), bothPlates);
    panels.window.show();
    EXPECT_EQ(panels.plates.plates(), bothPlates);
}

} // namespace
