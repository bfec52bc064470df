#pragma once

#include "models/Keybinding.h"
#include "models/VisualAid.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

// An icon button of the toolbars: buttonWidth × 24 points, a rounded plate in the active
// highlight while active (also when hovered), else in the hover highlight while hovered; its
// glyph is the visual aid (a text in 12-point secondary type, 8 points narrower than the button,
// any other aid 16 × 16 in the primary colour). A click anywhere inside runs the action. While
// hovered it shows the pointing hand and the shared tooltip with the command's name and
// shortcut, anchored at its centre in the overlay window's coordinates. Main thread only.
class ToolbarButton : public QWidget {
    Q_OBJECT
public:
    // The standard highlights every panel uses: blue at 0.35 while active, gray at 0.2 while
    // hovered.
    static QColor standardActiveHighlight();
    static QColor standardHoverHighlight();

    struct Style {
        QColor activeHighlight = standardActiveHighlight();
        QColor hoverHighlight = standardHoverHighlight();
        double buttonWidth = 24;
    };

    ToolbarButton(std::function<void()> action, QString commandName,
        std::optional<Keybinding> keyBinding, bool isActive, VisualAid visualAid, Style style,
        QWidget* parent = nullptr);
    ~ToolbarButton() override;

    const QString& commandName() const { return commandName_; }
    const std::optional<Keybinding>& keyBinding() const { return keyBinding_; }
    bool isActive() const { return isActive_; }
    bool isHovered() const { return isHovered_; }
    const VisualAid& visualAid() const { return visualAid_; }
    const Style& style() const { return style_; }

    // A kept button shows a changed state at once.
    void setActive(bool active);
    void setVisualAid(VisualAid visualAid);
    void setKeyBinding(std::optional<Keybinding> keyBinding);

    // Turns the glyph about its centre (degrees, clockwise).
    void setGlyphRotation(double degrees);
    double glyphRotation() const { return glyphRotation_; }
    // The press in progress runs nothing when released (the toolbar is being dragged instead).
    void cancelPress();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    std::function<void()> action_;
    QString commandName_;
    std::optional<Keybinding> keyBinding_;
    bool isActive_;
    VisualAid visualAid_;
    Style style_;
    bool isHovered_ = false;
    bool isPressed_ = false;
    double glyphRotation_ = 0;
};
