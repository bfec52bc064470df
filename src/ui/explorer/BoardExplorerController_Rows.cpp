// What the board and folder rows do: their guide lines' active folders, clicks, renaming in
// place, and their context menus as data.

#include "ui/explorer/BoardExplorerController.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_BoardCreation.h"
#include "commands/Commands_BoardDeletion.h"
#include "commands/Commands_BoardRenaming.h"
#include "commands/Commands_Documents.h"
#include "commands/CopyExplorerItemCommand.h"
#include "commands/SaveAsSketchCommand.h"
#include "models/CommandIds.h"
#include "platform/NotificationCenter.h"
#include "platform/UuidText.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"
#include "ui/explorershared/ExplorerTextRules.h"

#include <QLoggingCategory>

// Carries out what a board or folder row offers, usually by moving the focus to the row with
// focusRowItem and then running a typed command or changing state in uiManager_. The two menu
// builders return entries as data, and their actions hold copies of the row's board or folder so
// they can run after the builder has returned. Entries that depend on a command are present only
// if the runner takes that command. Cut, copy, duplicate and delete widen to the selection when
// the row belongs to a multiple one, and otherwise touch the row alone.
Q_LOGGING_CATEGORY(lcBoardExplorer, "app.lumivo.BoardExplorer")

namespace {

constexpr quint64 commandKey = ModifierFlags::command;

// Adds a path and each folder above it: "a/b/c" puts "a", "a/b" and "a/b/c" into the set. That
// lets isGuideActive test an ancestor with a single lookup.
void addWithAncestors(QSet<QString>& paths, const QString& path)
{
    // An empty path names no folder, and without this return the last insert would put an empty
    // string into the set.
    if (path.isEmpty())
        return;
    QString prefix;
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
        prefix = prefix.isEmpty() ? component : prefix + u'/' + component;
        paths.insert(prefix);
    }
    // Usually the same as the last prefix, which the set absorbs. It differs only when the path
    // has extra slashes: "/a/b" gives the prefixes "a" and "a/b", and this adds "/a/b" as written.
    paths.insert(path);
}

std::optional<Keybinding> keyEquivalent(quint16 keyCode, quint64 modifiers = 0)
{
    return Keybinding::fromKeyCode(keyCode, ModifierFlags(modifiers));
}

// Fills in only the label, key and action. Presence, enabling and the destructive mark keep their
// defaults until the menu builders change them on the returned entry.
ExplorerMenuEntry item(QString label, std::optional<Keybinding> key, std::function<void()> action)
{
    ExplorerMenuEntry entry;
    entry.label = std::move(label);
    entry.keyEquivalent = std::move(key);
    entry.action = std::move(action);
    return entry;
}

// Drops the last component: "a/b/c" gives "a/b", while "a" and the empty path both give an empty
// string, which the callers use for the top level.
QString parentPath(const QString& path)
{
    QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (!components.isEmpty())
        components.removeLast();
    return components.join(u'/');
}

} // namespace

// Counts slashes plus one, so "a/b/c" has depth 3 and "a" has depth 1. The empty path is depth 0.
int BoardExplorerController::pathDepth(const QString& path)
{
    return path.isEmpty() ? 0 : int(path.count(u'/')) + 1;
}

// Levels count from 1 at the outermost folder. For the folder "a/b/c" at level 2 the guide is
// active if "a/b" is in activePaths, and a lit row has all its guides active without a lookup.
bool BoardExplorerController::isGuideActive(
    const QString& folderPath, int level, bool rowIsLit, const QSet<QString>& activePaths)
{
    if (rowIsLit)
        return true;
    const QStringList components = folderPath.split(u'/', Qt::SkipEmptyParts);
    // first(level) needs at least that many components, so a level deeper than the path, or below
    // 1, is answered before it is reached.
    if (level < 1 || components.size() < level)
        return false;
    return activePaths.contains(components.first(level).join(u'/'));
}

