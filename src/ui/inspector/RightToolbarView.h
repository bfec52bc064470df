#pragma once

#include "platform/SpringAnimation.h"
#include "ui/inspector/RightToolbarSections.h"
#include "ui/toolbar/PanelDragGesture.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class QScrollArea;
class ToolbarButton;

// What the inspector works with. The sections' store, UI state and registry and the clock are
// required and must outlive the view.
struct RightToolbarPeers {
    InspectorSectionPeers sections;
    const Clock* clock = nullptr; // times the spring of opening and closing
    // The overlay window's size; none (or no function): there is no window yet.
    std::function<std::optional<QSizeF>()> windowSize;
    RightToolbarSections::Builders sectionBuilders;
};

// The inspector: a floating panel at the right of the overlay, over the adaptive background,
// holding a header (pin, reset, "toggle_right_toolbar", a divider, "toggle_sections"; commands
// not registered are left out) and a scrolling column with the section list. Open (pinned or
// expanded) it stands where RightToolbarGeometry puts it; closed it is a 20 × 200 strip at the
// window's edge that opens when the pointer enters it, and an unpinned panel closes when the
// user starts to draw. A drag of 10 points or more moves it; the position lasts as long as the
// process, the pin is saved with the global state. An opening panel found off screen goes back
// to its default place. The frame moves on a spring between open and closed. Main thread only.
class RightToolbarView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double dragThreshold = 10;
    static constexpr double cornerRadius = 10;
    static constexpr double headerInset = 16;
    static constexpr double headerHeight = 24;
    static constexpr Spring openingSpring { 0.1, 0.8 };

    RightToolbarView(RightToolbarPeers peers, QWidget* parent);
    ~RightToolbarView() override;

    bool isOpen() const;
    QSizeF windowSize() const;
    // The frame in the parent with the drag in progress; where the spring comes to rest.
    QRectF panelRect() const;
    const SpringAnimation& openingAnimation() const { return opening_; }
    // Moves the spring to the clock's present time (tests call it after advancing their clock).
    void advanceAnimation() { opening_.advance(); }

    bool isDragging() const { return drag_.isDragging(); }
    bool isHovered() const { return isHovered_; }
    QPointF dragState() const { return dragState_; }

    // Queued to the next turn, as the pointer reports it.
    void handleHover(bool hovering);
    // Back to the default place, open, and saved.
    void resetToolbarPosition();

    ToolbarButton* pinButton() const { return pinButton_; }
    ToolbarButton* resetButton() const { return resetButton_; }
    ToolbarButton* commandButton(const QString& commandId) const;
    // The section list; none while closed.
    RightToolbarSections* sections() const { return sections_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    QWidget* buildHeader(QWidget* parent);
    ToolbarButton* makeCommandButton(const QString& commandId, QWidget* parent);
    void updatePinButton();
    void openStateChanged();
    void expandedChanged();
    void annotatingChanged();
    void applyHover(bool hovering);
    void place();
    void setFrame(const QRectF& frame);
    void layoutContent();

    RightToolbarPeers peers_;
    QPointer<AnnotationManager> store_;
    QPointer<UIManager> ui_;
    SpringAnimation opening_;

    QPointer<QWidget> content_;
    QPointer<QWidget> header_;
    QPointer<QScrollArea> scroll_;
    QPointer<RightToolbarSections> sections_;
    QPointer<ToolbarButton> pinButton_;
    QPointer<ToolbarButton> resetButton_;
    QHash<QString, QPointer<ToolbarButton>> commandButtons_;
    bool builtOpen_ = false;

    PanelDragGesture drag_ { dragThreshold };
    bool isHovered_ = false;
    QPointF dragState_;
    bool lastAnnotating_ = false;
    bool lastExpanded_ = false;
};
