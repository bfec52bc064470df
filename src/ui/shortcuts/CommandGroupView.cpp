/*
 * Builds one row for each command of a group up front, in the group's order, then only shows or
 * hides them. KeyboardShortcutsView::refresh() drives this through showRows() whenever its filter
 * or the bindings change.
 */
#include "ui/shortcuts/CommandGroupView.h"

#include "models/BaseCommand.h"
#include "ui/shortcuts/ShortcutItemView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

CommandGroupView::CommandGroupView(const ShortcutGroup& group, AnnotationManager* annotationManager,
    KeybindingsManager& keybindingsManager, CommandRegistry& commandRegistry, QWidget* parent)
    : QWidget(parent)
    , title_(group.title)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* title = new QLabel(title_, this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setContentsMargins(0, 0, 0, 5);
    layout->addWidget(title);
    auto* rows = new QVBoxLayout();
    rows->setSpacing(5);
    for (const CommandRegistry::CommandPointer& command : group.commands) {
        auto* row = new ShortcutItemView(
            command, keybindingsManager, annotationManager, commandRegistry, this);
        rows->addWidget(row);
        rows_.push_back(row);
    }
    layout->addLayout(rows);
}

void CommandGroupView::showRows(const QSet<QString>& commandIds)
{
    for (ShortcutItemView* row : rows_) {
        const bool shown = commandIds.contains(row->command().id());
        // isHidden() is the row's own flag, so the comparison also holds while the whole group is
        // hidden, when isVisible() would be false for every row. A row already in the wanted state
        // is left alone and does not reread its binding.
        if (shown == !row->isHidden())
            continue;
        // Read first, so that the row does not reappear with the binding it had when it was
        // hidden.
        if (shown)
            row->rereadKeybinding();
        row->setVisible(shown);
    }
}

void CommandGroupView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline(142, 142, 147);
    outline.setAlphaF(0.2f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel line inside the widget; on the bare rectangle its
    // outer half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
