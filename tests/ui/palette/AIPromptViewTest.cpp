/*
 * Drives an AIPromptView by setting the fields of its AIManager through AIManagerTestState, then
 * checks which parts of the page are visible, what they say and what their buttons do. Parts are
 * looked up by object name, and visibility is asked through a helper that flushes the page first.
 * Runs are counted from the manager's processing signal, and the text meant for the search field
 * is caught by the callback given to the page. With neither prompt nor answer the page shows its
 * guidance, so tests of the run section set at least one of them.
 */
#include "ui/palette/AIPromptView.h"

#include "platform/UndoManager.h"
#include "services/AIManager.h"
#include "store/AnnotationManager.h"
#include "support/AIManagerTestState.h"
#include "ui/widgets/ActivitySpinner.h"
#include "ui/widgets/DisclosureGroup.h"
#include "ui/widgets/StreamingTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A shown page over a manager without screen or network on an empty board, whose state the test
// sets.
class AIPromptViewTest : public ::testing::Test {
protected:
    AIPromptViewTest()
    {
        // Only the change to processing counts, so a run that starts and ends adds one. A test
        // that sets the flag itself is counted in the same way.
        QObject::connect(&ai, &AIManager::isProcessingChanged, [this] {
            if (ai.isProcessing())
                ++runs;
        });
        page.resize(600, 700);
        page.show();
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. The name is added
    // to the message, since the failing line is the same for every part.
    template <typename T = QWidget> T* part(const char* name) const
    {
        T* found = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // isVisibleTo takes into account the hidden flags of the part and of its parents below the
    // page. A part inside a hidden section is therefore not shown, whatever its own flag says.
    bool shown(const char* name) const
    {
        page.flush();
        return part(name)->isVisibleTo(&page);
    }
    // The labels of the guidance, in order.
    QStringList guidanceTexts() const
    {
        QStringList texts;
        for (const QLabel* label : part("aiGuidance")->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    UndoManager undoManager;
    // The objects are declared in the order in which they need each other: store takes the undo
    // manager, ai takes the store, state and page take ai. Destruction runs the other way, so the
    // page goes before the manager it displays.
    AnnotationManager store { AnnotationManagerPeers { .undoManager = undoManager } };
    AIManager ai { AIManagerPeers { .annotationManager = store } };
    AIManagerTestState state { ai };
    int runs = 0;
    QString searchText;
    // Mutable because the const helpers flush it.
    mutable AIPromptView page { ai, [this](const QString& text) { searchText = text; } };
};

TEST_F(AIPromptViewTest, AnEmptyPromptAndAnswerShowTheGuidance)
{
    EXPECT_TRUE(shown("aiGuidance"));
    EXPECT_FALSE(shown("aiRun"));
    // Three fixed labels come first, then a bullet and a prompt for each example. The quick starts
    // are push buttons, not labels, and are compared separately below.
    QStringList expected { QStringLiteral("AI Prompt"),
        QStringLiteral("Type an AI prompt in the search bar and press Enter to generate "
                       "annotations based on what's on your screen."),
        QStringLiteral("Examples:") };
    for (const QString& prompt : AIPromptView::examplePrompts())
        expected << QStringLiteral("•") << prompt;
    EXPECT_EQ(guidanceTexts(), expected);
    // The loop above takes its prompts from the view itself and would accept any list, so the
    // first and last are pinned as literals.
    EXPECT_EQ(AIPromptView::examplePrompts().first(),
        QStringLiteral("Add arrows pointing to the important UI elements"));
    EXPECT_EQ(AIPromptView::examplePrompts().last(),
        QStringLiteral("Highlight the navigation elements with circles"));
    QStringList titles;
    for (const QPushButton* button : part("aiGuidance")->findChildren<QPushButton*>())
        titles << button->text();
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Annotate UI"), QStringLiteral("Explain Workflow"),
            QStringLiteral("Highlight Important") }));
    EXPECT_NE(page.findChild<QScrollArea*>(QStringLiteral("aiScroll")), nullptr);
}

TEST_F(AIPromptViewTest, AnAnswerWithoutPromptShowsTheRunWithAnEmptyPromptAndNoRetry)
{
    state.setResponseText(QStringLiteral("hello"));
    EXPECT_FALSE(shown("aiGuidance"));
    EXPECT_TRUE(shown("aiRun"));
    EXPECT_EQ(part<QLabel>("aiPromptText")->text(), QString());
    // There is no prompt that could be run again.
    EXPECT_FALSE(shown("aiRetry"));
}

TEST_F(AIPromptViewTest, ShownAgainAfterARunKeepsOnlyThePromptWithRetry)
{
    state.setPrompt(QStringLiteral("Draw a box"));
    state.setResponseText(QStringLiteral("Done"));
    state.setStatusMessage(QStringLiteral("Complete"));
    state.setScreenshot(QImage(40, 20, QImage::Format_RGB32));
    state.setContext(QStringLiteral("Xmessage"), QStringLiteral("{}"), QStringLiteral("[]"));
    state.setDebugMessages({ QStringLiteral("[10:00:00.000] one") });
    // Makes sure the parts are there before the page is hidden; otherwise their absence afterwards
    // would prove nothing.
    EXPECT_TRUE(shown("aiScreenshotBlock"));
    // isHidden reads the widget's own flag only. The answer does not depend on whether a parent is
    // hidden or collapsed, as that of shown() would.
    EXPECT_FALSE(part("aiOpenApps")->isHidden());

    page.hide();
    page.show();
    EXPECT_TRUE(shown("aiRun"));
    EXPECT_EQ(part<QLabel>("aiPromptText")->text(), QStringLiteral("Draw a box"));
    EXPECT_TRUE(shown("aiRetry"));
    EXPECT_FALSE(shown("aiStatusRow"));
    EXPECT_FALSE(shown("aiScreenshotBlock"));
    for (const char* item : { "aiOpenApps", "aiAppSettings", "aiCurrentAnnotations" })
        EXPECT_TRUE(part(item)->isHidden()) << item;
    // None of the answer parts is left, which is the "nothing yet" state of the answer section
    // tested further down.
    for (const char* below : { "aiCopy", "aiCancel", "aiHeaderSpinner", "aiWaiting",
             "aiAnswerBox", "aiErrorBox" })
        EXPECT_FALSE(shown(below)) << below;
    EXPECT_FALSE(part<DisclosureGroup>("aiDebugGroup")->isExpanded());
}

TEST_F(AIPromptViewTest, RetryIsOfferedOnlyForAPromptAtRestAndRunsItAgain)
{
    struct Case {
        bool processing;
        const char* prompt;
        bool retry;
    };
    const Case cases[] = {
        { false, "Draw a box", true },
        { true, "Draw a box", false },
        { false, "", false },
        { true, "", false },
    };
    for (const Case& c : cases) {
        // An answer keeps the run section on the page even when the prompt is empty. Without it
        // the guidance would take over, and the retry button would be absent for the wrong reason.
        state.setResponseText(QStringLiteral("x"));
        state.setPrompt(QString::fromUtf8(c.prompt));
        state.setIsProcessing(c.processing);
        EXPECT_EQ(shown("aiRetry"), c.retry) << c.prompt << c.processing;
    }
    state.setIsProcessing(false);
    // Outer and doubled spaces have to reach the manager unchanged: retry neither trims nor
    // collapses the prompt.
    state.setPrompt(QStringLiteral("  Draw  a box "));
    // Drops what the table's own switches to processing added, so the run counted below comes from
    // the click.
    runs = 0;
    part<QToolButton>("aiRetry")->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ai.prompt(), QStringLiteral("  Draw  a box "));
}

