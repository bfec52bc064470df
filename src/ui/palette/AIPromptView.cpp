/*
 * Shows the AI manager's state as a page with two faces: guidance with examples and quick starts
 * while prompt and answer are both empty, and the run otherwise. The constructor builds both faces
 * once; after that the manager's signals call the refresh methods, which read the state from the
 * manager again. In the other direction, quick starts and Retry call executePrompt. Showing the
 * page resets the manager, and the show and hide events tell it whether the page is on screen,
 * with onScreen_ keeping those calls in pairs.
 */
#include "ui/palette/AIPromptView.h"

#include "services/AIManager.h"
#include "ui/palette/AIPromptViewParts.h"
#include "ui/widgets/ActivitySpinner.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/DisclosureGroup.h"
#include "ui/widgets/LongTextView.h"
#include "ui/widgets/StreamingTextView.h"
#include "ui/widgets/SymbolImages.h"

#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace AIPromptViewParts;

namespace {

constexpr int screenshotHeight = 180;
// The most the current annotations take before they scroll.
constexpr int annotationsDetailsHeight = 150;

} // namespace

AIPromptView::AIPromptView(
    AIManager& aiManager, std::function<void(const QString&)> setPromptInput, QWidget* parent)
    : QWidget(parent)
    , aiManager_(aiManager)
    , setPromptInput_(std::move(setPromptInput))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("aiScroll"));
    // The content follows the viewport's width; with the horizontal bar off, anything wider could
    // not be scrolled to.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The palette's search field is the prompt field: a click on the page (a button, the answer,
    // a disclosure) leaves it the keys, so that the next prompt typed goes into it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll_);

    auto* content = new QWidget(scroll_);
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    // No side margins here: each section sets its own inset.
    stack->setContentsMargins(0, defaultInset, 0, defaultInset);
    stack->setSpacing(16);
    guidance_ = makeGuidance();
    run_ = makeRunLayout();
    stack->addWidget(guidance_);
    stack->addWidget(run_);
    // Takes up the spare height, so a short page stays at the top.
    stack->addStretch(1);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);

    // A streamed answer changes its text and debug lines with every piece: those touch only
    // their own parts of the page.
    connect(&aiManager_, &AIManager::responseTextChanged, this, [this] {
        // The answer's text helps decide which face shows, so a first piece can bring up the run
        // and clearing it can bring back the guidance.
        refreshLayoutChoice();
        refreshResponseSection();
    });
    connect(&aiManager_, &AIManager::debugMessagesChanged, this, &AIPromptView::refreshDebugLines);
    connect(
        &aiManager_, &AIManager::screenshotImageChanged, this, &AIPromptView::refreshScreenshot);
    // One loop can connect these because the signals share one type. The screenshot is connected
    // separately above, since refresh() does not draw it.
    for (auto changed : { &AIManager::promptChanged, &AIManager::isProcessingChanged,
             &AIManager::errorMessageChanged, &AIManager::metadataStringChanged,
             &AIManager::currentAnnotationsStringChanged, &AIManager::openAppsStringChanged,
             &AIManager::statusMessageChanged })
        connect(&aiManager_, changed, this, &AIPromptView::refresh);
    // Signals report only later changes, so the state the manager already holds is shown here.
    // Both calls are needed, because refresh() leaves out the screenshot, and they come last
    // because they use the widgets built above.
    refreshScreenshot();
    refresh();
}

const QStringList& AIPromptView::examplePrompts()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const QStringList prompts {
        QStringLiteral("Add arrows pointing to the important UI elements"),
        QStringLiteral("Create text labels explaining the main components"),
        QStringLiteral("Draw a red rectangle around the most important area"),
        QStringLiteral("Create a numbered annotation sequence explaining this workflow"),
        QStringLiteral("Highlight the navigation elements with circles"),
    };
    return prompts;
}

const std::vector<AIPromptView::QuickStart>& AIPromptView::quickStarts()
{
    static const std::vector<QuickStart> buttons {
        { QStringLiteral("Annotate UI"),
            QStringLiteral("Add arrows and labels explaining the main UI elements") },
        { QStringLiteral("Explain Workflow"),
            QStringLiteral(
                "Create a numbered sequence of annotations explaining the workflow shown") },
        { QStringLiteral("Highlight Important"),
            QStringLiteral("Draw a red rectangle around the most important area") },
    };
    return buttons;
}

void AIPromptView::runQuickStart(const QString& prompt)
{
    // Only the field's text carries the "i>" prefix; the manager gets the bare prompt. "Annotate
    // UI" puts "i>Add arrows and labels explaining the main UI elements" in the field. Without a
    // setter the prompt still runs.
    if (setPromptInput_)
        setPromptInput_(QStringLiteral("i>") + prompt);
    aiManager_.executePrompt(prompt);
}

