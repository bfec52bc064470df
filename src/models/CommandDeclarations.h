#pragma once

#include "models/Keybinding.h"

#include <QString>
#include <QStringList>

#include <vector>

// The state a command needs to make sense, as the menus, context menus and palette ask it; a
// command with no rule always applies. The commands layer says what each rule reads.
enum class ApplicabilityRule {
    always,
    selection, // something is selected
    twoSelected, // at least two ids are selected
    threeSelectedOnBoard, // at least three selected ids are items of the board
    selectionAndAnother, // something is selected and the board has another item
    anyItem, // the board has an item
    twoItems, // the board has two items
    text, // a text is selected
    textOrTextTool, // a text is selected or the text tool is current
    editingText, // a text is being edited
    cornerRadius, // a rectangle without a circle is selected, else the rectangle tool is current
    image, // a picture is selected
    paste, // there is something to paste
    anyBoard, // there is a board
    twoBoards, // there are two boards
    twoRecentBoards, // two boards were opened
    openBoard, // a board is open
    undo, // there is a step to undo
    redo, // there is a step to redo
};

// What is said of one command besides what it does: its default shortcut, when it applies and
// its place among the shortcuts that win over text fields. Plain data keyed by the command's id:
// the keybindings are loaded before any command is built, and without a board none is.
struct CommandDeclaration {
    QString id;
    Keybinding key; // the default shortcut; empty: none
    ApplicabilityRule applies = ApplicabilityRule::always;
    // The place in the key dispatcher's list of shortcuts that win over text fields (lower is
    // tried first); 0 keeps the command out of that list.
    int keyPriority = 0;
};

namespace CommandDeclarations {

// Every declaration, the palette pages' toggles (from their rows) among them; built once, on
// first use from any thread, never changed. No two share an id.
const std::vector<CommandDeclaration>& all();

// The declaration of the command; none for a command nothing is said of.
const CommandDeclaration* find(const QString& commandId);

// The rule of the command; always for one nothing is said of.
ApplicabilityRule applicability(const QString& commandId);

// The ids of the shortcuts that win over text fields, in the order they are tried.
QStringList highPriorityIds();

} // namespace CommandDeclarations
