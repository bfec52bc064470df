#pragma once

#include "platform/Error.h"
#include "platform/HttpLineStream.h"
#include "services/AIAnswerReader.h"
#include "services/AIRequest.h"
#include "store/OverlayWindowSource.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class Defaults;
class QNetworkAccessManager;
class QWindow;
class ScreenCapture;
class SecretStore;
class ZoomState;

// What the AI assistant works with; everything must outlive it.
struct AIManagerPeers {
    AnnotationManager& annotationManager;
    // Null: the request tells of an unzoomed view.
    const ZoomState* zoomManager = nullptr;
    // Null: there is no overlay whose screen to capture, so a prompt fails at once.
    const OverlayWindowSource* windowManager = nullptr;
    // Null where the session offers no screen capture; a prompt then fails at once.
    ScreenCapture* screenCapture = nullptr;
    // Null: there is no key, so a prompt fails asking for one in the settings.
    SecretStore* secretStore = nullptr;
    // Null: the built-in model and endpoint, and no plain HTTP to this machine.
    Defaults* defaults = nullptr;
    // The HTTP client; the manager's own when absent.
    QNetworkAccessManager* network = nullptr;
    // The names of the running applications; the window manager's client classes when absent.
    std::function<QStringList()> openApplications {};
};

// The AI assistant: runs a prompt (captures the screen that shows the overlay, collects the
// running applications, the board's items and the view, sends them to the messages service and
// shows the streamed answer), then adds the annotations the answer describes to the board as
// one undoable step. It publishes what the AI page shows. Main thread only; the request is
// built on a worker and the network never blocks the main thread.
class AIManager : public QObject {
    Q_OBJECT
public:
    explicit AIManager(AIManagerPeers peers, QObject* parent = nullptr);
    ~AIManager() override;

