#pragma once

#include "ui/inspector/RightToolbarSections.h"
#include "ui/toolbar/SidePanelState.h"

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

// What the inspector works with; everything must outlive the view. The sections' UI state is
// required here.
struct RightToolbarPeers {
    InspectorSectionPeers sections;
    const Clock& clock; // times the spring of opening and closing
    // The overlay window's size; none (or no function): there is no window yet.
    std::function<std::optional<QSizeF>()> windowSize {};
    RightToolbarSections::Builders sectionBuilders {};
};

// The inspector: a floating panel at the right of the overlay, over the adaptive background,
// holding a header (pin, reset, "toggle_right_toolbar", a divider, "toggle_sections"; commands
// not registered are left out) and a scrolling column with the section list. Open (pinned or
// expanded) it stands where RightToolbarGeometry puts it; closed it is a 20 × 200 strip at the
// window's edge that opens when the pointer enters it, and an unpinned panel closes when the
// user starts to draw. A drag of 10 points or more moves it; the position lasts as long as the
// process, the pin is saved with the global state. An opening panel found off screen goes back
// to its default place. The frame moves on a spring between open and closed (SidePanelState).
// Main thread only.
class RightToolbarView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = SidePanelState::cornerRadius;
    static constexpr double headerInset = 16;
    static constexpr double headerHeight = 24;

    RightToolbarView(RightToolbarPeers peers, QWidget* parent);
    ~RightToolbarView() override;

    bool isOpen() const;
    QSizeF windowSize() const;
    // The frame in the parent with the drag in progress; where the spring comes to rest.
    QRectF panelRect() const;
    const SpringAnimation& openingAnimation() const { return state_.openingAnimation(); }
    // Moves the spring to the clock's present time (tests call it after advancing their clock).
    void advanceAnimation() { state_.advanceAnimation(); }

    bool isDragging() const { return state_.isDragging(); }
    bool isHovered() const { return state_.isHovered(); }
    QPointF dragState() const { return state_.dragTranslation(); }

    // Back to the default place, open, and saved.
    void resetToolbarPosition();

    ToolbarButton* pinButton() const { return state_.pinButton(); }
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

private:
    void buildContent();
    QWidget* buildHeader(QWidget* parent);
    ToolbarButton* makeCommandButton(const QString& commandId, QWidget* parent);
    void expandedTurnedOn();
    void layoutContent();

    RightToolbarPeers peers_;
    std::function<void()> requestStateSave_;
    QPointer<UIManager> ui_;
    SidePanelState state_;

    QPointer<QWidget> content_;
    QPointer<QWidget> header_;
    QPointer<QScrollArea> scroll_;
    QPointer<RightToolbarSections> sections_;
    QPointer<ToolbarButton> resetButton_;
    QHash<QString, QPointer<ToolbarButton>> commandButtons_;
};