// Gathers the folders leading to the open board, the cursor's item and the hovered row. Being a
// set, it holds shared ancestors once, and a source that is absent adds nothing.
QSet<QString> BoardExplorerController::activePaths(const std::optional<QString>& hoveredPath)
{
    QSet<QString> paths;
    if (const std::optional<QUuid> open = boardManager_.selectedBoardId()) {
        // The selected id may no longer have a board in the store, in which case the open board
        // lights no guides.
        if (const std::optional<Board> board = boardManager_.getBoard(*open))
            addWithAncestors(paths, board->path);
    }
    if (const std::optional<ExplorerItem>& focus = uiManager_.navigationFocus())
        addWithAncestors(paths, focus->path());
    if (hoveredPath)
        addWithAncestors(paths, *hoveredPath);
    return paths;
}

void BoardExplorerController::focusRowItem(const ExplorerItem& item)
{
    uiManager_.setFocusedElement(FocusedElement::boardExplorer);
    uiManager_.setNavigationFocus(item);
}

// Moves the cursor first, then posts the click with the same four values that handleBoardSelection
// takes, and only then opens the board.
void BoardExplorerController::clickBoardRow(
    const Board& board, int index, bool shiftPressed, bool commandPressed)
{
    focusRowItem(ExplorerItem::board(board));
    NotificationCenter::instance().post(QString(NotificationName::boardSelectionEvent),
        { { QStringLiteral("boardId"), QVariant::fromValue(board.id) },
            { QStringLiteral("index"), index }, { QStringLiteral("shiftPressed"), shiftPressed },
            { QStringLiteral("commandPressed"), commandPressed } });
    // A click with Shift or Ctrl is about selection and doesn't open the board through this line.
    // A board that is already open isn't opened again, and with no open board the comparison is
    // unequal, so the board opens.
    if (!shiftPressed && !commandPressed && boardManager_.selectedBoardId() != board.id)
        openBoard(board.id);
    qCDebug(lcBoardExplorer) << "Handled a click on the board row" << index;
}

void BoardExplorerController::clickFolderRow(
    const ExplorerFolder& folder, int index, bool shiftPressed, bool commandPressed)
{
    focusRowItem(ExplorerItem::folder(folder.path, folder.name, !folder.isExpanded));
    NotificationCenter::instance().post(QString(NotificationName::folderSelectionEvent),
        { { QStringLiteral("folderPath"), folder.path }, { QStringLiteral("index"), index },
            { QStringLiteral("shiftPressed"), shiftPressed },
            { QStringLiteral("commandPressed"), commandPressed } });
    // Only a plain click expands or collapses the folder. With Shift or Ctrl the click ends with
    // the event posted above.
    if (!shiftPressed && !commandPressed)
        toggleFolder(folder.path);
    qCDebug(lcBoardExplorer) << "Handled a click on the folder row" << index;
}

// The renaming state holds just the board's id, so the focus is set separately to put the cursor
// on the row being renamed.
void BoardExplorerController::startRenamingBoard(const Board& board)
{
    focusRowItem(ExplorerItem::board(board));
    uiManager_.setRenamingState(RenamingState { RenamableItem::board(board.id) });
}

void BoardExplorerController::startRenamingFolder(const ExplorerFolder& folder)
{
    focusRowItem(ExplorerItem::folder(folder.path, folder.name, folder.isExpanded));
    uiManager_.setRenamingState(RenamingState { RenamableItem::folder(folder.path) });
}

// Checks in order: a name the store rejects is invalid, the board's own name is valid, and
// anything else must be available in the board's folder.
bool BoardExplorerController::isValidBoardName(const Board& board, const QString& name)
{
    if (BoardManager::nameProblem(name))
        return false;
    // Compared without regard to case, so changing "Plan" to "plan" is allowed without asking
    // whether the name is taken.
    if (name.compare(board.name, Qt::CaseInsensitive) == 0)
        return true;
    return boardManager_.isNameAvailable(name, board.path, NameType::board, board.id);
}

bool BoardExplorerController::isValidFolderName(const ExplorerFolder& folder, const QString& name)
{
    if (BoardManager::nameProblem(name))
        return false;
    // The folder's own name is among the siblings read below, so a change of letter case alone
    // would count as a clash if it were not accepted here.
    if (name.compare(folder.name, Qt::CaseInsensitive) == 0)
        return true;
    const QStringList siblings = boardManager_.getSubfolders(parentPath(folder.path));
    // Letter case is ignored: with a sibling called "Notes", renaming to "notes" is refused.
    return !siblings.contains(name, Qt::CaseInsensitive);
}

