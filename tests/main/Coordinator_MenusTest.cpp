/*
 * Builds a Coordinator from the fixture's environment and checks what the user gets from it: tray
 * menu and icons, notices, the settings page, and interface state kept between runs. A test
 * adjusts the CoordinatorEnvironment first, because it is moved into the Coordinator, and calls
 * start() before pressing menu items or reading the results. The notifier and the fake hot keys
 * belong to the fixture and outlive a single Coordinator, so tests that build several in turn must
 * allow for what earlier ones left there.
 */
#include "CoordinatorTestSupport.h"

#include "platform/KeyCodes.h"
#include "platform/ScreenCapture.h"
#include "services/CommandPaletteManager.h"
#include "services/MenuBarManager.h"
#include "store/AnnotationManager.h"
#include "store/UIManager.h"
#include "ui/settings/SettingsView.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/StatusTrayIcon.h"
#include "ui/window/WindowManager.h"

#include <QMenu>
#include <QPalette>

#include <cstdlib>

namespace {

// Calls `done` before the capture call returns, so a caller sees its callback run synchronously.
// Rely on the image's size and format only: this QImage constructor leaves the pixels
// uninitialised.
class AvailableCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return true; }
    void captureBelow(QWindow*, const QRect&, Completion done) override
    {
        done(QImage(1, 1, QImage::Format_ARGB32));
    }
    void captureWindow(QWindow*, const QRect&, Completion done) override
    {
        done(QImage(1, 1, QImage::Format_ARGB32));
    }
};

// Counts messages, not occurrences: a message that holds the text twice still adds one.
int timesTold(const UserNotifier& notifier, const QString& text)
{
    int count = 0;
    for (const QString& message : notifier.shownMessages())
        count += message.contains(text) ? 1 : 0;
    return count;
}

TEST_F(CoordinatorTest, WithoutATrayTheUserIsToldHowToReachTheProgram)
{
    const QString told = QStringLiteral("This desktop shows no system tray");
    {
        // The inner blocks destroy the first Coordinator before the second is built. The notifier
        // spans both, so the count of 1 below is a total that also relies on the 0 here.
        CoordinatorEnvironment env = environment();
        env.systemTrayCheck = [] { return true; };
        Coordinator coordinator(std::move(env));
        coordinator.start();
        EXPECT_EQ(timesTold(notifier, told), 0);
        ASSERT_NE(coordinator.trayIcon(), nullptr);
        EXPECT_FALSE(coordinator.trayIcon()->menu()->actions().isEmpty());
    }
    {
        CoordinatorEnvironment env = environment();
        env.systemTrayCheck = [] { return false; };
        Coordinator coordinator(std::move(env));
        coordinator.start();
        EXPECT_EQ(timesTold(notifier, told), 1);
        EXPECT_TRUE(notifier.shownMessages().last().contains("with Super+Alt+F from any window"));
        // One toggle hides the overlay and the next shows it again. The count staying at 1 ties
        // the notice to the start, not to the window being shown.
        coordinator.toggleWindow();
        coordinator.toggleWindow();
        EXPECT_EQ(timesTold(notifier, told), 1);
    }
}

TEST_F(CoordinatorTest, TheInterfaceSettingsAreSavedAndRestoredThroughTheUIManager)
{
    {
        Coordinator coordinator(environment());
        coordinator.start();
        UIManager& ui = coordinator.uiManager();
        EXPECT_EQ(ui.expandedSections(), UIManager::defaultExpandedSections()) << "first start";
        ui.setExpandedSections({ QStringLiteral("text") });
        ui.setExpandedFolders({ QStringLiteral("Work") });
        ui.setIsIndicatorVisible(false);
        ui.setIsLeftToolbarPinned(false);
        // The state is marked as changed and flushed before the block ends, since the next
        // Coordinator can restore only what has been written by then.
        coordinator.annotationManager()->setAppStateNeedsUpdate(true);
        coordinator.flushPendingSaves();
    }
    // This one is not started: the saved values must be there from construction alone.
    Coordinator again(environment());
    const UIManager& ui = again.uiManager();
    EXPECT_EQ(ui.expandedSections(), std::set<QString> { QStringLiteral("text") });
    EXPECT_EQ(ui.expandedFolders(), std::set<QString> { QStringLiteral("Work") });
    EXPECT_FALSE(ui.isIndicatorVisible());
    EXPECT_FALSE(ui.isLeftToolbarPinned());
    // Never changed above, so it would catch the left toolbar's flag being restored into the right
    // one.
    EXPECT_TRUE(ui.isRightToolbarPinned());
}

// How much of the icon's normal picture is painted, and whether all of it is in the colour.
struct IconPaint {
    int painted = 0;
    // Also true when nothing was painted, so check `painted` along with it.
    bool allInColour = true;
};
IconPaint iconPaint(const QIcon& icon, QColor colour)
{
    IconPaint result;
    // The loops below go by the size of the picture received, as a QIcon may return a smaller
    // pixmap than asked for. A null icon gives an empty picture and leaves `painted` at 0.
    const QImage picture = icon.pixmap(QSize(16, 16)).toImage();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Pixels less than about half opaque, such as the soft edges of a glyph, are not
            // judged.
            if (pixel.alpha() < 128)
                continue;
            ++result.painted;
            // The tolerance absorbs rounding in half-transparent pixels: for a channel of 20,
            // values 17 to 23 pass and 24 fails.
            const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
            result.allInColour = result.allInColour && near(pixel.red(), colour.red())
                && near(pixel.green(), colour.green()) && near(pixel.blue(), colour.blue());
        }
    }
    return result;
}

