#pragma once

#include "ui/shortcuts/ShortcutGroups.h"

#include <QSet>
#include <QWidget>

#include <vector>

class AnnotationManager;
class KeybindingsManager;
class ShortcutItemView;

// One group box of the keyboard-shortcuts page: its title in the headline font, then one row per
// command, in a rounded outline. The rows are made once; showRows() shows only some of them.
// Main thread only.
class CommandGroupView : public QWidget {
    Q_OBJECT
public:
    CommandGroupView(const ShortcutGroup& group, AnnotationManager* annotationManager,
        KeybindingsManager& keybindingsManager, CommandRegistry& commandRegistry,
        QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const std::vector<ShortcutItemView*>& rows() const { return rows_; }
    // Shows the rows of the ids and hides the others; a row shown again reads its binding anew.
    void showRows(const QSet<QString>& commandIds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::vector<ShortcutItemView*> rows_;
};
