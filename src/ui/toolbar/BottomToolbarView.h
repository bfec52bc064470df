#pragma once

#include "models/Keybinding.h"
#include "platform/SpringAnimation.h"
#include "ui/toolbar/PanelDragGesture.h"
#include "ui/widgets/ToolbarButton.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AnnotationManager;
class BaseCommand;
class Clock;
class CommandRegistry;
class KeybindingsSource;
class UIManager;

// What the bottom toolbar works with; the managers, the registry and the clock must outlive the
// view.
struct BottomToolbarPeers {
    AnnotationManager& annotationManager;
    UIManager& uiManager;
    const CommandRegistry& commandRegistry;
    const Clock& clock; // times the spring of opening and collapsing
    const KeybindingsSource* keybindings = nullptr; // none: the commands' built-in shortcuts
    // The overlay window's size; none (or no function): there is no window yet.
    std::function<std::optional<QSizeF>()> windowSize {};
};

// The floating strip of command buttons at the bottom of the overlay: the pin and reset buttons,
// then one button per registered id of toolbarCommandIds() (ids not registered leave no gap),
// with dividers. Each button runs its command by id through CommandHelper and shows the
// command's shortcut in its tooltip. It is open while the UI manager's toolbar is pinned or
// expanded, else a 200-point bar that opens when the pointer enters it; it collapses when the
// user starts drawing unless pinned. Dragging it by 10 points or more moves it within the window.
//
// Positions are offsets from the resting place, centred on the bottom edge of the parent: x to
// the right, y downwards (y 0 on the bottom edge, h − H on the top edge, for a toolbar of height
// h in a window of height H). The limits assume a toolbar 600 points wide when open and 200
// when collapsed, and a 2000 × 1000 window when there is none. A collapsed toolbar is shown on
// the nearer of the bottom and top edges; the stored position stays as it is. A drag stores the
// position it ends at (never saved to disk). A stored position found invalid when the focus
// refreshes or the toolbar opens puts the toolbar back at its default place. Opening and
// collapsing move its frame on a spring (openingSpring) from where it was to where it rests.
//
// The view shows the state it was built with for the tool and the style; its container builds
// it anew when they change. Main thread only.
class BottomToolbarView : public QWidget {
    Q_OBJECT
public:
    static constexpr double collapsedHeight = 20;
    static constexpr double expandedHeight = 44;
    static constexpr double dragThreshold = 10;
    // The corners of the plate.
    static constexpr double cornerRadius = 10;
    static constexpr Spring openingSpring { 0.2, 0.8 };
    // The 33 entries of the strip in order; "divider" is a separator.
    static const QStringList& toolbarCommandIds();

    BottomToolbarView(BottomToolbarPeers peers, QWidget* parent);
    ~BottomToolbarView() override;

    // Pinned or expanded.
    bool isOpen() const;
    // The height h and the assumed width w of the toolbar in its present state.
    double toolbarHeight() const;
    double toolbarWidth() const;
    QSizeF windowSize() const;

    bool isCommandActive(const BaseCommand& command) const;
    void handleHover(bool hovering);
    // The offset shown, with the drag in progress.
    double computeX(double windowWidth) const;
    double computeY(double windowHeight) const;
    bool isPositionValid(QPointF position, double windowWidth, double windowHeight) const;
    void resetToolbarPosition();

    // Where the toolbar comes to rest in its parent: its geometry once the spring settles.
    QRect restingGeometry() const;
    const SpringAnimation& openingAnimation() const { return opening_; }
    // Moves the spring to the clock's present time (tests call it after advancing their clock).
    void advanceAnimation() { opening_.advance(); }

    QSizeF dragState() const { return dragState_; }
    bool isDragging() const { return drag_.isDragging(); }
    bool isHovered() const { return isHovered_; }

    // The items of the strip left to right (buttons and dividers); none while collapsed.
    QList<QWidget*> items() const;
    // The button of a command of the list, or null.
    ToolbarButton* commandButton(const QString& commandId) const;
    ToolbarButton* pinButton() const { return pinButton_; }
    ToolbarButton* resetButton() const { return resetButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    QWidget* makeToolbarItem(const QString& id, QWidget* row);
    ToolbarButton* makeToolbarButton(const BaseCommand& command, QWidget* row);
    QWidget* makeDivider(QWidget* row);
    void place();
    void placeRow();

    // The drag of the toolbar, from wherever in it the press began.
    void pressAt(QPointF globalPoint, ToolbarButton* button);
    bool dragTo(QPointF globalPoint);
    bool releaseAt(QPointF globalPoint);

    void openStateChanged();
    void annotatingChanged();
    void focusToggleChanged();
    void resetWhenPositionInvalid();

    BottomToolbarPeers peers_;
    QPointer<AnnotationManager> store_;
    QPointer<UIManager> ui_;
    const CommandRegistry& registry_;

    SpringAnimation opening_;
    QPointer<QWidget> row_;
    QList<QPointer<QWidget>> items_;
    QPointer<ToolbarButton> pinButton_;
    QPointer<ToolbarButton> resetButton_;
    bool builtOpen_ = false;
    bool builtPinned_ = false;

    QSizeF dragState_ { 0, 0 };
    PanelDragGesture drag_ { dragThreshold };
    bool isHovered_ = false;
    QPointer<ToolbarButton> pressedButton_;

    // The last values seen: the UI manager announces equal assignments too.
    bool lastAnnotating_ = false;
    bool lastFocusToggle_ = false;
    bool lastExpanded_ = false;
};
