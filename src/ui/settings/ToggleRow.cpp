/*
 * Shows a setting that lives behind the reader and setter it is given, keeping no copy beyond the
 * switch's checked state. Clicks on the switch and on the rest of the row meet in flipTo(), which
 * writes, rereads and then signals.
 */
#include "ui/settings/ToggleRow.h"

#include "ui/settings/InfoButton.h"
#include "ui/settings/SwitchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

ToggleRow::ToggleRow(const QString& title, std::function<bool()> isOn,
    std::function<void(bool)> setOn, const QString& infoText, QWidget* parent)
    : QWidget(parent)
    , isOn_(std::move(isOn))
    , setOn_(std::move(setOn))
    , title_(new QLabel(title, this))
    , switch_(new SwitchButton(this))
    , info_(new InfoButton(infoText, popoverWidth, this))
{
    setCursor(Qt::PointingHandCursor);
    switch_->setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addStretch(1);
    layout->addWidget(switch_);
    layout->addWidget(info_);
    switch_->setChecked(isOn_());
    // setChecked() does not emit clicked(), so refresh() cannot run the setter again.
    connect(switch_, &SwitchButton::clicked, this, [this](bool checked) { flipTo(checked); });
}

void ToggleRow::refresh()
{
    switch_->setChecked(isOn_());
}

void ToggleRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row, after the pointer was dragged off, flips nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        flipTo(!isOn_());
    QWidget::mouseReleaseEvent(event);
}

void ToggleRow::flipTo(bool on)
{
    setOn_(on);
    // Qt has already flipped a clicked switch by now; rereading puts it back if the setter did not
    // take effect.
    refresh();
    emit toggled(on);
}
