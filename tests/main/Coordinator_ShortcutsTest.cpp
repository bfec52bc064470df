// The composition root's part in shortcuts: the commands it registers, key presses on the
// overlay reaching them, and the global hot keys.
#include "CoordinatorTestSupport.h"

#include "commands/CommandRegistry.h"
#include "models/Annotation.h"
#include "platform/GlobalHotKeys.h"
#include "platform/NotificationCenter.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManager.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QKeyEvent>
#include <QWindow>

#include <linux/input-event-codes.h>

namespace {

constexpr ModifierFlags control { ModifierFlags::control };
// The program's own key codes, not the evdev ones: KEY_A is 30 and KEY_F is 33 in
// input-event-codes.h. Code 0 is a real key here, so it cannot mean "no key".
constexpr quint16 keyA = 0;
constexpr quint16 keyF = 3;

TEST_F(CoordinatorTest, KeysOnTheOverlayReachTheirCommands)
{
    Coordinator coordinator(environment());
    coordinator.start();
    ASSERT_NE(coordinator.commandRegistry(), nullptr);
    AnnotationManager& store = *coordinator.annotationManager();
    Annotation item;
    item.type = AnnotationType::rectangle;
    item.points = { QPointF(10, 10), QPointF(60, 40) };
    // Matches the points: 60 - 10 = 50 wide and 40 - 10 = 30 high.
    item.bounds = QRectF(10, 10, 50, 30);
    store.appendAnnotation(item);

    pressOnOverlay(coordinator, KEY_C, Qt::Key_C, Qt::NoModifier, "c"); // clear_annotations
    EXPECT_TRUE(store.annotations().empty());
    pressOnOverlay(coordinator, KEY_Z, Qt::Key_Z, Qt::ControlModifier); // undo
    EXPECT_EQ(store.annotations().size(), 1u);
    // The newest command comes first.
    EXPECT_EQ(store.recentCommands(), (QStringList { "undo", "clear_annotations" }));

    pressOnOverlay(coordinator, KEY_R, Qt::Key_R, Qt::ShiftModifier, "R");
    EXPECT_EQ(store.currentTool(), AnnotationType::rectangle);
    // Shift picks the filled form of the tool that R alone selects.
    EXPECT_TRUE(store.isFilled());
}

TEST_F(CoordinatorTest, ABuiltInComboRunsByItsShortcutThroughTheStore)
{
    Coordinator coordinator(environment());
    coordinator.start();
    CommandRegistry& registry = *coordinator.commandRegistry();
    // Checked before the press, so that a missing combo fails at once instead of as a timeout
    // below.
    ASSERT_NE(registry.getCommand(QStringLiteral("combo_red_highlighter")), nullptr);
    ASSERT_NE(registry.getCommand(QStringLiteral("toggle_combos")), nullptr);
    AnnotationManager& store = *coordinator.annotationManager();
    pressOnOverlay(
        coordinator, KEY_R, Qt::Key_R, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier, "R");
    // The last step, the pen at size 28, comes 0.4 s later.
    EXPECT_TRUE(pollUntil([&store] {
        return store.currentTool() == AnnotationType::pen
            && store.recentCommands().contains(QStringLiteral("set_size_level_7"));
    }));
}

// The user's shortcuts are read while the commands are registered; the start registers nothing
// again.
TEST_F(CoordinatorTest, EachHotKeyIsRegisteredOnceAtStart)
{
    Coordinator coordinator(environment());
    coordinator.start();
    // One registration for show/hide and one for passthrough; a repeated pass over the shortcuts
    // would raise the count even though the same keys are held.
    EXPECT_EQ(hotKeys.registrations, 2);
    EXPECT_TRUE(hotKeys.holds(keyF, control));
    EXPECT_TRUE(hotKeys.holds(keyA, control));
}

TEST_F(CoordinatorTest, ThePassthroughHotKeyWorksOnlyWhileTheOverlayIsShown)
{
    Coordinator coordinator(environment());
    coordinator.start();
    int passthroughs = 0;
    // Declared after the counter, so it is destroyed before the variable that the lambda holds by
    // reference.
    QObject context;
    NotificationCenter::instance().observe(QString(NotificationName::togglePassthrough), &context,
        [&passthroughs](const QVariantMap&) { ++passthroughs; });
    ASSERT_TRUE(hotKeys.holds(keyF, control));

    EXPECT_TRUE(hotKeys.press(keyA, control));
    coordinator.toggleWindow(); // hides
    // The key is still registered while the overlay is hidden, so press() returns true; only the
    // notification is held back and the count stays at 1.
    EXPECT_TRUE(hotKeys.press(keyA, control));
    EXPECT_EQ(passthroughs, 1);
    coordinator.toggleWindow(); // shows
    EXPECT_TRUE(hotKeys.press(keyA, control));
    EXPECT_EQ(passthroughs, 2);
}

TEST_F(CoordinatorTest, AHotKeyAnotherProgramHoldsIsToldToTheUserOnce)
{
    // Must be set before the Coordinator exists, as the failure arises while it registers its hot
    // keys.
    hotKeys.takenByOthers.push_back({ keyF, control });
    Coordinator coordinator(environment());
    coordinator.start();
    ASSERT_TRUE(pollUntil([this] { return !notifier.shownMessages().isEmpty(); }));
    // Gives a second notice the chance to arrive before the exact count is taken.
    QCoreApplication::processEvents();
    ASSERT_EQ(notifier.shownMessages().size(), 1);
    EXPECT_TRUE(notifier.shownMessages().first().contains("unavailable"));
    // Besides the notice, the failure stays readable under the hot key's command id.
    EXPECT_TRUE(coordinator.keybindingsManager()
                    .hotKeyError(QString(KeybindingsManager::globalHotKeyCommandId))
                    .has_value());
}

} // namespace
