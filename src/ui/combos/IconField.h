#pragma once

#include <QLineEdit>

// The text field of a combo's icon: any symbol name may be typed (placeholder "icon name"), and
// the named symbol is drawn at the field's trailing end while it has one (none for an unknown
// name). 120 points wide.
class IconField : public QLineEdit {
    Q_OBJECT
public:
    explicit IconField(const QString& iconName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