// Returns what the second run reports. If nothing takes RenameBoard, it returns false before the
// registered command runs, so the rename in progress is not ended for nothing.
bool BoardExplorerController::commitBoardRename(const Board& board, const QString& name)
{
    // Run first as the command (it ends the rename in progress), then handed the new name.
    if (!commandRegistry_.runner().takes<RenameBoard>())
        return false;
    commandRegistry_.runner().runRegistered(CommandId::renameBoard);
    return commandRegistry_.runner().run(RenameBoard { board.id, name });
}

// Leaves the decision to ExplorerTextRules::submit, which gets the typed name, the current name
// and the rename step. The result is true only for the exited outcome.
bool BoardExplorerController::commitFolderRename(
    const ExplorerFolder& folder, const QString& name, bool showsError)
{
    const auto rename = [this, &folder](const QString& typed) {
        // A name the store would refuse keeps the field open rather than closing it unrenamed.
        if (!isValidFolderName(folder, typed))
            return false;
        commandRegistry_.runner().run(RenameFolder { folder.path, typed });
        // Success here means the name passed the check; what the command returned is not looked
        // at.
        return true;
    };
    return ExplorerTextRules::submit(name, folder.name, showsError, rename, [] {})
        == ExplorerTextRules::SubmitOutcome::exited;
}

// ---- The board row's menu ----

std::vector<ExplorerMenuEntry> BoardExplorerController::boardRowMenu(const Board& board)
{
    const CommandRunner& runner = commandRegistry_.runner();
    const bool canDelete = runner.takes<DeleteBoard>();
    // The row's index is worked out when the menu is built and kept by the Open action, so it
    // describes the rows as they were at that moment.
    const int index = int(visibleItems().indexOf(ExplorerItem::board(board)));

    std::vector<ExplorerMenuEntry> menu;
    // Open goes through the plain click path with both modifiers false, so focus, the selection
    // event and opening work as they do for a click.
    menu.push_back(item(QStringLiteral("Open"), keyEquivalent(49),
        [this, board, index] { clickBoardRow(board, index, false, false); }));
    menu.push_back(ExplorerMenuEntry::divider());
    menu.push_back(item(
        QStringLiteral("Rename"), keyEquivalent(36), [this, board] { startRenamingBoard(board); }));
    ExplorerMenuEntry save = item(QStringLiteral("Save As..."), std::nullopt, [this, board] {
        focusRowItem(ExplorerItem::board(board));
        commandRegistry_.runner().run(ExportBoard { board });
    });
    save.isPresent = runner.takes<ExportBoard>();
    menu.push_back(std::move(save));
    ExplorerMenuEntry sketch
        = item(QStringLiteral("Save As Sketch File..."), std::nullopt, [this, board] {
              focusRowItem(ExplorerItem::board(board));
              commandRegistry_.runner().run(ExportBoardToSketch { board });
          });
    sketch.isPresent = runner.takes<ExportBoardToSketch>();
    menu.push_back(std::move(sketch));
    menu.push_back(ExplorerMenuEntry::divider());
    menu.push_back(item(QStringLiteral("Cut"), keyEquivalent(7, commandKey),
        [this, board] { boardRowCutOrCopy(board, true); }));
    menu.push_back(item(QStringLiteral("Copy"), keyEquivalent(8, commandKey),
        [this, board] { boardRowCutOrCopy(board, false); }));
    ExplorerMenuEntry paste = item(QStringLiteral("Paste"), keyEquivalent(9, commandKey),
        [this, board] { pasteOnBoardRow(board); });
    // Presence and enabling are separate: with an empty clipboard the entry is absent, and with
    // something on it the entry is there but disabled where it can't be pasted.
    paste.isPresent = uiManager_.clipboardState().has_value();
    paste.isEnabled = canPasteOnBoardRow();
    menu.push_back(std::move(paste));
    menu.push_back(ExplorerMenuEntry::divider());
    menu.push_back(item(
        QStringLiteral("Duplicate"), std::nullopt, [this, board] { boardRowDuplicate(board); }));
    menu.push_back(ExplorerMenuEntry::divider());
    ExplorerMenuEntry remove = item(QStringLiteral("Delete"), keyEquivalent(51, commandKey),
        [this, board] { boardRowDelete(board); });
    remove.isPresent = canDelete;
    remove.isDestructive = true;
    menu.push_back(std::move(remove));
    return menu;
}

