/*
 * Copies explorer entries by walking them. execute() sends a board to copyBoard() and a folder to
 * copyFolder(), which creates the new folder, copies the source's boards into it and then calls
 * itself for each sub-folder with the new folder as target. Names and contents are read from the
 * board manager, and new entries are made through it; the command keeps no state between calls.
 */
#include "commands/CopyExplorerItemCommand.h"

#include "models/CommandIds.h"
#include "platform/UuidText.h"
#include "store/BoardManager.h"
#include "store/ExplorerItem.h"
#include "store/ExplorerUtils.h"

#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcCopyExplorerItem, "app.lumivo.CopyExplorerItemCommand")

namespace {

QString joined(const QString& parent, const QString& name)
{
    // Keeps a path in the root free of a leading slash: "" and "Plan" give "Plan", "Work" and
    // "Plan" give "Work/Plan".
    return parent.isEmpty() ? name : parent + QLatin1Char('/') + name;
}

} // namespace

CopyExplorerItemCommand::CopyExplorerItemCommand(BoardManager& boardManager, UIManager& uiManager)
    : CommandWithoutPlainRun(DescribedCommand::describeWithIcon(CommandId::copyExplorerItem,
        "Copy Explorer Item", "Create a copy of the selected board or folder", nullptr,
        CommandGroup::BoardManagement | CommandGroup::InvisibleToUser))
    , boardManager_(boardManager)
{
}

bool CopyExplorerItemCommand::execute(const ExplorerItem& sourceItem, const QString& targetPath)
{
    if (sourceItem.isBoard())
        return copyBoard(sourceItem.asBoard(), targetPath);
    const ExplorerFolder& folder = sourceItem.asFolder();
    return copyFolder(folder.path, folder.name, targetPath);
}

bool CopyExplorerItemCommand::copyBoard(const Board& board, const QString& targetPath)
{
    qCDebug(lcCopyExplorerItem) << "Starting board copy operation:";
    qCDebug(lcCopyExplorerItem).noquote() << "  Source board ID:" << uuidString(board.id);
    // The callback must answer whether a name is taken, so the manager's answer about availability
    // is negated.
    const QString name = ExplorerUtils::firstFreeName(board.name, [&](const QString& candidate) {
        return !boardManager_.isNameAvailable(candidate, targetPath);
    });
    const QString fullPath = joined(targetPath, name);
    const std::optional<QUuid> copy = ExplorerUtils::copyBoard(board.id, fullPath, boardManager_);
    if (!copy)
        return false;
    qCDebug(lcCopyExplorerItem).noquote()
        << "Successfully created board copy with ID:" << uuidString(*copy);
    return true;
}

bool CopyExplorerItemCommand::copyFolder(
    const QString& path, const QString& name, const QString& targetPath)
{
    qCDebug(lcCopyExplorerItem) << "Starting folder copy operation";
    // Folder paths ignore letter case: "A" copied into "a/B" would copy its own copy without end.
    if (!path.isEmpty() && targetPath.toLower().startsWith(path.toLower() + QLatin1Char('/'))) {
        // The slash added to the source path limits this to real descendants: "a" into "a/b" stops
        // here, while "a" into "ab" goes on. Equal paths pass too and are handled below.
        qCDebug(lcCopyExplorerItem) << "  Cannot copy folder into its own hierarchy";
        return false;
    }

    // What the source holds now: the copy must not pick up what it creates itself.
    const QStringList subfolders = boardManager_.getSubfolders(path);
    const QList<Board> boards = boardManager_.getBoardsInFolder(path, false);
    qCDebug(lcCopyExplorerItem) << "  Captured initial state:" << subfolders.size() << "subfolders,"
                                << boards.size() << "boards";

    const bool sameLocation = targetPath == path;
    QString effectiveTarget = targetPath;
    // Copying "a/b" onto "a/b" drops the last component and creates the copy in "a", beside the
    // source. For a top-level "a" nothing remains, which means the root. Without this step the
    // copy would be placed inside its own source.
    if (sameLocation) {
        QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!components.isEmpty())
            components.removeLast();
        effectiveTarget = components.join(QLatin1Char('/'));
    }
    qCDebug(lcCopyExplorerItem).noquote()
        << "  Is copying to same location:" << (sameLocation ? "true" : "false");

    // The search runs in the effective target, where the folder will be created, not in the target
    // that was passed in.
    const QString newName = ExplorerUtils::firstFreeName(name, [&](const QString& candidate) {
        return boardManager_.getSubfolders(effectiveTarget)
            .contains(candidate, Qt::CaseInsensitive);
    });
    const QString newPath = joined(effectiveTarget, newName);
    // The folder comes before its contents, because the boards and sub-folders below are addressed
    // through its path.
    boardManager_.createFolder(newName, effectiveTarget);

    for (const Board& board : boards) {
        // Boards keep their names here; copyBoard() of this class, which looks for a free one, is
        // bypassed.
        const QString boardPath = newPath + QLatin1Char('/') + board.name;
        qCDebug(lcCopyExplorerItem).noquote() << "  Copying board" << uuidString(board.id);
        ExplorerUtils::copyBoard(board.id, boardPath, boardManager_);
    }
    qCDebug(lcCopyExplorerItem) << "Copying" << subfolders.size() << "captured subfolders";
    for (const QString& subfolder : subfolders) {
        // If "a" with sub-folder "b" was copied to "x/a", the next call copies "a/b" as "b" into
        // "x/a". That call captures the contents of "a/b" itself.
        const QString subfolderPath = joined(path, subfolder);
        copyFolder(subfolderPath, subfolder, newPath);
    }
    return true;
}