TEST_F(AIPromptViewTest, TheStatusSymbolFollowsTheRunAndItsError)
{
    struct Case {
        const char* status;
        bool processing;
        // Presence decides, not content: the row with an empty QString still expects the warning
        // triangle, while nullopt means no error.
        std::optional<QString> error;
        const char* symbol; // "" for no row, "spinner" for the activity indicator
    };
    // An empty status hides the whole row, even during a run or with an error set. With a status,
    // a run shows the spinner, an error at rest the triangle, and neither of them the check mark.
    const Case cases[] = {
        { "", true, std::nullopt, "" },
        { "", false, QStringLiteral("bad"), "" },
        { "Sending...", true, std::nullopt, "spinner" },
        { "Failed", false, QString(), "exclamationmark.triangle.fill" },
        { "Failed", false, QStringLiteral("bad"), "exclamationmark.triangle.fill" },
        { "Complete", false, std::nullopt, "checkmark.circle.fill" },
    };
    state.setPrompt(QStringLiteral("p"));
    for (const Case& c : cases) {
        state.setStatusMessage(QString::fromUtf8(c.status));
        state.setIsProcessing(c.processing);
        state.setErrorMessage(c.error);
        const std::string symbol = c.symbol;
        EXPECT_EQ(shown("aiStatusRow"), !symbol.empty()) << symbol;
        // With the row hidden there is no symbol or text to compare.
        if (symbol.empty())
            continue;
        EXPECT_EQ(shown("aiStatusSpinner"), symbol == "spinner");
        EXPECT_EQ(shown("aiStatusSymbol"), symbol != "spinner");
        if (symbol != "spinner") {
            EXPECT_EQ(part("aiStatusSymbol")->property("symbol").toString().toStdString(), symbol);
        }
        EXPECT_EQ(part<QLabel>("aiStatusText")->text(), QString::fromUtf8(c.status));
    }
}