// Widens to the selection only if this board is in it and boards and folders together number at
// least two, so one board and one folder are enough. A board outside the selection is cut or
// copied alone.
void BoardExplorerController::boardRowCutOrCopy(const Board& board, bool isCut)
{
    focusRowItem(ExplorerItem::board(board));
    const bool multiple = selectedBoardIds_.contains(board.id)
        && selectedBoardIds_.size() + selectedFolderPaths_.size() >= 2;
    if (!multiple) {
        cutOrCopySingle(ExplorerItem::board(board), isCut);
        return;
    }
    if (orderedSelectedBoardIds().empty() && selectedFolderPaths_.isEmpty())
        return;
    cutOrCopyMultiple(isCut);
}

// Counts selected boards only, unlike cut, copy and delete. With one board and one folder
// selected, just this row's board is duplicated.
void BoardExplorerController::boardRowDuplicate(const Board& board)
{
    if (!selectedBoardIds_.contains(board.id) || selectedBoardIds_.size() < 2) {
        duplicateBoard(board);
        return;
    }
    for (const QUuid& id : orderedSelectedBoardIds()) {
        // The selection stores ids, so each board is fetched again here, and an id that no longer
        // has a board is skipped.
        if (const std::optional<Board> selected = boardManager_.getBoard(id))
            duplicateBoard(*selected);
    }
}

// Works as a copy followed by a paste into the board's own folder. It replaces the clipboard
// state, so after duplicating several boards the clipboard and the cursor are left on the last
// one.
void BoardExplorerController::duplicateBoard(const Board& board)
{
    focusRowItem(ExplorerItem::board(board));
    uiManager_.setClipboardState(ClipboardState { ExplorerItem::board(board), false });
    copyItem(ExplorerItem::board(board), board.path);
}

// Uses the same test as boardRowCutOrCopy, so selected folders count and are deleted too, after
// the boards.
void BoardExplorerController::boardRowDelete(const Board& board)
{
    focusRowItem(ExplorerItem::board(board));
    CommandRunner& runner = commandRegistry_.runner();
    const bool multiple = selectedBoardIds_.contains(board.id)
        && selectedBoardIds_.size() + selectedFolderPaths_.size() >= 2;
    if (!multiple) {
        runner.run(DeleteBoard { board.id });
        return;
    }
    for (const QUuid& id : orderedSelectedBoardIds())
        runner.run(DeleteBoard { id });
    for (const QString& path : orderedSelectedFolderPaths())
        runner.run(DeleteFolder { path });
}

// ---- The folder row's menu ----

