/*
 * Turns a typed query into a folder path and a board name, tells the create row what it would
 * make, and makes it. The display and the creation share parseBoardQuery(), so both read a query
 * the same way. Availability is tested again on creation, since the store may have changed after
 * the row was shown.
 */
#include "ui/palette/BoardSearch.h"

#include "commands/CommandRegistry.h"
#include "commands/Commands_BoardCreation.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "models/Folder.h"
#include "store/BoardManager.h"

#include <QStringList>

namespace {

struct BoardQuery {
    // Empty for the root.
    QString folderPath;
    QString name;
};

// "a//b/c" is "c" in "a/b"; "a/" and "" name the default board, in "a" and at the root.
BoardQuery parseBoardQuery(const QString& query, const QString& defaultName)
{
    QStringList parts = query.split(QLatin1Char('/'));
    // With a "/" at the end the last part is empty and stays in the list, where removeAll() drops
    // it: "a/b/" gives the folder "a/b".
    const QString last = query.endsWith(QLatin1Char('/')) ? QString() : parts.takeLast();
    parts.removeAll(QString());
    return { parts.join(QLatin1Char('/')), last.isEmpty() ? defaultName : last };
}

QString numberedName(const QString& name, int counter)
{
    return QStringLiteral("%1 (%2)").arg(name).arg(counter);
}

} // namespace

CreateBoardDisplayInfo BoardSearch::getCreateBoardDisplayInfo(const QString& query) const
{
    if (query.isEmpty())
        return {};
    const BoardQuery parsed = parseBoardQuery(query, boardManager_.defaultBoardName());
    return { parsed.name, parsed.folderPath,
        boardManager_.isNameAvailable(parsed.name, parsed.folderPath) };
}

void BoardSearch::createNewBoard(const QString& query)
{
    // Tested before the store is touched, so no board is created that could not be opened
    // afterwards.
    if (!commandRegistry_.getCommand(QString(CommandId::createBoard)))
        return;
    // Read once, so that the parsed name and the numbered ones share the same time text even if
    // the minute changes meanwhile.
    const QString defaultName = boardManager_.defaultBoardName();
    const BoardQuery parsed = parseBoardQuery(query, defaultName);
    if (boardManager_.isNameAvailable(parsed.name, parsed.folderPath)) {
        if (const std::optional<Board> board
            = boardManager_.createBoard(joinedPath(parsed.folderPath, parsed.name)))
            selectNewBoard(*board);
        commandPalette_.hide();
        return;
    }
    if (!parsed.name.startsWith(QStringLiteral("Untitled")))
        return; // taken since the row was shown
    // The store numbers an "Untitled" name itself; the palette stays open on the new board.
    int counter = 1;
    // Counts up from 1 within the target folder: if "(1)" is taken and "(2)" is free, the loop
    // ends with counter at 2.
    while (!boardManager_.isNameAvailable(numberedName(defaultName, counter), parsed.folderPath))
        ++counter;
    if (const std::optional<Board> board = boardManager_.createBoard(
            joinedPath(parsed.folderPath, numberedName(defaultName, counter))))
        selectNewBoard(*board);
}

void BoardSearch::selectNewBoard(const Board& board)
{
    runSelectBoard(board.id);
}
