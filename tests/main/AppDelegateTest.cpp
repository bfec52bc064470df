#include "CoordinatorTestSupport.h"

#include "main/AppDelegate.h"
#include "platform/LoginItemManager.h"
#include "ui/window/WindowManager.h"

#include <QSignalSpy>

namespace {

class AppDelegateTest : public CoordinatorTest {
protected:
    std::unique_ptr<AppDelegate> start(LaunchArguments arguments)
    {
        auto delegate = std::make_unique<AppDelegate>(
            std::move(arguments), persistence, defaults, loginItems);
        QSignalSpy initialized(delegate.get(), &AppDelegate::initialized);
        delegate->applicationDidFinishLaunching();
        EXPECT_TRUE(pollUntil([&] { return initialized.size() == 1; }));
        return delegate;
    }

    LoginItemManager loginItems { defaults, QStringLiteral("/usr/bin/lumivo"), { "lumivo" } };
};

TEST_F(AppDelegateTest, TheFirstLaunchShowsTheOverlayAndSwitchesLaunchAtLoginOn)
{
    const auto delegate = start({});
    EXPECT_TRUE(delegate->coordinator()->windowManager().isVisible());
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::hasShownOnboardingV2));
    EXPECT_TRUE(loginItems.isLoginItemEnabled());
}

TEST_F(AppDelegateTest, ALaunchAtLoginStaysHiddenAndLaterDocumentsShowTheOverlay)
{
    const auto delegate = start({ {}, true });
    WindowManager& windows = delegate->coordinator()->windowManager();
    EXPECT_FALSE(windows.isVisible());
    EXPECT_FALSE(defaults.boolValue(DefaultsKey::hasShownOnboardingV2));

    QSignalSpy checked(delegate->coordinator(), &Coordinator::documentChecked);
    delegate->openFiles({ home.path() + "/missing.lumidoc" });
    EXPECT_TRUE(windows.isVisible());
    EXPECT_TRUE(pollUntil([&] { return checked.size() == 1; }));
}

// Handed over while the board of a start at login is still being read, a document waits for
// the board and is then opened.
TEST_F(AppDelegateTest, ADocumentHandedOverBeforeTheBoardOfALaunchAtLoginIsOpenIsOpenedAfter)
{
    auto delegate = std::make_unique<AppDelegate>(
        LaunchArguments { {}, true }, persistence, defaults, loginItems);
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(pollUntil([&] { return delegate->coordinator() != nullptr; }));
    QSignalSpy checked(delegate->coordinator(), &Coordinator::documentChecked);
    delegate->openFiles({ home.path() + "/missing.lumidoc" });
    ASSERT_TRUE(pollUntil([&] { return checked.size() == 1; }));
    EXPECT_TRUE(delegate->coordinator()->isBoardOpen());
    EXPECT_TRUE(delegate->coordinator()->windowManager().isVisible());
}

TEST_F(AppDelegateTest, DocumentsQueuedAtStartAreOpenedWhenReadyInsteadOfTheFirstLaunchWork)
{
    LaunchArguments arguments;
    arguments.documentPaths = { home.path() + "/first.lumidoc", home.path() + "/second.lumidoc" };
    auto delegate
        = std::make_unique<AppDelegate>(std::move(arguments), persistence, defaults, loginItems);
    delegate->applicationDidFinishLaunching();
    delegate->openFiles({ home.path() + "/third.lumidoc" }); // before start-up is done: queued
    ASSERT_TRUE(pollUntil([&] { return delegate->coordinator() != nullptr; }));
    QSignalSpy checked(delegate->coordinator(), &Coordinator::documentChecked);
    ASSERT_TRUE(pollUntil([&] { return checked.size() == 1; }));
    EXPECT_EQ(checked.first().first().toString(), home.path() + "/first.lumidoc");
    EXPECT_TRUE(delegate->coordinator()->windowManager().isVisible());
    EXPECT_FALSE(defaults.boolValue(DefaultsKey::hasShownOnboardingV2));
}

TEST_F(AppDelegateTest, LaterStartsRunTheHotKeyCommandsAndABareOneChangesNothing)
{
    const auto delegate = start({});
    WindowManager& windows = delegate->coordinator()->windowManager();
    ASSERT_TRUE(windows.isVisible());
    using Action = SingleInstance::Action;
    struct Step {
        Action action;
        bool visibleAfter;
        bool passthroughAfter;
    };
    const Step steps[] = {
        { Action::open, true, false }, // a bare start: no document, nothing changes
        { Action::togglePassthrough, true, true },
        { Action::togglePassthrough, true, false },
        { Action::toggleWindow, false, false },
        // While the overlay is hidden the passthrough hot key is paused, whoever presses it.
        { Action::togglePassthrough, false, false },
        { Action::toggleWindow, true, false },
    };
    for (const Step& step : steps) {
        delegate->handOver(step.action, {});
        EXPECT_EQ(windows.isVisible(), step.visibleAfter) << int(step.action);
        EXPECT_EQ(windows.isPassthroughMode(), step.passthroughAfter) << int(step.action);
    }
}

} // namespace