std::vector<ExplorerMenuEntry> BoardExplorerController::folderRowMenu(const ExplorerFolder& folder)
{
    // Only folders count here, so selected boards never make a folder row multiple. The flag is
    // fixed when the menu is built and kept by the actions, while the list of selected paths is
    // read when an action runs.
    const bool multiple
        = selectedFolderPaths_.size() >= 2 && selectedFolderPaths_.contains(folder.path);
    const ExplorerItem folderItem
        = ExplorerItem::folder(folder.path, folder.name, folder.isExpanded);
    // Disables entries that act on one folder, such as renaming or creating inside it, while
    // several folders are selected. They stay in the menu.
    auto enabledUnlessMultiple = [multiple](ExplorerMenuEntry entry) {
        entry.isEnabled = !multiple;
        return entry;
    };

    std::vector<ExplorerMenuEntry> menu;
    menu.push_back(item(folder.isExpanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"),
        keyEquivalent(49), [this, folder] {
            uiManager_.setFocusedElement(FocusedElement::boardExplorer);
            toggleFolder(folder.path);
        }));
    menu.push_back(ExplorerMenuEntry::divider());
    menu.push_back(enabledUnlessMultiple(item(QStringLiteral("Rename"), keyEquivalent(36),
        [this, folder] { startRenamingFolder(folder); })));
    ExplorerMenuEntry newBoard = enabledUnlessMultiple(item(QStringLiteral("New Board"),
        keyEquivalent(45, commandKey), [this, folder] { folderRowNewBoard(folder); }));
    newBoard.isPresent = commandRegistry_.runner().takes<CreateBoardAt>();
    menu.push_back(std::move(newBoard));
    // Shares its key code with New Board; the added Shift bit is what tells the two apart.
    ExplorerMenuEntry newFolder = enabledUnlessMultiple(
        item(QStringLiteral("New Folder"), keyEquivalent(45, commandKey | ModifierFlags::shift),
            [this, folder] { folderRowNewFolder(folder); }));
    newFolder.isPresent = commandRegistry_.runner().takes<CreateFolderIn>();
    menu.push_back(std::move(newFolder));
    menu.push_back(ExplorerMenuEntry::divider());
    menu.push_back(item(QStringLiteral("Cut"), keyEquivalent(7, commandKey),
        [this, folder, multiple] { folderRowCutOrCopy(folder, true, multiple); }));
    menu.push_back(item(QStringLiteral("Copy"), keyEquivalent(8, commandKey),
        [this, folder, multiple] { folderRowCutOrCopy(folder, false, multiple); }));
    ExplorerMenuEntry paste = item(QStringLiteral("Paste"), keyEquivalent(9, commandKey),
        [this, folder] { pasteOnFolderRow(folder.path); });
    paste.isPresent = uiManager_.clipboardState().has_value();
    paste.isEnabled = canPasteOnFolderRow(folder.path);
    menu.push_back(std::move(paste));
    menu.push_back(ExplorerMenuEntry::divider());
    menu.push_back(item(QStringLiteral("Duplicate"), std::nullopt, [this, folder, multiple] {
        if (!multiple) {
            duplicateFolder(folder);
            return;
        }
        // The selection keeps only paths, so folderOfPath rebuilds the folder that duplicateFolder
        // needs for each one.
        for (const QString& path : orderedSelectedFolderPaths())
            duplicateFolder(folderOfPath(path));
    }));
    menu.push_back(ExplorerMenuEntry::divider());
    ExplorerMenuEntry save = enabledUnlessMultiple(
        item(QStringLiteral("Save As..."), std::nullopt, [this, folder, folderItem] {
            focusRowItem(folderItem);
            commandRegistry_.runner().run(ExportFolder { folder.path, folder.name });
        }));
    save.isPresent = commandRegistry_.runner().takes<ExportFolder>();
    menu.push_back(std::move(save));
    ExplorerMenuEntry sketch = enabledUnlessMultiple(
        item(QStringLiteral("Save As Sketch File..."), std::nullopt, [this, folder, folderItem] {
            focusRowItem(folderItem);
            commandRegistry_.runner().run(ExportFolderToSketch { folder.path, folder.name });
        }));
    sketch.isPresent = commandRegistry_.runner().takes<ExportFolderToSketch>();
    menu.push_back(std::move(sketch));
    menu.push_back(enabledUnlessMultiple(item(QStringLiteral("Expand All"), std::nullopt,
        [this, folder] { expandAllSubfolders(folder); })));
    menu.push_back(enabledUnlessMultiple(item(QStringLiteral("Collapse All"), std::nullopt,
        [this, folder] { collapseAllSubfolders(folder); })));
    const bool canDelete = commandRegistry_.runner().takes<DeleteFolder>();
    // The divider gets the same condition as Delete, so the menu doesn't end in a bare line when
    // deleting isn't available.
    menu.push_back(ExplorerMenuEntry::divider(canDelete));
    ExplorerMenuEntry remove = item(QStringLiteral("Delete"), keyEquivalent(51, commandKey),
        [this, folder, multiple] { folderRowDelete(folder, multiple); });
    remove.isPresent = canDelete;
    remove.isDestructive = true;
    menu.push_back(std::move(remove));
    return menu;
}

void BoardExplorerController::folderRowCutOrCopy(
    const ExplorerFolder& folder, bool isCut, bool multiple)
{
    const ExplorerItem item = ExplorerItem::folder(folder.path, folder.name, folder.isExpanded);
    focusRowItem(item);
    if (!multiple) {
        cutOrCopySingle(item, isCut);
        return;
    }
    // Selected boards take no part in a folder row's cut or copy.
    const QStringList paths = orderedSelectedFolderPaths();
    // Needs at least one path; the multiple flag was set from two or more selected folders.
    const ExplorerFolder first = folderOfPath(paths.front());
    // The clipboard state holds a single item, so the first folder stands for the group, and that
    // is also what makes Paste present in the menus. The full list goes to multiItemClipboard_.
    uiManager_.setClipboardState(
        ClipboardState { ExplorerItem::folder(first.path, first.name, first.isExpanded), isCut });
    multiItemClipboard_.store({}, paths, isCut);
    // Only a cut marks the rows; a copy leaves them unmarked.
    if (isCut)
        mark(paths);
}

