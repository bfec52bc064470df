/*
 * Carries a prompt through to items on the board: screenshot, request body, key, streamed answer,
 * extraction, creation. The steps are asynchronous, and their callbacks carry the run's number
 * instead of a pointer; findRun and the stage test drop those that come too late. Several runs may
 * be alive at once, but only the one named by shownRun_ publishes its status, text and errors,
 * while debug lines of the others still join the common list. A run leaves through endRun, after
 * which its Run is destroyed and must not be touched.
 */
#include "services/AIManager.h"

#include "appstate/JsonConventions.h"
#include "platform/Defaults.h"
#include "platform/HttpLineStream.h"
#include "platform/ScreenCapture.h"
#include "platform/SecretStore.h"
#include "platform/ServiceUrl.h"
#include "platform/UuidText.h"
#include "platform/X11WindowSystem.h"
#include "services/AIAnnotationExtraction.h"
#include "services/AIAnnotationFactory.h"
#include "store/AddedItemsStep.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerPeers.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QScreen>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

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
    // The match is on the start of the line, so a new debug line that carries user text needs its
    // own prefix in this list or it is logged in full.
    for (const QLatin1StringView start : { startingLine, AIAnnotationFactory::createdTextLine }) {
        if (message.startsWith(start))
            return start + QStringLiteral("(not logged)");
    }
    return message;
}

// The description of an error body's "error" → "message", or nothing.
std::optional<QString> errorBodyMessage(const QByteArray& body)
{
    try {
        const nlohmann::json document = jsoncodec::parseDocument(body);
        const auto error = document.find("error");
        // A body that is JSON but has another shape gives nothing, just as one that does not
        // parse; streamFailed then reports the bare HTTP status.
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

// "[HH:mm:ss.zzz] message", the time taken now.
QString debugLine(const QString& message)
{
    return QLatin1Char('[') + QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"))
        + QStringLiteral("] ") + message;
}

} // namespace

// One prompt's request. Its callbacks find it by number, so work for a run that has ended or
// was dropped finds nothing and is passed over.
struct AIManager::Run {
    quint64 number = 0;
    QString prompt;
    // The board open when the prompt was sent: the only one its items may go to.
    std::optional<QUuid> boardId;
    // Moves from capturing through preparing and readingKey to streaming. Each callback checks
    // that the run still waits in its own stage before it goes on.
    Stage stage = Stage::capturing;
    // Set just before the stream is aborted, so that lines still delivered afterwards are not
    // read.
    bool cancelled = false;
    // Keeps the answer from being handed over twice, once at the stop event and again when reading
    // ends.
    bool isAnnotationProcessed = false;
    // The answer was handed over and made at least one item.
    bool madeItems = false;
    // The answer came while another board was open; nothing was made of it.
    bool boardLeft = false;
    // Waits here while the key is read; its body is taken out when the request is sent.
    AIRequest::Prepared request;
    AIAnswerReader reader;
    std::unique_ptr<HttpLineStream> stream;
};

// Fills in the peers that later steps use without a test: send dereferences the network and
// captured calls openApplications. A network made here is owned by the manager, one that was
// passed in is not.
AIManager::AIManager(AIManagerPeers peers, QObject* parent)
    : QObject(parent)
    , peers_(std::move(peers))
{
    if (!peers_.network) {
        ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        peers_.network = ownNetwork_.get();
    }
    if (!peers_.openApplications)
        peers_.openApplications = [] { return X11WindowSystem::clientClassNames(); };
}

// The stream callbacks hold a plain this, so the streams are stopped before the members they would
// reach are destroyed.
AIManager::~AIManager()
{
    for (const std::unique_ptr<Run>& run : runs_) {
        if (run->stream)
            run->stream->stop();
    }
}

// The runs are held by pointer, so the address returned stays valid when others are added or
// removed, but only until endRun is called for this number.
AIManager::Run* AIManager::findRun(quint64 number) const
{
    const auto found = std::find_if(runs_.cbegin(), runs_.cend(),
        [number](const std::unique_ptr<Run>& run) { return run->number == number; });
    return found == runs_.cend() ? nullptr : found->get();
}

// No run counts as shown, which lets handOver publish its progress when it is called without one.
bool AIManager::isShown(const Run* run) const
{
    return !run || run->number == shownRun_;
}

// The number comes by value because callers pass it out of the run that is destroyed here. Calling
// it for a run that has already ended does nothing.
void AIManager::endRun(quint64 number)
{
    const auto found = std::find_if(runs_.begin(), runs_.end(),
        [number](const std::unique_ptr<Run>& run) { return run->number == number; });
    if (found == runs_.end())
        return;
    std::unique_ptr<Run> run = std::move(*found);
    runs_.erase(found);
    if (run->stream) {
        run->stream->stop();
        // It may be the caller: it goes once control is back in the event loop.
        run->stream.release()->deleteLater();
    }
}

// A run already under way is not stopped: it loses its place as the shown one and goes on unseen,
// and may still add its items if its board is open. The shown state is cleared before the new run
// takes over, so nothing of the old answer stays beside the new prompt.
void AIManager::executePrompt(const QString& prompt)
{
    if (prompt.isEmpty())
        return;
    publish(prompt_, prompt, &AIManager::promptChanged);
    clearShownState();
    auto run = std::make_unique<Run>();
    run->number = ++lastRun_;
    run->prompt = prompt;
    run->boardId = peers_.annotationManager.currentBoardId();
    // Copied out because the run is moved into the list two lines on; the capture callback needs
    // the number too.
    const quint64 number = run->number;
    shownRun_ = number;
    runs_.push_back(std::move(run));
    setIsProcessing(true);
    setStatusMessage(QStringLiteral("Preparing..."));
    addDebugMessage(startingLine + prompt);

    QWindow* window = peers_.windowManager ? peers_.windowManager->overlayWindowHandle() : nullptr;
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen || !peers_.screenCapture) {
        failRun(*findRun(number), QStringLiteral("Failed to capture screenshot"));
        return;
    }
    // The overlay is part of the picture: the model sees what the user sees.
    peers_.screenCapture->captureBelow(nullptr, screen->geometry(),
        [this, guard = QPointer<AIManager>(this), number](Expected<QImage> capture) {
            // The capture may finish after the manager is gone, so the guard is tested before any
            // use of this.
            if (guard)
                captured(number, std::move(capture));
        });
}

