#pragma once

#include "platform/ServiceSettings.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <string>

class CommandRunner;
class Defaults;
class QNetworkAccessManager;
class SecretStore;

// The one way the program reports a usage event. While "AnalyticsEnabled" is true, sendEvent()
// queues the event in memory; every 300 s everything queued goes out in one POST to
// "<AnalyticsHost>/mp/collect?api_secret=<secret>&measurement_id=<id>" with the body
// {"client_id", "events"}. An event without parameters has no "params" member. A request that
// ends without an HTTP status puts its events back at the front of the queue; any status counts
// as delivered. Events queued before analytics was turned off are still sent. Nothing is sent
// while the host, the measurement id or the secret is missing or malformed, or the URL fails
// the service URL rule (ServiceUrl): that batch is dropped and the reason logged (never the
// secret).
//
// The client id, "GA4ClientID", is made once, at creation, and kept. One instance per process,
// made by the composition root. sendEvent() may be called from any thread; everything else runs
// on the main thread.
class AnalyticsManager : public QObject {
    Q_OBJECT
public:
    static constexpr int batchIntervalMilliseconds = 300 * 1000;
    // Calls the tick every batch interval; a test passes its own to tick by hand.
    using TickSource = std::function<void(AnalyticsManager& manager, std::function<void()> tick)>;

    explicit AnalyticsManager(Defaults& defaults, TickSource ticks = {}, QObject* parent = nullptr);
    ~AnalyticsManager() override;

    // The instance of this process; null before the composition root made it and after it ends.
    static AnalyticsManager* shared();

    // Queues one event when analytics is allowed; returns at once. String parameters name the
    // home folder "~". Any thread.
    void sendEvent(const QString& name, std::optional<nlohmann::json> params = std::nullopt);
    // The keyring's answer for SecretStore::analyticsSecret; nothing: not set.
    void setApiSecret(std::optional<QString> secret);
    // Asks the store for the secret. The keyring answers later; until then a batch has no
    // secret and is not sent.
    void readApiSecret(SecretStore& store);
    // Every command the runner runs from its key is a usage event, "command_executed" with the
    // command's id and name.
    void countKeyCommandsOf(const CommandRunner& runner);

    QString clientId() const { return clientId_; }
    // How many events wait for the next batch. Any thread.
    std::size_t queuedEventCount() const;
    QNetworkAccessManager& network() const { return *network_; }

private:
    void sendQueuedEvents();
    std::optional<QUrl> endpoint() const;
    void sendPayload(std::deque<nlohmann::json> events);
    void putBack(std::deque<nlohmann::json> events);
    void hideHomeFolder(nlohmann::json& params) const;

    static std::atomic<AnalyticsManager*> sharedInstance_;

    Defaults& defaults_;
    const ServiceSettings settings_;
    const std::string homeFolder_;
    QString clientId_;
    std::optional<QString> apiSecret_;
    QNetworkAccessManager* network_;
    mutable QMutex queueMutex_;
    std::deque<nlohmann::json> eventQueue_;
};