// Copies the folder into its own parent: "a/b" goes into "a", and a top-level folder gets the
// empty path as its target. The clipboard state is replaced on the way, as in duplicateBoard.
void BoardExplorerController::duplicateFolder(const ExplorerFolder& folder)
{
    const ExplorerItem folderItem
        = ExplorerItem::folder(folder.path, folder.name, folder.isExpanded);
    focusRowItem(folderItem);
    uiManager_.setClipboardState(ClipboardState { folderItem, false });
    copyItem(folderItem, parentPath(folder.path));
}

void BoardExplorerController::folderRowNewBoard(const ExplorerFolder& folder)
{
    focusRowItem(ExplorerItem::folder(folder.path, folder.name, true));
    // toggleFolder would close an open folder, so it runs only if the folder is not expanded. The
    // current set is asked rather than folder.isExpanded, which dates from when the menu was
    // built.
    if (!uiManager_.expandedFolders().contains(folder.path))
        toggleFolder(folder.path);
    commandRegistry_.runner().run(
        CreateBoardAt { joinedPath(folder.path, QStringLiteral("Untitled")), true, true });
}

void BoardExplorerController::folderRowNewFolder(const ExplorerFolder& folder)
{
    focusRowItem(ExplorerItem::folder(folder.path, folder.name, true));
    // Opens the folder only if it is closed, for the same reason as in folderRowNewBoard.
    if (!uiManager_.expandedFolders().contains(folder.path))
        toggleFolder(folder.path);
    // Run first as the command, then asked for the folder in this one.
    if (commandRegistry_.runner().takes<CreateFolderIn>()) {
        commandRegistry_.runner().runRegistered(CommandId::createFolder);
        commandRegistry_.runner().run(CreateFolderIn { folder.path, QStringLiteral("New Folder") });
    }
}

// With several folders selected it deletes those folders, and boards selected beside them are not
// asked to be deleted. The selection itself isn't cleared here.
void BoardExplorerController::folderRowDelete(const ExplorerFolder& folder, bool multiple)
{
    focusRowItem(ExplorerItem::folder(folder.path, folder.name, folder.isExpanded));
    if (!multiple) {
        commandRegistry_.runner().run(DeleteFolder { folder.path });
        return;
    }
    for (const QString& path : orderedSelectedFolderPaths())
        commandRegistry_.runner().run(DeleteFolder { path });
}

// Walks depth first and lists each folder before its own subfolders. If "a" holds "b" and "d", and
// "b" holds "c", the result is "a/b", "a/b/c", "a/d". The starting path is not in the list.
QStringList BoardExplorerController::collectSubfolders(const QString& path)
{
    QStringList collected;
    for (const QString& name : boardManager_.getSubfolders(path)) {
        const QString fullPath = joinedPath(path, name);
        collected.append(fullPath);
        collected.append(collectSubfolders(fullPath));
    }
    return collected;
}

void BoardExplorerController::expandAllSubfolders(const ExplorerFolder& folder)
{
    std::set<QString> expanded = uiManager_.expandedFolders();
    // collectSubfolders leaves out the folder itself, so it is added here; otherwise its
    // subfolders would be marked expanded inside a closed folder.
    expanded.insert(folder.path);
    for (const QString& path : collectSubfolders(folder.path))
        expanded.insert(path);
    // All changes are made on a copy and stored in one call, not folder by folder.
    uiManager_.setExpandedFolders(std::move(expanded));
    focusRowItem(ExplorerItem::folder(folder.path, folder.name, true));
}

void BoardExplorerController::collapseAllSubfolders(const ExplorerFolder& folder)
{
    std::set<QString> expanded = uiManager_.expandedFolders();
    // Only the folders below are removed. The folder's own entry stays as it was, so an open
    // folder still shows its direct children, now closed.
    for (const QString& path : collectSubfolders(folder.path))
        expanded.erase(path);
    uiManager_.setExpandedFolders(std::move(expanded));
    focusRowItem(ExplorerItem::folder(folder.path, folder.name, true));
}
