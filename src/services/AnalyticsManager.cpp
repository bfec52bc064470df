/*
 * Takes events from sendEvent() into a mutex-guarded queue, and on each tick moves the queue out
 * whole, wraps it in one JSON payload and posts it. The tick starts sendQueuedEvents(), which
 * calls sendPayload(); that asks endpoint() for a URL and gives up the batch when there is none.
 * Once a request has started, its events travel with the reply handler, which either forgets them
 * or hands them to putBack(). The mutex covers the queue alone; the client id and the secret are
 * used without it.
 */
#include "services/AnalyticsManager.h"

#include "commands/CommandRunner.h"
#include "models/BaseCommand.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/ServiceRequest.h"
#include "platform/UuidText.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAnalyticsManager, "app.lumivo.AnalyticsManager")

std::atomic<AnalyticsManager*> AnalyticsManager::sharedInstance_ { nullptr };

namespace {

// The default tick source. The manager owns the timer and is also the connection's context, so no
// tick can arrive after the manager is gone.
void startBatchTimer(AnalyticsManager& manager, std::function<void()> tick)
{
    auto* timer = new QTimer(&manager);
    timer->setInterval(AnalyticsManager::batchIntervalMilliseconds);
    QObject::connect(timer, &QTimer::timeout, &manager, std::move(tick));
    timer->start();
}

// Tells whether a folder name goes on after a match. With the home "/home/u", the next character
// in "/home/u2" or "/home/u.bak" continues the name, so neither is taken for the home folder.
bool isPathCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
}

// Each mention of the home folder (not of a longer name that starts like it) becomes "~".
void replaceHomeFolder(std::string& text, const std::string& home)
{
    // With home "/home/u", the text "/home/u/x /home/u2" matches at 0 and, as '/' follows, gives
    // "~" with from = 7. The match at 10 is followed by '2' and stays, so the result is "~/x
    // /home/u2". The home text must not be empty, since an empty search text matches everywhere.
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(home); at != std::string::npos;) {
        const std::size_t end = at + home.size();
        if (end < text.size() && isPathCharacter(text[end])) {
            at = text.find(home, at + 1);
            continue;
        }
        result.append(text, from, at - from).append("~");
        from = end;
        at = text.find(home, end);
    }
    // Still 0 only when nothing was replaced, because each replacement moves it past a non-empty
    // match; the text is then left untouched.
    if (from == 0)
        return;
    result.append(text, from, std::string::npos);
    text = std::move(result);
}

std::string homeFolderText()
{
    std::string home = Paths::homeDir().toStdString();
    // Trailing slashes go, so that a match ends at the folder's name and the check of the next
    // character works: "/home/u/" becomes "/home/u".
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    // "/" alone would turn every path into nonsense.
    return home.size() > 1 ? home : std::string();
}

} // namespace

