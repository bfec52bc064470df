#include "ui/window/QuestionFocusWindow.h"

#include "support/PollUntil.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The window that holds the focus while the desktop asks its question: a plain top-level
// window of the program's (so that the desktop lists it as the program's), which has the focus
// before the question is asked and is gone once it is answered.
TEST(QuestionFocusWindowTest, TheQuestionWaitsForTheFocusAndTheWindowGoesAfterIt)
{
    QWidget overlay(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    overlay.resize(200, 100);
    overlay.show();
    overlay.activateWindow();
    ASSERT_TRUE(pollUntil([&] { return overlay.isActiveWindow(); }));

    QuestionFocusWindow holder;
    int held = 0;
    holder.take([&] {
        ++held;
        EXPECT_TRUE(holder.window()->isActiveWindow()) << "asked only with the focus held";
    });
    ASSERT_NE(holder.window(), nullptr);
    EXPECT_EQ(held, 0) << "not before the focus came";
    ASSERT_TRUE(pollUntil([&] { return held == 1; }));
    const QWidget* window = holder.window();
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::Tool)) << "listed as the program's window";
    EXPECT_EQ(window->windowType(), Qt::Window);

    holder.giveBack();
    EXPECT_FALSE(window->isVisible());
    // The overlay takes the keyboard back, as after the question; a second question lends the
    // same window again, and waits for the focus again (not for the deadline).
    overlay.activateWindow();
    ASSERT_TRUE(pollUntil([&] { return overlay.isActiveWindow(); }));
    QElapsedTimer second;
    second.start();
    holder.take([&] {
        ++held;
        EXPECT_TRUE(holder.window()->isActiveWindow());
    });
    ASSERT_TRUE(pollUntil([&] { return held == 2; }));
    EXPECT_LT(second.elapsed(), QuestionFocusWindow::focusDeadlineMilliseconds);
    EXPECT_EQ(holder.window(), window);
    holder.giveBack();
}

} // namespace
