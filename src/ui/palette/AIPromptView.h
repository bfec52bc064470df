#pragma once

#include <QWidget>

#include <functional>

class ActivitySpinner;
class AIManager;
class DisclosureGroup;
class LongTextView;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class StreamingTextView;

// The AI assistant's palette page. Before a run: guidance, example prompts and quick starts.
// During and after one: the prompt with Retry, the status, the screenshot sent, the context
// sent, the streamed answer with Copy and Cancel, and the debug lines. Everything shown comes
// from the manager; the page changes it only through reset(), executePrompt() and
// cancelCurrentOperation(), and tells it when it comes on screen and leaves it. Every text of
// the manager is shown as plain text. Each time it is shown it resets the manager and closes
// its disclosure groups. Main thread only.
class AIPromptView : public QWidget {
    Q_OBJECT
public:
    // `setPromptInput` writes the palette's search text.
    AIPromptView(AIManager& aiManager, std::function<void(const QString&)> setPromptInput,
        QWidget* parent = nullptr);

    static const QStringList& examplePrompts();
    struct QuickStart {
        QString title;
        QString prompt;
    };
    static const std::vector<QuickStart>& quickStarts();

    // Writes "i>" and the prompt into the search field, then runs the prompt.
    void runQuickStart(const QString& prompt);
    void retry();
    // The answer as plain text on the clipboard.
    void copyResponseToClipboard();
    // The screenshot as an image on the clipboard; nothing else happens.
    void showLargerScreenshot(const QImage& image);
    // Shows the manager's state now (otherwise at the next frame for the two text views).
    void flush();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeGuidance();
    QWidget* makeRunLayout();
    QWidget* makePromptSection();
    QWidget* makeContextGroup();
    QWidget* makeResponseSection();
    QWidget* makeDebugGroup();
    void refresh();
    // Guidance before a run, else the run's layout.
    void refreshLayoutChoice();
    void refreshPromptSection();
    void refreshScreenshot();
    void refreshResponseSection();
    void refreshDebugLines();

    // Leaves the manager's count of pages on screen.
    void leaveScreen();

    AIManager& aiManager_;
    std::function<void(const QString&)> setPromptInput_;
    bool onScreen_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* guidance_ = nullptr;
    QWidget* run_ = nullptr;
    // Prompt and context.
    QToolButton* retry_ = nullptr;
    QLabel* promptText_ = nullptr;
    QWidget* statusRow_ = nullptr;
    ActivitySpinner* statusSpinner_ = nullptr;
    QLabel* statusSymbol_ = nullptr;
    QLabel* statusText_ = nullptr;
    QWidget* screenshotBlock_ = nullptr;
    QLabel* screenshot_ = nullptr;
    DisclosureGroup* contextGroup_ = nullptr;
    QWidget* openAppsItem_ = nullptr;
    QWidget* metadataItem_ = nullptr;
    QWidget* annotationsItem_ = nullptr;
    QLabel* openAppsText_ = nullptr;
    QLabel* metadataText_ = nullptr;
    LongTextView* annotationsText_ = nullptr;
    DisclosureGroup* annotationsDetails_ = nullptr;
    // Answer and debug lines.
    ActivitySpinner* headerSpinner_ = nullptr;
    QToolButton* copy_ = nullptr;
    QToolButton* cancel_ = nullptr;
    QWidget* waiting_ = nullptr;
    QWidget* answerBox_ = nullptr;
    StreamingTextView* answerText_ = nullptr;
    QWidget* errorBox_ = nullptr;
    QLabel* errorText_ = nullptr;
    DisclosureGroup* debugGroup_ = nullptr;
    QLabel* noDebugLines_ = nullptr;
    StreamingTextView* debugText_ = nullptr;
};
