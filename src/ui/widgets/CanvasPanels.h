#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// The interface state around the canvas as the canvas reads it: whether the pointer is over a
// panel (toolbars, sidebars, palette), whether a sidebar or the palette holds the keyboard
// focus, whether the user is working on the canvas, whether the toolbars are shown, the ids
// being dragged out of the sidebars, and the command palette's page and hover. The interface
// managers provide it; every change of a published value emits its signal. Main thread only.
class CanvasPanels : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isUIHovered() const = 0;
    // The pointer is off every panel (a press reached the canvas), whatever the panels last
    // heard: a panel misses the pointer's leave when the overlay was hidden with a button down.
    virtual void clearUIHovered() = 0;
    virtual bool isUIVisible() const = 0;
    virtual bool hasFocusedElement() const = 0;
    // Takes the keyboard focus from the sidebars and the palette.
    virtual void clearFocusedElement() = 0;
    virtual bool isAnnotating() const = 0;
    virtual void setIsAnnotating(bool annotating) = 0;
    virtual const QSet<QString>& globalDragState() const = 0;
    virtual void setGlobalDragState(QSet<QString> ids) = 0;

    virtual bool isPaletteShown() const = 0;
    virtual bool isPaletteHovered() const = 0;
    virtual bool isPaletteShowingColorSelector() const = 0;
    virtual void hidePalette() = 0;

signals:
    void isUIHoveredChanged(bool hovered);
    void isUIVisibleChanged(bool visible);
    void focusedElementChanged();
    void isAnnotatingChanged(bool annotating);
    void paletteChanged();
};
