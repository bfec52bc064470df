/*
 * Checks the text form of gradient drag types and the equality of hit-test results, which takes in
 * the kind of control, the item's id and the stop index or line position.
 */
#include "store/GradientDragType.h"
#include "store/GradientHitTestResult.h"

#include <gtest/gtest.h>

namespace {

TEST(GradientDragTypeTest, DescriptionNamesTheCaseAndItsValue)
{
    EXPECT_EQ(GradientDragType::colorStop(2).description(), QStringLiteral("colorStop(2)"));
    EXPECT_EQ(
        GradientDragType::gradientLine(0.25).description(), QStringLiteral("gradientLine(0.25)"));
    // A whole position keeps one decimal, which a stop index does not.
    EXPECT_EQ(GradientDragType::gradientLine(1).description(), QStringLiteral("gradientLine(1.0)"));
    EXPECT_EQ(GradientDragType::startHandle().description(), QStringLiteral("startHandle"));
    EXPECT_EQ(GradientDragType::endHandle().description(), QStringLiteral("endHandle"));
}

TEST(GradientHitTestResultTest, EqualOnlyForTheSameControlOfTheSameItem)
{
    const QUuid item = QUuid::createUuid();
    EXPECT_EQ(GradientHitTestResult::colorStop(item, 1), GradientHitTestResult::colorStop(item, 1));
    EXPECT_NE(GradientHitTestResult::colorStop(item, 1), GradientHitTestResult::colorStop(item, 2));
    EXPECT_NE(GradientHitTestResult::startHandle(item), GradientHitTestResult::endHandle(item));
    EXPECT_NE(GradientHitTestResult::startHandle(item),
        GradientHitTestResult::startHandle(QUuid::createUuid()));
    // Positions are compared without a tolerance: even a difference of 0.0000001 makes two hits on
    // the line unequal.
    EXPECT_NE(GradientHitTestResult::gradientLine(item, 0.5),
        GradientHitTestResult::gradientLine(item, 0.5000001));
}

} // namespace
