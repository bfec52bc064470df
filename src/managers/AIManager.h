#pragma once

#include "managers/AIAnswerReader.h"
#include "managers/AIRequest.h"
#include "managers/OverlayWindowSource.h"
#include "platform/Error.h"
#include "platform/HttpLineStream.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AnnotationManager;
class Defaults;
class QNetworkAccessManager;
class QWindow;
class ScreenCapture;
class SecretStore;
class ZoomState;

// What the AI assistant works with. The composition root fills every member but `network` and
// `openApplications`.
struct AIManagerPeers {
    AnnotationManager* annotationManager = nullptr;
    const ZoomState* zoomManager = nullptr;
    const OverlayWindowSource* windowManager = nullptr;
    ScreenCapture* screenCapture = nullptr;
    SecretStore* secretStore = nullptr;
    Defaults* defaults = nullptr;
    // The HTTP client; the manager's own when absent.
    QNetworkAccessManager* network = nullptr;
    // The names of the running applications; the window manager's client classes when absent.
    std::function<QStringList()> openApplications;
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
    // runs replaces it: the earlier one is stopped and publishes nothing more.
    void executePrompt(const QString& prompt);
    // Clears the state of a request (keeping the prompt) and drops a run still preparing.
    void reset();
    // Stops the running request: before it is sent nothing is sent; once sent, the request is
    // aborted and ends as a failure. Nothing is made of a cancelled answer.
    void cancelCurrentOperation();

    // The longest wait for data from the service.
    void setTransferTimeout(int milliseconds) { transferTimeoutMs_ = milliseconds; }

    // The answer's final handling, for tests of the extraction and the batch: finds the
    // annotation array, adds its items to the board as one undo step, and shows the answer
    // without its JSON.
    void processAnnotations(const QString& answer);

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

    // Where the current run is; each run has a number, and work of an older run is dropped.
    enum class Stage { idle, capturing, preparing, readingKey, streaming };

    void captured(quint64 run, Expected<QImage> capture);
    void prepared(quint64 run, AIRequest::Prepared request);
    void send(const QUrl& url, const QString& apiKey);
    void linesReceived(const QList<QByteArray>& lines);
    void streamFailed(const HttpLineStream::Failure& failure);
    // Stops the request quietly; safe from inside its own callbacks.
    void dropStream();
    // The end of the answer: hands it over once, when it has text.
    void endReading();
    void finishRun();
    void createAnnotations(const std::vector<nlohmann::json>& objects);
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
    bool isAnnotationProcessed_ = false;

    quint64 run_ = 0;
    Stage stage_ = Stage::idle;
    bool cancelled_ = false;
    AIRequest::Prepared request_;
    AIAnswerReader reader_;
    std::unique_ptr<HttpLineStream> stream_;
};

template <typename T> void AIManager::publish(T& field, T value, void (AIManager::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    emit(this->*changed)();
}
