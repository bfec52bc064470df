/*
 * Checks that a panel lying under another is masked where the two overlap, and that the mask
 * follows the top panel as it moves, grows, hides or is dropped.
 */
#include "ui/canvas/CoveredPanels.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A parent with a red panel and a panel on top that paints nothing, so whatever of the red
// panel is left unmasked shows through it.
struct Stack {
    QWidget parent;
    QWidget* below = new QWidget(&parent);
    QWidget* top = new QWidget(&parent);
    CoveredPanels covered { 8 };

    Stack()
    {
        parent.resize(300, 200);
        below->setAutoFillBackground(true);
        QPalette red = below->palette();
        red.setColor(QPalette::Window, Qt::red);
        below->setPalette(red);
        below->setGeometry(20, 20, 200, 60);
        top->setGeometry(100, 0, 60, 200);
        parent.show();
        covered.track(top, { below, nullptr });
    }

    bool redAt(QPoint point) { return parent.grab().toImage().pixelColor(point) == Qt::red; }
};

TEST(CoveredPanelsTest, ThePartUnderTheTopPanelIsHiddenAndFollowsIt)
{
    Stack stack;
    EXPECT_FALSE(stack.redAt({ 130, 50 })) << "under the top panel";
    EXPECT_TRUE(stack.redAt({ 50, 50 })) << "beside it";

    stack.top->move(0, 100);
    EXPECT_TRUE(stack.redAt({ 130, 50 })) << "moved away";
    EXPECT_TRUE(stack.below->mask().isEmpty());

    stack.top->setGeometry(0, 0, 300, 200);
    // To Qt an empty mask means no mask at all, so a wholly covered panel cannot be hidden just by
    // masking it to what is left over.
    EXPECT_FALSE(stack.redAt({ 50, 50 })) << "covered whole";
    EXPECT_FALSE(stack.redAt({ 210, 70 }));

    stack.top->hide();
    EXPECT_TRUE(stack.redAt({ 50, 50 })) << "the top panel hidden";

    stack.top->show();
    stack.covered.track(nullptr, { stack.below });
    // The top panel is shown again and spans the whole parent, so red here means that tracking
    // without a top panel lifted the cover.
    EXPECT_TRUE(stack.redAt({ 130, 50 })) << "no panel on top";
}

} // namespace