void AIPromptView::retry()
{
    // Repeats the prompt the manager holds, not what has been typed in the search field since.
    aiManager_.executePrompt(aiManager_.prompt());
}

void AIPromptView::copyResponseToClipboard()
{
    // Not the program's own copy of items: Ctrl+V must paste this as text.
    QGuiApplication::clipboard()->setText(aiManager_.responseText());
}

void AIPromptView::showLargerScreenshot(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

void AIPromptView::flush()
{
    // Comes first, so that the two text views are flushed after the page has caught up with the
    // manager.
    refresh();
    answerText_->flush();
    debugText_->flush();
}

void AIPromptView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. It must not go further, or the run on the page would be reset.
    if (event->spontaneous())
        return;
    // Each new showing starts with the three groups closed, whatever was opened before.
    for (DisclosureGroup* group : { contextGroup_, annotationsDetails_, debugGroup_ })
        group->setExpanded(false);
    // Done at each show made by the program, even if the page already counts as on screen, and
    // before the manager hears that the page is shown.
    aiManager_.reset();
    // std::exchange returns the old value, so the manager is told only on the step from off to on.
    if (!std::exchange(onScreen_, true))
        aiManager_.setPageShown(true);
}

void AIPromptView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window still counts as showing the page, to match showEvent, which ignores the
    // restore.
    if (!event->spontaneous())
        leaveScreen();
}

void AIPromptView::leaveScreen()
{
    // Repeated calls do nothing: only the first one after a show reaches the manager.
    if (std::exchange(onScreen_, false))
        aiManager_.setPageShown(false);
}

void AIPromptView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

// ---- Guidance ----

QWidget* AIPromptView::makeGuidance()
{
    // The view is only the first parent: adding the box to the page's layout moves it under the
    // scrolled content.
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("aiGuidance"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(defaultInset, defaultInset, defaultInset, defaultInset);
    layout->setSpacing(8);
    layout->addWidget(textLabel(QStringLiteral("AI Prompt"), TextStyle::headline, box));
    QLabel* guidance = textLabel(QStringLiteral("Type an AI prompt in the search bar and press "
                                                "Enter to generate annotations based on what's "
                                                "on your screen."),
        TextStyle::secondary, box);
    guidance->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(guidance);
    layout->addWidget(textLabel(QStringLiteral("Examples:"), TextStyle::subheadline, box));

    auto* examples = new QWidget(box);
    examples->setObjectName(QStringLiteral("aiExamples"));
    auto* list = new QVBoxLayout(examples);
    list->setContentsMargins(8, 0, 0, 0);
    list->setSpacing(4);
    for (const QString& prompt : examplePrompts()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        // The bullet is a label of its own, held at the top, so a prompt that wraps keeps its
        // further lines clear of it.
        row->addWidget(
            textLabel(QStringLiteral("•"), TextStyle::secondary, examples), 0, Qt::AlignTop);
        row->addWidget(textLabel(prompt, TextStyle::secondary, examples), 1, Qt::AlignTop);
        list->addLayout(row);
    }
    layout->addWidget(examples);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 16, 0, 0);
    buttons->setSpacing(12);
    for (const QuickStart& start : quickStarts()) {
        auto* button = new QuickStartButton(start.title, box);
        // The prompt is copied into the handler, which therefore doesn't depend on the loop's
        // reference.
        connect(button, &QPushButton::clicked, this,
            [this, prompt = start.prompt] { runQuickStart(prompt); });
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return box;
}

// ---- The run ----

QWidget* AIPromptView::makeRunLayout()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("aiRun"));
    auto* layout = new QVBoxLayout(box);
    // The sections reach the full width and bring their own insets, which is why the divider below
    // needs a row with margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makePromptSection());
    auto* divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto* dividerRow = new QVBoxLayout;
    dividerRow->setContentsMargins(defaultInset, 8, defaultInset, 8);
    dividerRow->addWidget(divider);
    layout->addLayout(dividerRow);
    layout->addWidget(makeResponseSection());
    layout->addSpacing(16);
    layout->addWidget(makeDebugGroup());
    return box;
}

