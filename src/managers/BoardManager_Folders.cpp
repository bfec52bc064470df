#include "managers/BoardManager.h"

#include <QSet>

namespace {

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString childPath(const QString& parent, const QString& name, bool parentIsRoot)
{
    return parentIsRoot ? name : parent + QLatin1Char('/') + name;
}

} // namespace

void BoardManager::recordCasing(const QString& casing)
{
    canonicalCases_.insert(casing.toLower(), casing);
}

QString BoardManager::levelCasing(const QString& path, const QString& component) const
{
    const auto stored = canonicalCases_.constFind(path.toLower());
    return stored == canonicalCases_.cend() ? component : lastComponent(*stored);
}

QString BoardManager::getCanonicalPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Level by level, each by the whole path up to it, so that one folder always gets one
    // casing, however its deeper entries were stored.
    const QStringList components = path.split(QLatin1Char('/'));
    QString asGiven;
    QString canonical;
    for (qsizetype i = 0; i < components.size(); ++i) {
        asGiven = childPath(asGiven, components[i], i == 0);
        canonical = childPath(canonical, levelCasing(asGiven, components[i]), i == 0);
    }
    if (canonical != path && !canonical.isEmpty())
        recordCasing(canonical);
    return canonical;
}

QString BoardManager::buildCanonicalPath(const QStringList& components)
{
    // Each level takes the casing stored for the path up to it, never that of an unrelated
    // folder of the same name elsewhere.
    QString canonical;
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString candidate = childPath(canonical, components[i], i == 0);
        canonical = childPath(canonical, levelCasing(candidate, components[i]), i == 0);
        if (!canonical.isEmpty())
            recordCasing(canonical);
    }
    return canonical;
}

void BoardManager::registerFolderPath(const QString& canonicalPath)
{
    if (canonicalPath.isEmpty())
        return;
    QString parent;
    const QStringList components = canonicalPath.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < components.size(); ++i) {
        // Empty components ("a//b") name no folder but still lengthen the path.
        if (!components[i].isEmpty())
            folderStructure_[parent].insert(components[i]);
        parent = childPath(parent, components[i], i == 0);
    }
}

void BoardManager::updateFolderStructure()
{
    const Change change(*this);
    folderStructure_.clear();

    // The casing of each folder record's path, the later record winning; the levels above a
    // record take its casing unless a record of their own says otherwise.
    QSet<QString> recordPaths;
    for (const Folder& folder : folders_) {
        const QString fullPath = folder.fullPath();
        if (fullPath.isEmpty())
            continue;
        recordCasing(fullPath);
        recordPaths.insert(fullPath.toLower());
    }
    for (const Folder& folder : folders_) {
        const QStringList components = folder.fullPath().split(QLatin1Char('/'));
        QString prefix;
        for (qsizetype i = 0; i + 1 < components.size(); ++i) {
            prefix = childPath(prefix, components[i], i == 0);
            if (!prefix.isEmpty() && !recordPaths.contains(prefix.toLower()))
                recordCasing(prefix);
        }
    }

    // Board paths in their canonical casing; boards of one folder share the answer.
    QHash<QString, QString> canonicalOf;
    bool pathsChanged = false;
    for (Board& board : boards_) {
        if (board.path.isEmpty())
            continue;
        auto known = canonicalOf.constFind(board.path);
        if (known == canonicalOf.cend())
            known = canonicalOf.insert(
                board.path, buildCanonicalPath(board.path.split(QLatin1Char('/'))));
        if (*known != board.path) {
            board.path = *known;
            pathsChanged = true;
        }
    }
    if (pathsChanged) {
        boardIndexesValid_ = false;
        pending_.boardsChanged = true;
    }

    // The tree: every record's folder and the folders above it, and every folder a board lies in.
    for (const Folder& folder : folders_) {
        const QString parent = getCanonicalPath(folder.path);
        if (!folder.name.isEmpty()) {
            const QString path = childPath(parent, folder.name, parent.isEmpty());
            folderStructure_[parent].insert(levelCasing(path, folder.name));
        }
        registerFolderPath(parent);
    }
    QSet<QString> boardFolders;
    for (const Board& board : boards_)
        boardFolders.insert(board.path);
    for (const QString& path : boardFolders)
        registerFolderPath(path);

    raiseFolderUpdateCounter();
    markBoardsForWriting();
    markFoldersForWriting();
    invalidateCaches();
}
