#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class CommandRegistry;
class CommandSearchView;
class KeybindingsManager;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The commands of a combo being made or edited: one line per id the registry holds (an id it
// lacks is not shown but kept), each with buttons to move it up or down, replace it (a search
// opens under it) and remove it; then either the open add search, whose every choice is
// appended, or "Add Command". Main thread only.
class CommandBlock : public QWidget {
    Q_OBJECT
public:
    // The registry and the keybindings outlive the block. The excluded command is left out of
    // its searches.
    CommandBlock(CommandRegistry& registry, KeybindingsManager& keybindings,
        QString excludedCommandId, QWidget* parent = nullptr);

    const QStringList& commands() const { return commands_; }
    void setCommands(const QStringList& commands);

    bool isAddingCommand() const { return isAddingCommand_; }
    void setAddingCommand(bool adding);
    std::optional<qsizetype> editingCommandIndex() const { return editingCommandIndex_; }
    void setEditingCommandIndex(std::optional<qsizetype> index);

    // Exchanges the ids at the two positions; nothing when either is not a position.
    void moveCommand(qsizetype from, qsizetype to);
    void removeCommand(qsizetype index);

    // The parts of the line of a position; null for an id the registry lacks.
    struct Entry {
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
        QToolButton* replace = nullptr;
        QToolButton* remove = nullptr;
    };
    Entry entry(qsizetype index) const;
    // The number of lines shown.
    int shownEntryCount() const;
    CommandSearchView* addSearch() const { return addSearch_; }
    CommandSearchView* replaceSearch() const { return replaceSearch_; }
    QPushButton* addButton() const { return addButton_; }

signals:
    void commandsChanged();

private:
    void rebuild();
    QWidget* makeEntry(qsizetype index, const QString& name, QWidget* parent);

    CommandRegistry& registry_;
    KeybindingsManager& keybindings_;
    QString excludedCommandId_;
    QStringList commands_;
    bool isAddingCommand_ = false;
    std::optional<qsizetype> editingCommandIndex_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    std::vector<std::pair<qsizetype, Entry>> entries_;
    CommandSearchView* addSearch_ = nullptr;
    CommandSearchView* replaceSearch_ = nullptr;
    QPushButton* addButton_ = nullptr;
};
