// The board explorer's flat list of rows, built from the board store's folders and boards and
// kept until the store's lists or the expanded folders change.

#include "store/BoardManager.h"
#include "store/UIManager.h"

namespace {

// Walks depth first: a folder's row, then its contents if it is expanded, and after all subfolders
// the boards directly in path. With A expanded and holding folder B and board x, the rows are A,
// A/B, x. The root is the empty path, which keeps a leading slash off the top-level names.
void appendFolderContents(QList<ExplorerItem>& items, BoardManager& boardManager,
    const std::set<QString>& expandedFolders, const QString& path)
{
    for (const QString& name : boardManager.getSubfolders(path)) {
        const QString fullPath = path.isEmpty() ? name : path + QLatin1Char('/') + name;
        const bool isExpanded = expandedFolders.contains(fullPath);
        items.append(ExplorerItem::folder(fullPath, name, isExpanded));
        // Nothing below a collapsed folder is visited, so a folder still marked expanded in there
        // has no row until its parent opens.
        if (isExpanded)
            appendFolderContents(items, boardManager, expandedFolders, fullPath);
    }
    for (const Board& board : boardManager.getBoardsInFolder(path, false))
        items.append(ExplorerItem::board(board));
}

} // namespace

QList<ExplorerItem> UIManager::getVisibleItems(BoardManager& boardManager)
{
    // Read before the walk and stored after it, so a change counted in between makes the next call
    // rebuild.
    const qint64 counter = boardManager.folderUpdateCounter();
    if (counter == lastFolderUpdateCounter_ && expandedFolders_ == lastExpandedFolders_)
        return visibleItemsCache_;
    QList<ExplorerItem> items;
    items.reserve(qsizetype(boardManager.boards().size() * 2));
    appendFolderContents(items, boardManager, expandedFolders_, QString());
    visibleItemsCache_ = std::move(items);
    lastFolderUpdateCounter_ = counter;
    lastExpandedFolders_ = expandedFolders_;
    return visibleItemsCache_;
}

void UIManager::invalidateVisibleItemsCache()
{
    visibleItemsCache_.clear();
    lastExpandedFolders_.clear();
    // Clearing the folder set alone would not force a rebuild, since an empty set matches when
    // nothing is expanded; -1 does, provided the store's counter never has that value.
    lastFolderUpdateCounter_ = -1;
    emit visibleItemsChanged();
}

void UIManager::collapseAllFolders()
{
    setExpandedFolders({});
    invalidateVisibleItemsCache();
    // A cursor that would now stand in a collapsed folder is dropped.
    if (navigationFocus_ && navigationFocus_->path().contains(QLatin1Char('/')))
        setNavigationFocus(std::nullopt);
}

// For A/B/C this expands A and then A/B; the last component itself stays as it was.
void UIManager::expandAllParentFolders(const QString& path)
{
    QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.isEmpty())
        return;
    components.removeLast();
    bool changed = false;
    QString cumulative;
    for (const QString& component : components) {
        cumulative = cumulative.isEmpty() ? component : cumulative + QLatin1Char('/') + component;
        if (expandedFolders_.contains(cumulative))
            continue;
        std::set<QString> expanded = expandedFolders_;
        expanded.insert(cumulative);
        setExpandedFolders(std::move(expanded));
        changed = true;
    }
    if (changed)
        invalidateVisibleItemsCache();
}