void AIManager::captured(quint64 number, Expected<QImage> capture)
{
    Run* run = findRun(number);
    if (!run || run->stage != Stage::capturing)
        return;
    if (!capture || capture->isNull()) {
        failRun(*run, QStringLiteral("Failed to capture screenshot"));
        return;
    }
    // Asked once for the whole step, so that the screenshot and the list of applications follow
    // the same answer.
    const bool shown = isShown(run);
    if (shown) {
        screenshotImage_ = *capture;
        emit screenshotImageChanged();
    }
    addDebugMessage(QStringLiteral("Successfully captured screenshot"));
    if (shown)
        setStatusMessage(QStringLiteral("Captured screen"));

    AIRequest::Inputs inputs;
    inputs.prompt = run->prompt;
    inputs.screenshot = *capture;
    inputs.openApps = peers_.openApplications();
    if (shown) {
        publish(openAppsString_, inputs.openApps.join(QStringLiteral(", ")),
            &AIManager::openAppsStringChanged);
    }
    addDebugMessage(QStringLiteral("Found %1 open applications").arg(inputs.openApps.size()));
    // Taken when the capture arrives, not when the prompt was sent, so changes made in between are
    // included. The inputs are gathered here, on the manager's thread, because the worker gets
    // nothing but this copy.
    inputs.annotations = peers_.annotationManager.annotations();
    addDebugMessage(
        QStringLiteral("Retrieved %1 current annotations").arg(inputs.annotations.size()));
    QWindow* window = peers_.windowManager ? peers_.windowManager->overlayWindowHandle() : nullptr;
    inputs.metadata = getAppMetadata(window);
    addDebugMessage(QStringLiteral("Prepared metadata"));
    addDebugMessage(QStringLiteral("Using extended thinking mode"));
    const QString model
        = peers_.defaults ? peers_.defaults->string(DefaultsKey::aiModel) : QString();
    inputs.model = model.isEmpty() ? QString::fromLatin1(AIRequest::defaultModel) : model;

    run->stage = Stage::preparing;
    // The connection is made before the future is set, so a job that finishes at once is still
    // noticed. With this as the context, the callback is not run after the manager is destroyed.
    auto* watcher = new QFutureWatcher<AIRequest::Prepared>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, number] {
        // Deleted later and not at once, because this runs inside the watcher's own signal and its
        // result is still needed on the next line.
        watcher->deleteLater();
        prepared(number, watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run([inputs = std::move(inputs)] { return AIRequest::prepare(inputs); }));
}

