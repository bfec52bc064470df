/*
 * Checks when an UpdateManager looks for a new version, what it publishes from the answer and what
 * it keeps after a failure. Tests queue server replies or change stored settings, start a check
 * and poll until its callback has run, then compare the manager's state, the stored values and the
 * recorded events. Stored check times are compared with the fixture's clock for equality, which
 * holds only while that clock stands still.
 */
#include "services/UpdateManagerTestSupport.h"

namespace {

double nowSeconds(const Clock& clock)
{
    // Turns milliseconds into seconds and keeps the fraction, so 1500 ms gives 1.5. Stored check
    // times use the same unit.
    return double(clock.now().toMSecsSinceEpoch()) / 1000.0;
}

TEST_F(UpdateManagerTest, AutomaticCheckIsDueOncePerDay)
{
    struct Case {
        const char* label;
        std::optional<double> secondsAgo; // since the stored check time; none: never checked
        bool disabled;
        bool due;
    };
    // A day is 24 * 60 * 60 = 86400 seconds and the limit is inclusive: 86400 is due, 86399 is
    // not. An age of -10 stores a time ten seconds ahead of the clock, which must not count as
    // due.
    const Case cases[] = {
        { "never checked", std::nullopt, false, true },
        { "exactly a day ago", 86400, false, true },
        { "a second less", 86399, false, false },
        { "clock set back", -10, false, false },
        { "checks disabled", std::nullopt, true, false },
    };
    server.setReplies({ json(versionAnswer(QStringLiteral("0.2.1"), {}, {})) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A due check stores its own time, so without this the next case would start from the
        // previous one's result.
        defaults.remove(DefaultsKey::lastUpdateCheckTime);
        if (c.secondsAgo)
            defaults.setDouble(DefaultsKey::lastUpdateCheckTime, nowSeconds(clock) - *c.secondsAgo);
        manager->setDisableCheckForUpdates(c.disabled);
        EXPECT_EQ(manager->shouldCheckForUpdates(), c.due);

        // Requests add up over the cases, so each case compares with the count just before its own
        // check.
        const size_t requestsBefore = server.requests().size();
        std::optional<bool> result;
        manager->checkForUpdatesIfNeeded([&](bool available) { result = available; });
        if (!c.due) {
            // Skipped: answered at once, nothing asked, the stored time untouched.
            EXPECT_EQ(result, std::optional<bool>(false));
            EXPECT_EQ(server.requests().size(), requestsBefore);
        } else {
            // The callback must not have run yet when the call returns; the answer comes later,
            // from the event loop.
            EXPECT_FALSE(result);
            ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
            EXPECT_EQ(server.requests().size(), requestsBefore + 1);
            EXPECT_EQ(defaults.doubleValue(DefaultsKey::lastUpdateCheckTime), nowSeconds(clock));
        }
    }
    // The last case left the switch on, and it must have reached the stored settings too.
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::disableCheckForUpdates));
}

TEST_F(UpdateManagerTest, ExplicitCheckPublishesTheAnswer)
{
    manager->setDisableCheckForUpdates(true); // explicit checks ignore the switch
    // The first answer names 0.2.1, the version that is running, so there is no update. The second
    // names 0.3.0, which is newer.
    server.setReplies({ json(versionAnswer(QStringLiteral("0.2.1"), {}, {})),
        json(versionAnswer(QStringLiteral("0.3.0"), {}, {})) });

    EXPECT_EQ(check(), std::optional<bool>(false));
    EXPECT_EQ(manager->latestVersion(), std::optional<QString>(QStringLiteral("0.2.1")));
    EXPECT_FALSE(manager->isUpdateAvailable());
    EXPECT_EQ(server.requests().at(0).path, "/api/versions/info");
    EXPECT_EQ(server.requests().at(0).method, "GET");

    EXPECT_EQ(check(), std::optional<bool>(true));
    EXPECT_TRUE(manager->isUpdateAvailable());
    EXPECT_FALSE(manager->isCheckingForUpdates());
    ASSERT_TRUE(manager->versionHistory());
    EXPECT_EQ(manager->versionHistory()->size(), 1u);
    EXPECT_EQ(events.names(),
        (QStringList { QStringLiteral("check_for_updates_started"),
            QStringLiteral("check_for_updates_completed"),
            QStringLiteral("check_for_updates_started"),
            QStringLiteral("check_for_updates_completed") }));
    // Two checks have completed by now, and the values expected here are those of the second.
    EXPECT_EQ(events.params(QStringLiteral("check_for_updates_completed")),
        (nlohmann::json { { "latest_version", "0.3.0" }, { "is_update_available", true } }));
}

