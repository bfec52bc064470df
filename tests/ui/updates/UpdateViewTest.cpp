/*
 * Runs the update page against a local test server that answers with prepared replies. Opening a
 * page starts a check, and the tests poll until its outcome shows in the page's texts, its update
 * button or its release list. The replies, the service address and the kind of installation have
 * to be set before the page opens, as the check begins right away. The last two tests take a
 * single feature line by itself: how its words become links and which links may be opened.
 */
#include "ui/updates/UpdateView.h"
#include "ui/updates/FeatureItem.h"

#include "services/UpdateManagerTestSupport.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class UpdateViewTest : public UpdateManagerTest {
protected:
    std::unique_ptr<UpdateView> openPage()
    {
        // Links are collected in opened instead of being handed to the desktop.
        auto page
            = std::make_unique<UpdateView>(*manager, [this](const QUrl& url) { opened << url; });
        return page;
    }
    static bool showsText(const UpdateView& page, const QString& text)
    {
        return page.statusTexts().contains(text);
    }
    static bool showsTextStarting(const UpdateView& page, const QString& start)
    {
        const QStringList texts = page.statusTexts();
        return std::any_of(texts.begin(), texts.end(),
            [&](const QString& text) { return text.startsWith(start); });
    }

    QList<QUrl> opened;
};

TEST_F(UpdateViewTest, ChecksEachTimeItOpensAndShowsWhatItFound)
{
    // The setting doesn't hold back the check made by opening the page: the server still sees a
    // request below.
    manager->setDisableCheckForUpdates(true);
    // Used up in order, one for each opening. The running version is 0.2.1, so the first reply
    // means up to date and the second offers something newer.
    server.setReplies({ json(versionAnswer(QStringLiteral("0.2.1"), {}, {})),
        json(versionAnswer(
            QStringLiteral("0.3.0"), QStringLiteral("https://example.org/p.zip"), {})) });

    auto page = openPage();
    // Read before any event is processed, so the page must already show the running check when its
    // constructor returns.
    EXPECT_TRUE(showsText(*page, QStringLiteral("Checking for updates...")));
    EXPECT_TRUE(showsText(*page, QStringLiteral("Current version: 0.2.1")));
    ASSERT_TRUE(
        pollUntil([&] { return showsText(*page, QStringLiteral("✓ You're up to date!")); }));
    EXPECT_EQ(server.requests().size(), 1u);

    // The new page is constructed before the assignment destroys the old one, so for a moment both
    // are attached to the same manager.
    page = openPage();
    ASSERT_TRUE(pollUntil(
        [&] { return showsText(*page, QStringLiteral("A new version (0.3.0) is available!")); }));
    ASSERT_NE(page->updateButton(), nullptr);
    EXPECT_EQ(page->updateButton()->text(), QStringLiteral("Update Now"));
    EXPECT_TRUE(showsText(*page, QStringLiteral("Usually takes around 15 seconds")));
    // The page itself is not shown, so isVisible() would be false here. isVisibleTo() asks whether
    // the part would appear if the page did.
    EXPECT_TRUE(page->whatsNew()->isVisibleTo(page.get()));
}

