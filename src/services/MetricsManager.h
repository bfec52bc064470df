#pragma once

#include "platform/ServiceSettings.h"

#include <QObject>
#include <QString>

#include <atomic>

class Defaults;
class QNetworkAccessManager;

// Tells the program maker's web service that the overlay was opened: one POST of
// {"deviceId", "version"} to "<ServiceOrigin>/api/init" per report, never retried, its outcome
// only logged. Nothing is sent, and no device id is made, unless "AnalyticsEnabled" is true:
// the id identifies the machine, which only the user's consent allows. The device id is
// "deviceUUID", made once as a random UUID (never a hardware id). One instance per process,
// made by the composition root. Main thread.
class MetricsManager : public QObject {
    Q_OBJECT
public:
    explicit MetricsManager(Defaults& defaults, QObject* parent = nullptr);
    ~MetricsManager() override;

    // The instance of this process; null before the composition root made it and after it ends.
    static MetricsManager* shared();

    // Starts one report and returns; the answer is logged when it comes.
    void trackAppOpen();

    QNetworkAccessManager& network() const { return *network_; }

private:
    QString getSystemUUID();

    static std::atomic<MetricsManager*> sharedInstance_;

    Defaults& defaults_;
    const ServiceSettings settings_;
    QNetworkAccessManager* network_;
};
