#pragma once

#include "models/Keybinding.h"
#include "ui/widgets/TooltipState.h"

#include <QPointF>
#include <QWidget>

#include <optional>

class QLabel;
class KeyCapsView;

// A command's tooltip: its shortcut as key chips and a short divider (only when it has a
// shortcut), then its name in 12-point text on one line, wrapping between words only when the
// tooltip would grow past 250 points; on the panel background with rounded corners and a faint
// outline. Its size fits its content.
class CommandTooltip : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 250;

    CommandTooltip(const QString& commandName, const std::optional<Keybinding>& keyBinding,
        QWidget* parent = nullptr);

    // The tooltip of a command for the anchor, shifted down by min(n / 1.5, 15) points for a
    // name of n characters.
    static ActiveTooltip make(
        const QString& commandName, const std::optional<Keybinding>& keyBinding, QPointF anchor);
    static double verticalShift(const QString& commandName);

    bool showsShortcut() const { return keyCaps_ != nullptr; }
    KeyCapsView* keyCaps() const { return keyCaps_; }
    QLabel* nameLabel() const { return name_; }
    // The divider between the chips and the name, in the tooltip's coordinates (empty without
    // a shortcut).
    QRectF dividerRect() const { return divider_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyCapsView* keyCaps_ = nullptr;
    QLabel* name_ = nullptr;
    QRectF divider_;
};
