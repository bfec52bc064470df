/*
 * Builds the answer and debug parts of the AI page and brings them up to date with the manager.
 * The make functions create the widgets and keep the changing ones in members; the refresh
 * functions then set visibility and text, so they must run after them. The two text views hold a
 * callback that reads the manager, and sourceChanged() tells them that its answer may differ. No
 * run state is kept here: a refresh works it out again from the manager.
 */
#include "ui/palette/AIPromptView.h"

#include "services/AIManager.h"
#include "ui/palette/AIPromptViewParts.h"
#include "ui/widgets/ActivitySpinner.h"
#include "ui/widgets/DisclosureGroup.h"
#include "ui/widgets/StreamingTextView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace AIPromptViewParts;

QWidget* AIPromptView::makeResponseSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(defaultInset, 0, defaultInset, 0);
    header->addWidget(textLabel(QStringLiteral("Response:"), TextStyle::headline, section));
    headerSpinner_ = new ActivitySpinner(14, section);
    headerSpinner_->setObjectName(QStringLiteral("aiHeaderSpinner"));
    header->addSpacing(8);
    header->addWidget(headerSpinner_);
    header->addStretch(1);
    copy_ = symbolButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), section);
    copy_->setObjectName(QStringLiteral("aiCopy"));
    connect(copy_, &QToolButton::clicked, this, &AIPromptView::copyResponseToClipboard);
    header->addWidget(copy_);
    header->addSpacing(4);
    cancel_ = symbolButton(QStringLiteral("Cancel"), QStringLiteral("xmark.circle.fill"), section);
    cancel_->setObjectName(QStringLiteral("aiCancel"));
    // Goes straight to the manager. The button itself disappears at a refresh that finds
    // isProcessing() false.
    connect(cancel_, &QToolButton::clicked, &aiManager_, &AIManager::cancelCurrentOperation);
    header->addWidget(cancel_);
    layout->addLayout(header);

    waiting_ = new QWidget(section);
    waiting_->setObjectName(QStringLiteral("aiWaiting"));
    auto* waitingColumn = new QVBoxLayout(waiting_);
    waitingColumn->setContentsMargins(defaultInset, defaultInset, defaultInset, defaultInset);
    waitingColumn->setSpacing(12);
    // Needs no member: it is shown and hidden together with its parent waiting_.
    waitingColumn->addWidget(new ActivitySpinner(20, waiting_), 0, Qt::AlignHCenter);
    QLabel* generating
        = textLabel(QStringLiteral("Generating annotations..."), TextStyle::secondary, waiting_);
    // Starts from the label's current font, so the style set by textLabel() is kept and italics
    // are added to it.
    QFont italic = generating->font();
    italic.setItalic(true);
    generating->setFont(italic);
    // textLabel() turns wrapping on; off again, the centred label takes the width of its whole
    // line.
    generating->setWordWrap(false);
    waitingColumn->addWidget(generating, 0, Qt::AlignHCenter);
    layout->addWidget(waiting_);

    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(defaultInset, 0, defaultInset, 0);
    auto* answerBox = new RoundedBox(10, section);
    answerBox_ = answerBox;
    answerBox_->setObjectName(QStringLiteral("aiAnswerBox"));
    // The view pulls the text through this callback instead of being handed it. Capturing the page
    // is valid because the view is a descendant of the page and is destroyed with it.
    answerText_ = new StreamingTextView([this] { return aiManager_.responseText(); }, answerBox_);
    answerText_->setObjectName(QStringLiteral("aiAnswerText"));
    answerBox_->layout()->addWidget(answerText_);
    boxes->addWidget(answerBox_);

    auto* errorBox = new RoundedBox(10, section);
    errorBox_ = errorBox;
    errorBox_->setObjectName(QStringLiteral("aiErrorBox"));
    auto* errorHeader = new QHBoxLayout;
    auto* triangle = new QLabel(errorBox_);
    triangle->setPixmap(symbolPixmap(
        QStringLiteral("exclamationmark.triangle.fill"), 16, errorRed(), devicePixelRatioF()));
    errorHeader->addWidget(triangle);
    QLabel* title = textLabel(QStringLiteral("Error"), TextStyle::headline, errorBox_);
    errorText_ = textLabel(QString(), TextStyle::primary, errorBox_);
    errorText_->setObjectName(QStringLiteral("aiErrorText"));
    // textLabel() has no red style, so the colour is put over the finished labels, leaving their
    // fonts alone.
    for (QLabel* red : { title, errorText_ }) {
        QPalette colors = red->palette();
        colors.setColor(QPalette::WindowText, errorRed());
        red->setPalette(colors);
    }
    errorHeader->addWidget(title, 1);
    // QLayout has no addLayout(), hence the cast; it holds because RoundedBox's constructor
    // installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(errorBox_->layout())->addLayout(errorHeader);
    errorBox_->layout()->addWidget(errorText_);
    boxes->addWidget(errorBox_);
    layout->addLayout(boxes);
    return section;
}

