/*
 * Drives a WindowManager, set up as in a Wayland session, against a layer shell that records calls
 * instead of making them, and checks what it asks for the overlay, for dialogs and for a menu. The
 * fixture hands both fakes to the manager before the window is set up and keeps plain pointers to
 * them, so a test can change the told screen or read the records afterwards. The records are keyed
 * by QWindow, which is why the tests compare window handles and not widgets.
 */
#include "platform/Clock.h"
#include "platform/LayerShell.h"
#include "platform/PointerScreen.h"
#include "store/UIManager.h"
#include "support/PollUntil.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

// Records what the window manager asks of the layer shell.
class RecordingLayerShell final : public LayerShell {
public:
    struct Above {
        QWindow* window;
        // Counted from the top left of the output, not of the whole desktop; nullopt when nobody
        // placed the window.
        std::optional<QPoint> place;
    };

    void makeOverlay(QWindow& overlay) override { overlays.push_back(&overlay); }
    void setOutputFromScreen(QWindow& window, bool fromScreen) override
    {
        outputFromScreen[&window] = fromScreen;
    }
    void setTakesKeyboard(QWindow& window, bool takes) override { takesKeyboard[&window] = takes; }
    void makeAboveOverlay(QWindow& window, std::optional<QPoint> placeOnOutput) override
    {
        above.push_back({ &window, placeOnOutput });
    }

    // The two vectors keep every call in order, so a repeated call shows as a larger size. The two
    // maps keep just the latest value of each window, and at() throws for a window the shell was
    // never told about.
    std::vector<QWindow*> overlays;
    std::map<QWindow*, bool> outputFromScreen;
    std::map<QWindow*, bool> takesKeyboard;
    std::vector<Above> above;
};

// A desktop that tells the pointer's screen, or none.
class ToldScreen final : public PointerScreen {
public:
    QScreen* screen() const override { return told; }
    QScreen* told = nullptr;
};

class LayerShellOverlayTest : public ::testing::Test {
protected:
    LayerShellOverlayTest()
    {
        auto shell = std::make_unique<RecordingLayerShell>();
        // Taken before the move below, which leaves the unique_ptr empty.
        layerShell = shell.get();
        auto pointer = std::make_unique<ToldScreen>();
        pointerScreen = pointer.get();
        // Both go in before setupWindow, because the overlay is made a layer surface during the
        // set-up: the first test finds that call recorded before it shows anything.
        manager.useWaylandSession(std::move(pointer));
        manager.useLayerShell(std::move(shell));
        manager.setupWindow(nullptr);
    }

    QWindow* overlay() const { return manager.window()->windowHandle(); }

    // Declared before the manager that is built with it, so it is constructed first and destroyed
    // last.
    UIManager windowUi { Clock::system() };
    WindowManager manager { false, windowUi };
    RecordingLayerShell* layerShell = nullptr;
    ToldScreen* pointerScreen = nullptr;
};

TEST_F(LayerShellOverlayTest, TheOverlayIsALayerSurfaceThatHoldsTheKeyboardOutsidePassthrough)
{
    ASSERT_NE(overlay(), nullptr);
    ASSERT_EQ(layerShell->overlays.size(), 1u);
    EXPECT_EQ(layerShell->overlays.front(), overlay());
    EXPECT_TRUE(manager.usesLayerShell());
    manager.showWindow();
    EXPECT_TRUE(layerShell->takesKeyboard.at(overlay()));

    // The spy listens before the mode changes, so a region that settles early is counted too.
    QSignalSpy settled(manager.window(), &OverlayWindow::inputRegionSettled);
    manager.setIsPassthroughMode(true);
    EXPECT_FALSE(layerShell->takesKeyboard.at(overlay()));
    EXPECT_TRUE(manager.window()->isTransparentForInput());
    // The region changes with the next frame, which the change draws.
    EXPECT_TRUE(pollUntil([&] { return settled.count() == 1; }));

    // Shown again in passthrough, the new surface takes no keyboard either.
    manager.hideWindow();
    manager.showWindow();
    EXPECT_FALSE(layerShell->takesKeyboard.at(overlay()));

    manager.setIsPassthroughMode(false);
    EXPECT_TRUE(layerShell->takesKeyboard.at(overlay()));
    EXPECT_FALSE(manager.window()->isTransparentForInput());
    // The spy has counted since the first switch, so the settling after the second one makes two.
    EXPECT_TRUE(pollUntil([&] { return settled.count() == 2; }));
}

TEST_F(LayerShellOverlayTest, EachShowOpensOnTheScreenTheDesktopToldElseWhereTheCompositorChooses)
{
    manager.showWindow();
    EXPECT_FALSE(layerShell->outputFromScreen.at(overlay()));

    manager.hideWindow();
    QScreen* screen = QGuiApplication::primaryScreen();
    pointerScreen->told = screen;
    manager.showWindow();
    EXPECT_TRUE(layerShell->outputFromScreen.at(overlay()));
    EXPECT_EQ(overlay()->screen(), screen);
    EXPECT_EQ(manager.window()->geometry(), screen->geometry());

    manager.hideWindow();
    // With nothing told, the choice goes back to the compositor: the screen of the show before is
    // not kept.
    pointerScreen->told = nullptr;
    manager.showWindow();
    EXPECT_FALSE(layerShell->outputFromScreen.at(overlay()));
}

TEST_F(LayerShellOverlayTest, DialogsOpenAboveTheOverlayAndPopupsStayPopups)
{
    manager.showWindow();
    QScreen* screen = overlay()->screen();

    // A dialog nobody placed is centred on the overlay's output and takes the keyboard.
    QDialog dialog(manager.window());
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_EQ(layerShell->above.size(), 1u);
    EXPECT_EQ(layerShell->above.back().window, dialog.windowHandle());
    EXPECT_EQ(layerShell->above.back().place, std::nullopt);
    // The entry is there as soon as show() returns, so no polling is needed here or for the note.
    EXPECT_TRUE(layerShell->takesKeyboard.at(dialog.windowHandle()));
    EXPECT_EQ(dialog.windowHandle()->screen(), screen);
    dialog.hide();

    // A note its owner placed beside a button keeps that place and leaves the keyboard alone.
    QWidget note(manager.window(), Qt::Tool | Qt::FramelessWindowHint);
    note.resize(200, 80);
    // The move is what makes the note a placed window. On a screen that starts at (1920, 0) it
    // goes to (2620, 120), and the place recorded below is still (700, 120).
    note.move(screen->geometry().topLeft() + QPoint(700, 120));
    note.show();
    ASSERT_EQ(layerShell->above.size(), 2u);
    EXPECT_EQ(layerShell->above.back().window, note.windowHandle());
    EXPECT_EQ(layerShell->above.back().place, QPoint(700, 120));
    // A window without an entry would throw here, so this also proves that the note was explicitly
    // told to leave the keyboard.
    EXPECT_FALSE(layerShell->takesKeyboard.at(note.windowHandle()));
    note.hide();

    QMenu menu(manager.window());
    menu.addAction(QStringLiteral("An item"));
    menu.popup(screen->geometry().topLeft() + QPoint(300, 300));
    EXPECT_TRUE(pollUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(layerShell->above.size(), 2u) << "a menu is a popup of the overlay's surface";
    menu.hide();

    // The overlay itself is never placed above itself.
    for (const RecordingLayerShell::Above& placed : layerShell->above)
        EXPECT_NE(placed.window, overlay());
}

} // namespace
