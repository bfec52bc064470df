/*
 * Keeps the button's checked state as the one record of whether the group is open; clicks and
 * calls both end in setExpanded, which brings the arrow and the content in line.
 */
#include "ui/widgets/DisclosureGroup.h"

#include <QToolButton>
#include <QVBoxLayout>

DisclosureGroup::DisclosureGroup(const QString& title, QWidget* parent)
    : QWidget(parent)
    , button_(new QToolButton(this))
    , content_(new QWidget(this))
    , contentLayout_(new QVBoxLayout(content_))
{
    button_->setText(title);
    button_->setCheckable(true);
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setFocusPolicy(Qt::NoFocus);
    contentLayout_->setContentsMargins(16, 4, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button_, 0, Qt::AlignLeft);
    layout->addWidget(content_);
    connect(button_, &QToolButton::toggled, this, &DisclosureGroup::setExpanded);
    setExpanded(false);
}

bool DisclosureGroup::isExpanded() const
{
    return button_->isChecked();
}

void DisclosureGroup::setExpanded(bool expanded)
{
    // A changed state emits toggled, which enters this method again with the same value; the inner
    // setChecked then changes nothing, so it ends there.
    button_->setChecked(expanded);
    button_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(expanded);
}