    const QString& prompt() const { return prompt_; }
    const QString& responseText() const { return responseText_; }
    bool isProcessing() const { return isProcessing_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const QStringList& debugMessages() const { return debugMessages_; }
    const QImage& screenshotImage() const { return screenshotImage_; }
    const QString& metadataString() const { return metadataString_; }
    const QString& currentAnnotationsString() const { return currentAnnotationsString_; }
    const QString& openAppsString() const { return openAppsString_; }
    const QString& statusMessage() const { return statusMessage_; }

    // Runs one prompt; returns at once. An empty prompt does nothing. A prompt while another
    // runs clears what the page shows and is shown from then on; the earlier one goes on
    // unshown: its debug lines still appear and its items are still added, but it no longer
    // touches the answer, the status or the error.
    void executePrompt(const QString& prompt);
    // Clears the state of a finished request, keeping the prompt. While the shown request is
    // still under way it changes nothing: a page shown again shows that run as it goes on. A
    // failure that came while no page was shown is kept for the page shown next, once.
    void reset();
    // The page tells when it comes on screen and when it leaves it.
    void setPageShown(bool shown);
    // Stops the shown request: before it is sent nothing is sent; once sent, the request is
    // aborted and ends as a failure. Nothing is made of a cancelled answer.
    void cancelCurrentOperation();
    // Whether a request, shown or not, is under way (for tests).
    bool hasRunsUnderWay() const { return !runs_.empty(); }

    // The longest wait for data from the service.
    void setTransferTimeout(int milliseconds) { transferTimeoutMs_ = milliseconds; }

    // What the page says of an answer from which no item could be made, as its error and its
    // status: the answer's text stays, which hides the error box.
    static constexpr const char* noItemsMessage
        = "The answer held no annotations Lumivo could read";
    // What the page says when the answer ends while another board is open than the one the
    // prompt was sent from: its items describe that board's screen, so none is added.
    static constexpr const char* boardLeftMessage
        = "The board the prompt was sent from is no longer open: nothing was added";

    // The answer's final handling, for tests of the extraction and the batch: finds the
    // annotation array, adds its items to the board as one undo step, and shows the answer
    // without its JSON; an answer that made nothing is shown as it came, with noItemsMessage
    // as the error.
    void processAnnotations(const QString& answer) { handOver(nullptr, answer); }

signals:
    void promptChanged();
    void responseTextChanged();
    void isProcessingChanged();
    void errorMessageChanged();
    void debugMessagesChanged();
    void screenshotImageChanged();
    void metadataStringChanged();
    void currentAnnotationsStringChanged();
    void openAppsStringChanged();
    void statusMessageChanged();

private:
    // Tests set the published state through it.
    friend class AIManagerTestState;

    // Where a run is, from the capture to the end of its answer.
    enum class Stage { capturing, preparing, readingKey, streaming };
    struct Run;

    // The run under way with that number, or null once it has ended or was dropped.
    Run* findRun(quint64 number) const;
    // Whether the page shows the run (null: the caller acts for the shown run).
    bool isShown(const Run* run) const;
    // Ends the run and forgets it; safe from inside its stream's own callbacks.
    void endRun(quint64 number);
    // Empties what the page shows, keeping the prompt.
    void clearShownState();

    void captured(quint64 number, Expected<QImage> capture);
    void prepared(quint64 number, AIRequest::Prepared request);
    void send(Run& run, const QUrl& url, const QString& apiKey);
    void linesReceived(quint64 number, const QList<QByteArray>& lines);
    void streamFailed(quint64 number, const HttpLineStream::Failure& failure);
    // The end of the answer: hands it over once, when it has text.
    void endReading(Run& run);
    // The answer ended: complete when it made items, else the run fails with noItemsMessage
    // (boardLeftMessage when its board was no longer open).
    void finishRun(Run& run);
    // An answer that made nothing: the message as the error and as the status.
    void reportNoItems(const char* message = noItemsMessage);
    // The run ends with the error: shown as the page's error, else as a debug line.
    void failRun(Run& run, const QString& message);
    // Makes the answer's items; a null run stands for the shown one.
    void handOver(Run* run, const QString& answer);
    // The number of items made, all in one undo step.
    size_t createAnnotations(const std::vector<nlohmann::json>& objects);
    AIRequest::AppMetadata getAppMetadata(QWindow* window) const;

    // "[HH:mm:ss.zzz] message" lines, published once per call, and the messages to the log (but
    // the prompt and the texts the answer wrote).
    void addDebugMessage(const QString& message);
    void addDebugMessages(const QStringList& messages);
    void handleError(const QString& message);

    // Stores the value and tells observers when it changed.
    template <typename T> void publish(T& field, T value, void (AIManager::*changed)());
    void setResponseText(const QString& value)
    {
        publish(responseText_, value, &AIManager::responseTextChanged);
    }
    void setIsProcessing(bool value)
    {
        publish(isProcessing_, value, &AIManager::isProcessingChanged);
    }
    void setStatusMessage(const QString& value)
    {
        publish(statusMessage_, value, &AIManager::statusMessageChanged);
    }

    AIManagerPeers peers_;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    int transferTimeoutMs_ = 60000;

    QString prompt_;
    QString responseText_;
    bool isProcessing_ = false;
    std::optional<QString> errorMessage_;
    QStringList debugMessages_;
    QImage screenshotImage_;
    QString metadataString_;
    QString currentAnnotationsString_;
    QString openAppsString_;
    QString statusMessage_;

    quint64 lastRun_ = 0;
    quint64 shownRun_ = 0; // the run whose progress the page shows; 0 after a clear
    int pagesShown_ = 0;
    // The shown run failed while no page was on screen: the user has not read it yet.
    bool failureUnseen_ = false;
    std::vector<std::unique_ptr<Run>> runs_; // every run under way, oldest first
};

template <typename T> void AIManager::publish(T& field, T value, void (AIManager::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    emit(this->*changed)();
}
