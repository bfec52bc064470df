/*
 * Sets up a board explorer for key-driven tests: the constructor fills the command registry, then
 * builds the controller on the same boards, store, UI state and registry that the helpers use. A
 * test arranges folders, expansion and cursor through the helpers, sends keys with press(), and
 * reads the outcome back from the UI state and the controller. Rows are listed afresh on each
 * call, so a row number holds only until the visible items change.
 */
#pragma once

#include "ui/explorershared/LeftToolbarExplorerTestSupport.h"

#include "commands/Commands_BoardCreation.h"
#include "commands/Commands_BoardDeletion.h"
#include "commands/Commands_BoardNavigation.h"
#include "commands/Commands_BoardPlacement.h"
#include "commands/Commands_BoardRenaming.h"
#include "commands/Commands_Documents.h"
#include "commands/CopyExplorerItemCommand.h"
#include "commands/FocusLeftToolbarContentCommand.h"
#include "commands/SaveAsSketchCommand.h"
#include "ui/explorer/BoardExplorerController.h"

// The explorer on the real board store of a private home, with the board commands it runs
// registered as the program registers them. Folders start collapsed; the open board is the
// store's first board.
class ExplorerTest : public LeftToolbarExplorerTest {
protected:
    ExplorerTest()
    {
        add(std::make_shared<CreateBoardCommand>(*boards, ui, *store, &palette, clock));
        add(std::make_shared<CreateFolderCommand>(*boards, ui, *store, &palette, clock));
        add(std::make_shared<DeleteBoardCommand>(*boards, *store, ui));
        add(std::make_shared<DeleteFolderCommand>(*boards, *store, ui));
        add(std::make_shared<RenameFolderCommand>(*boards, ui));
        add(std::make_shared<RenameBoardCommand>(*boards, ui, &palette, clock));
        add(std::make_shared<SelectBoardCommand>(*boards, *store, ui));
        add(std::make_shared<MoveBoardCommand>(*boards));
        add(std::make_shared<CopyExplorerItemCommand>(*boards, ui));
        add(std::make_shared<SaveAsCommand>(*store, *boards, ui, nullptr));
        add(std::make_shared<SaveAsSketchCommand>(*store, *boards, nullptr));
        add(std::make_shared<FocusLayersExplorerCommand>(left, ui));
        // The peers are inherited members, so they outlive the explorer: a derived class's members
        // are destroyed before those of its base.
        explorer = std::make_unique<BoardExplorerController>(explorerPeers());
        ui.setFocusedElement(FocusedElement::boardExplorer);
    }

    // Dereferences boards and store, so both must be set before this is called.
    BoardExplorerPeers explorerPeers()
    {
        return {
            .boardManager = *boards,
            .annotationManager = *store,
            .uiManager = ui,
            .leftToolbarManager = left,
            .commandRegistry = registry,
            .defaults = defaults,
            .clock = clock,
            .commandPalette = &palette,
        };
    }

    bool press(quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        quint32 nativeModifiers = 0)
    {
        return pressOn(*explorer, evdev, key, modifiers, nativeModifiers);
    }

    QList<ExplorerItem> rows() { return ui.getVisibleItems(*boards); }
    // Gives -1 both when nothing has the cursor and when the item that has it is not among the
    // visible rows.
    int cursorRow()
    {
        const std::optional<ExplorerItem>& focus = ui.navigationFocus();
        return focus ? int(rows().indexOf(*focus)) : -1;
    }
    // The row must be within rows(): QList::at() does not accept an index out of range.
    void putCursorOn(int row) { ui.setNavigationFocus(rows().at(row)); }
    // The name is the part after the last slash: "a/b" gives "b", and "a" stays "a". The expanded
    // flag is the one at the time of the call, so a value made before expand() keeps the old flag.
    ExplorerFolder folder(const QString& path) const
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        return { path, slash < 0 ? path : path.mid(slash + 1),
            ui.expandedFolders().contains(path) };
    }
    // Splits "a/b" into name "b" and parent "a"; a path without a slash gets an empty parent. A
    // failed creation marks the test as failed but does not stop it.
    void makeFolder(const QString& fullPath)
    {
        const qsizetype slash = fullPath.lastIndexOf(u'/');
        EXPECT_TRUE(boards->createFolder(slash < 0 ? fullPath : fullPath.mid(slash + 1),
            slash < 0 ? QString() : fullPath.left(slash)));
        endEvent();
    }
    // Adds to a copy of the current set, so folders already expanded stay so. Parents of the path
    // are not added.
    void expand(const QString& path)
    {
        std::set<QString> expanded = ui.expandedFolders();
        expanded.insert(path);
        ui.setExpandedFolders(std::move(expanded));
    }
    // Follows the order of the rows, not that of selection, and leaves out selected items that are
    // not visible.
    QStringList selectedRows()
    {
        QStringList names;
        for (const ExplorerItem& item : rows()) {
            if (item.isBoard() ? explorer->selectedBoardIds().contains(item.asBoard().id)
                               : explorer->selectedFolderPaths().contains(item.asFolder().path))
                names.append(item.isBoard() ? item.asBoard().fullPath() : item.asFolder().path);
        }
        return names;
    }

    std::unique_ptr<BoardExplorerController> explorer;
};
