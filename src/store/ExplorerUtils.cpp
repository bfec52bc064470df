#include "store/ExplorerUtils.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageHandler.h"
#include "appstate/PictureFileCopy.h"
#include "platform/AtomicFile.h"
#include "platform/Logging.h"
#include "store/BoardManager.h"

#include <QDir>
#include <QLoggingCategory>
#include <QStringList>

#include <limits>

Q_LOGGING_CATEGORY(lcExplorerUtils, "app.lumivo.ExplorerUtils")

namespace {

// A name split at its first run of whitespace: the first word and what follows the one
// whitespace character after it.
struct FirstWord {
    QString word;
    std::optional<QString> rest;
};

FirstWord splitFirstWord(const QString& name)
{
    qsizetype start = 0;
    while (start < name.size() && name.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < name.size() && !name.at(end).isSpace())
        ++end;
    FirstWord split { name.mid(start, end - start), std::nullopt };
    if (end + 1 < name.size())
        split.rest = name.mid(end + 1);
    return split;
}

bool onlyDigitsAndDots(const QString& word)
{
    for (const QChar c : word) {
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

// The prefix with its last number raised, or nothing when the word is no number prefix.
std::optional<QString> incrementedPrefix(QString word)
{
    if (word.endsWith(QLatin1Char('.')))
        word.chop(1);
    if (!onlyDigitsAndDots(word))
        return std::nullopt;
    QStringList pieces = word.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    qint64 last = 0;
    for (const QString& piece : pieces) {
        bool fits = false;
        last = piece.toLongLong(&fits, 10);
        if (!fits)
            return std::nullopt;
    }
    if (last == std::numeric_limits<qint64>::max())
        return std::nullopt;
    pieces.last() = QString::number(last + 1);
    return pieces.join(QLatin1Char('.'));
}

// The source's picture files, copied as they are: the copied state names each picture by its
// file name, which need not be the hash of the program's own PNG form of it. How many pictures
// could not be copied.
int copyImages(const QUuid& from, const QUuid& to)
{
    const QDir source(boardImagesFolderPath(from));
    if (!source.exists()) {
        // A board that never held a picture has no folder of them: nothing is missing.
        qCCritical(lcExplorerUtils).noquote()
            << "Failed to copy board images: the board's picture folder does not exist";
        return 0;
    }
    QFileInfoList pictures;
    for (const QFileInfo& file : source.entryInfoList(QDir::Files, QDir::Name)) {
        const QString extension = file.suffix().toLower();
        // Only an image id can be named by an item; any other name is no picture of the board.
        if ((extension == QLatin1String("png") || extension == QLatin1String("tiff"))
            && ImageHandler::isValidImageId(file.completeBaseName()))
            pictures.append(file);
    }
    const QString target = boardImagesFolderPath(to);
    if (!QDir().mkpath(target)) {
        qCCritical(lcExplorerUtils).noquote()
            << "Failed to copy board images: the copy's picture folder cannot be created";
        return int(pictures.size());
    }
    // New files all: synced to disk in one pass at the end.
    SyncBatch batch;
    int failed = 0;
    for (const QFileInfo& file : pictures) {
        const Expected<QImage> copied
            = PictureFileCopy::copy(file.filePath(), target + QLatin1Char('/') + file.fileName());
        if (!copied) {
            ++failed;
            qCWarning(lcExplorerUtils).noquote()
                << QStringLiteral("Skipped picture %1 of the copied board: %2")
                       .arg(file.completeBaseName(),
                           Logging::withoutUserFile(copied.error().message, file.filePath()));
        }
    }
    if (const Expected<void> synced = batch.finish(); !synced) {
        qCCritical(lcExplorerUtils).noquote()
            << "Failed to copy board images:" << synced.error().message;
        return int(pictures.size());
    }
    return failed;
}

} // namespace

bool ExplorerUtils::isColorWord(const QString& word)
{
    static const QStringList words { QStringLiteral("red"), QStringLiteral("green"),
        QStringLiteral("blue"), QStringLiteral("yellow"), QStringLiteral("orange"),
        QStringLiteral("purple"), QStringLiteral("pink"), QStringLiteral("gray"),
        QStringLiteral("grey") };
    return words.contains(word);
}

NameAndColorSuffix ExplorerUtils::splitNameAndColorSuffix(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return { name, QString() };
    const QString last = name.mid(dot + 1);
    if (!isColorWord(last.toLower()))
        return { name, QString() };
    return { name.left(dot), name.mid(dot) };
}

QString ExplorerUtils::parseAndIncrementNumberPrefix(const QString& name)
{
    const QString noPrefix = QStringLiteral("1. ") + name;
    const FirstWord split = splitFirstWord(name);
    if (split.word.isEmpty())
        return noPrefix;
    const std::optional<QString> prefix = incrementedPrefix(split.word);
    if (!prefix)
        return noPrefix;
    return split.rest ? *prefix + QStringLiteral(". ") + *split.rest : *prefix + QLatin1Char('.');
}

QString ExplorerUtils::firstFreeName(
    const QString& wanted, const std::function<bool(const QString&)>& isTaken)
{
    const NameAndColorSuffix split = splitNameAndColorSuffix(wanted);
    QString base = split.baseName;
    QString candidate = wanted;
    while (isTaken(candidate)) {
        base = parseAndIncrementNumberPrefix(base);
        candidate = base + split.colorSuffix;
    }
    return candidate;
}

std::optional<QUuid> ExplorerUtils::copyBoard(
    const QUuid& from, const QString& to, BoardManager& boardManager)
{
    const std::optional<Board> board = boardManager.createBoard(to);
    if (!board)
        return std::nullopt;
    const LoadResult<BoardState> state = boardManager.loadStoredState(from);
    if (state.isLoaded()) {
        if (const Expected<void> saved = boardManager.saveStoredState(state.value(), board->id);
            !saved) {
            qCWarning(lcExplorerUtils).noquote()
                << "Failed to copy the state of the board:" << saved.error().message;
        }
    }
    if (const int missing = copyImages(from, board->id); missing > 0) {
        const QString pictures = missing == 1
            ? QStringLiteral("One picture of the board")
            : QStringLiteral("%1 pictures of the board").arg(missing);
        boardManager.warnUser(pictures
            + QStringLiteral(" could not be copied. The copy takes them from the board it was "
                             "copied from when it opens, while that board still has them."));
    }
    return board->id;
}
