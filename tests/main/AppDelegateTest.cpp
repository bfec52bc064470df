#include "CoordinatorTestSupport.h"

#include "main/AppDelegate.h"
#include "platform/LoginItemManager.h"
#include "ui/WindowManager.h"

#include <QSignalSpy>

namespace {

TEST(LaunchArguments, PathsAreMadeAbsoluteAndTheMarkerIsRecognised)
{
    const LaunchArguments parsed = LaunchArguments::parse(
        { "/usr/bin/lumivo", "a.lumidoc", "--launched-at-login", "/abs/b.lumidoc", "../c.lumidoc" },
        "/home/user/docs");
    EXPECT_TRUE(parsed.launchedAtLogin);
    EXPECT_EQ(parsed.documentPaths,
        QStringList({ "/home/user/docs/a.lumidoc", "/abs/b.lumidoc", "/home/user/c.lumidoc" }));
    EXPECT_FALSE(LaunchArguments::parse({ "/usr/bin/lumivo" }, "/").launchedAtLogin);
}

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

} // namespace
