#pragma once

#include "ui/shortcuts/ShortcutGroups.h"

#include <QWidget>

#include <vector>

class AnnotationManager;
class CommandGroupView;
class KeybindingsManager;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ToolbarButton;

// The palette's page of every shortcut: a search field ("Search shortcuts...") with, while any
// shortcut is shared, a toggle that lists only the commands in conflict; below it two columns
// that scroll on their own, the first holding ⌊n/2⌋ of the n groups listed and the second the
// rest. A change of the search, the toggle, the overrides or the conflicts shows and hides the
// rows (made once) and splits the groups anew. 0.1 s after it first shows, the search field
// takes the focus and, when shortcuts are shared, only the conflicts are listed; when the last
// conflict goes, the toggle turns off. Main thread only.
class KeyboardShortcutsView : public QWidget {
    Q_OBJECT
public:
    KeyboardShortcutsView(CommandRegistry& commandRegistry, AnnotationManager* annotationManager,
        KeybindingsManager& keybindingsManager, QWidget* parent = nullptr);

    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    bool showOnlyConflicts() const { return showOnlyConflicts_; }
    void setShowOnlyConflicts(bool on);

    QLineEdit* searchField() const { return searchField_; }
    ToolbarButton* conflictsToggle() const { return conflictsToggle_; }
    // Every group box in the page's order, shown or not.
    const std::vector<CommandGroupView*>& groupViews() const { return groupViews_; }
    // The titles of the groups shown in each column, top to bottom.
    QStringList columnTitles(int column) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeSearchRow();
    QScrollArea* makeColumn(QVBoxLayout*& layout);
    void conflictsChanged();
    void refresh();

    CommandRegistry& commandRegistry_;
    AnnotationManager* annotationManager_;
    KeybindingsManager& keybindingsManager_;
    QString searchText_;
    bool showOnlyConflicts_ = false;
    bool hasAppeared_ = false;
    std::vector<ShortcutGroup> groups_;
    std::vector<CommandGroupView*> groupViews_;
    QLineEdit* searchField_ = nullptr;
    ToolbarButton* conflictsToggle_ = nullptr;
    QScrollArea* columns_[2] = { nullptr, nullptr };
    QVBoxLayout* columnLayouts_[2] = { nullptr, nullptr };
};
