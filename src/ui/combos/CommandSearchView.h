#pragma once

#include "extensions/StringExtensions.h"

#include <QWidget>

#include <memory>
#include <vector>

class BaseCommand;
class CommandRegistry;
class KeybindingsManager;
class QLineEdit;
class QListView;
class QToolButton;
class CommandSearchModel;

// The command picker of the combos page: a search field ("Search commands...", a clear button
// while it holds text, "Cancel") over a 200-point list of every registered command, combo and
// hidden commands included, in name order, kept to those whose name holds the typed characters
// in order (case ignored, characters as the user sees them), matched characters in the accent
// colour and each command's shortcut at the row's end. A click on a row chooses its command;
// the view stays as it is. It starts empty each time it is made. Main thread only.
class CommandSearchView : public QWidget {
    Q_OBJECT
public:
    struct Result {
        std::shared_ptr<BaseCommand> command;
        std::vector<bool> matches; // one per character of the name
        qint64 score = 0;
    };

    // The commands of `all` (in their order) that the search text matches, leaving out the
    // excluded id; every command with no matches when the text is empty.
    static std::vector<Result> filteredCommands(
        const std::vector<std::shared_ptr<BaseCommand>>& all, const QString& searchText,
        const QString& excludedCommandId = QString());

    // The registry and the keybindings outlive the view. The excluded command is not offered
    // (a combo's own command while it is edited).
    CommandSearchView(CommandRegistry& registry, KeybindingsManager& keybindings,
        QString excludedCommandId, QWidget* parent = nullptr);
    ~CommandSearchView() override;

    QLineEdit* searchField() const { return searchField_; }
    QListView* resultList() const { return list_; }
    QToolButton* clearButton() const { return clearButton_; }
    const std::vector<Result>& results() const;

signals:
    void commandChosen(const std::shared_ptr<BaseCommand>& command);
    void cancelled();

private:
    void refilter();

    CommandRegistry& registry_;
    QString excludedCommandId_;
    QLineEdit* searchField_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    QListView* list_ = nullptr;
    CommandSearchModel* model_ = nullptr;
};
