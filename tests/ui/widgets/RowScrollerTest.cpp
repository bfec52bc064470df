#include "ui/widgets/RowScroller.h"

#include "platform/ManualClock.h"

#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A list of 100 rows of 20 points in a 200-point view, scrolled by a RowScroller on a clock
// that moves only when told.
class RowScrollerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int row = 0; row < 100; ++row) {
            auto* item = new QStandardItem(QStringLiteral("Row %1").arg(row));
            item->setSizeHint(QSize(100, 20));
            model.appendRow(item);
        }
        view.setModel(&model);
        view.setUniformItemSizes(true);
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(200, 200);
        view.show();
        QCoreApplication::processEvents();
        scroller = std::make_unique<RowScroller>(view, clock);
    }
    // Where the list stands when the row is centred.
    int centredAt(int row) const { return row * 20 + 10 - view.viewport()->height() / 2; }
    int position() const { return view.verticalScrollBar()->value(); }
    void stepTo(double seconds)
    {
        clock.advance(seconds - elapsed);
        elapsed = seconds;
        scroller->step();
    }

    ManualClock clock;
    QStandardItemModel model;
    QListView view;
    std::unique_ptr<RowScroller> scroller;
    double elapsed = 0; // seconds since the test's glide started
};

TEST_F(RowScrollerTest, AGlideFollowsTheEaseInOutCurveAndEndsOnTheCentredRow)
{
    const double d = RowScroller::glideDuration;
    const int to = centredAt(50);
    struct Step {
        double at;
        double fraction; // of the way from 0 to the target
    };
    const std::vector<Step> steps {
        { 0, 0 }, // starts where the list stands
        { d / 4, 0.125 }, // slow at its start
        { d / 2, 0.5 }, { d * 3 / 4, 0.875 }, // slow at its end
        { d, 1 }, { d * 3, 1 }, // stays
    };
    scroller->centre(model.index(50, 0), true);
    EXPECT_TRUE(scroller->isGliding());
    for (const Step& step : steps) {
        stepTo(step.at);
        EXPECT_NEAR(position(), step.fraction * to, 1) << "at " << step.at << " s";
        if (step.at == d / 2)
            scroller->centre(model.index(50, 0), true); // the same target keeps the glide going
    }
    EXPECT_FALSE(scroller->isGliding());
}

// A new target mid-way turns the glide from where the list stands, with no jump.
TEST_F(RowScrollerTest, ANewTargetMidGlideStartsFromWhereTheListStands)
{
    const double d = RowScroller::glideDuration;
    scroller->centre(model.index(50, 0), true);
    stepTo(d / 2);
    const int halfway = position();
    EXPECT_NEAR(halfway, centredAt(50) / 2.0, 1);

    scroller->centre(model.index(10, 0), true);
    EXPECT_EQ(position(), halfway) << "no jump when the target changes";
    stepTo(d);
    EXPECT_NEAR(position(), (halfway + centredAt(10)) / 2.0, 1);
    EXPECT_TRUE(scroller->isGliding()) << "the new glide has its own full duration";
    stepTo(d * 1.5);
    EXPECT_EQ(position(), centredAt(10));
    EXPECT_FALSE(scroller->isGliding());
}

// What ends a glide, or starts none: scrolling at once, the user moving the list, a row that is
// already centred, a row that is not in the list.
TEST_F(RowScrollerTest, AGlideEndsWhenScrolledAtOnceOrMovedByTheUser)
{
    const double d = RowScroller::glideDuration;
    struct Case {
        const char* name;
        std::function<void()> interrupt;
        int expected; // the position after the interruption, to the end of the glide
    };
    const std::vector<Case> cases {
        { "at once", [this] { scroller->centre(model.index(30, 0), false); }, centredAt(30) },
        { "by the user", [this] { view.verticalScrollBar()->setValue(300); }, 300 },
        { "to a missing row", [this] { scroller->centre(QModelIndex(), true); }, -1 },
    };
    for (const Case& c : cases) {
        view.verticalScrollBar()->setValue(0);
        elapsed = 0;
        scroller->centre(model.index(50, 0), true);
        stepTo(d / 2);
        const int before = position();
        c.interrupt();
        const int expected = c.expected < 0 ? before : c.expected;
        EXPECT_EQ(position(), expected) << c.name;
        stepTo(d * 2);
        if (c.expected < 0) {
            EXPECT_EQ(position(), centredAt(50)) << c.name << ": the glide goes on";
        } else {
            EXPECT_EQ(position(), expected) << c.name << ": the glide has ended";
            EXPECT_FALSE(scroller->isGliding()) << c.name;
        }
    }

    scroller->centre(model.index(50, 0), true);
    EXPECT_FALSE(scroller->isGliding()) << "a row already centred starts no glide";
}

} // namespace
