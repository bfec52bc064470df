/*
 * Checks how panel plates become a blur region and when that region is asked for. PanelBlur talks
 * to a FakeSurfaceBlur, which writes setRegion() and forgetSurface() calls into one list in the
 * order they come. takeRequests() empties that list, so each step of a test sees only the requests
 * it caused. Plates set before the window is shown are remembered and asked for at the show, and
 * hiding the window forgets its surface.
 */
#include "ui/canvas/PanelBlur.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Records what the compositor is asked for.
class FakeSurfaceBlur : public SurfaceBlur {
public:
    // An empty region and no region mean different things here: the first is a request that
    // removes the blur, the second records a call of forgetSurface().
    struct Request {
        QWindow* window = nullptr;
        std::optional<QRegion> region; // none: the surface was forgotten
    };

    bool offered = true;
    std::vector<Request> requests;

    bool isOffered() const override { return offered; }
    void setRegion(QWindow* window, const QRegion& region) override
    {
        requests.push_back({ window, region });
    }
    void forgetSurface(QWindow* window) override { requests.push_back({ window, std::nullopt }); }
};

struct Overlay {
    QWindow window;
    // The PanelBlur below takes ownership through its unique_ptr, and this plain pointer is kept
    // to read the requests. It has to be declared before panelBlur, which is built from it.
    FakeSurfaceBlur* blur = new FakeSurfaceBlur;
    PanelBlur panelBlur { std::unique_ptr<SurfaceBlur>(blur) };

    Overlay()
    {
        window.setGeometry(0, 0, 800, 600);
        panelBlur.setWindow(&window);
    }

    void show()
    {
        window.show();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with a window that is not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    std::vector<FakeSurfaceBlur::Request> takeRequests()
    {
        return std::exchange(blur->requests, {});
    }
};

const QList<PanelPlates::Plate> toolbar { { QRectF(10, 20, 100, 40), 0 } };

TEST(PanelBlurTest, TheRegionCoversEachPlateLessItsRoundedCorners)
{
    const QRegion region
        = PanelBlur::regionOf({ { QRectF(10, 20, 100, 40), 8 }, { QRectF(200.5, 20, 50, 50), 0 } });
    struct Case {
        QPoint point;
        bool inside;
        const char* where;
    };
    // The rounding's circle has its centre at (18, 28) and radius 8. The point (11, 21) is 7 away
    // on both axes, about 9.9 in all, so it is cut off; (15, 25) is about 4.2 away and stays. The
    // square plate spans 200.5 to 250.5, which aligned outwards covers columns 200 to 250.
    for (const Case& c : std::vector<Case> {
             { { 60, 40 }, true, "the middle of the rounded plate" },
             { { 10, 40 }, true, "the middle of its left side" },
             { { 60, 20 }, true, "the middle of its top" },
             { { 10, 20 }, false, "its top left corner, cut by the rounding" },
             { { 109, 59 }, false, "its bottom right corner" },
             { { 11, 21 }, false, "inside that corner's square, outside its circle" },
             { { 15, 25 }, true, "inside the circle" },
             { { 110, 40 }, false, "just past its right side" },
             { { 200, 20 }, true, "the square plate's corner, aligned outwards" },
             { { 250, 69 }, true, "its bottom right pixel" },
             { { 150, 40 }, false, "between the plates" },
         }) {
        EXPECT_EQ(region.contains(c.point), c.inside) << c.where;
    }
    EXPECT_TRUE(PanelBlur::regionOf({}).isEmpty());
}

TEST(PanelBlurTest, ThePlatesAreAskedForInTheWindowsCoordinatesAndFollowTheirMoves)
{
    Overlay overlay;
    overlay.show();
    overlay.takeRequests();

    overlay.panelBlur.setPlates(toolbar, QPoint(0, 32));
    auto requests = overlay.takeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, &overlay.window);
    // The offset is added to the plate's position: 20 + 32 puts its top at 52.
    EXPECT_EQ(requests[0].region, QRegion(10, 52, 100, 40));

    overlay.panelBlur.setPlates(toolbar, QPoint(0, 32));
    EXPECT_TRUE(overlay.takeRequests().empty()) << "the same plates are not asked for again";

    overlay.panelBlur.setPlates({ { QRectF(300, 20, 100, 40), 0 }, toolbar[0] }, QPoint(0, 0));
    requests = overlay.takeRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Regions are compared by the area they cover, so the order in which the plates were listed
    // makes no difference.
    EXPECT_EQ(requests[0].region, QRegion(300, 20, 100, 40) + QRegion(10, 20, 100, 40))
        << "moved, and a second panel shown";

    overlay.panelBlur.setPlates({}, QPoint(0, 0));
    requests = overlay.takeRequests();
    ASSERT_EQ(requests.size(), 1u);
    // This asks for a region that is present but empty. A forgotten surface would hold no region
    // and fail the comparison.
    EXPECT_EQ(requests[0].region, QRegion()) << "no panel shown: the blur is removed";
}

TEST(PanelBlurTest, EachShowAsksForTheBlurOnTheNewSurface)
{
    Overlay overlay;
    overlay.panelBlur.setPlates(toolbar, QPoint(0, 0));
    EXPECT_TRUE(overlay.takeRequests().empty()) << "nothing is asked before the window is shown";

    // The second round shows that the plates outlive a hide: they are asked for again although
    // they have not changed since the first show.
    for (int show = 1; show <= 2; ++show) {
        overlay.show();
        auto requests = overlay.takeRequests();
        ASSERT_EQ(requests.size(), 1u) << "show " << show;
        EXPECT_EQ(requests[0].region, QRegion(10, 20, 100, 40)) << "show " << show;

        overlay.window.hide();
        requests = overlay.takeRequests();
        ASSERT_EQ(requests.size(), 1u) << "hide " << show;
        EXPECT_FALSE(requests[0].region) << "hidden, the surface's blur is forgotten";
        overlay.panelBlur.setPlates(toolbar, QPoint(0, 0));
        EXPECT_TRUE(overlay.takeRequests().empty()) << "nothing is asked while hidden";
    }
}

TEST(PanelBlurTest, ANewSurfaceWithoutPanelsIsLeftAlone)
{
    Overlay overlay;
    overlay.show();
    // With no plates there is not even an empty region to ask for, unlike when plates that were
    // shown are taken away.
    EXPECT_TRUE(overlay.takeRequests().empty());
}

TEST(PanelBlurTest, WhereTheCompositorOffersNoBlurNothingIsAsked)
{
    Overlay overlay;
    // Switched off before the window is shown, so that neither the show nor the plates set
    // afterwards find a blur on offer.
    overlay.blur->offered = false;
    overlay.show();
    overlay.panelBlur.setPlates(toolbar, QPoint(0, 0));
    EXPECT_FALSE(overlay.panelBlur.isOffered());
    EXPECT_TRUE(overlay.takeRequests().empty());
}

} // namespace