void AIManager::prepared(quint64 number, AIRequest::Prepared request)
{
    Run* run = findRun(number);
    if (!run || run->stage != Stage::preparing)
        return;
    if (isShown(run)) {
        publish(currentAnnotationsString_, request.currentAnnotationsString,
            &AIManager::currentAnnotationsStringChanged);
        publish(metadataString_, request.metadataString, &AIManager::metadataStringChanged);
        setStatusMessage(QStringLiteral("Sending request..."));
    }
    // An empty body is how a failed preparation shows itself. The strings above are published
    // first, so the page has them even when the run fails here.
    if (request.body.isEmpty()) {
        failRun(*run, QStringLiteral("API request failed: Failed to convert screenshot to base64"));
        return;
    }
    const QString endpoint
        = peers_.defaults ? peers_.defaults->string(DefaultsKey::aiEndpoint) : QString();
    const QUrl url(endpoint.isEmpty() ? QString::fromLatin1(AIRequest::defaultEndpoint) : endpoint);
    const bool allowLoopback
        = peers_.defaults && peers_.defaults->boolValue(DefaultsKey::allowHttpLoopback);
    // The address is checked before the key is read, so for a refused address the secret store is
    // not even asked.
    if (const std::optional<QString> refusal = ServiceUrl::refusal(url, allowLoopback)) {
        failRun(*run, QStringLiteral("API request failed: ") + *refusal);
        return;
    }
    if (!peers_.secretStore) {
        failRun(*run, QStringLiteral("API request failed: No API key is set (Settings)"));
        return;
    }
    run->request = std::move(request);
    // Set before the read is started: the callback tests for this stage, also if it should be
    // called before read returns.
    run->stage = Stage::readingKey;
    peers_.secretStore->read(QString::fromLatin1(SecretStore::aiApiKey),
        [this, guard = QPointer<AIManager>(this), number, url](std::optional<QString> key) {
            // The guard comes first because findRun needs a living manager. A run cancelled during
            // the read is no longer found, and its key goes unused.
            Run* waiting = guard ? findRun(number) : nullptr;
            if (!waiting || waiting->stage != Stage::readingKey)
                return;
            if (!key) {
                failRun(
                    *waiting, QStringLiteral("API request failed: No API key is set (Settings)"));
                return;
            }
            send(*waiting, url, *key);
        });
}

void AIManager::send(Run& run, const QUrl& url, const QString& apiKey)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("anthropic-version", AIRequest::anthropicVersion);
    request.setRawHeader("x-api-key", apiKey.toLatin1());
    addDebugMessage(QStringLiteral("Sending API request"));
    if (isShown(&run))
        setStatusMessage(QStringLiteral("Connecting to API..."));

    // From here on a cancel aborts the stream; in the earlier stages it simply ends the run.
    run.stage = Stage::streaming;
    const quint64 number = run.number;
    HttpLineStream::Limits limits;
    limits.transferTimeoutMs = transferTimeoutMs_;
    HttpLineStream::Callbacks callbacks;
    callbacks.headersReceived = [this, number] {
        if (Run* current = findRun(number); current && isShown(current))
            setStatusMessage(QStringLiteral("Receiving response..."));
    };
    callbacks.linesReceived
        = [this, number](const QList<QByteArray>& lines) { linesReceived(number, lines); };
    // The order matters: endReading may hand the answer over, which sets madeItems and boardLeft,
    // and finishRun decides by these between success and failure.
    callbacks.finished = [this, number] {
        if (Run* current = findRun(number)) {
            endReading(*current);
            finishRun(*current);
        }
    };
    callbacks.failed
        = [this, number](const HttpLineStream::Failure& failure) { streamFailed(number, failure); };
    run.stream = std::make_unique<HttpLineStream>(limits, std::move(callbacks));
    // Taken out of the run, so the run does not hold the body, screenshot included, for as long as
    // the answer streams.
    const QByteArray body = std::exchange(run.request.body, QByteArray());
    run.stream->post(*peers_.network, request, body);
}