QWidget* AIPromptView::makePromptSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* promptBlock = new QVBoxLayout;
    promptBlock->setContentsMargins(defaultInset, 8, defaultInset, 0);
    promptBlock->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(textLabel(QStringLiteral("Prompt:"), TextStyle::headline, section));
    header->addStretch(1);
    // Created once; refreshPromptSection decides when it shows.
    retry_ = symbolButton(QStringLiteral("Retry"), QStringLiteral("arrow.clockwise"), section);
    retry_->setObjectName(QStringLiteral("aiRetry"));
    connect(retry_, &QToolButton::clicked, this, &AIPromptView::retry);
    header->addWidget(retry_);
    header->addSpacing(8);
    promptBlock->addLayout(header);
    auto* promptBox = new RoundedBox(10, section);
    promptText_ = textLabel(QString(), TextStyle::primary, promptBox);
    promptText_->setObjectName(QStringLiteral("aiPromptText"));
    promptBox->layout()->addWidget(promptText_);
    promptBlock->addWidget(promptBox);
    layout->addLayout(promptBlock);

    statusRow_ = new QWidget(section);
    statusRow_->setObjectName(QStringLiteral("aiStatusRow"));
    auto* status = new QHBoxLayout(statusRow_);
    status->setContentsMargins(defaultInset, 0, defaultInset, 4);
    statusSpinner_ = new ActivitySpinner(11, statusRow_);
    statusSpinner_->setObjectName(QStringLiteral("aiStatusSpinner"));
    statusSymbol_ = new QLabel(statusRow_);
    statusSymbol_->setObjectName(QStringLiteral("aiStatusSymbol"));
    // The same 16 points that refreshPromptSection asks for when it draws the symbol.
    statusSymbol_->setFixedSize(16, 16);
    statusText_ = textLabel(QString(), TextStyle::caption, statusRow_);
    statusText_->setObjectName(QStringLiteral("aiStatusText"));
    // Spinner and symbol share the place before the text; refreshPromptSection shows one of them
    // at a time, and a hidden widget takes no room in the layout.
    auto* symbolFrame = new QHBoxLayout;
    symbolFrame->setContentsMargins(0, 0, 0, 0);
    symbolFrame->addWidget(statusSpinner_, 0, Qt::AlignCenter);
    symbolFrame->addWidget(statusSymbol_, 0, Qt::AlignCenter);
    status->addLayout(symbolFrame);
    status->addWidget(statusText_, 1);
    layout->addWidget(statusRow_);

    screenshotBlock_ = new QWidget(section);
    screenshotBlock_->setObjectName(QStringLiteral("aiScreenshotBlock"));
    auto* shot = new QVBoxLayout(screenshotBlock_);
    shot->setContentsMargins(defaultInset, 0, defaultInset, 0);
    shot->setSpacing(4);
    // The layout moves this title under screenshotBlock_, so it hides together with the picture.
    shot->addWidget(
        textLabel(QStringLiteral("Screenshot being analyzed:"), TextStyle::headline, section));
    screenshot_ = new QLabel(screenshotBlock_);
    screenshot_->setObjectName(QStringLiteral("aiScreenshot"));
    // Lies on top of the picture as its child and is in no layout, so refreshScreenshot has to
    // place it. It is found there by type, which means a second QToolButton inside screenshot_
    // could be picked instead.
    auto* expand = symbolButton(
        QString(), QStringLiteral("arrow.up.left.and.arrow.down.right"), screenshot_, Qt::white);
    expand->setObjectName(QStringLiteral("aiExpandScreenshot"));
    expand->setStyleSheet(QStringLiteral(
        "QToolButton { background: rgba(0,0,0,153); border-radius: 6px; padding: 6px; }"));
    // The image is fetched at the click, so it is the manager's current one at full size, not the
    // thumbnail.
    connect(expand, &QToolButton::clicked, this,
        [this] { showLargerScreenshot(aiManager_.screenshotImage()); });
    shot->addWidget(screenshot_, 0, Qt::AlignLeft);
    layout->addWidget(screenshotBlock_);

    layout->addWidget(makeContextGroup());
    return section;
}

QWidget* AIPromptView::makeContextGroup()
{
    // Has to exist before the helpers below run, as they put their boxes into its content.
    contextGroup_ = new DisclosureGroup(QStringLiteral("Additional Context Sent to AI"), this);
    contextGroup_->setObjectName(QStringLiteral("aiContextGroup"));
    contextGroup_->setContentsMargins(defaultInset, 0, defaultInset, 0);
    QVBoxLayout* items = contextGroup_->contentLayout();
    // A titled item; its content goes below the title.
    auto titled = [this, items](const QString& title) {
        auto* box = new QWidget(contextGroup_->content());
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(4);
        layout->addWidget(textLabel(title + u':', TextStyle::headline, box));
        items->addWidget(box);
        return box;
    };
    // The label is handed out through a reference to the member pointer, so one call both builds
    // the item and sets the member that refreshPromptSection fills later.
    auto item = [titled](const QString& title, QLabel*& text) {
        QWidget* box = titled(title);
        auto* textBox = new RoundedBox(8, box);
        text = textLabel(QString(), TextStyle::monospacedCaption, textBox);
        textBox->layout()->addWidget(text);
        box->layout()->addWidget(textBox);
        return box;
    };
    openAppsItem_ = item(QStringLiteral("Open Applications"), openAppsText_);
    metadataItem_ = item(QStringLiteral("App Settings"), metadataText_);
    // The items of a large board make a long text: it scrolls in its box, and only what is in
    // view is laid out.
    annotationsItem_ = titled(QStringLiteral("Current Annotations"));
    // A group inside the group: this text takes two openings to reach, and showEvent closes both.
    annotationsDetails_ = new DisclosureGroup(QStringLiteral("View Details"), annotationsItem_);
    auto* detailsBox = new RoundedBox(8, annotationsDetails_->content());
    annotationsText_ = new LongTextView(annotationsDetailsHeight, detailsBox);
    annotationsText_->setObjectName(QStringLiteral("aiCurrentAnnotationsText"));
    annotationsText_->setFont(monospacedCaptionFont());
    detailsBox->layout()->addWidget(annotationsText_);
    annotationsDetails_->contentLayout()->addWidget(detailsBox);
    annotationsItem_->layout()->addWidget(annotationsDetails_);
    openAppsItem_->setObjectName(QStringLiteral("aiOpenApps"));
    metadataItem_->setObjectName(QStringLiteral("aiAppSettings"));
    annotationsItem_->setObjectName(QStringLiteral("aiCurrentAnnotations"));
    return contextGroup_;
}

