#pragma once

#include "platform/BusObjectRegistration.h"
#include "platform/KWinBusOwner.h"
#include "platform/PointerScreen.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QRect>
#include <QString>

#include <optional>

// The output under the pointer as KWin 6 reports it, where this program is a native Wayland
// client and learns nothing of the pointer outside its own windows: the overlay's KWin script
// (reportingScript) tells this object the output's name and place on the session bus once at its
// start and whenever the pointer passes to another output, so the overlay asks for full screen on
// that output from the start (KWin 6 may leave a window it moves after its first frame where it
// opened). KWin 5 names its outputs by numbers and reports nothing here; it moves the overlay
// itself (KWinWindowRules). Only KWin's own connection may report, with a plain short name and
// bounded whole numbers: anything else is refused. Main thread only.
class KWinPointerScreen final : public PointerScreen, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.lumivo.KWinPointer")
public:
    static constexpr const char* objectPath = "/app/lumivo/KWinPointer";
    // Limits of a report: the name's length, and the size of any coordinate or extent.
    static constexpr int maxNameLength = 64;
    static constexpr int maxCoordinate = 1 << 20;

    struct Output {
        QString name;
        QRect geometry;
        bool operator==(const Output&) const = default;
    };

    explicit KWinPointerScreen(QDBusConnection bus, QObject* parent = nullptr);

    QScreen* screen() const override;
    // The output last reported; empty before the first report.
    const Output& output() const { return output_; }

    // JavaScript for the overlay's KWin script: reports the pointer's output to this object.
    QByteArray reportingScript() const;
    // The same for a program reachable on the bus under that name.
    static QByteArray reportingScript(const QString& service);
    // The output of a report: a plain name of at most maxNameLength characters, and its place as
    // "x y width height" in whole numbers within maxCoordinate (the extents above zero); nothing
    // otherwise.
    static std::optional<Output> outputOfReport(const QString& name, const QString& geometry);

public slots:
    // What the overlay's script calls with the output under the pointer.
    Q_SCRIPTABLE void ReportPointerOutput(const QString& name, const QString& geometry);

private:
    QDBusConnection bus_;
    KWinBusOwner kwin_;
    Output output_;
    // Last, so that the bus lets go of the object before anything it uses goes.
    BusObjectRegistration registration_;
};
