#pragma once

#include "platform/SpringAnimation.h"
#include "ui/toolbar/PanelDragGesture.h"
#include "ui/widgets/ToolbarButton.h"

#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>

class AnnotationManager;
class BaseCommand;
class Clock;
class QMouseEvent;
class QPainter;
class QWidget;
class UIManager;
struct CommandButtonPeers;

// Which side panel of the overlay: the sidebar (left) or the inspector (right). Each has its own
// pinned and expanded flags and position in the UI state.
enum class PanelSide { left, right };

// What a side panel's view does for its state. All three are required.
struct SidePanelContent {
    // The frame where the panel rests now, in its parent, with dragTranslation() applied.
    std::function<QRectF()> restingFrame;
    // Makes the content for isOpen(), in place of any made before.
    std::function<void()> build;
    // Stores the position a drag of the panel that ended with this translation leaves.
    std::function<void(QPointF translation)> storeDrag;
};

// The opening, hovering and moving that the two side panels share, apart from their content and
// geometry. A panel is open while its side is pinned or expanded. The pointer entering it counts
// as over the interface at once and, a turn later, expands it; starting to draw collapses it
// unless pinned. When the open state stops matching the content built, the content is built anew
// and the frame moves on a spring from where it stands to where it rests. A drag of 10 points or
// more on the panel moves it; the view stores where it ends. A resize of the panel's parent
// places it again. The panel and the UI state must outlive the state. Main thread only.
//
// The view forwards its pointer and hide events, builds the content once through build() and
// places it through place(), and makes the header's pin and toggle buttons here.
class SidePanelState final : public QObject {
    Q_OBJECT
public:
    static constexpr double dragThreshold = 10;
    static constexpr double cornerRadius = 10;
    static constexpr Spring openingSpring { 0.1, 0.8 };

    SidePanelState(PanelSide side, QWidget& panel, UIManager& ui,
        AnnotationManager* annotationManager, const Clock& clock, SidePanelContent content);
    ~SidePanelState() override;

    bool isOpen() const;
    bool isHovered() const { return isHovered_; }
    bool isDragging() const { return drag_.isDragging(); }
    // The translation of the drag in progress; none between drags.
    QPointF dragTranslation() const { return dragTranslation_; }
    const SpringAnimation& openingAnimation() const { return opening_; }
    // Moves the spring to the clock's present time (tests call it after advancing their clock).
    void advanceAnimation() { opening_.advance(); }

    // Makes the content for the open state as it is now.
    void build();
    // Puts the frame where it rests; a frame on its way keeps going, towards the new place.
    void place();

    // ---- Events the view forwards ----

    // The pointer entered (true) or left the panel. Whether it is over the interface counts at
    // once; expanding waits for the next turn, outside the event that reported it.
    void setHovered(bool hovering);
    void hidden();
    void mousePressed(QMouseEvent& event);
    void mouseMoved(QMouseEvent& event);
    void mouseReleased(QMouseEvent& event);
    // Forgets the press, any drag and the hover, as when the panel goes back to its place.
    void cancelPointer();

    // ---- Parts of the look ----

    // The pin button, which pins and unpins the side and asks for the state to be saved; it shows
    // the pinned state until the next build.
    ToolbarButton* makePinButton(QWidget* parent);
    ToolbarButton* pinButton() const { return pinButton_; }
    // A button that runs the command toggling this panel, after which the pointer no longer
    // counts as over the interface.
    ToolbarButton* makeToggleButton(
        const BaseCommand& toggle, const CommandButtonPeers& peers, QWidget* parent);
    // Paints the panel's rounded plate over the adaptive background; returns its outline.
    QPainterPath paintPlate(QPainter& painter) const;

signals:
    // The frame was put where it rests, or its motion sent there.
    void placed();
    // The frame took a new place: at rest, or a step of the spring.
    void frameMoved();
    // The pointer's hover a turn after it was reported, before an unexpanded panel expands.
    void hoverApplied(bool hovering);
    // The side's expanded flag turned on; the content is built and placed by then.
    void expandedTurnedOn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isPinned() const;
    void setPinned(bool pinned);
    bool isExpanded() const;
    void setExpanded(bool expanded);
    void openStateChanged();
    void expandedChanged();
    void annotatingChanged();
    void applyHover(bool hovering);
    void updatePinButton();
    void setFrame(const QRectF& frame);

    const PanelSide side_;
    QWidget& panel_;
    UIManager& ui_;
    std::function<void()> requestStateSave_;
    SidePanelContent content_;
    SpringAnimation opening_;
    PanelDragGesture drag_ { dragThreshold };
    QPointer<ToolbarButton> pinButton_;
    QPointF dragTranslation_;
    bool builtOpen_ = false;
    bool isHovered_ = false;
    bool lastAnnotating_ = false;
    bool lastExpanded_ = false;
};