TEST_F(AIPromptViewTest, TheAnswerSectionPassesThroughTheSixStates)
{
    struct Case {
        const char* name;
        bool processing;
        const char* text;
        std::optional<QString> error;
        QStringList visible; // of the parts below
    };
    const QStringList parts { "aiHeaderSpinner", "aiCopy", "aiCancel", "aiWaiting",
        "aiAnswerBox", "aiErrorBox" };
    // Cancel follows processing and copy follows non-empty text. The header spinner and the
    // waiting part last only until the first text arrives. An error gets its box only while there
    // is no text: "Hel" with the error "cut" keeps the answer box and shows no error box.
    const Case cases[] = {
        { "nothing yet", false, "", std::nullopt, {} },
        { "waiting", true, "", std::nullopt, { "aiHeaderSpinner", "aiCancel", "aiWaiting" } },
        { "streaming", true, "Hel", std::nullopt, { "aiCopy", "aiCancel", "aiAnswerBox" } },
        { "done", false, "Hello", std::nullopt, { "aiCopy", "aiAnswerBox" } },
        { "failed before text", false, "", QStringLiteral("API request failed: 500"),
            { "aiErrorBox" } },
        { "failed after text", false, "Hel", QStringLiteral("cut"), { "aiCopy", "aiAnswerBox" } },
    };
    // Keeps the run section shown in the cases without text, where an empty prompt could bring up
    // the guidance instead.
    state.setPrompt(QStringLiteral("p"));
    // The cases run on one page without a reset, so each also checks the change from the state
    // before it, such as the cancel button going away between "streaming" and "done".
    for (const Case& c : cases) {
        state.setIsProcessing(c.processing);
        state.setResponseText(QString::fromUtf8(c.text));
        state.setErrorMessage(c.error);
        // Each part is asked in each case, so a part missing from the visible list has to be
        // hidden.
        for (const QString& name : parts)
            EXPECT_EQ(shown(name.toLatin1().constData()), c.visible.contains(name))
                << c.name << " " << name.toStdString();
        // The message is compared only where the error box is the part on show.
        if (c.error && QString::fromUtf8(c.text).isEmpty()) {
            EXPECT_EQ(part<QLabel>("aiErrorText")->text(), *c.error);
        }
    }
}