QWidget* AIPromptView::makeDebugGroup()
{
    debugGroup_ = new DisclosureGroup(QStringLiteral("Debug Information"), this);
    debugGroup_->setObjectName(QStringLiteral("aiDebugGroup"));
    debugGroup_->setContentsMargins(defaultInset, 0, defaultInset, 0);
    auto* box = new RoundedBox(8, debugGroup_->content());
    // Debug lines sit closer together than the 8 that RoundedBox sets.
    box->layout()->setSpacing(4);
    noDebugLines_
        = textLabel(QStringLiteral("No debug messages yet"), TextStyle::monospacedCaption, box);
    noDebugLines_->setObjectName(QStringLiteral("aiNoDebugLines"));
    QFont italic = noDebugLines_->font();
    italic.setItalic(true);
    noDebugLines_->setFont(italic);
    // The lines are joined afresh whenever the view asks, so lines added since the last call are
    // included.
    debugText_
        = new StreamingTextView([this] { return aiManager_.debugMessages().join(u'\n'); }, box);
    debugText_->setObjectName(QStringLiteral("aiDebugText"));
    debugText_->setFont(noDebugLines_->font());
    // The font borrowed from the placeholder is italic by now; the lines keep its family and size
    // but stand upright.
    QFont upright = debugText_->font();
    upright.setItalic(false);
    debugText_->setFont(upright);
    QPalette colors = debugText_->palette();
    QColor secondary = colors.color(QPalette::Text);
    secondary.setAlphaF(0.6);
    colors.setColor(QPalette::Text, secondary);
    debugText_->setPalette(colors);
    box->layout()->addWidget(noDebugLines_);
    box->layout()->addWidget(debugText_);
    debugGroup_->contentLayout()->addWidget(box);
    return debugGroup_;
}

void AIPromptView::refreshResponseSection()
{
    // Text decides first. Processing without text shows the waiting column and Cancel; once text
    // arrives the answer box and Copy replace the column, while Cancel stays until processing
    // ends. An error box needs an error, no text and no processing, so a run that fails after
    // partial text keeps showing that text.
    const AIManager& ai = aiManager_;
    const bool hasText = !ai.responseText().isEmpty();
    const bool waiting = ai.isProcessing() && !hasText;
    headerSpinner_->setVisible(waiting);
    copy_->setVisible(hasText);
    cancel_->setVisible(ai.isProcessing());
    waiting_->setVisible(waiting);
    answerBox_->setVisible(!waiting && hasText);
    // Called even while the box is hidden, so that a cleared answer reaches the view too.
    answerText_->sourceChanged();
    errorBox_->setVisible(!waiting && !hasText && ai.errorMessage().has_value());
    // Without an error the label is emptied, so no old message remains in it.
    errorText_->setText(ai.errorMessage().value_or(QString()));
}

void AIPromptView::refreshDebugLines()
{
    // Exactly one of the placeholder and the text view is visible.
    const bool none = aiManager_.debugMessages().isEmpty();
    noDebugLines_->setVisible(none);
    debugText_->setVisible(!none);
    debugText_->sourceChanged();
}