TEST_F(UpdateViewTest, AFailedCheckKeepsTheLastAnswerAndTellsTheFailureBelowIt)
{
    const QString failed = QStringLiteral("Could not check for updates: ");
    struct Case {
        const char* label;
        QByteArray lastAnswer; // of the check made before the page opens; none when empty
        QString origin; // "ServiceOrigin" while the page checks
        QStringList shown; // in order, after "Current version: 0.2.1"
        bool offersUpdate;
        bool tellsFailure;
    };
    const QString offer = QStringLiteral("A new version (0.3.0) is available!");
    // The cases cross what was known before with how the new check ends. An address where nothing
    // listens must report a failure, while a missing address must not, and in both an earlier
    // answer stays on the page.
    const Case cases[] = {
        { "an update was found", versionAnswer(QStringLiteral("0.3.0"), {}, {}),
            QStringLiteral("http://127.0.0.1:1"), { offer }, true, true },
        { "up to date", versionAnswer(QStringLiteral("0.2.1"), {}, {}),
            QStringLiteral("http://127.0.0.1:1"), { QStringLiteral("✓ You're up to date!") }, false,
            true },
        { "never checked", {}, QStringLiteral("http://127.0.0.1:1"), {}, false, true },
        { "no service set", {}, QString(), {}, false, false },
        { "no service set after an answer", versionAnswer(QStringLiteral("0.3.0"), {}, {}),
            QString(), { offer }, true, false },
    };
    const QString origin = server.url("").toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh manager for each case, so that an answer from the case before is not taken for
        // this one's.
        makeManager(QStringLiteral("Lumivo"));
        // The case before may have removed the address or pointed it at nothing, and the preparing
        // check below needs the server.
        defaults.setString(DefaultsKey::serviceOrigin, origin);
        if (!c.lastAnswer.isEmpty()) {
            server.setReplies({ json(c.lastAnswer) });
            ASSERT_TRUE(check().has_value());
        }
        if (c.origin.isEmpty())
            defaults.remove(DefaultsKey::serviceOrigin);
        else
            defaults.setString(DefaultsKey::serviceOrigin, c.origin); // nothing listens
        int checks = 0;
        // The signal comes at the start of a check and at its end; adding one only when no check
        // is running counts the ends. It is connected before the page opens so that the page's own
        // check cannot be missed.
        QObject::connect(manager.get(), &UpdateManager::checkingChanged, manager.get(),
            [&] { checks += manager->isCheckingForUpdates() ? 0 : 1; });

        auto page = openPage();
        ASSERT_TRUE(pollUntil([&] { return checks == 1; }));
        // Lets the page take up whatever the end of the check has queued before its texts are
        // read.
        QCoreApplication::processEvents();
        QStringList texts = page->statusTexts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts.mid(0, 2),
            (QStringList { QStringLiteral("Status"), QStringLiteral("Current version: 0.2.1") }));
        texts = texts.mid(2);
        // Looking at the last text alone also proves the place: the failure has to stand below the
        // kept answer.
        const bool toldFailure = !texts.isEmpty() && texts.last().startsWith(failed);
        EXPECT_EQ(toldFailure, c.tellsFailure) << texts.join(u'|').toStdString();
        if (toldFailure)
            texts.removeLast();
        if (c.offersUpdate) {
            ASSERT_NE(page->updateButton(), nullptr);
            // Just the first text is compared, because an offer is followed by further lines, such
            // as how long the update takes.
            EXPECT_EQ(texts.value(0), offer);
        } else {
            EXPECT_EQ(page->updateButton(), nullptr);
            EXPECT_EQ(texts, c.shown);
        }
    }
}

TEST_F(UpdateViewTest, ACopyManagedElsewhereIsNotOfferedTheUpdate)
{
    // The marker file has to be gone before the manager is made. Without it the copy counts as
    // managed elsewhere, and the newer version is announced without a button.
    QFile::remove(root + QStringLiteral("/Lumivo/.self-contained"));
    makeManager(QStringLiteral("Lumivo"));
    server.setReplies({ json(
        versionAnswer(QStringLiteral("0.3.0"), QStringLiteral("https://example.org/p.zip"), {})) });
    auto page = openPage();
    ASSERT_TRUE(pollUntil(
        [&] { return showsText(*page, QString::fromLatin1(UpdateView::managedCopyText)); }));
    EXPECT_EQ(page->updateButton(), nullptr);
}