AnalyticsManager::AnalyticsManager(Defaults& defaults, TickSource ticks, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , settings_(defaults)
    , homeFolder_(homeFolderText())
    , network_(new QNetworkAccessManager(this))
{
    network_->setTransferTimeout(ServiceRequest::defaultTransferTimeoutMilliseconds);
    // A stored id is reused, so the service sees the same client in later sessions; a new one is
    // written back at once.
    clientId_ = defaults_.string(DefaultsKey::ga4ClientId);
    if (clientId_.isEmpty()) {
        clientId_ = uuidString(QUuid::createUuid());
        defaults_.setString(DefaultsKey::ga4ClientId, clientId_);
    }
    AnalyticsManager* none = nullptr;
    // Only the first instance takes the shared slot. A further one works by itself without
    // displacing it, and the destructor empties the slot only if it holds the instance being
    // destroyed.
    sharedInstance_.compare_exchange_strong(none, this);
    if (!ticks)
        ticks = startBatchTimer;
    ticks(*this, [this] { sendQueuedEvents(); });
}

AnalyticsManager::~AnalyticsManager()
{
    AnalyticsManager* self = this;
    sharedInstance_.compare_exchange_strong(self, nullptr);
}

AnalyticsManager* AnalyticsManager::shared()
{
    return sharedInstance_.load();
}

void AnalyticsManager::sendEvent(const QString& name, std::optional<nlohmann::json> params)
{
    // The setting is checked when an event is queued, not when the batch is sent.
    if (!defaults_.boolValue(DefaultsKey::analyticsEnabled))
        return;
    nlohmann::json record = nlohmann::json::object();
    record["name"] = name.toStdString();
    if (params) {
        // Done before the lock is taken, so other threads wait only for the push into the queue.
        hideHomeFolder(*params);
        record["params"] = std::move(*params);
    }
    const QMutexLocker lock(&queueMutex_);
    eventQueue_.push_back(std::move(record));
}

std::size_t AnalyticsManager::queuedEventCount() const
{
    const QMutexLocker lock(&queueMutex_);
    return eventQueue_.size();
}

void AnalyticsManager::setApiSecret(std::optional<QString> secret)
{
    apiSecret_ = std::move(secret);
}

void AnalyticsManager::readApiSecret(SecretStore& store)
{
    // The answer can come after the manager was destroyed, hence the guarded pointer instead of a
    // plain this.
    store.read(QString::fromLatin1(SecretStore::analyticsSecret),
        [self = QPointer<AnalyticsManager>(this)](std::optional<QString> secret) {
            if (self)
                self->setApiSecret(std::move(secret));
        });
}

void AnalyticsManager::countKeyCommandsOf(const CommandRunner& runner)
{
    connect(&runner, &CommandRunner::commandRun, this,
        [this](const BaseCommand& command, CommandOrigin origin) {
            if (origin != CommandOrigin::key)
                return;
            sendEvent(QStringLiteral("command_executed"),
                nlohmann::json { { "command_id", command.id().toStdString() },
                    { "command_name", command.name().toStdString() } });
        });
}

void AnalyticsManager::hideHomeFolder(nlohmann::json& params) const
{
    // An empty home text means that no usable home folder was found, so there is nothing to
    // replace. Strings that are direct members of the object are edited in place through the
    // reference.
    if (homeFolder_.empty() || !params.is_object())
        return;
    for (auto& [key, value] : params.items()) {
        if (value.is_string())
            replaceHomeFolder(value.get_ref<std::string&>(), homeFolder_);
    }
}

void AnalyticsManager::sendQueuedEvents()
{
    std::deque<nlohmann::json> batch;
    {
        const QMutexLocker lock(&queueMutex_);
        // Swapping empties the queue in one short step. The request is then built without the
        // lock, and events that arrive meanwhile wait for the next tick.
        batch.swap(eventQueue_);
    }
    if (batch.empty())
        return;
    sendPayload(std::move(batch));
}

// Checks host, measurement id and secret in that order and logs the first problem only. The values
// are dereferenced below only when no problem was found. A secret "s1" and an id "m1" end the URL
// in "/mp/collect?api_secret=s1&measurement_id=m1".
std::optional<QUrl> AnalyticsManager::endpoint() const
{
    const Expected<QUrl> host = settings_.analyticsHost();
    const Expected<QString> measurementId = settings_.analyticsMeasurementId();
    std::optional<Error> problem;
    if (!host)
        problem = host.error();
    else if (!measurementId)
        problem = measurementId.error();
    else if (!apiSecret_ || apiSecret_->isEmpty())
        problem = Error { QString(ServiceSettings::errorDomain), 1,
            QStringLiteral("No analytics API secret is set") };
    else if (!ServiceSettings::isQueryToken(*apiSecret_))
        problem = ServiceSettings::notQueryToken(QStringLiteral("The analytics API secret"));
    if (problem) {
        qCInfo(lcAnalyticsManager).noquote() << "Usage events not sent:" << problem->message;
        return std::nullopt;
    }
    // Both tokens are checked to need no encoding, so the texts are joined as they are.
    return QUrl(host->toString() + QStringLiteral("/mp/collect?api_secret=") + *apiSecret_
            + QStringLiteral("&measurement_id=") + *measurementId,
        QUrl::StrictMode);
}

void AnalyticsManager::sendPayload(std::deque<nlohmann::json> events)
{
    const std::optional<QUrl> url = endpoint();
    if (!url)
        return;
    nlohmann::json payload = nlohmann::json::object();
    payload["client_id"] = clientId_.toStdString();
    payload["events"] = nlohmann::json::array();
    // Copied rather than moved, because the originals go into the reply handler in case they must
    // be queued again.
    for (const nlohmann::json& event : events)
        payload["events"].push_back(event);
    // A parameter with broken UTF-8 is sent with replacement characters, never dropping the batch.
    const QByteArray body = QByteArray::fromStdString(
        payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    const Expected<QNetworkReply*> started = ServiceRequest::postJson(
        *network_, ServiceRequest::make(*url), body, settings_.allowsHttpLoopback());
    if (!started) {
        qCInfo(lcAnalyticsManager).noquote() << "Usage events not sent:" << started.error().message;
        return;
    }
    QNetworkReply* reply = *started;
    connect(
        reply, &QNetworkReply::finished, this, [this, reply, events = std::move(events)]() mutable {
            // The reply is still emitting its signal here, so it is deleted later from the event
            // loop.
            reply->deleteLater();
            // No status: the request never got an answer; any answer counts as delivered.
            if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                putBack(std::move(events));
        });
}

void AnalyticsManager::putBack(std::deque<nlohmann::json> events)
{
    const QMutexLocker lock(&queueMutex_);
    // Older events go back in front to keep the order: a failed batch [a, b] with [c] queued
    // meanwhile gives [a, b, c].
    eventQueue_.insert(eventQueue_.begin(), std::make_move_iterator(events.begin()),
        std::make_move_iterator(events.end()));
}
