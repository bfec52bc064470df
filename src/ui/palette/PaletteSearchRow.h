#pragma once

#include <QStringList>
#include <QWidget>

class CommandPaletteController;
class QLineEdit;

// The palette's search row, 44 points high: the page's icon, the frameless search field with
// the page's placeholder, and at the right the page's shortcut hint with its key chips. The
// field and the controller's search text follow each other; the field takes the keyboard focus
// when the controller says it has it, and the controller hears when the field loses the focus to
// another widget (a page's own field) or takes it back. Main thread only.
class PaletteSearchRow : public QWidget {
    Q_OBJECT
public:
    PaletteSearchRow(CommandPaletteController& controller, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    const QString& hintText() const { return hintText_; }
    const QStringList& hintChips() const { return hintChips_; }
    const QString& iconName() const { return iconName_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    double hintWidth() const;

    CommandPaletteController& controller_;
    QLineEdit* field_;
    QString iconName_;
    QString hintText_;
    QStringList hintChips_;
};
