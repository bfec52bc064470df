/*
 * Runs real windows through CaptureHold, which takes a shown window off the screen while captures
 * run and puts it back afterwards. Each begin() that returns true hides the window and needs one
 * end(); the last end() brings the window back, unless keepHidden() has told meanwhile that its
 * owner hid it. The calls are static and take the window, so captures that overlap on one window
 * share its hold. An owner can set its own way of showing the window and a step to run before it
 * is hidden.
 */
#include "platform/CaptureHold.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What happens to the window, in order: captures A and B begin and end their holds, its owner
// hides and shows it.
enum class Step { beginA, beginB, endA, endB, ownerHides, ownerShows };

// Each row is played on one window, and only the visibility after its last step is compared with
// shownAfter. In every row with a second capture the owner shows the window before beginB, since
// begin() on a hidden window returns false and the assertion would stop the test.
TEST(CaptureHoldTest, TheLastCaptureBringsTheWindowBackUnlessItsOwnerHidItSince)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool shownAfter;
    };
    const Case cases[] = {
        { "one capture", { Step::beginA, Step::endA }, true },
        { "hidden during the capture", { Step::beginA, Step::ownerHides, Step::endA }, false },
        { "hidden and shown again during the capture",
            { Step::beginA, Step::ownerHides, Step::ownerShows, Step::endA }, true },
        // The owner shows it during the first capture, and a second one takes it off again.
        { "two captures, the first to begin ends first",
            { Step::beginA, Step::ownerShows, Step::beginB, Step::endA }, false },
        { "two captures, both ended",
            { Step::beginA, Step::ownerShows, Step::beginB, Step::endA, Step::endB }, true },
        { "hidden before the second capture, shown again for it",
            { Step::beginA, Step::ownerHides, Step::ownerShows, Step::beginB, Step::endA,
                Step::endB },
            true },
        { "hidden during the second capture",
            { Step::beginA, Step::ownerShows, Step::beginB, Step::ownerHides, Step::endB,
                Step::endA },
            false },
        { "hidden after the capture", { Step::beginA, Step::endA, Step::ownerHides }, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new window for each row, so that no hold or owner's choice carries over from the row
        // before.
        QWindow window;
        window.setGeometry(0, 0, 200, 100);
        window.show();
        for (const Step step : test.steps) {
            switch (step) {
            case Step::beginA:
            case Step::beginB:
                ASSERT_TRUE(CaptureHold::begin(window));
                EXPECT_FALSE(window.isVisible());
                EXPECT_TRUE(CaptureHold::holdsShown(window));
                break;
            // end() is given only the window, not which capture ends, so endA and endB do the
            // same. In the row A begins, shown, B begins, A ends, one of two captures remains and
            // the window stays hidden.
            case Step::endA:
            case Step::endB:
                CaptureHold::end(&window);
                break;
            case Step::ownerHides:
                window.hide();
                // During a capture the window is hidden already, so hide() alone changes nothing
                // that could be noticed; keepHidden() is what records the owner's wish.
                CaptureHold::keepHidden(window);
                EXPECT_FALSE(CaptureHold::holdsShown(window));
                break;
            case Step::ownerShows:
                // A plain show() is enough to undo an earlier keepHidden(): in the row begin,
                // hide, show, end, the window is still visible at the end.
                window.show();
                break;
            }
        }
        EXPECT_EQ(window.isVisible(), test.shownAfter);
    }
}

TEST(CaptureHoldTest, AWindowThatIsNotShownIsLeftAlone)
{
    QWindow window;
    EXPECT_FALSE(CaptureHold::begin(window));
    EXPECT_FALSE(CaptureHold::holdsShown(window));
    CaptureHold::keepHidden(window);
    CaptureHold::end(&window); // a capture that began no hold
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.children().isEmpty()) << "nothing is left on the window";

    window.show();
    EXPECT_TRUE(CaptureHold::begin(window));
    CaptureHold::end(&window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(CaptureHold::holdsShown(window));
    EXPECT_TRUE(window.children().isEmpty()) << "the hold goes with its last capture";
}

TEST(CaptureHoldTest, TheOwnersWayBackShowsTheWindowAfterEachLastCaptureUnlessItHidIt)
{
    QWindow window;
    window.setGeometry(0, 0, 200, 100);
    // Counts the calls of the owner's callback, which visibility alone could not tell from a plain
    // show().
    int showsAgain = 0;
    CaptureHold::setShowAgain(window, [&window, &showsAgain] {
        ++showsAgain;
        window.show();
    });
    CaptureHold::end(&window); // a capture that began no hold
    EXPECT_EQ(showsAgain, 0);

    window.show();
    ASSERT_TRUE(CaptureHold::begin(window));
    window.show(); // by its owner, and a second capture takes it off again
    ASSERT_TRUE(CaptureHold::begin(window));
    CaptureHold::end(&window);
    EXPECT_EQ(showsAgain, 0) << "a capture still holds it";
    CaptureHold::end(&window);
    EXPECT_EQ(showsAgain, 1);
    EXPECT_TRUE(window.isVisible());

    // Kept for the next capture, and not taken when the owner hid the window meanwhile.
    ASSERT_TRUE(CaptureHold::begin(window));
    CaptureHold::keepHidden(window);
    CaptureHold::end(&window);
    EXPECT_EQ(showsAgain, 1);
    EXPECT_FALSE(window.isVisible());
    // begin() needs a shown window again. The refusal above counted for that one hold only: the
    // callback is still set, and the next end() raises the count from 1 to 2.
    window.show();
    ASSERT_TRUE(CaptureHold::begin(window));
    CaptureHold::end(&window);
    EXPECT_EQ(showsAgain, 2);
    EXPECT_TRUE(window.isVisible());
}

// The owner's step before each hide runs while the window is still shown, once a capture.
TEST(CaptureHoldTest, TheOwnersStepBeforeAHideRunsWhileTheWindowIsShown)
{
    QWindow window;
    window.setGeometry(0, 0, 200, 100);
    QList<bool> shownAtTheStep;
    CaptureHold::setBeforeHide(
        window, [&window, &shownAtTheStep] { shownAtTheStep.append(window.isVisible()); });
    EXPECT_FALSE(CaptureHold::begin(window)) << "not shown: nothing to hide";
    EXPECT_TRUE(shownAtTheStep.isEmpty());

    window.show();
    ASSERT_TRUE(CaptureHold::begin(window));
    EXPECT_FALSE(window.isVisible());
    CaptureHold::end(&window);
    ASSERT_TRUE(CaptureHold::begin(window));
    CaptureHold::end(&window);
    // One entry for each begin() that returned true, none for the refused one. An entry of false
    // would mean that the step ran after the window was hidden.
    EXPECT_EQ(shownAtTheStep, QList<bool>({ true, true }));
}

} // namespace