// Publishes the new text before it looks at the ending, so text that came in the same batch as an
// error or the stop event is still shown.
void AIManager::linesReceived(quint64 number, const QList<QByteArray>& lines)
{
    Run* run = findRun(number);
    if (!run || run->cancelled)
        return;
    const AIAnswerReader::Outcome outcome = run->reader.readLines(lines);
    if (outcome.textChanged && isShown(run))
        setResponseText(run->reader.text());
    addDebugMessages(outcome.debugLines);
    switch (outcome.end) {
    case AIAnswerReader::End::none:
        return;
    case AIAnswerReader::End::messageStop:
        // Handed over even when the text is empty. That marks the run as processed, so the
        // endReading below does not do it again.
        handOver(run, run->reader.text());
        break;
    // No handover here: unlike the stop event, this ending leaves it to endReading, which does it
    // only when there is text.
    case AIAnswerReader::End::done:
        if (isShown(run))
            setStatusMessage(QStringLiteral("Complete"));
        break;
    case AIAnswerReader::End::errorEvent:
        // Returns instead of breaking, because failRun has destroyed the run that the lines after
        // the switch would use.
        failRun(*run, QStringLiteral("API request failed: ") + outcome.errorMessage);
        return;
    case AIAnswerReader::End::tooLarge:
        failRun(*run, QStringLiteral("The answer is too large"));
        return;
    }
    endReading(*run);
    finishRun(*run);
}

void AIManager::streamFailed(quint64 number, const HttpLineStream::Failure& failure)
{
    Run* run = findRun(number);
    if (!run)
        return;
    switch (failure.kind) {
    case HttpLineStream::FailureKind::transport:
        failRun(*run, QStringLiteral("API request failed: ") + failure.description);
        return;
    case HttpLineStream::FailureKind::status: {
        // Status 429 with the body {"error":{"message":"Slow down"}} reads "API request failed:
        // HTTP 429: Slow down".
        QString message = QStringLiteral("API request failed: HTTP %1").arg(failure.status);
        if (const std::optional<QString> detail = errorBodyMessage(failure.body))
            message += QStringLiteral(": ") + *detail;
        failRun(*run, message);
        return;
    }
    case HttpLineStream::FailureKind::tooLarge:
        failRun(*run, QStringLiteral("The answer is too large"));
        return;
    }
}

// Covers answers that end without the stop event, by a "[DONE]" line or by the connection closing.
// An empty text is not handed over; finishRun then reports that nothing was made.
void AIManager::endReading(Run& run)
{
    if (!run.isAnnotationProcessed && !run.reader.text().isEmpty())
        handOver(&run, run.reader.text());
}

void AIManager::finishRun(Run& run)
{
    // An answer that made nothing ends as a failure, also one that held no text at all.
    if (!run.madeItems) {
        const char* message = run.boardLeft ? boardLeftMessage : noItemsMessage;
        if (isShown(&run))
            reportNoItems(message);
        else
            addDebugMessage(QStringLiteral("ERROR: ") + QString::fromLatin1(message));
        endRun(run.number);
        return;
    }
    if (isShown(&run)) {
        setStatusMessage(QStringLiteral("Complete"));
        setIsProcessing(false);
    }
    endRun(run.number);
}

// Only the shown run may set the error and status of the page; the failure of another one leaves
// just a debug line. The reference is dead on return, so callers must leave at once.
void AIManager::failRun(Run& run, const QString& message)
{
    if (isShown(&run))
        handleError(message);
    else
        addDebugMessage(QStringLiteral("ERROR: ") + message);
    endRun(run.number);
}