TEST_F(AIPromptViewTest, DebugLinesReplaceTheItalicPlaceholder)
{
    state.setPrompt(QStringLiteral("p"));
    // Opened first, because shown() also depends on the parents of the placeholder.
    part<DisclosureGroup>("aiDebugGroup")->setExpanded(true);
    auto* placeholder = part<QLabel>("aiNoDebugLines");
    EXPECT_TRUE(shown("aiNoDebugLines"));
    EXPECT_EQ(placeholder->text(), QStringLiteral("No debug messages yet"));
    EXPECT_TRUE(placeholder->font().italic());
    state.setDebugMessages({ QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_FALSE(shown("aiNoDebugLines"));
    // The lines are joined by a newline, with none after the last.
    EXPECT_EQ(part<StreamingTextView>("aiDebugText")->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(AIPromptViewTest, AStreamedAnswerOnlyAppendsItsTails)
{
    state.setPrompt(QStringLiteral("p"));
    state.setIsProcessing(true);
    auto* answer = part<StreamingTextView>("aiAnswerText");
    QString text;
    for (int delta = 0; delta < 1000; ++delta) {
        // The manager is given the whole text so far, not the new word alone: "word0 ", then
        // "word0 word1 " and so on. Finding the tail is left to the page.
        text += QStringLiteral("word%1 ").arg(delta);
        state.setResponseText(text);
        // Flushing at every seventh delta makes one update cover several words. The last flush in
        // the loop is at 994, which leaves words 995 to 999 for the flush after it.
        if (delta % 7 == 0)
            page.flush();
    }
    page.flush();
    EXPECT_EQ(answer->toPlainText(), text);
    // The first text counts as the one replacement; the later ones were appended to it.
    EXPECT_EQ(answer->replacementCount(), 1);
    // A text that does not extend the shown one replaces it.
    state.setResponseText(QStringLiteral("cleaned"));
    page.flush();
    EXPECT_EQ(answer->toPlainText(), QStringLiteral("cleaned"));
    EXPECT_EQ(answer->replacementCount(), 2);
    EXPECT_EQ(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(answer->textInteractionFlags(), Qt::NoTextInteraction);
}

TEST_F(AIPromptViewTest, MarkupInTheManagersTextsIsShownAsItsCharacters)
{
    // Qt's automatic text detection would take this for rich text, with bold letters and an image
    // loaded from a file.
    const QString markup = QStringLiteral("<b>x</b><img src=\"file:///etc/hostname\">");
    state.setPrompt(markup);
    state.setResponseText(markup);
    state.setStatusMessage(markup);
    page.flush();
    EXPECT_EQ(part<StreamingTextView>("aiAnswerText")->toPlainText(), markup);
    for (const char* label : { "aiPromptText", "aiStatusText" }) {
        // QLabel::text() returns the string as it was set, whatever the format, so comparing the
        // text alone would not show that the tags are displayed as characters.
        EXPECT_EQ(part<QLabel>(label)->textFormat(), Qt::PlainText);
        EXPECT_EQ(part<QLabel>(label)->text(), markup);
    }
    // The answer has to be empty for the error box to take its place.
    state.setResponseText(QString());
    state.setErrorMessage(markup);
    EXPECT_EQ(part<QLabel>("aiErrorText")->textFormat(), Qt::PlainText);
}

TEST_F(AIPromptViewTest, AQuickStartWritesTheSearchFieldAndRunsThePromptAlone)
{
    for (QPushButton* button : part("aiGuidance")->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Annotate UI"))
            button->click();
    }
    const QString prompt = QStringLiteral("Add arrows and labels explaining the main UI elements");
    // The "i>" prefix belongs to the search field only; the manager receives the prompt without
    // it.
    EXPECT_EQ(searchText, QStringLiteral("i>") + prompt);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ai.prompt(), prompt);
}

TEST_F(AIPromptViewTest, CopyAndExpandFillTheClipboardAndChangeNothingElse)
{
    state.setPrompt(QStringLiteral("p"));
    state.setResponseText(QStringLiteral("first"));
    part<QToolButton>("aiCopy")->click();
    // A second answer is copied over the first to show that the button takes the current text and
    // replaces what the clipboard held.
    state.setResponseText(QStringLiteral("second"));
    part<QToolButton>("aiCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("second"));

    QImage shot(30, 10, QImage::Format_RGB32);
    shot.fill(Qt::red);
    state.setScreenshot(shot);
    page.flush();
    part<QToolButton>("aiExpandScreenshot")->click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), shot.size());
    // The page is the only top-level widget, so expanding the screenshot opened no window.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);
    EXPECT_EQ(ai.responseText(), QStringLiteral("second"));
}

TEST_F(AIPromptViewTest, SpinnersTurnOnlyWhileShown)
{
    state.setPrompt(QStringLiteral("p"));
    state.setIsProcessing(true);
    auto* spinner = part<ActivitySpinner>("aiHeaderSpinner");
    EXPECT_TRUE(spinner->isAnimating());
    // The first text ends the waiting state and with it the header spinner, which must then stop
    // turning, not just disappear.
    state.setResponseText(QStringLiteral("x"));
    EXPECT_FALSE(spinner->isAnimating());
}

} // namespace
