/*
 * Drives a canvas event bridge with hand-made and recorded Qt mouse and wheel events and checks
 * what it reports. Presses, moves and releases go straight to the bridge; its callbacks and the
 * posted notifications append to one shared list, so a test can compare the order across both
 * channels. Return values are checked too, since they tell whether the bridge took the event.
 * GoogleTest builds a new fixture for every test, so the lists start empty, but a test that loops
 * over cases must clear them itself.
 */
#include "ui/canvas/CanvasEventBridge.h"

#include "platform/NotificationCenter.h"
#include "support/RecordedInput.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A bridge at zoom 2 with offset (50, 20) that records its callbacks and the notifications, in
// the order they come.
class CanvasEventBridgeTest : public ::testing::Test {
protected:
    CanvasEventBridgeTest()
    {
        // Both drag callbacks add to the two lists together, so values holds one entry for each
        // "changed" or "ended". Its indexes differ from those of events once a notification or
        // "double" is recorded.
        bridge.handleDragChanged = [this](const CustomDragValue& value) {
            events.push_back("changed");
            values.push_back(value);
        };
        bridge.handleDragEnded = [this](const CustomDragValue& value) {
            events.push_back("ended");
            values.push_back(value);
        };
        bridge.handleDoubleTap = [this] { events.push_back("double"); };
        for (const QLatin1StringView name : { NotificationName::middleMouseDown,
                 NotificationName::middleMouseUp, NotificationName::commandScrollWheel }) {
            // The name is captured by value because the loop variable is gone by the time a
            // notification arrives.
            NotificationCenter::instance().observe(
                QString(name), &context, [this, name](const QVariantMap& userInfo) {
                    events.push_back(QString(name).toStdString());
                    notes.push_back(userInfo);
                });
        }
    }

    static QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButton button,
        Qt::MouseButtons buttons = Qt::NoButton)
    {
        // The same point serves as local and global position. A move has no button of its own, so
        // callers pass NoButton and put the held button in the mask.
        return QMouseEvent(type, at, at, button, buttons, Qt::NoModifier);
    }
    static QWheelEvent wheel(QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers)
    {
        return QWheelEvent(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
    }

    // A recorded left-button event handed to the bridge as the button given.
    void deliver(const QMouseEvent& recorded, Qt::MouseButton as)
    {
        // Only the left bit is replaced and other held buttons stay: Left and Right delivered as
        // Middle become Right and Middle. With Left as the target the mask comes out unchanged.
        const auto swap = [as](Qt::MouseButtons buttons) {
            return buttons.testFlag(Qt::LeftButton) ? (buttons & ~Qt::LeftButton) | as : buttons;
        };
        // The event is built anew, with button and mask both translated, so that they agree. A
        // move keeps its NoButton.
        const QMouseEvent event(recorded.type(), recorded.position(), recorded.globalPosition(),
            recorded.button() == Qt::LeftButton ? as : recorded.button(), swap(recorded.buttons()),
            recorded.modifiers());
        switch (event.type()) {
        case QEvent::MouseButtonPress:
            bridge.mousePress(event);
            break;
        case QEvent::MouseButtonDblClick:
            bridge.mouseDoubleClick(event);
            break;
        case QEvent::MouseMove:
            bridge.mouseMove(event);
            break;
        case QEvent::MouseButtonRelease:
            bridge.mouseRelease(event);
            break;
        default:
            ADD_FAILURE() << "a recorded event the canvas never gets";
        }
    }

    // The inverse of view = canvas * 2 + offset: view (100, 100) becomes canvas (25, 40).
    CanvasEventBridge bridge { [](QPointF view) {
        return QPointF((view.x() - 50) / 2, (view.y() - 20) / 2);
    } };
    std::vector<std::string> events;
    std::vector<CustomDragValue> values;
    std::vector<QVariantMap> notes;
    QObject context;
};

TEST_F(CanvasEventBridgeTest, APressIsTheFirstDragChangeInCanvasPoints)
{
    EXPECT_TRUE(bridge.mousePress(mouse(QEvent::MouseButtonPress, { 100, 100 }, Qt::LeftButton)));
    // Fatal on failure, because the next line indexes the list.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], CustomDragValue::between({ 25, 40 }, { 25, 40 }));
    EXPECT_TRUE(
        bridge.mouseMove(mouse(QEvent::MouseMove, { 140, 60 }, Qt::NoButton, Qt::LeftButton)));
    // View (140, 60) is canvas (45, 20), which less the start (25, 40) gives (20, -20). Left in
    // view points it would be (40, -40).
    EXPECT_EQ(values[1].translation, QSizeF(20, -20));
    EXPECT_TRUE(
        bridge.mouseRelease(mouse(QEvent::MouseButtonRelease, { 140, 60 }, Qt::LeftButton)));
    EXPECT_EQ(events, (std::vector<std::string> { "changed", "changed", "ended" }));
    EXPECT_FALSE(bridge.isDragging());
    // With the drag over and no button held, a move is not taken.
    EXPECT_FALSE(bridge.mouseMove(mouse(QEvent::MouseMove, { 1, 1 }, Qt::NoButton)));
}

