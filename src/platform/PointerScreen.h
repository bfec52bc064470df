#pragma once

#include "platform/DesktopSession.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>

class QScreen;

// The screen the desktop reports for the pointer under Wayland, where the position XWayland
// gives (QCursor::pos()) is stale while the pointer is over a native window. Answers at once,
// from what the desktop last told; nothing where the desktop tells nothing: the program then
// names the primary screen, and GNOME and KDE Plasma 5 move the overlay to the pointer's
// (WindowManager, KWinWindowRules). Under KDE Plasma 6 KWin's script tells the output
// (KWinPointerScreen). Main thread only.
class PointerScreen : public QObject {
    Q_OBJECT
public:
    ~PointerScreen() override;

    // The screen, or null when the desktop has not told one.
    virtual QScreen* screen() const = 0;

    // The session's source under Wayland: sway's focused output (its IPC socket, SWAYSOCK, kept
    // current by its events); none on other desktops and under X11, where QCursor::pos() is
    // right.
    static std::unique_ptr<PointerScreen> create(const DesktopSession& session);

    // The screen of the output of this name, else the one with this geometry, else the one that
    // holds the geometry's centre; null when none.
    static QScreen* screenOfOutput(const QString& name, const QRect& geometry);

    // The same choice among screens given by name and geometry: the index, or -1.
    struct ScreenPlace {
        QString name;
        QRect geometry;
    };
    static qsizetype matchOutput(
        const QString& name, const QRect& geometry, const QList<ScreenPlace>& screens);
};