void AIManager::clearShownState()
{
    // Done first: from here on the former run counts as not shown, and a display text it has
    // queued no longer matches and is dropped.
    shownRun_ = 0;
    failureUnseen_ = false;
    setResponseText({});
    publish(errorMessage_, std::optional<QString>(), &AIManager::errorMessageChanged);
    if (!debugMessages_.isEmpty()) {
        debugMessages_.clear();
        emit debugMessagesChanged();
    }
    setIsProcessing(false);
    setStatusMessage({});
    if (!screenshotImage_.isNull()) {
        screenshotImage_ = QImage();
        emit screenshotImageChanged();
    }
    publish(metadataString_, QString(), &AIManager::metadataStringChanged);
    publish(currentAnnotationsString_, QString(), &AIManager::currentAnnotationsStringChanged);
    publish(openAppsString_, QString(), &AIManager::openAppsStringChanged);
}

// Keeps the state in two cases: while the shown run is still alive, and once after a failure that
// no page has seen. Reading the flag also clears it, so the next reset does empty the state.
void AIManager::reset()
{
    if (findRun(shownRun_))
        return;
    // Closed before its answer came, the page would otherwise never say the request failed.
    if (std::exchange(failureUnseen_, false))
        return;
    clearShownState();
}

void AIManager::setPageShown(bool shown)
{
    // Counts pages, as several may be open at once. It stops at 0, so a page reported as closed
    // twice cannot cancel out one opened later.
    pagesShown_ = std::max(0, pagesShown_ + (shown ? 1 : -1));
}

// Works without a live run too, and then only sets the status. Items an answer has already made
// are not taken back.
void AIManager::cancelCurrentOperation()
{
    Run* run = findRun(shownRun_);
    setIsProcessing(false);
    setStatusMessage(QStringLiteral("Operation cancelled"));
    addDebugMessage(QStringLiteral("AI operation cancelled"));
    if (!run)
        return;
    if (run->stage == Stage::streaming && run->stream) {
        // The abort ends the request through its failure, after the status above.
        run->cancelled = true;
        run->stream->abort();
        return;
    }
    // Whatever the run still waits for is dropped, and nothing is sent.
    endRun(run->number);
}

void AIManager::handOver(Run* run, const QString& answer)
{
    addDebugMessage(QStringLiteral("Processing annotations from response"));
    // Marked before anything is made, so endReading will not process the same answer again.
    if (run)
        run->isAnnotationProcessed = true;
    const bool shown = isShown(run);
    if (shown)
        setStatusMessage(QStringLiteral("Creating annotations..."));
    // The items are placed on what the screenshot showed: on any other board they would be
    // stray marks, so an answer that comes after a switch adds nothing.
    if (run && run->boardId != peers_.annotationManager.currentBoardId())
        run->boardLeft = true;
    // After a switch of boards the answer is not even searched: the empty extraction makes
    // nothing, and finishRun picks the message for a board that was left.
    const AIAnnotationExtraction::Extraction extraction = run && run->boardLeft
        ? AIAnnotationExtraction::Extraction {}
        : AIAnnotationExtraction::extractAnnotationArray(answer);
    addDebugMessages(extraction.debugLines);
    const size_t made = extraction.objects ? createAnnotations(*extraction.objects) : 0;
    if (run)
        run->madeItems = made > 0;
    if (!shown)
        return;
    // Shown once this returns, after the last text update. Only an answer that made items has
    // its annotation block replaced by the note that it was processed: otherwise the user reads
    // what came.
    QMetaObject::invokeMethod(
        this,
        [this, number = run ? run->number : shownRun_,
            display
            = made > 0 ? AIAnnotationExtraction::cleanResponseTextForDisplay(answer) : answer] {
            // Between the queueing and this call another prompt or a reset may have changed what
            // is shown; the number keeps an old answer from overwriting it.
            if (number == shownRun_)
                setResponseText(display);
        },
        Qt::QueuedConnection);
    // With a run, finishRun reports an answer that made nothing. Without one nobody else would, so
    // it is done here.
    if (made > 0)
        setStatusMessage(QStringLiteral("Annotations created"));
    else if (!run)
        reportNoItems();
}

