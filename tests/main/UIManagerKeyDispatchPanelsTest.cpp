/*
 * Sends key presses through a real KeyDispatcher whose panels peer is a
 * UIManagerKeyDispatchPanels, and checks that the element focused in UIManager decides what a
 * shortcut does. A key that the focused explorer reserves is passed on and leaves the command's
 * run count and the focus as they were. Another key runs its registered command and is consumed.
 */
#include "main/UIManagerKeyDispatchPanels.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "platform/ManualClock.h"
#include "platform/SerialQueue.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/TempHome.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace {

// The key dispatcher asking the panels object, as the composition root wires them.
class UIManagerKeyDispatchPanelsTest : public AnnotationManagerTest {
protected:
    UIManagerKeyDispatchPanelsTest()
    {
        KeyDispatcherPeers peers {
            .keybindings = keybindings, .annotationManager = *store, .commandRegistry = registry
        };
        // The members are initialised before this body runs, so the dispatcher can take references
        // and a pointer to them here.
        peers.panels = &panels;
        dispatcher = std::make_unique<KeyDispatcher>(peers);
    }

    KeyboardManagerDelegate::Outcome press(
        quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // XKB key codes are the evdev codes plus 8, so KEY_N, 49, goes in as the native scan code
        // 57. The key is thus given twice, as a Qt key and as a physical one, and both must name
        // the same key.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0);
        return dispatcher->keyboardManager(monitor, event);
    }

    TempHome home;
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("panels test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    ManualClock clock;
    UIManager ui { clock };
    CommandPaletteManager palette { ui };
    UIManagerKeyDispatchPanels panels { ui, palette };
    KeyboardManager monitor;
    // Declared last, so it is destroyed before the members it refers to.
    std::unique_ptr<KeyDispatcher> dispatcher;
};

TEST_F(UIManagerKeyDispatchPanelsTest, AKeyTheFocusedBoardExplorerReservesRunsNoCommand)
{
    const auto createBoard = makeCommand(QStringLiteral("create_board")); // Ctrl+N
    const auto undo = makeCommand(QStringLiteral("undo")); // Ctrl+Z
    registry.registerCommand(createBoard);
    registry.registerCommand(undo);
    ui.setFocusedElement(FocusedElement::boardExplorer);

    EXPECT_EQ(press(KEY_N, Qt::Key_N), KeyboardManagerDelegate::Outcome::passOn);
    EXPECT_EQ(createBoard->runs, 0);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);

    // Another key runs its command and takes the focus from the explorer.
    EXPECT_EQ(press(KEY_Z, Qt::Key_Z), KeyboardManagerDelegate::Outcome::consume);
    EXPECT_EQ(undo->runs, 1);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);

    // The same key that was passed on above now runs its command: the reservation holds only while
    // the explorer has the focus, and the undo press took that away.
    EXPECT_EQ(press(KEY_N, Qt::Key_N), KeyboardManagerDelegate::Outcome::consume);
    EXPECT_EQ(createBoard->runs, 1);
}

TEST_F(UIManagerKeyDispatchPanelsTest, KeysTheFocusedLayersExplorerReservesRunNoCommand)
{
    const auto paste = makeCommand(QStringLiteral("paste")); // Ctrl+V
    const auto undo = makeCommand(QStringLiteral("undo")); // Ctrl+Z
    registry.registerCommand(paste);
    registry.registerCommand(undo);
    ui.setFocusedElement(FocusedElement::layersExplorer);

    EXPECT_EQ(press(KEY_V, Qt::Key_V), KeyboardManagerDelegate::Outcome::passOn);
    EXPECT_EQ(paste->runs, 0);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    // Ctrl+Z is not reserved here, which shows that the focus on the explorer holds back
    // particular keys and not commands as such.
    EXPECT_EQ(press(KEY_Z, Qt::Key_Z), KeyboardManagerDelegate::Outcome::consume);
    EXPECT_EQ(undo->runs, 1);
}

} // namespace
