#pragma once

#include "platform/BusObjectRegistration.h"
#include "platform/KWinBusOwner.h"
#include "platform/OtherPrograms.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class KWinScript;

// The other programs as KWin knows them, where this program is a native Wayland client and X11
// lists only XWayland's windows. Hiding them runs a one-shot KWin script of its own that
// minimises every other program's normal windows; the running programs come from the overlay's
// KWin script (reportingScript), which reports their ids to this object on the session bus as
// windows come and go. Only KWin's own connection may report, with a bounded list of short ids:
// anything else is refused. Program ids never reach the log. Main thread only.
class KWinOtherPrograms : public QObject, public OtherPrograms, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.lumivo.KWinReports")
public:
    static constexpr const char* objectPath = "/app/lumivo/KWinReports";
    static constexpr const char* hidingScriptName = "lumivo-hide-others";
    // Limits of a report: how many ids, and how long each may be.
    static constexpr int maxPrograms = 64;
    static constexpr int maxIdLength = 64;

    // The windows of the resource class (this program's desktop file name) are its own.
    KWinOtherPrograms(QDBusConnection bus, QString resourceClass, QObject* parent = nullptr);
    // Out of line: the hiding script's type is complete only there.
    ~KWinOtherPrograms() override;

    bool hideAll() override;
    QStringList runningPrograms() const override;

    // JavaScript for the overlay's KWin script: reports the running programs to this object.
    QByteArray reportingScript() const;
    // The same for a program reachable on the bus under that name.
    static QByteArray reportingScript(const QString& service);
    // The one-shot script that minimises the normal windows of other resource classes.
    static QByteArray hidingScript(const QString& resourceClass);
    // The ids of a report (one a line), each once, without those that are not plain short ids;
    // nothing when the report holds too many or is too long for that.
    static std::optional<QStringList> programIds(const QString& report);

public slots:
    // What the overlay's script calls with the running programs' ids, one a line.
    Q_SCRIPTABLE void ReportPrograms(const QString& report);

private:
    QDBusConnection bus_;
    QString resourceClass_;
    // Only KWin may report.
    KWinBusOwner kwin_;
    QStringList programs_;
    std::unique_ptr<KWinScript> hidingScript_;
    // Last, so that the bus lets go of the object before anything it uses goes.
    BusObjectRegistration registration_;
};