TEST_F(UpdateManagerTest, FailedChecksKeepTheLastAnswer)
{
    // The replies are used in this order: one good answer for the first check, then the two bad
    // ones for the loop below.
    server.setReplies({ json(versionAnswer(QStringLiteral("0.3.0"), {}, {})),
        json(R"({"latest": {"version": "0.4.0"}, "versionHistory": null})"),
        json("<html>oops</html>", 500) });
    ASSERT_EQ(check(), std::optional<bool>(true));

    // The labels only name the reply that comes next, so their order has to match the queue above.
    for (const char* label : { "history null", "error page" }) {
        SCOPED_TRACE(label);
        QString reason;
        std::optional<bool> result;
        manager->checkForUpdates(
            [&](bool available) { result = available; }, [&](const QString& why) { reason = why; });
        // The wait is for the result alone, so the reason must have been delivered by the time the
        // result is.
        ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(*result);
        EXPECT_EQ(reason, QStringLiteral("Invalid data received from update server"));
        EXPECT_TRUE(manager->isUpdateAvailable());
        // The reply with the null history named 0.4.0. The version staying at 0.3.0 shows that
        // such an answer is rejected as a whole and not taken in part.
        EXPECT_EQ(manager->latestVersion(), std::optional<QString>(QStringLiteral("0.3.0")));
    }
    EXPECT_EQ(events.names().count(QStringLiteral("check_for_updates_invalid_data")), 2);
}

TEST_F(UpdateManagerTest, ACheckThatCannotConnectStillCountsAsACheck)
{
    // Points the service at a local port where no listener is expected, so the check fails without
    // an HTTP answer.
    defaults.setString(DefaultsKey::serviceOrigin, QStringLiteral("http://127.0.0.1:1"));
    QString reason;
    std::optional<bool> result;
    manager->checkForUpdates(
        [&](bool available) { result = available; }, [&](const QString& why) { reason = why; });
    ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(reason.isEmpty());
    // The time is stored even though the check failed, so the next automatic check has to wait a
    // day instead of trying again at once.
    EXPECT_EQ(defaults.doubleValue(DefaultsKey::lastUpdateCheckTime), nowSeconds(clock));
    EXPECT_TRUE(events.names().contains(QStringLiteral("check_for_updates_failed")));
    EXPECT_FALSE(manager->shouldCheckForUpdates());
}

TEST_F(UpdateManagerTest, FirstLaunchAfterUpdateClearsBothMarkersOnce)
{
    // With neither marker stored the answer is false, and no event is sent: the list of names
    // further down holds a single entry after three calls.
    EXPECT_FALSE(manager->isFirstLaunchAfterUpdate());
    defaults.setBool(DefaultsKey::justUpdatedLumivo, true);
    defaults.setBool(DefaultsKey::justUpdatedLumivoStudio, true);
    // The call that returns true also clears the markers, so asking has a side effect and the next
    // call returns false. A caller that needs the answer twice must keep it.
    EXPECT_TRUE(manager->isFirstLaunchAfterUpdate());
    EXPECT_FALSE(manager->isFirstLaunchAfterUpdate());
    EXPECT_EQ(events.names(), QStringList { QStringLiteral("first_launch_after_update") });
    EXPECT_EQ(events.params(QStringLiteral("first_launch_after_update")),
        (nlohmann::json { { "current_version", "0.2.1" }, { "current_app_name", "Lumivo" },
            { "completed_name_change", false } }));
}

} // namespace
