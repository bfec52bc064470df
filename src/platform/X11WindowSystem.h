#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

class QRegion;
class QWindow;

// What the overlay asks of the X11 window manager and compositor, through the application's own
// X connection (EWMH). Every function does nothing, or answers nothing, when the application
// does not run on X11. Main thread only.
namespace X11WindowSystem {

bool isAvailable();

// Whether a compositing manager runs on the default screen: the selection "_NET_WM_CM_S<n>" has
// an owner. Without one, a translucent window cannot show what lies behind it.
bool hasCompositingManager();

// Whether the compositor blurs what lies behind a window on request: a compositing manager runs
// and the root window carries the property "_KDE_NET_WM_BLUR_BEHIND_REGION", by which KWin's
// blur effect says it is loaded.
bool offersBlurBehind();
// Asks the compositor to blur what lies behind these parts of the window (logical coordinates,
// scaled by the window's pixel ratio): "_KDE_NET_WM_BLUR_BEHIND_REGION", a list of x, y, width
// and height. An empty region removes the property, so nothing is blurred. Set whatever the
// compositor: one that does not blur ignores it.
void setBlurBehindRegion(QWindow* window, const QRegion& region);

// Sends what the application's X connection holds to the X server now, rather than when the
// event loop next waits.
void sendPending();

// The kinds of window the overlay asks the window manager for (EWMH _NET_WM_WINDOW_TYPE).
enum class WindowType { normal, splash };

// Has the window ask to be of that kind before the kinds its flags give (_NET_WM_WINDOW_TYPE's
// first entry). Set through Qt, which keeps it through later changes of the window's flags; a
// mapped window tells the window manager at once.
void setWindowType(QWindow* window, WindowType type);

// Puts the window on every workspace and off the taskbar and the pager: _NET_WM_DESKTOP
// 0xFFFFFFFF and the states sticky, skip-taskbar and skip-pager (window managers honour one or
// the other of the first two). An unmapped window gets the properties themselves, a mapped one
// asks the window manager for them.
void placeOnAllWorkspaces(QWindow* window);

// Takes all pointer input from the window (an empty input shape), in a shape other than the one
// it had: an empty one and a one-pixel one outside the window take turns, so that every call is
// a change the window manager hears of. mutter 43 applies an XWayland window's input shape only
// with the first frame the window draws after a change, and gives the whole window the pointer
// again with every later frame; a window manager that frames windows gives the frame it makes at
// each map the window's input shape only at the next change.
void renewEmptyInputShape(QWindow* window);

// Maps a one-pixel window outside the screen for 0.3 s. mutter finds the window
// under the pointer again when a window appears; until then it keeps the one it found while the
// pointer stays inside it, whatever became of that window's input shape. The window has a
// background: under mutter 48 a window appears only once the X server has drawn it.
void repickPointer();

// Whether the window manager has let the window go after it was hidden: its WM_STATE is gone or
// says Withdrawn (ICCCM), so the window manager, which under XWayland is also the compositor,
// has taken it off the screen. Nothing when the session is not X11.
std::optional<bool> isWithdrawn(const QWindow* window);

// The window the window manager reports active (_NET_ACTIVE_WINDOW of the root), or nothing.
std::optional<quint32> activeWindow();

// Asks the window manager to activate the window, as a pager would, so that it is honoured
// whichever application asks.
void requestActivation(quint32 window);

// Has the windows the application maps next tell the window manager that the user turned to them
// now (_NET_WM_USER_TIME the X server's current time), not at the last X event the application
// received. A window shown for a key or a click the application never saw (a desktop shortcut,
// a click outside X11 windows) otherwise counts as older than the user's last key in the
// focused window, and a window manager that prevents focus stealing places it away from that
// window.
void stampNextMapsWithTheCurrentTime();

// Asks the window manager to iconify every window of the other programs that it lists as
// managed (_NET_CLIENT_LIST), leaving docks, panels and the desktop alone (ICCCM WM_CHANGE_STATE
// to IconicState). Returns how many windows it asked for; nothing when the session is not X11 or
// the window manager keeps no client list.
std::optional<int> iconifyOtherWindows();

// The class part of WM_CLASS of each window the window manager lists as managed
// (_NET_CLIENT_LIST), in the list's order, each class once; empty when the session is not X11 or
// the window manager keeps no client list.
QStringList clientClassNames();

} // namespace X11WindowSystem