// handleError sets the general "Error occurred", so the status is set after it to leave the more
// telling text standing.
void AIManager::reportNoItems(const char* message)
{
    handleError(QString::fromLatin1(message));
    setStatusMessage(QString::fromLatin1(message));
}

// Appends the items in the answer's order and registers one undo step for all of them. Objects the
// factory refuses leave a debug line and are skipped; the return value counts the items made.
size_t AIManager::createAnnotations(const std::vector<nlohmann::json>& objects)
{
    addDebugMessage(QStringLiteral("Creating %1 annotations").arg(objects.size()));
    AnnotationManager& store = peers_.annotationManager;
    auto added = std::make_shared<AddedItems>();
    added->boardId = store.currentBoardId();
    // Read before the first append, so it is the index at which the added items begin.
    added->startIndex = qsizetype(store.annotations().size());
    {
        // One publication and one save for the whole answer.
        AnnotationManager::AnnotationsBatch batch(store);
        // The limit counts objects looked at, not items made: of 620 objects the first 500 are
        // tried, and those refused are not replaced by later ones.
        const size_t count = std::min(objects.size(), maximumAnnotationsPerAnswer);
        for (size_t i = 0; i < count; ++i) {
            AIAnnotationFactory::Created created
                = AIAnnotationFactory::createAnnotationFromData(objects[i], store.textMeasurer());
            addDebugMessage(created.debugLine);
            if (!created.annotation)
                continue;
            // The id and a copy are kept for the undo step first, because the append below moves
            // the item away.
            added->ids.insert(created.annotation->id);
            added->items.push_back(*created.annotation);
            store.appendAnnotation(std::move(*created.annotation));
        }
    }
    if (objects.size() > maximumAnnotationsPerAnswer) {
        addDebugMessage(QStringLiteral("Only the first %1 annotations were created")
                            .arg(maximumAnnotationsPerAnswer));
    }
    // Counted before added is moved into the undo step.
    const size_t made = added->items.size();
    // A batch that made nothing leaves no step that would undo nothing.
    if (made > 0)
        registerUndoStep(store.undoManager(), &store, addedItemsStep(store, std::move(added)));
    return made;
}

AIRequest::AppMetadata AIManager::getAppMetadata(QWindow* window) const
{
    AIRequest::AppMetadata metadata;
    if (peers_.zoomManager) {
        metadata.zoomScale = peers_.zoomManager->zoomScale();
        metadata.zoomOffset = peers_.zoomManager->zoomOffset();
    }
    // Without a window or a screen the size keeps the default of the metadata; the request is
    // still made.
    if (QScreen* screen = window ? window->screen() : nullptr)
        metadata.screenSize = screen->geometry().size().toSizeF();
    const AnnotationManager& store = peers_.annotationManager;
    if (const std::optional<QUuid> board = store.currentBoardId())
        metadata.currentBoardId = uuidString(*board);
    metadata.currentTool = rawValue(store.currentTool());
    return metadata;
}

void AIManager::addDebugMessage(const QString& message)
{
    addDebugMessages({ message });
}

// Emits one change signal for the whole list instead of one for each line. The page's list gets
// the full message, the log only what loggedPart leaves of it.
void AIManager::addDebugMessages(const QStringList& messages)
{
    if (messages.isEmpty())
        return;
    for (const QString& message : messages) {
        debugMessages_.append(debugLine(message));
        qCDebug(lcAIManager).noquote() << loggedPart(message);
    }
    emit debugMessagesChanged();
}

void AIManager::handleError(const QString& message)
{
    addDebugMessage(QStringLiteral("ERROR: ") + message);
    publish(errorMessage_, std::optional<QString>(message), &AIManager::errorMessageChanged);
    setIsProcessing(false);
    setStatusMessage(QStringLiteral("Error occurred"));
    // Remembers a failure that happened while no page was open, so that the next reset leaves it
    // in place to be read.
    failureUnseen_ = pagesShown_ == 0;
}
