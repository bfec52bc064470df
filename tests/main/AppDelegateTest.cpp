#include "CoordinatorTestSupport.h"

#include "main/AppDelegate.h"
#include "platform/LoginItemManager.h"
#include "services/KeybindingsManager.h"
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

// "--toggle" and "--passthrough" are asked by name, not pressed: they act with no key for either
// command, while a shortcut is recorded and with the passthrough key paused; what cannot be done
// is refused with its reason, and a bare later start changes nothing.
TEST_F(AppDelegateTest, LaterStartsShowHideAndSwitchPassthroughWhateverTheHotKeys)
{
    writeConfigFile(QStringLiteral("keybindings.json"),
        R"({"toggle_window_visibility":{"key":""},"toggle_pass_through":{"key":""}})");
    const auto delegate = start({});
    WindowManager& windows = delegate->coordinator()->windowManager();
    KeybindingsManager& keybindings = delegate->coordinator()->keybindingsManager();
    ASSERT_TRUE(windows.isVisible());
    ASSERT_EQ(hotKeys.heldCount(), 0u);
    using Action = SingleInstance::Action;
    struct Step {
        Action action;
        HandOverAnswer answer;
        bool visibleAfter;
        bool passthroughAfter;
        bool recording = false; // a shortcut is being recorded meanwhile
    };
    const Step steps[] = {
        { Action::open, HandOverAnswer::done, true, false }, // a bare start: nothing changes
        { Action::togglePassthrough, HandOverAnswer::done, true, true },
        { Action::togglePassthrough, HandOverAnswer::done, true, false },
        { Action::toggleWindow, HandOverAnswer::done, false, false },
        // A hidden overlay has no passthrough to switch: the later start is told so.
        { Action::togglePassthrough, HandOverAnswer::overlayHidden, false, false },
        { Action::toggleWindow, HandOverAnswer::done, true, false },
        { Action::togglePassthrough, HandOverAnswer::done, true, true, true },
        { Action::togglePassthrough, HandOverAnswer::done, true, false, true },
        { Action::toggleWindow, HandOverAnswer::done, false, false, true },
        { Action::toggleWindow, HandOverAnswer::done, true, false, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(int(&step - steps));
        keybindings.setIsRecordingHotKey(step.recording);
        EXPECT_EQ(delegate->handOver(step.action, {}), step.answer);
        EXPECT_EQ(windows.isVisible(), step.visibleAfter);
        EXPECT_EQ(windows.isPassthroughMode(), step.passthroughAfter);
    }
}

// Before the composition root is ready nothing can be shown: the later start is told to wait.
TEST_F(AppDelegateTest, ARequestBeforeStartUpIsRefusedAsStillStarting)
{
    AppDelegate delegate({}, persistence, defaults, loginItems);
    EXPECT_EQ(
        delegate.handOver(SingleInstance::Action::toggleWindow, {}), HandOverAnswer::stillStarting);
    EXPECT_EQ(delegate.handOver(SingleInstance::Action::togglePassthrough, {}),
        HandOverAnswer::stillStarting);
}

} // namespace
