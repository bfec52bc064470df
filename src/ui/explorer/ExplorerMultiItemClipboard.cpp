/*
 * Keeps a copied or cut selection of boards and folders in four defaults keys. store() updates
 * them together and fresh() reads them back, with the stored time deciding whether the others
 * count. Nothing is cached in the object, so each read sees what the defaults hold at that moment.
 * Reading does not remove an expired selection; it stays until store() or one of the clear calls
 * changes it.
 */
#include "ui/explorer/ExplorerMultiItemClipboard.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/UuidText.h"

#include <QDateTime>
#include <QVariant>

ExplorerMultiItemClipboard::ExplorerMultiItemClipboard(Defaults& defaults, const Clock& clock)
    : defaults_(defaults)
    , clock_(clock)
{
}

QString ExplorerMultiItemClipboard::joinPaths(const QStringList& paths)
{
    QStringList escaped;
    escaped.reserve(paths.size());
    for (QString path : paths) {
        // Backslashes are doubled first; done after the commas, this would also double the ones
        // put before them. The paths a,b and c\d become a\,b,c\\d.
        path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        path.replace(QLatin1Char(','), QStringLiteral("\\,"));
        escaped.append(path);
    }
    return escaped.join(QLatin1Char(','));
}

QStringList ExplorerMultiItemClipboard::splitPaths(const QString& joined)
{
    QStringList paths;
    QString current;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        const QChar c = joined[i];
        // A backslash hands over the next character as it is, so a\,b,c\\d splits into a,b and
        // c\d. A lone one at the very end has nothing to escape and is kept.
        if (c == QLatin1Char('\\') && i + 1 < joined.size()) {
            current.append(joined[++i]);
        } else if (c == QLatin1Char(',')) {
            // Empty pieces are dropped, so an empty path does not survive a round trip, and an
            // empty string gives an empty list.
            if (!current.isEmpty())
                paths.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        paths.append(current);
    return paths;
}

void ExplorerMultiItemClipboard::store(
    const std::vector<QUuid>& boardIds, const QStringList& folderPaths, bool isCut)
{
    // An empty list removes its key, so ids from an earlier copy can't mix with new paths, nor old
    // paths with new ids.
    if (boardIds.empty()) {
        defaults_.remove(QString(DefaultsKey::multipleSelectedBoardIds));
    } else {
        QStringList ids;
        for (const QUuid& id : boardIds)
            ids.append(uuidString(id));
        defaults_.setString(QString(DefaultsKey::multipleSelectedBoardIds), ids.join(u','));
    }
    if (folderPaths.isEmpty())
        defaults_.remove(QString(DefaultsKey::multipleSelectedFolderPaths));
    else
        defaults_.setString(
            QString(DefaultsKey::multipleSelectedFolderPaths), joinPaths(folderPaths));
    // The flag and time are written even when both lists are empty; fresh() then returns empty
    // contents, not nullopt.
    defaults_.setBool(QString(DefaultsKey::multipleItemsCutOperation), isCut);
    defaults_.setValue(QString(DefaultsKey::multipleItemsCopyTime), QVariant(clock_.now()));
}

void ExplorerMultiItemClipboard::clear()
{
    defaults_.remove(QString(DefaultsKey::multipleSelectedBoardIds));
    defaults_.remove(QString(DefaultsKey::multipleSelectedFolderPaths));
    defaults_.remove(QString(DefaultsKey::multipleItemsCutOperation));
    defaults_.remove(QString(DefaultsKey::multipleItemsCopyTime));
}

// With the time gone, fresh() returns nullopt, so the paths and the cut flag left behind have no
// effect there until the next store().
void ExplorerMultiItemClipboard::clearBoardIdsAndTime()
{
    defaults_.remove(QString(DefaultsKey::multipleSelectedBoardIds));
    defaults_.remove(QString(DefaultsKey::multipleItemsCopyTime));
}

std::optional<ExplorerMultiItemClipboard::Contents> ExplorerMultiItemClipboard::fresh() const
{
    const std::optional<QVariant> stored
        = defaults_.value(QString(DefaultsKey::multipleItemsCopyTime));
    // A value of another type, such as a date kept as text, counts as no clipboard.
    if (!stored || stored->typeId() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime copied = stored->toDateTime();
    if (!copied.isValid())
        return std::nullopt;
    const double age = double(copied.msecsTo(clock_.now())) / 1000.0;
    // At exactly 300 s the contents have expired; at 299.999 s they are still fresh.
    if (age >= lifetimeSeconds)
        return std::nullopt;

    Contents contents;
    const QString ids = defaults_.string(QString(DefaultsKey::multipleSelectedBoardIds));
    for (const QString& piece : ids.split(u',', Qt::SkipEmptyParts)) {
        // Text that is no UUID parses to the null id, so one check drops it and a stored null id
        // alike.
        const QUuid id = QUuid::fromString(piece);
        if (!id.isNull())
            contents.boardIds.push_back(id);
    }
    contents.folderPaths
        = splitPaths(defaults_.string(QString(DefaultsKey::multipleSelectedFolderPaths)));
    contents.isCut = defaults_.boolValue(QString(DefaultsKey::multipleItemsCutOperation));
    return contents;
}