TEST_F(CanvasEventBridgeTest, TheMiddleButtonIsAnnouncedAroundItsDrag)
{
    bridge.mousePress(mouse(QEvent::MouseButtonPress, { 100, 100 }, Qt::MiddleButton));
    bridge.mouseMove(mouse(QEvent::MouseMove, { 120, 100 }, Qt::NoButton, Qt::MiddleButton));
    bridge.mouseRelease(mouse(QEvent::MouseButtonRelease, { 120, 100 }, Qt::MiddleButton));
    EXPECT_EQ(events,
        (std::vector<std::string> {
            "MiddleMouseDown", "changed", "changed", "ended", "MiddleMouseUp" }));
    // The notification carries the view point; in canvas points it would be (25, 40).
    EXPECT_EQ(notes.front().value(QStringLiteral("location")).toPointF(), QPointF(100, 100));
    EXPECT_FALSE(bridge.isMiddleMousePressed());
}

TEST_F(CanvasEventBridgeTest, OtherButtonsAndPlainWheelsAreLeftToTheViewsBelow)
{
    for (const Qt::MouseButton button : { Qt::RightButton, Qt::BackButton, Qt::ForwardButton }) {
        EXPECT_FALSE(bridge.mousePress(mouse(QEvent::MouseButtonPress, { 1, 1 }, button)));
        EXPECT_FALSE(bridge.mouseRelease(mouse(QEvent::MouseButtonRelease, { 1, 1 }, button)));
    }
    EXPECT_FALSE(bridge.wheel(wheel({}, { 0, 120 }, Qt::NoModifier)));
    EXPECT_TRUE(events.empty());
}

TEST_F(CanvasEventBridgeTest, CtrlWithTheWheelIsPostedAsAZoomDelta)
{
    struct Case {
        QPoint pixels;
        QPoint angle;
        double deltaY;
    };
    // Without pixels the delta is the angle divided by -12, so -120 gives 10. With pixels it is
    // their negated y: the last case expects 3, where its angle of -40 would give 3.33.
    for (const Case& c : { Case { {}, { 0, -120 }, 10 }, Case { {}, { 0, 120 }, -10 },
             Case { {}, { 0, -240 }, 20 }, Case { { 0, -3 }, { 0, -40 }, 3 } }) {
        notes.clear();
        EXPECT_TRUE(bridge.wheel(wheel(c.pixels, c.angle, Qt::ControlModifier)));
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_DOUBLE_EQ(notes[0].value(QStringLiteral("deltaY")).toDouble(), c.deltaY);
        // The location stays in view points here as well; the canvas point would be (-20, -5).
        EXPECT_EQ(notes[0].value(QStringLiteral("location")).toPointF(), QPointF(10, 10));
    }
}

// A double click as Qt delivered it to a widget under real input, on each recorded platform
// (press, release, double click, release: no second press), with the left button and again
// with the middle one: each click ends its drag, and only the left one reports a double click.
TEST_F(CanvasEventBridgeTest, ARecordedDoubleClickEndsEachClickThenReportsItself)
{
    struct Case {
        Qt::MouseButton button;
        std::vector<std::string> events;
    };
    // The second click arrives as a double click event instead of a press, yet it must start a
    // drag like the first. "double" comes last, after the release has ended that drag.
    const Case cases[] = {
        { Qt::LeftButton, { "changed", "ended", "changed", "ended", "double" } },
        { Qt::MiddleButton,
            { "MiddleMouseDown", "changed", "ended", "MiddleMouseUp", "MiddleMouseDown", "changed",
                "ended", "MiddleMouseUp" } },
    };
    const QStringList platforms = RecordedInput::platforms();
    // Without a platform the loop would check nothing and the test would pass.
    ASSERT_FALSE(platforms.isEmpty());
    for (const QString& platform : platforms) {
        const RecordedInput recorded
            = RecordedInput::load(platform, QStringLiteral("double-click"));
        for (const Case& c : cases) {
            SCOPED_TRACE(
                platform.toStdString() + (c.button == Qt::LeftButton ? " left" : " middle"));
            events.clear();
            // The cast relies on the recording giving the canvas mouse events only, as it happens
            // before deliver() looks at the type.
            recorded.forEachEventOf(QStringLiteral("canvas"), { 100, 100 }, { 100, 100 },
                [&](QInputEvent& event) { deliver(static_cast<QMouseEvent&>(event), c.button); });
            EXPECT_EQ(events, c.events);
            // The same bridge serves the next case, so a drag or middle press left over would
            // spoil it.
            EXPECT_FALSE(bridge.isDragging());
            EXPECT_FALSE(bridge.isMiddleMousePressed());
        }
    }
}

TEST_F(CanvasEventBridgeTest, APressThatBelongsToTheTextEditorIsNotTaken)
{
    // The point is in view coordinates: (60, 10) is taken because 60 is not below 50, while its
    // canvas x would be 5.
    bridge.passesPressOn = [](QPointF at) { return at.x() < 50; };
    EXPECT_FALSE(bridge.mousePress(mouse(QEvent::MouseButtonPress, { 10, 10 }, Qt::LeftButton)));
    EXPECT_TRUE(bridge.mousePress(mouse(QEvent::MouseButtonPress, { 60, 10 }, Qt::LeftButton)));
}

} // namespace