TEST_F(CoordinatorTest, TheTrayItemsOfCommandsCarryTheirGlyphsInTheMenuTextColour)
{
    CoordinatorEnvironment env = environment();
    env.systemTrayCheck = [] { return true; };
    Coordinator coordinator(std::move(env));
    coordinator.start();
    ASSERT_NE(coordinator.trayIcon(), nullptr);
    QMenu& menu = *coordinator.trayIcon()->menu();
    const QStringList withGlyphs { "Show/Hide Lumivo", "Enable/Disable Passthrough Mode",
        "Show/Hide Command Palette", "Show/Hide UI", "Reset View", "Fit All Content",
        "Disable Zoom Out", "Check for Updates", "Settings", "Quit" };
    // A dark and a light appearance's text.
    for (const QColor colour : { QColor(Qt::white), QColor(20, 20, 20) }) {
        QPalette palette = menu.palette();
        palette.setColor(QPalette::Active, QPalette::Text, colour);
        // The same menu gets both colours in turn, so icons painted once and kept would fail on
        // the second pass.
        menu.setPalette(palette);
        QStringList seen;
        for (const QAction* action : menu.actions()) {
            // Drops whatever follows a tab, where menus put the shortcut text: "Quit\tCtrl+Q"
            // gives "Quit".
            const QString title = action->text().section(u'\t', 0, 0);
            if (action->isSeparator() || action->menu()) {
                EXPECT_TRUE(action->icon().isNull()) << title.toStdString();
                continue;
            }
            if (!action->isVisible())
                continue;
            seen.append(title);
            const IconPaint paint = iconPaint(action->icon(), colour);
            EXPECT_GT(paint.painted, 10) << title.toStdString();
            EXPECT_TRUE(paint.allInColour) << title.toStdString();
        }
        // Compares order as well as content. Hidden actions, separators and submenus were skipped
        // above, so they do not belong in the expected list.
        EXPECT_EQ(seen, withGlyphs);
    }
    for (const QAction* action : menu.actions()) {
        if (action->menu()) {
            for (const QAction* inside : action->menu()->actions())
                EXPECT_TRUE(inside->icon().isNull()) << "the main menu's items have no glyph";
        }
    }
}

TEST_F(CoordinatorTest, TheSettingsItemShowsTheOverlayWithThePaletteOnItsSettingsPage)
{
    Coordinator coordinator(environment());
    coordinator.start();
    // Hidden first, so that the visibility check below shows the item's own effect.
    coordinator.windowManager().hideWindow();
    const MenuItem* settings = nullptr;
    for (const MenuItem& item : coordinator.menuBarManager()->statusMenu()) {
        if (item.title == QStringLiteral("Settings"))
            settings = &item;
    }
    // Still null if no title matched; stopping here keeps the trigger from dereferencing it.
    ASSERT_NE(settings, nullptr);
    coordinator.menuBarManager()->trigger(*settings);
    EXPECT_TRUE(coordinator.windowManager().isVisible());
    EXPECT_EQ(coordinator.commandPaletteManager().content(), CommandPaletteContent::settings);
    const auto pages = coordinator.windowManager().window()->findChildren<SettingsView*>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.front()->isVisible());

    coordinator.menuBarManager()->trigger(*settings);
    EXPECT_EQ(coordinator.commandPaletteManager().content(), CommandPaletteContent::hidden)
        << "the item runs the page's toggle";
}

TEST_F(CoordinatorTest, ALaterStartShowsTheSettingsPageOnlyWhenAHotKeyOrCaptureFails)
{
    AvailableCapture capture;
    struct Case {
        const char* name;
        bool hotKeyTaken;
        // Null stands for a desktop without screen capture.
        ScreenCapture* capture;
        bool shown;
    };
    const Case cases[] = {
        { "everything works", false, &capture, false },
        { "the show/hide hot key is taken", true, &capture, true },
        { "no screen capture", false, nullptr, true },
    };
    for (const Case& c : cases) {
        // The fake hot keys are shared by the cases, so the claim made for the second would
        // otherwise still hold in the third and hide what the missing capture does.
        hotKeys.takenByOthers.clear();
        if (c.hotKeyTaken) {
            // Claims control+F, the show/hide hot key, before the Coordinator tries to register
            // it.
            hotKeys.takenByOthers.push_back({ *KeyCode::stringToKeyCode(QStringLiteral("f")),
                ModifierFlags(ModifierFlags::control) });
        }
        CoordinatorEnvironment env = environment();
        env.screenCapture = c.capture;
        Coordinator coordinator(std::move(env));
        coordinator.start();
        coordinator.showSettingsWhenCapabilityMissing();
        // Compares two booleans, so a page that opens without need fails just like one that stays
        // closed.
        EXPECT_EQ(coordinator.commandPaletteManager().content() == CommandPaletteContent::settings,
            c.shown)
            << c.name;
    }
}

} // namespace
