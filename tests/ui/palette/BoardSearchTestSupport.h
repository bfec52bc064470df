#pragma once

#include "commands/BoardCommandsTestSupport.h"

#include "commands/CommandRegistry.h"
#include "commands/Commands_BoardCreation.h"
#include "commands/Commands_BoardNavigation.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "support/PollUntil.h"
#include "ui/palette/BoardSearch.h"

#include <QThreadPool>

// The board page on a real board store in a private home, with "select_board" and
// "create_board" registered; the clock stands at 09:05 on 14 March and the palette shows the
// board page.
class BoardSearchTest : public BoardCommandsTest {
protected:
    BoardSearchTest()
    {
        clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 5)));
        registry.registerCommand(std::make_shared<SelectBoardCommand>(*boards, *store, ui));
        registry.registerCommand(
            std::make_shared<CreateBoardCommand>(*boards, ui, *store, &palette, clock));
        palette.shown = CommandPaletteContent::boardSelection;
    }

    // Searches and waits for the answer.
    void search(const QString& query)
    {
        page.updateFilteredBoards(query);
        EXPECT_TRUE(pollUntil([this] { return !page.isSearching(); }));
    }
    // Lets the store's workers finish and their answers arrive.
    static void deliverPendingAnswers()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // The create row's index: after the boards listed now.
    int createRow() const { return int(page.filteredBoards().size()); }
    QStringList listed() const
    {
        QStringList paths;
        for (const BoardSearchResult& result : page.filteredBoards())
            paths.append(result.board.fullPath());
        return paths;
    }
    std::optional<QUuid> openBoardId() const { return store->currentBoardId(); }

    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    BoardSearch page { *boards, registry, *store, palette, clock };
};
