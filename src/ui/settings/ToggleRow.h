#pragma once

#include <QWidget>

#include <functional>

class InfoButton;
class QLabel;
class SwitchButton;

// One settings switch: its title, the switch and an info button with a popover. A click
// anywhere else on the row flips the switch. The switch shows isOn(); a flip calls the setter
// with the new value, then shows what isOn() reads.
class ToggleRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 250;

    ToggleRow(const QString& title, std::function<bool()> isOn, std::function<void(bool)> setOn,
        const QString& infoText, QWidget* parent = nullptr);

    SwitchButton* switchButton() const { return switch_; }
    InfoButton* infoButton() const { return info_; }
    QLabel* titleLabel() const { return title_; }
    // Reads the setting again.
    void refresh();

signals:
    void toggled(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void flipTo(bool on);

    std::function<bool()> isOn_;
    std::function<void(bool)> setOn_;
    QLabel* title_;
    SwitchButton* switch_;
    InfoButton* info_;
};
