/*
 * Takes a prompt through a chain of asynchronous steps: a screen capture, a request body built on
 * a worker thread, a key read from the secret store, and a streamed HTTP post whose answer becomes
 * annotations on the board. The steps share run_ and stage_: the capture, worker and key callbacks
 * carry the run number they started with and do nothing once it or the stage no longer matches.
 * Starting a prompt resets everything first, so results of the previous run find a newer number.
 * Text piles up in reader_ while the stream runs, and isAnnotationProcessed_ keeps the end of the
 * stream from turning the same answer into items twice. Failures go through handleError, after the
 * stage is back to idle.
 */
#include "managers/AIManager.h"

#include "appstate/JsonConventions.h"
#include "managers/AIAnnotationExtraction.h"
#include "managers/AIAnnotationFactory.h"
#include "managers/AddedItemsStep.h"
#include "managers/AnnotationManager.h"
#include "managers/AnnotationManagerPeers.h"
#include "platform/Defaults.h"
#include "platform/HttpLineStream.h"
#include "platform/ScreenCapture.h"
#include "platform/SecretStore.h"
#include "platform/ServiceUrl.h"
#include "platform/UuidText.h"
#include "platform/X11WindowSystem.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QScreen>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcAIManager, "app.lumivo.AIManager")

namespace {

// More objects than this in one answer are left out.
constexpr size_t maximumAnnotationsPerAnswer = 500;

// How the first debug line of a request starts; the user's prompt follows.
constexpr QLatin1StringView startingLine { "Starting AI generation with prompt: " };

// What the log keeps of a debug line: the page shows the prompt and the texts the answer wrote
// in full, the log only how their lines start.
QString loggedPart(const QString& message)
{
    // Both starts come before text that must stay out of the log. "Starting AI generation with
    // prompt: draw a box" is logged as "Starting AI generation with prompt: (not logged)"; other
    // messages pass unchanged.
    for (const QLatin1StringView start : { startingLine, AIAnnotationFactory::createdTextLine }) {
        if (message.startsWith(start))
            return start + QStringLiteral("(not logged)");
    }
    return message;
}

// The description of an error body's "error" → "message", or nothing.
std::optional<QString> errorBodyMessage(const QByteArray& body)
{
    // The body of a failed request need not be JSON at all, so a parse error counts as "no
    // description" and doesn't leave this function. {"error":{"message":"Overloaded"}} gives
    // "Overloaded", while {"error":"Overloaded"} gives nothing, because the error is not an
    // object.
    try {
        const nlohmann::json document = jsoncodec::parseDocument(body);
        const auto error = document.find("error");
        if (error == document.end() || !error->is_object())
            return std::nullopt;
        const auto message = error->find("message");
        if (message == error->end() || !message->is_string())
            return std::nullopt;
        return QString::fromStdString(message->get<std::string>());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

AIManager::AIManager(AIManagerPeers peers, QObject* parent)
    : QObject(parent)
    , peers_(std::move(peers))
{
    // ownNetwork_ is declared before stream_, so the stream the manager still holds is destroyed
    // before the network client it posts through.
    if (!peers_.network) {
        ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        peers_.network = ownNetwork_.get();
    }
    // Filled in here so that captured() can call it without testing for an empty function, which
    // would throw.
    if (!peers_.openApplications)
        peers_.openApplications = [] { return X11WindowSystem::clientClassNames(); };
}

AIManager::~AIManager()
{
    // The stream's callbacks hold a bare pointer to this manager, so the request is stopped before
    // the members they use are destroyed.
    if (stream_)
        stream_->stop();
}

void AIManager::executePrompt(const QString& prompt)
{
    if (prompt.isEmpty())
        return;
    publish(prompt_, prompt, &AIManager::promptChanged);
    reset();
    // Read after reset(), which increments run_. A number taken earlier would make this run's own
    // capture look outdated.
    const quint64 run = run_;
    setIsProcessing(true);
    setStatusMessage(QStringLiteral("Preparing..."));
    addDebugMessage(startingLine + prompt);

    QWindow* window = peers_.windowManager ? peers_.windowManager->overlayWindowHandle() : nullptr;
    QScreen* screen = window ? window->screen() : nullptr;
    // reset() has left the stage idle and no step is pending yet, so reporting the error is all it
    // takes to end the run here.
    if (!screen || !peers_.screenCapture) {
        handleError(QStringLiteral("Failed to capture screenshot"));
        return;
    }
    // Set before the call, so that captured() accepts the picture even if the callback runs before
    // captureBelow returns.
    stage_ = Stage::capturing;
    // The overlay is part of the picture: the model sees what the user sees.
    peers_.screenCapture->captureBelow(nullptr, screen->geometry(),
        [this, guard = QPointer<AIManager>(this), run](Expected<QImage> capture) {
            // The capture can finish after the manager is gone; the guard turns null then, and
            // `this` is not touched.
            if (guard)
                captured(run, std::move(capture));
        });
}

void AIManager::captured(quint64 run, Expected<QImage> capture)
{
    // A cancel or a newer prompt during the capture has changed run_, so the late picture is
    // dropped before it replaces any published state.
    if (run != run_ || stage_ != Stage::capturing)
        return;
    if (!capture || capture->isNull()) {
        stage_ = Stage::idle;
        handleError(QStringLiteral("Failed to capture screenshot"));
        return;
    }
    screenshotImage_ = *capture;
    emit screenshotImageChanged();
    addDebugMessage(QStringLiteral("Successfully captured screenshot"));
    setStatusMessage(QStringLiteral("Captured screen"));

    // The inputs are gathered here on the main thread and then moved into the worker's function,
    // which works from them alone and doesn't reach back into the manager.
    AIRequest::Inputs inputs;
    inputs.prompt = prompt_;
    inputs.screenshot = screenshotImage_;
    inputs.openApps = peers_.openApplications();
    publish(openAppsString_, inputs.openApps.join(QStringLiteral(", ")),
        &AIManager::openAppsStringChanged);
    addDebugMessage(QStringLiteral("Found %1 open applications").arg(inputs.openApps.size()));
    inputs.annotations = peers_.annotationManager->annotations();
    addDebugMessage(
        QStringLiteral("Retrieved %1 current annotations").arg(inputs.annotations.size()));
    QWindow* window = peers_.windowManager ? peers_.windowManager->overlayWindowHandle() : nullptr;
    inputs.metadata = getAppMetadata(window);
    addDebugMessage(QStringLiteral("Prepared metadata"));
    addDebugMessage(QStringLiteral("Using extended thinking mode"));
    const QString model
        = peers_.defaults ? peers_.defaults->string(DefaultsKey::aiModel) : QString();
    inputs.model = model.isEmpty() ? QString::fromLatin1(AIRequest::defaultModel) : model;

    stage_ = Stage::preparing;
    // The watcher is a child of the manager, so its finished handler can't run on a destroyed one.
    // The handler is connected before setFuture, so a quick worker's end isn't missed, and
    // result() is read only once the future has finished, so it doesn't block the main thread.
    auto* watcher = new QFutureWatcher<AIRequest::Prepared>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        prepared(run, watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run([inputs = std::move(inputs)] { return AIRequest::prepare(inputs); }));
}

void AIManager::prepared(quint64 run, AIRequest::Prepared request)
{
    if (run != run_ || stage_ != Stage::preparing)
        return;
    // Idle from here on, so that the early returns below leave no stage behind that a later cancel
    // would take for running work.
    stage_ = Stage::idle;
    publish(currentAnnotationsString_, request.currentAnnotationsString,
        &AIManager::currentAnnotationsStringChanged);
    publish(metadataString_, request.metadataString, &AIManager::metadataStringChanged);
    setStatusMessage(QStringLiteral("Sending request..."));
    // An empty body is how the worker's result shows that the screenshot could not be encoded.
    if (request.body.isEmpty()) {
        handleError(QStringLiteral("API request failed: Failed to convert screenshot to base64"));
        return;
    }
    const QString endpoint
        = peers_.defaults ? peers_.defaults->string(DefaultsKey::aiEndpoint) : QString();
    const QUrl url(endpoint.isEmpty() ? QString::fromLatin1(AIRequest::defaultEndpoint) : endpoint);
    const bool allowLoopback
        = peers_.defaults && peers_.defaults->boolValue(DefaultsKey::allowHttpLoopback);
    // The address is checked before the secret store is asked, so the key is not even read for a
    // refused URL. Without defaults, loopback over HTTP is not allowed.
    if (const std::optional<QString> refusal = ServiceUrl::refusal(url, allowLoopback)) {
        handleError(QStringLiteral("API request failed: ") + *refusal);
        return;
    }
    // The body waits in request_ while the key is read; send() takes it from there.
    request_ = std::move(request);
    if (!peers_.secretStore) {
        handleError(QStringLiteral("API request failed: No API key is set (Settings)"));
        return;
    }
    stage_ = Stage::readingKey;
    peers_.secretStore->read(QString::fromLatin1(SecretStore::aiApiKey),
        [this, guard = QPointer<AIManager>(this), run, url](std::optional<QString> key) {
            // The guard is tested first, because run_ and stage_ can't be read once the manager is
            // gone.
            if (!guard || run != run_ || stage_ != Stage::readingKey)
                return;
            stage_ = Stage::idle;
            if (!key) {
                request_ = {};
                handleError(QStringLiteral("API request failed: No API key is set (Settings)"));
                return;
            }
            send(url, *key);
        });
}

void AIManager::send(const QUrl& url, const QString& apiKey)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("anthropic-version", AIRequest::anthropicVersion);
    request.setRawHeader("x-api-key", apiKey.toLatin1());
    addDebugMessage(QStringLiteral("Sending API request"));
    setStatusMessage(QStringLiteral("Connecting to API..."));

    // A fresh reader and a cleared flag, so that neither text nor a cancel from an earlier request
    // reaches this answer.
    reader_ = AIAnswerReader();
    cancelled_ = false;
    stage_ = Stage::streaming;
    HttpLineStream::Limits limits;
    limits.transferTimeoutMs = transferTimeoutMs_;
    HttpLineStream::Callbacks callbacks;
    callbacks.headersReceived
        = [this] { setStatusMessage(QStringLiteral("Receiving response...")); };
    callbacks.linesReceived = [this](const QList<QByteArray>& lines) { linesReceived(lines); };
    // The connection closed without an end event having stopped the stream. Whatever text has
    // arrived is still handed over before the run is finished.
    callbacks.finished = [this] {
        endReading();
        finishRun();
    };
    callbacks.failed = [this](const HttpLineStream::Failure& failure) { streamFailed(failure); };
    stream_ = std::make_unique<HttpLineStream>(limits, std::move(callbacks));
    // Taking the body out leaves request_ without it, so the manager doesn't keep the encoded
    // screenshot for as long as the answer streams.
    const QByteArray body = std::exchange(request_.body, QByteArray());
    stream_->post(*peers_.network, request, body);
}

void AIManager::linesReceived(const QList<QByteArray>& lines)
{
    // Lines that still arrive after a cancel are not read, so the shown text stays as it was.
    if (cancelled_)
        return;
    const AIAnswerReader::Outcome outcome = reader_.readLines(lines);
    if (outcome.textChanged)
        setResponseText(reader_.text());
    addDebugMessages(outcome.debugLines);
    // Only messageStop and done go on to the shared ending below the switch. With messageStop the
    // annotations are made at once and endReading() finds nothing left to do; with done they are
    // made by endReading().
    switch (outcome.end) {
    case AIAnswerReader::End::none:
        return;
    case AIAnswerReader::End::messageStop:
        processAnnotations(reader_.text());
        break;
    case AIAnswerReader::End::done:
        setStatusMessage(QStringLiteral("Complete"));
        break;
    case AIAnswerReader::End::errorEvent:
        // The text received so far stays on the page, but no annotations are made from it: both
        // error ends return before endReading().
        dropStream();
        handleError(QStringLiteral("API request failed: ") + outcome.errorMessage);
        return;
    case AIAnswerReader::End::tooLarge:
        dropStream();
        handleError(QStringLiteral("The answer is too large"));
        return;
    }
    // The stream is stopped before the answer is turned into items, so no further lines come in
    // meanwhile. The second dropStream(), inside finishRun(), then finds no stream and changes
    // nothing.
    dropStream();
    endReading();
    finishRun();
}

void AIManager::streamFailed(const HttpLineStream::Failure& failure)
{
    // A cancelled request also ends here, so its "Operation cancelled" status is replaced by the
    // one handleError sets.
    dropStream();
    switch (failure.kind) {
    case HttpLineStream::FailureKind::transport:
        handleError(QStringLiteral("API request failed: ") + failure.description);
        return;
    case HttpLineStream::FailureKind::status: {
        // Status 429 with a readable body gives "API request failed: HTTP 429: Too many requests";
        // with an unreadable body the text ends after the number.
        QString message = QStringLiteral("API request failed: HTTP %1").arg(failure.status);
        if (const std::optional<QString> detail = errorBodyMessage(failure.body))
            message += QStringLiteral(": ") + *detail;
        handleError(message);
        return;
    }
    case HttpLineStream::FailureKind::tooLarge:
        handleError(QStringLiteral("The answer is too large"));
        return;
    }
}

void AIManager::dropStream()
{
    // Set even when there is no stream: reset() relies on this to leave the capturing, preparing
    // and readingKey stages too.
    stage_ = Stage::idle;
    if (!stream_)
        return;
    stream_->stop();
    // It may be the caller: it goes once control is back in the event loop.
    stream_.release()->deleteLater();
}

void AIManager::endReading()
{
    // Without the flag, an answer already handled at messageStop would be added to the board a
    // second time.
    if (!isAnnotationProcessed_ && !reader_.text().isEmpty())
        processAnnotations(reader_.text());
}

void AIManager::finishRun()
{
    dropStream();
    // Comes after the annotation statuses, so "Complete" is what remains on the page.
    setStatusMessage(QStringLiteral("Complete"));
    setIsProcessing(false);
}

void AIManager::reset()
{
    // First of all, so that pending callbacks and the queued display update of
    // processAnnotations() are already outdated when the cleared values are published.
    ++run_;
    dropStream();
    request_ = {};
    reader_ = AIAnswerReader();
    cancelled_ = false;
    setResponseText({});
    publish(errorMessage_, std::optional<QString>(), &AIManager::errorMessageChanged);
    // Changed by hand instead of through publish(), so the signal is sent only when there was
    // something to clear.
    if (!debugMessages_.isEmpty()) {
        debugMessages_.clear();
        emit debugMessagesChanged();
    }
    setIsProcessing(false);
    setStatusMessage({});
    isAnnotationProcessed_ = false;
    if (!screenshotImage_.isNull()) {
        screenshotImage_ = QImage();
        emit screenshotImageChanged();
    }
    publish(metadataString_, QString(), &AIManager::metadataStringChanged);
    publish(currentAnnotationsString_, QString(), &AIManager::currentAnnotationsStringChanged);
    publish(openAppsString_, QString(), &AIManager::openAppsStringChanged);
}

void AIManager::cancelCurrentOperation()
{
    // With nothing running, the status and the debug line below are still published, but the run
    // number stays the same.
    const Stage stage = stage_;
    setIsProcessing(false);
    setStatusMessage(QStringLiteral("Operation cancelled"));
    addDebugMessage(QStringLiteral("AI operation cancelled"));
    if (stage == Stage::streaming && stream_) {
        // The abort ends the request through its failure, after the status above.
        cancelled_ = true;
        // The flag has to be set before this call, in case lines are delivered while the request
        // is being aborted. The stage stays at streaming until streamFailed() drops the stream.
        stream_->abort();
        return;
    }
    if (stage != Stage::idle) {
        ++run_; // whatever the run still waits for is dropped, and nothing is sent
        stage_ = Stage::idle;
        request_ = {};
    }
}

void AIManager::processAnnotations(const QString& answer)
{
    addDebugMessage(QStringLiteral("Processing annotations from response"));
    // Set before any item is made, so endReading() leaves this answer alone from now on.
    isAnnotationProcessed_ = true;
    setStatusMessage(QStringLiteral("Creating annotations..."));
    // The cleaned answer is shown once this returns, after the last text update.
    QMetaObject::invokeMethod(
        this,
        [this, run = run_, display = AIAnnotationExtraction::cleanResponseTextForDisplay(answer)] {
            // A prompt started before the queued call runs has a new number, so the old answer
            // can't overwrite the cleared text.
            if (run == run_)
                setResponseText(display);
        },
        Qt::QueuedConnection);
    // Works on the raw answer, since the cleaned text no longer holds the JSON.
    const AIAnnotationExtraction::Extraction extraction
        = AIAnnotationExtraction::extractAnnotationArray(answer);
    addDebugMessages(extraction.debugLines);
    if (extraction.objects)
        createAnnotations(*extraction.objects);
    setStatusMessage(QStringLiteral("Annotations created"));
}

void AIManager::createAnnotations(const std::vector<nlohmann::json>& objects)
{
    addDebugMessage(QStringLiteral("Creating %1 annotations").arg(objects.size()));
    AnnotationManager& store = *peers_.annotationManager;
    // Shared because the undo step outlives this function. The board and the start index are taken
    // before anything is appended: with 12 items on the board, the new ones start at index 12.
    auto added = std::make_shared<AddedItems>();
    added->boardId = store.currentBoardId();
    added->startIndex = qsizetype(store.annotations().size());
    {
        // One publication and one save for the whole answer.
        AnnotationManager::AnnotationsBatch batch(store);
        // An answer with 620 objects makes at most 500 items and one debug line about the limit;
        // exactly 500 objects make no such line.
        const size_t count = std::min(objects.size(), maximumAnnotationsPerAnswer);
        for (size_t i = 0; i < count; ++i) {
            AIAnnotationFactory::Created created
                = AIAnnotationFactory::createAnnotationFromData(objects[i], store.textMeasurer());
            addDebugMessage(created.debugLine);
            // An object that gives no annotation leaves only its debug line. It takes no place in
            // the undo step, so ids and items match what was really appended.
            if (!created.annotation)
                continue;
            // The id and a copy are recorded first, because the append below moves the annotation
            // away.
            added->ids.insert(created.annotation->id);
            added->items.push_back(*created.annotation);
            store.appendAnnotation(std::move(*created.annotation));
        }
    }
    if (objects.size() > maximumAnnotationsPerAnswer) {
        addDebugMessage(QStringLiteral("Only the first %1 annotations were created")
                            .arg(maximumAnnotationsPerAnswer));
    }
    // A batch that made nothing leaves no step that would undo nothing.
    if (added->items.empty())
        return;
    // Registered after the batch has closed, so the step covers the whole answer and one undo
    // removes all its items.
    registerUndoStep(store.undoManager(), &store, addedItemsStep(store, std::move(added)));
}

AIRequest::AppMetadata AIManager::getAppMetadata(QWindow* window) const
{
    // Fields whose source is absent (no zoom state, no window, no current board) keep the defaults
    // of the struct.
    AIRequest::AppMetadata metadata;
    if (peers_.zoomManager) {
        metadata.zoomScale = peers_.zoomManager->zoomScale();
        metadata.zoomOffset = peers_.zoomManager->zoomOffset();
    }
    // The geometry is in Qt's device-independent pixels, so on a scaled display it is smaller than
    // the count of physical pixels.
    if (QScreen* screen = window ? window->screen() : nullptr)
        metadata.screenSize = screen->geometry().size().toSizeF();
    const AnnotationManager& store = *peers_.annotationManager;
    if (const std::optional<QUuid> board = store.currentBoardId())
        metadata.currentBoardId = uuidString(*board);
    metadata.currentTool = rawValue(store.currentTool());
    return metadata;
}

void AIManager::addDebugMessage(const QString& message)
{
    addDebugMessages({ message });
}

void AIManager::addDebugMessages(const QStringList& messages)
{
    if (messages.isEmpty())
        return;
    // One time for the whole call, so lines that came from the same piece of the answer carry the
    // same stamp, as in "[14:03:07.125] Sending API request".
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    for (const QString& message : messages) {
        debugMessages_.append(QLatin1Char('[') + time + QStringLiteral("] ") + message);
        // The page's list above gets the full message; only the log's copy is shortened.
        qCDebug(lcAIManager).noquote() << loggedPart(message);
    }
    emit debugMessagesChanged();
}

void AIManager::handleError(const QString& message)
{
    // Neither the stage nor the stream is touched here, so a caller must have made the stage idle
    // and dropped any stream first. The error is published before isProcessing turns false, so an
    // observer of that change can already read it.
    addDebugMessage(QStringLiteral("ERROR: ") + message);
    publish(errorMessage_, std::optional<QString>(message), &AIManager::errorMessageChanged);
    setIsProcessing(false);
    setStatusMessage(QStringLiteral("Error occurred"));
}
