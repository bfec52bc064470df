#include "store/BoardManager.h"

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

QString BoardManager::casingByLevels(const QString& path) const
{
    const QStringList components = path.split(QLatin1Char('/'));
    QString asGiven;
    QString canonical;
    for (qsizetype i = 0; i < components.size(); ++i) {
        asGiven = childPath(asGiven, components[i], i == 0);
        canonical = childPath(canonical, levelCasing(asGiven, components[i]), i == 0);
    }
    return canonical;
}

QString BoardManager::getCanonicalPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    if (const auto stored = canonicalCases_.constFind(path.toLower());
        stored != canonicalCases_.cend())
        return *stored;
    const QString canonical = casingByLevels(path);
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

void BoardManager::registerFolderPath(const QString& canonicalPath, FolderTree& tree) const
{
    if (canonicalPath.isEmpty())
        return;
    QString parent;
    const QStringList components = canonicalPath.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < components.size(); ++i) {
        // Empty components ("a//b") name no folder but still lengthen the path. A folder already
        // listed under another casing keeps its name.
        if (!components[i].isEmpty()) {
            QHash<QString, QString>& names = tree[parent];
            const QString key = components[i].toLower();
            if (!names.contains(key))
                names.insert(key, components[i]);
        }
        parent = childPath(parent, components[i], i == 0);
    }
}

void BoardManager::updateFolderStructure()
{
    const Change change(*this);
    folderStructure_.clear();

    // Every level of each folder record's path, the record met last winning for a path. A
    // level keeps its own last name, but the levels above it take what was recorded for them
    // since, so that a whole path never holds an older casing of a folder above it.
    QSet<QString> recordLevels; // lower-cased
    for (const Folder& folder : folders_) {
        const QStringList components = folder.fullPath().split(QLatin1Char('/'));
        QString level;
        for (qsizetype i = 0; i < components.size(); ++i) {
            level = childPath(level, components[i], i == 0);
            if (!level.isEmpty()) {
                recordCasing(level);
                recordLevels.insert(level.toLower());
            }
        }
    }
    for (const QString& level : recordLevels)
        recordCasing(casingByLevels(level));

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
        searchIndex_.reset();
        pending_.boardsChanged = true;
    }

    // The tree: every record's folder by its stored name (the later record of a folder
    // winning) and the folders above it, and every folder a board lies in. Per parent, one
    // name per folder whatever its letter case.
    FolderTree tree;
    for (const Folder& folder : folders_) {
        const QString parent = getCanonicalPath(folder.path);
        if (!folder.name.isEmpty())
            tree[parent].insert(folder.name.toLower(), folder.name);
        registerFolderPath(parent, tree);
    }
    QSet<QString> boardFolders;
    for (const Board& board : boards_)
        boardFolders.insert(board.path);
    for (const QString& path : boardFolders)
        registerFolderPath(path, tree);
    for (auto parent = tree.cbegin(); parent != tree.cend(); ++parent) {
        QSet<QString>& names = folderStructure_[parent.key()];
        for (const QString& name : parent.value())
            names.insert(name);
    }

    raiseFolderUpdateCounter();
    markBoardsForWriting();
    markFoldersForWriting();
    invalidateCaches();
}
