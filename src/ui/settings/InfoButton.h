#pragma once

#include <QPointer>
#include <QToolButton>

class QLabel;

// The "i" button of a settings row: each press opens or closes a popover beside it that
// explains the row, in a frame of the given width.
class InfoButton : public QToolButton {
    Q_OBJECT
public:
    InfoButton(const QString& infoText, int popoverWidth, QWidget* parent = nullptr);

    bool isPopoverShown() const;
    // The popover's text (for tests and accessibility).
    const QString& infoText() const { return infoText_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The popover, a window of its own, goes with the page: it never stays on the desktop once
    // the overlay hides.
    void hideEvent(QHideEvent* event) override;

private:
    void togglePopover();

    QString infoText_;
    int popoverWidth_;
    QPointer<QWidget> popover_;
};
