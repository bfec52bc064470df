#pragma once

#include <QAbstractButton>

// An on/off switch: a pill with a knob, tinted with the accent colour when on. Checkable; a
// click flips it.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(38, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
