#pragma once

#include <QWidget>

class AnnotationManager;
class CommandRegistry;

// The small status dot near the overlay's top-left corner: orange while the pointer passes
// through the overlay, green otherwise. Touching it with the pointer runs "toggle_ui" through
// the store (nothing when no such command is registered). It is repainted only when the
// passthrough flag or the top offset changes. Main thread only.
class IndicatorView : public QWidget {
    Q_OBJECT
public:
    static constexpr double size = 10;
    static constexpr double xPosition = 20;

    // The store must outlive the view; the registry may be null.
    IndicatorView(AnnotationManager& store, const CommandRegistry* registry, QWidget* parent);

    // Places the dot for the passthrough flag and the top offset of the chrome.
    void setState(bool isPassthroughMode, double topOffset);
    bool isPassthroughMode() const { return isPassthroughMode_; }
    double topOffset() const { return topOffset_; }
    // The dot's centre in the parent's coordinates.
    QPointF center() const;
    int repaints() const { return repaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    AnnotationManager& store_;
    const CommandRegistry* registry_;
    bool isPassthroughMode_ = false;
    double topOffset_ = 30;
    int repaints_ = 0;
};