TEST_F(UpdateViewTest, APackagedCopyIsToldItsUpdatesComeFromThePackageManager)
{
    const QString packaged = QString::fromLatin1(UpdateView::packagedCopyText);
    // The path of the running program is what makes this a packaged copy, so here the manager is
    // made from a path.
    makeManagerRunning(QStringLiteral("/usr/bin/lumivo"));
    server.setReplies({ json(versionAnswer(QStringLiteral("0.2.1"), {}, {})),
        json(versionAnswer(
            QStringLiteral("0.3.0"), QStringLiteral("https://example.org/p.zip"), {})) });

    auto page = openPage();
    ASSERT_TRUE(
        pollUntil([&] { return showsText(*page, QStringLiteral("✓ You're up to date!")); }));
    // The notice appears with either answer, whether or not there is something newer.
    EXPECT_TRUE(showsText(*page, packaged));

    page = openPage();
    ASSERT_TRUE(pollUntil(
        [&] { return showsText(*page, QStringLiteral("A new version (0.3.0) is available!")); }));
    EXPECT_TRUE(showsText(*page, packaged));
    EXPECT_FALSE(showsText(*page, QString::fromLatin1(UpdateView::managedCopyText)));
    EXPECT_EQ(page->updateButton(), nullptr);
    // Nothing downloads it either.
    manager->downloadAndInstallUpdate();
    EXPECT_FALSE(manager->isDownloading());
    // The two requests are the two page openings, so the refused download sent nothing.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(UpdateViewTest, AFailedUpdateIsShownInRedUntilTheNextAttempt)
{
    // The answer names a newer version but no download address, so the update is offered and then
    // fails as soon as it is tried.
    server.setReplies({ json(versionAnswer(QStringLiteral("0.3.0"), {}, {})) });
    auto page = openPage();
    ASSERT_TRUE(pollUntil([&] { return page->updateButton() != nullptr; }));
    page->updateButton()->click();
    ASSERT_TRUE(pollUntil(
        [&] { return showsText(*page, QStringLiteral("Update failed: No download address")); }));
    EXPECT_NE(page->updateButton(), nullptr); // offered again
}

TEST_F(UpdateViewTest, ALongHistoryIsBuiltAStepAtATimeAsItsEndIsScrolledTo)
{
    VersionInfo info;
    info.latest.version = QStringLiteral("0.2.0");
    // One hundred releases, 0.0.0 to 0.0.99, far more than the first view needs.
    for (int i = 0; i < 100; ++i)
        info.versionHistory.push_back({ QStringLiteral("0.0.%1").arg(i),
            QStringLiteral("2025-01-01"), { QStringLiteral("Faster"), QStringLiteral("Safer") },
            { QStringLiteral("Restart") } });
    server.setReplies({ json(info.encode()) });

    QScrollArea area;
    // Lets the page grow with its content, which in turn gives the scroll bar its range.
    area.setWidgetResizable(true);
    area.resize(600, 500);
    auto* page = new UpdateView(*manager, {});
    area.setWidget(page);
    area.show();
    QScrollBar* bar = area.verticalScrollBar();
    // Releases can be there before the layout has given the bar a range, so both are waited for.
    ASSERT_TRUE(pollUntil([&] { return page->shownReleaseCount() > 0 && bar->maximum() > 0; }));
    // What is in view and a page beyond it, not the whole history.
    EXPECT_LE(page->shownReleaseCount(), int(2 * UpdateView::releasesPerStep));

    // Each scroll to the end brings the next step, until every release is there.
    int shown = page->shownReleaseCount();
    while (shown < 100) {
        // Scrolled to the end as it is once laid out, as a user keeps scrolling.
        ASSERT_TRUE(pollUntil([&] {
            // Set again on every poll, because the maximum grows once new releases are laid out,
            // and a value set earlier would no longer be the end.
            bar->setValue(bar->maximum());
            return page->shownReleaseCount() > shown;
        })) << shown;
        // Taken from the page and not counted up, since a poll may see more than one step arrive.
        shown = page->shownReleaseCount();
    }
    EXPECT_EQ(shown, 100);

    // A later check with the same notes keeps them, and the place the user scrolled to.
    const int place = bar->value();
    server.setReplies({ json(info.encode()) });
    ASSERT_TRUE(check().has_value());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->shownReleaseCount(), 100);
    // Had the list been rebuilt from its first step, the bar's range would have shrunk and pulled
    // the value down with it.
    EXPECT_EQ(bar->value(), place);
}

TEST(FeatureItemTest, WordsWithADotInsideBecomeSecureLinks)
{
    // The dot alone decides, with something on both sides of it, so "1.2" is linked just like
    // "example.com". A dot at the end, at the start or next to another dot makes no link. Runs of
    // spaces shrink to one and outer spaces go.
    const std::pair<const char*, const char*> cases[] = {
        { "See example.com now", "See [example.com](https://example.com) now" },
        { "Version 1.2 is out", "Version [1.2](https://1.2) is out" },
        { "Ends here. .hidden a..b", "Ends here. .hidden a..b" },
        { "  two  spaces  ", "two spaces" },
        { "no dots", "no dots" },
        { "", "" },
    };
    for (const auto& [text, markdown] : cases)
        EXPECT_EQ(FeatureItem::linkedMarkdown(QString::fromUtf8(text)), QString::fromUtf8(markdown))
            << text;
}

TEST(FeatureItemTest, OpensOnlyWebLinksAndShowsNoHtml)
{
    QList<QUrl> opened;
    FeatureItem item(
        QStringLiteral(
            "Visit example.com or [this](file:///usr/share/applications/x.desktop) <b>bold</b>"),
        [&](const QUrl& url) { opened << url; });
    // Emitting the signal stands for a click, so the filter is tested for addresses whether or not
    // the text would show them as links.
    emit item.linkActivated(QStringLiteral("file:///usr/share/applications/x.desktop"));
    emit item.linkActivated(QStringLiteral("javascript:alert(1)"));
    EXPECT_TRUE(opened.isEmpty());
    emit item.linkActivated(QStringLiteral("https://example.com"));
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.com")) });
    // Raw HTML in a feature is shown as text, not as markup.
    EXPECT_TRUE(item.text().contains(QStringLiteral("&lt;b&gt;")));
    // The bare word in the text was given https by the conversion, although it was written without
    // a scheme.
    EXPECT_TRUE(item.text().contains(QStringLiteral("href=\"https://example.com\"")));
}

} // namespace