void AIPromptView::refresh()
{
    // The screenshot is left out on purpose: its thumbnail is made again only when the image
    // itself changes, not with each status or prompt change.
    refreshLayoutChoice();
    refreshPromptSection();
    refreshResponseSection();
    refreshDebugLines();
}

void AIPromptView::refreshLayoutChoice()
{
    // Both must be empty for the guidance: an answer without a prompt still shows the run.
    const bool guidance = aiManager_.prompt().isEmpty() && aiManager_.responseText().isEmpty();
    guidance_->setVisible(guidance);
    run_->setVisible(!guidance);
}

void AIPromptView::refreshPromptSection()
{
    const AIManager& ai = aiManager_;
    // Hidden while a run is in progress, so Retry can't start another on top of it, and hidden
    // when there is no prompt to repeat.
    retry_->setVisible(!ai.isProcessing() && !ai.prompt().isEmpty());
    promptText_->setText(ai.prompt());

    statusRow_->setVisible(!ai.statusMessage().isEmpty());
    // Exactly one of the two is switched on, and neither is seen while the row is hidden by an
    // empty message.
    statusSpinner_->setVisible(ai.isProcessing());
    statusSymbol_->setVisible(!ai.isProcessing());
    // An error changes only the symbol and its colour; the words beside it come from the status
    // message in either case.
    const bool failed = ai.errorMessage().has_value();
    const QString symbol = failed ? QStringLiteral("exclamationmark.triangle.fill")
                                  : QStringLiteral("checkmark.circle.fill");
    // Drawn again only when it changes.
    if (statusSymbol_->property("symbol").toString() != symbol) {
        // The name is kept on the label for the next comparison. Before the first drawing the
        // property is unset and reads as an empty string, so the first refresh draws.
        statusSymbol_->setProperty("symbol", symbol);
        statusSymbol_->setPixmap(symbolPixmap(
            symbol, 16, failed ? errorRed() : QColor(52, 199, 89), devicePixelRatioF()));
    }
    statusText_->setText(ai.statusMessage());

    // An empty text hides its whole item, title included; the surrounding group stays in place
    // even when all three are empty.
    openAppsItem_->setVisible(!ai.openAppsString().isEmpty());
    openAppsText_->setText(ai.openAppsString());
    metadataItem_->setVisible(!ai.metadataString().isEmpty());
    metadataText_->setText(ai.metadataString());
    annotationsItem_->setVisible(!ai.currentAnnotationsString().isEmpty());
    annotationsText_->setText(ai.currentAnnotationsString());
}

void AIPromptView::refreshScreenshot()
{
    const QImage& image = aiManager_.screenshotImage();
    // Without an image the block is only hidden: the old thumbnail stays on the label, unseen,
    // until the next image replaces it.
    screenshotBlock_->setVisible(!image.isNull());
    if (image.isNull())
        return;
    const QPixmap thumbnail = roundedThumbnail(image, screenshotHeight, devicePixelRatioF());
    screenshot_->setPixmap(thumbnail);
    // The size is taken in points, not pixels: at a device ratio of 2, a pixmap 360 pixels high
    // needs a label of 180. The label then fits the picture exactly, which the button's placing
    // relies on.
    screenshot_->setFixedSize(thumbnail.deviceIndependentSize().toSize());
    auto* expand = screenshot_->findChild<QToolButton*>();
    // Must follow setFixedSize, which gives the label its new width at once. The button goes 8
    // points in from the top and right edges: a width of 320 and a button of 28 give x 284. Its
    // size hint is used because no layout sizes it.
    expand->move(screenshot_->width() - expand->sizeHint().width() - 8, 8);
}
