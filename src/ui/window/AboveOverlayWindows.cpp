#include "ui/window/AboveOverlayWindows.h"

#include "platform/LayerShell.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <optional>

Q_LOGGING_CATEGORY(lcAboveOverlay, "app.lumivo.AboveOverlayWindows")

namespace {

// Marks the windows placed above the overlay.
constexpr char placedProperty[] = "lumivoAboveOverlay";

} // namespace

AboveOverlayWindows::AboveOverlayWindows(QWidget& overlay, LayerShell& layerShell)
    : QObject(&overlay)
    , overlay_(overlay)
    , layerShell_(layerShell)
{
    qApp->installEventFilter(this);
}

AboveOverlayWindows::~AboveOverlayWindows()
{
    qApp->removeEventFilter(this);
}

bool AboveOverlayWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // A widget is shown before its native window is: its surface is still to be made.
    if (event->type() == QEvent::Show) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && widget != &overlay_ && type != Qt::Popup && type != Qt::ToolTip)
            placeAboveOverlay(*widget);
    } else if (event->type() == QEvent::WindowActivate
        && widget->property(placedProperty).toBool()) {
        qCInfo(lcAboveOverlay) << "A window above the overlay has the keyboard:"
                               << widget->metaObject()->className();
    }
    return QObject::eventFilter(watched, event);
}

void AboveOverlayWindows::placeAboveOverlay(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    const QWindow* overlay = overlay_.windowHandle();
    if (!handle || !overlay)
        return;
    QScreen* screen = overlay->screen();
    handle->setScreen(screen);
    // A window its owner moved (a note beside its button) keeps its place on the output; Qt
    // places no other window under Wayland.
    std::optional<QPoint> place;
    if (window.testAttribute(Qt::WA_Moved) && screen)
        place = window.pos() - screen->geometry().topLeft();
    layerShell_.makeAboveOverlay(*handle, place);
    const bool takesKeyboard = window.windowType() != Qt::Tool
        && !window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    layerShell_.setTakesKeyboard(*handle, takesKeyboard);
    window.setProperty(placedProperty, true);
    qCInfo(lcAboveOverlay) << "A window opens above the overlay:"
                           << window.metaObject()->className() << "type" << Qt::hex
                           << int(window.windowType()) << "takes the keyboard" << takesKeyboard;
}
