#include "appstate/StatePersistence.h"

#include "appstate/BoardJson.h"
#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/JsonCodec.h"
#include "appstate/ParkedImages.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcStatePersistence, "app.lumivo.StatePersistence")

namespace {

inline constexpr const char* errorDomain = "StatePersistence";
enum ErrorCode : int {
    unreadableFile = 1,
    writeRefused = 2,
    missingBoardFolder = 3,
    cannotCreateFolder = 4,
    invalidBoardId = 5,
};

// Larger stored files are refused before any memory is taken for them.
constexpr qint64 maxStoredFileSize = qint64(512) * 1024 * 1024;

Error persistenceError(ErrorCode code, const QString& message)
{
    return Error { errorDomain, code, message };
}

// The text of an error for the log: the codec's and the writer's messages say what and where.
QString describe(const Error& error)
{
    return error.message;
}

// The whole file, or why it cannot be had; nothing when it does not exist.
std::optional<Expected<QByteArray>> readStoredFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!info.isFile())
        return Expected<QByteArray>(persistenceError(
            unreadableFile, QStringLiteral("\"%1\" is not a readable file").arg(path)));
    if (info.size() > maxStoredFileSize)
        return Expected<QByteArray>(persistenceError(unreadableFile,
            QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maxStoredFileSize)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Expected<QByteArray>(persistenceError(unreadableFile,
            QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString())));
    QByteArray bytes = file.read(maxStoredFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Expected<QByteArray>(persistenceError(unreadableFile,
            QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString())));
    if (bytes.size() > maxStoredFileSize)
        return Expected<QByteArray>(persistenceError(unreadableFile,
            QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maxStoredFileSize)));
    return Expected<QByteArray>(std::move(bytes));
}

// Board folders are named by the upper-case board id, but any letter case is read as the id.
std::optional<QUuid> boardIdFromFolderName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(name).hasMatch())
        return std::nullopt;
    const QUuid id = QUuid::fromString(name);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

// Deletes a file, a link (never what it points to) or a folder with everything in it.
bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QSet<QUuid> idsOf(const std::vector<Board>& boards)
{
    QSet<QUuid> ids;
    for (const Board& board : boards)
        ids.insert(board.id);
    return ids;
}

QString setAsidePattern(const QString& fileName)
{
    return fileName + QStringLiteral(".unreadable-*");
}

// A copy of the file at "<path>.original-<UTC time>" ("-2", "-3"… when taken), written through
// the atomic writer; its path.
Expected<QString> copyOfOriginal(const QString& path, const QDateTime& now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return persistenceError(
            unreadableFile, QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString()));
    if (file.size() > maxStoredFileSize)
        return persistenceError(unreadableFile,
            QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maxStoredFileSize));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return persistenceError(
            unreadableFile, QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()));

    const QString stem = path + QStringLiteral(".original-")
        + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    const Expected<void> written = writeFileAtomically(target, bytes);
    if (!written)
        return written.error();
    return target;
}

} // namespace

StatePersistence& StatePersistence::shared()
{
    // Destroyed at exit, after its queue has run what was still queued.
    static StatePersistence instance(Clock::system());
    return instance;
}

StatePersistence::StatePersistence(const Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , queue_(QStringLiteral("app.lumivo.StatePersistence"))
{
    queue_.async([] {
        const QString root = Paths::configDir();
        if (!QDir().mkpath(root))
            qCCritical(lcStatePersistence).noquote()
                << "Error creating root directory:"
                << QStringLiteral("cannot create \"%1\"").arg(root);
    });
}

StatePersistence::~StatePersistence()
{
    queue_.flush();
}

void StatePersistence::flush()
{
    queue_.flush();
}

quint64 StatePersistence::nextSnapshotSequence()
{
    return ++lastSequence_;
}

// ---- Files ----

QString StatePersistence::boardsFilePath()
{
    return Paths::configDir() + QStringLiteral("/boards.json");
}

QString StatePersistence::foldersFilePath()
{
    return Paths::configDir() + QStringLiteral("/folders.json");
}

QString StatePersistence::globalStateFilePath()
{
    return Paths::configDir() + QStringLiteral("/global_state.json");
}

QString StatePersistence::boardStateFilePath(const QUuid& boardId)
{
    return boardFolderPath(boardId) + QStringLiteral("/state.json");
}

// ---- Reading, and setting unreadable files aside ----

template <typename T> LoadResult<T> StatePersistence::loadFile(const QString& path)
{
    std::optional<Expected<QByteArray>> bytes = readStoredFile(path);
    if (!bytes)
        return LoadResult<T>::missing();
    Expected<T> decoded
        = bytes->hasValue() ? decodeJson<T>(bytes->value()) : Expected<T>(bytes->error());
    if (decoded)
        return LoadResult<T>::loaded(std::move(decoded).value());
    const Error error = decoded.error();
    QString aside = setAside(path, error);
    return LoadResult<T>::unreadable(error, std::move(aside));
}

QString StatePersistence::setAside(const QString& path, const Error& error)
{
    const QString stamp = clock_.now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target
            = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);

    if (QFile::rename(path, target)) {
        protectedPaths_.erase(path);
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Could not read \"%1\" (%2); kept it as \"%3\"")
                   .arg(path, describe(error), target);
        warnUser(QStringLiteral("Lumivo could not read \"%1\" (%2). The file was kept as \"%3\", "
                                "and Lumivo goes on without it.")
                     .arg(path, describe(error), target));
        return target;
    }
    protectedPaths_.insert(path);
    qCCritical(lcStatePersistence).noquote() << QStringLiteral(
        "Could not read \"%1\" (%2) nor move it aside; it will not be written over")
                                                    .arg(path, describe(error));
    warnUser(QStringLiteral("Lumivo could not read \"%1\" (%2) and could not move it aside. "
                            "It is left as it is and will not be written over; changes to it are "
                            "not saved.")
                 .arg(path, describe(error)));
    return {};
}

QString StatePersistence::keepOriginal(const QString& path, const QString& reason)
{
    // Nothing may replace the file until its copy is safe.
    const bool protectedHere = protectedPaths_.insert(path).second;
    const Expected<QString> copy = copyOfOriginal(path, clock_.now());
    if (copy) {
        if (protectedHere)
            protectedPaths_.erase(path);
        qCWarning(lcStatePersistence).noquote()
            << QStringLiteral("%1 Kept \"%2\" as \"%3\"").arg(reason, path, copy.value());
        warnUser(
            QStringLiteral("%1 The file as it was is kept as \"%2\".").arg(reason, copy.value()));
        return copy.value();
    }
    qCCritical(lcStatePersistence).noquote()
        << QStringLiteral("%1 Could not keep a copy of \"%2\" (%3); it will not be written over")
               .arg(reason, path, describe(copy.error()));
    warnUser(QStringLiteral("%1 Lumivo could not keep a copy of \"%2\" (%3), so the file is left "
                            "as it is and changes to it are not saved.")
                 .arg(reason, path, describe(copy.error())));
    return {};
}

// ---- Writing ----

Expected<void> StatePersistence::writeFile(const QString& path, const QByteArray& bytes)
{
    if (protectedPaths_.count(path) != 0)
        return persistenceError(writeRefused,
            QStringLiteral("\"%1\" holds data that could not be read and is not written over")
                .arg(path));
    Expected<void> written = writeFileAtomically(path, bytes);
    if (written)
        failingPaths_.erase(path);
    return written;
}

void StatePersistence::reportWriteFailure(const QString& path, const QString& reason)
{
    // One message per failing file until it is written again: a full disk must not flood the
    // user at every auto-save.
    if (!failingPaths_.insert(path).second)
        return;
    warnUser(QStringLiteral("Lumivo could not save \"%1\": %2. The earlier file is kept.")
                 .arg(path, reason));
}

void StatePersistence::warnUser(const QString& message)
{
    emit userWarning(message);
}

// ---- Board and global state ----

Expected<SaveOutcome> StatePersistence::saveBoardState(
    const BoardState& state, const QUuid& boardId, quint64 sequence)
{
    std::optional<Expected<SaveOutcome>> result;
    queue_.sync([&] {
        const QString id = boardIdText(boardId);
        const QString path = boardStateFilePath(boardId);
        const auto written = writtenBoardSequences_.find(boardId);
        if (written != writtenBoardSequences_.end() && sequence <= written->second) {
            qCDebug(lcStatePersistence).noquote()
                << "Dropped an older snapshot of board" << id << "(" << sequence
                << "<=" << written->second << ")";
            result = SaveOutcome::superseded;
            return;
        }
        Expected<void> outcome = [&]() -> Expected<void> {
            if (boardId.isNull())
                return persistenceError(invalidBoardId, QStringLiteral("the board id is empty"));
            if (!QFileInfo(boardFolderPath(boardId)).isDir())
                return persistenceError(missingBoardFolder,
                    QStringLiteral("the board folder \"%1\" does not exist")
                        .arg(boardFolderPath(boardId)));
            Expected<QByteArray> bytes = encodeJson(state);
            if (!bytes)
                return bytes.error();
            return writeFile(path, bytes.value());
        }();
        if (!outcome) {
            qCCritical(lcStatePersistence).noquote()
                << QStringLiteral("Error saving board state for board %1: %2")
                       .arg(id, describe(outcome.error()));
            reportWriteFailure(path, describe(outcome.error()));
            result = outcome.error();
            return;
        }
        writtenBoardSequences_[boardId] = sequence;
        boardsWrittenThisRun_.insert(boardId);
        qCInfo(lcStatePersistence).noquote() << "Board state saved successfully for board" << id;
        emit boardStateSaved(boardId, sequence);
        result = SaveOutcome::written;
    });
    return std::move(*result);
}

Expected<SaveOutcome> StatePersistence::saveGlobalState(const GlobalState& state, quint64 sequence)
{
    std::optional<Expected<SaveOutcome>> result;
    queue_.sync([&] {
        if (writtenGlobalSequence_ && sequence <= *writtenGlobalSequence_) {
            qCDebug(lcStatePersistence) << "Dropped an older snapshot of the global state";
            result = SaveOutcome::superseded;
            return;
        }
        const QString path = globalStateFilePath();
        Expected<QByteArray> bytes = encodeJson(state);
        Expected<void> outcome
            = bytes ? writeFile(path, bytes.value()) : Expected<void>(bytes.error());
        if (!outcome) {
            qCCritical(lcStatePersistence).noquote()
                << "Error saving global state:" << describe(outcome.error());
            reportWriteFailure(path, describe(outcome.error()));
            result = outcome.error();
            return;
        }
        writtenGlobalSequence_ = sequence;
        qCInfo(lcStatePersistence) << "Global state saved successfully";
        emit globalStateSaved(sequence);
        result = SaveOutcome::written;
    });
    return std::move(*result);
}

LoadResult<BoardState> StatePersistence::loadBoardState(const QUuid& boardId)
{
    std::optional<LoadResult<BoardState>> result;
    queue_.sync([&] {
        const QString id = boardIdText(boardId);
        // The older single-record form holds the same board members; the rest is ignored.
        result = loadFile<BoardState>(boardStateFilePath(boardId));
        if (result->isMissing())
            qCInfo(lcStatePersistence).noquote() << "No saved state file found for board" << id;
        else if (result->isUnreadable())
            qCCritical(lcStatePersistence).noquote()
                << QStringLiteral("Error loading board state for board %1: %2")
                       .arg(id, describe(result->error()));
    });
    return std::move(*result);
}

LoadResult<GlobalState> StatePersistence::loadGlobalState()
{
    std::optional<LoadResult<GlobalState>> result;
    queue_.sync([&] {
        result = loadFile<GlobalState>(globalStateFilePath());
        if (result->isUnreadable())
            qCCritical(lcStatePersistence).noquote()
                << "Error loading global state:" << describe(result->error());
    });
    return std::move(*result);
}

GlobalState StatePersistence::defaultGlobalState()
{
    // The desktop's standard yellow, the drawing style of a first start.
    const SerializableColor yellow { 1.0, 204 / 255.0, 0.0, 1.0 };
    GlobalState state;
    state.currentTool = QStringLiteral("pen");
    state.currentStyle = SerializableColorStyle::color(yellow);
    state.lineThickness = 9;
    state.isUIVisible = true;
    state.isRightToolbarPinned = true;
    state.isLeftToolbarPinned = true;
    state.isBottomToolbarPinned = true;
    state.currentFontFamily = QStringLiteral("System Font");
    state.recentFontFamilies = std::vector<QString> {};
    state.recentColors = std::vector<SerializableColorStyle> {};
    state.isIndicatorVisible = true;
    return state;
}

QString StatePersistence::keepOriginalBoardState(const QUuid& boardId, const QString& reason)
{
    QString kept;
    queue_.sync([&] { kept = keepOriginal(boardStateFilePath(boardId), reason); });
    return kept;
}

Expected<void> StatePersistence::createBoardState(const QUuid& boardId)
{
    std::optional<Expected<void>> result;
    queue_.sync([&] {
        if (boardId.isNull()) {
            result = persistenceError(invalidBoardId, QStringLiteral("the board id is empty"));
            return;
        }
        const QString images = boardImagesFolderPath(boardId);
        if (!QDir().mkpath(boardFolderPath(boardId)) || !QDir().mkpath(images)) {
            const Error error = persistenceError(
                cannotCreateFolder, QStringLiteral("cannot create \"%1\"").arg(images));
            qCCritical(lcStatePersistence).noquote()
                << "Failed to create board directories:" << describe(error);
            result = error;
            return;
        }
        boardsWrittenThisRun_.insert(boardId);
        BoardState initial;
        initial.zoomScale = 1;
        initial.zoomOffset = QSizeF(0, 0);
        const Expected<SaveOutcome> saved
            = saveBoardState(initial, boardId, nextSnapshotSequence());
        result = saved ? Expected<void>() : Expected<void>(saved.error());
    });
    return std::move(*result);
}

// ---- Board pictures ----

QString StatePersistence::getImageFilePath(const QString& imageId, const QUuid& boardId)
{
    if (!ImageHandler::isValidImageId(imageId))
        return {};
    const QString stem = boardImagesFolderPath(boardId) + QLatin1Char('/') + imageId;
    const QString png = stem + QStringLiteral(".png");
    const QString tiff = stem + QStringLiteral(".tiff");
    if (!QFileInfo::exists(png) && QFileInfo::exists(tiff))
        return tiff;
    return png;
}

std::optional<QImage> StatePersistence::loadImage(
    const QString& imageId, const QUuid& boardId) const
{
    Expected<QImage> image = ImageHandler::loadImage(boardImagesFolderPath(boardId), imageId);
    if (!image) {
        qCCritical(lcStatePersistence).noquote()
            << "Failed to load image:" << describe(image.error());
        return std::nullopt;
    }
    return std::move(image).value();
}

// ---- Board and folder lists ----

LoadResult<std::vector<Board>> StatePersistence::loadBoards()
{
    std::optional<LoadResult<std::vector<Board>>> result;
    queue_.sync([&] { result = loadFile<std::vector<Board>>(boardsFilePath()); });
    return std::move(*result);
}

LoadResult<FolderData> StatePersistence::loadFolders()
{
    std::optional<LoadResult<FolderData>> result;
    queue_.sync([&] { result = loadFile<FolderData>(foldersFilePath()); });
    return std::move(*result);
}

void StatePersistence::saveBoards(std::vector<Board> boards)
{
    queueListWrite(boardsFilePath(), std::move(boards));
}

void StatePersistence::saveFolders(FolderData data)
{
    queueListWrite(foldersFilePath(), std::move(data));
}

template <typename T> void StatePersistence::queueListWrite(const QString& path, T value)
{
    queue_.async([this, path, value = std::move(value)] {
        Expected<QByteArray> bytes = encodeJson(value);
        const Expected<void> outcome
            = bytes ? writeFile(path, bytes.value()) : Expected<void>(bytes.error());
        if (outcome)
            return;
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Error saving \"%1\": %2").arg(path, describe(outcome.error()));
        reportWriteFailure(path, describe(outcome.error()));
    });
}

// ---- Start-up clean-up ----

void StatePersistence::performStartupCleanup(const LoadResult<std::vector<Board>>& boardsRead)
{
    std::optional<QSet<QUuid>> listed;
    if (boardsRead.isLoaded())
        listed = idsOf(boardsRead.value());
    queue_.async([this, listed] { runStartupCleanup(listed); });
}

void StatePersistence::runStartupCleanup(const std::optional<QSet<QUuid>>& listedIds)
{
    const auto fail = [](const QString& reason) {
        qCCritical(lcStatePersistence).noquote() << "Error during startup cleanup:" << reason;
    };

    const QString temp = Paths::tempDir();
    const QFileInfo tempInfo(temp);
    if (tempInfo.exists() || tempInfo.isSymLink()) {
        if (const Expected<void> kept = restoreParkedImagesStillListed(); !kept)
            return fail(describe(kept.error()));
        if (!removeEntry(temp))
            return fail(QStringLiteral("cannot delete \"%1\"").arg(temp));
        qCInfo(lcStatePersistence) << "Cleaned up temp directory";
    }
    if (!QDir().mkpath(Paths::tempImagesDir()))
        return fail(QStringLiteral("cannot create \"%1\"").arg(Paths::tempImagesDir()));

    // Board folders go only when it is certain that no board owns them.
    if (!listedIds) {
        qCInfo(lcStatePersistence) << "Board folders left alone: the board list was not read";
        return;
    }
    const QDir config(Paths::configDir());
    if (!config
             .entryList({ setAsidePattern(QStringLiteral("boards.json")) },
                 QDir::AllEntries | QDir::Hidden | QDir::System)
             .isEmpty()) {
        qCInfo(lcStatePersistence) << "Board folders left alone: an unreadable board list is kept";
        return;
    }
    // The list as it is now, after every board-list write queued before this task.
    const std::optional<Expected<QByteArray>> current = readStoredFile(boardsFilePath());
    const Expected<std::vector<Board>> currentBoards = current && current->hasValue()
        ? decodeJson<std::vector<Board>>(current->value())
        : Expected<std::vector<Board>>(persistenceError(unreadableFile, QString()));
    if (!currentBoards) {
        qCInfo(lcStatePersistence) << "Board folders left alone: the board list cannot be read now";
        return;
    }
    const QSet<QUuid> owned = *listedIds + idsOf(currentBoards.value()) + boardsWrittenThisRun_;

    const QDir boards(Paths::boardsDir());
    if (!boards.exists())
        return fail(QStringLiteral("the folder \"%1\" does not exist").arg(boards.path()));
    const QFileInfoList entries = boards.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const std::optional<QUuid> id = boardIdFromFolderName(entry.fileName());
        if (!id || owned.contains(*id))
            continue;
        if (!removeEntry(entry.filePath()))
            return fail(QStringLiteral("cannot delete \"%1\"").arg(entry.filePath()));
        qCInfo(lcStatePersistence).noquote()
            << "Removed orphaned board directory:" << entry.fileName();
        ImageCache::shared().clearCache(*id);
    }
}

Expected<void> StatePersistence::restoreParkedImagesStillListed()
{
    // A picture is parked as soon as its item leaves the board, while the state without the item
    // is saved only later; a run that ended in between, or whose save failed, leaves a stored
    // board that lists a parked picture.
    if (QFileInfo(Paths::tempDir()).isSymLink() || QFileInfo(Paths::tempImagesDir()).isSymLink())
        return {};
    const QSet<QString> parked = ParkedImages::ids();
    if (parked.isEmpty())
        return {};
    const QFileInfoList folders
        = QDir(Paths::boardsDir())
              .entryInfoList(
                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& folder : folders) {
        if (!boardIdFromFolderName(folder.fileName()))
            continue;
        const std::optional<Expected<QByteArray>> bytes
            = readStoredFile(folder.filePath() + QStringLiteral("/state.json"));
        if (!bytes || !bytes->hasValue())
            continue; // nothing listed that can be known; the load reports an unreadable state
        // Most boards name none of the parked pictures: only those that do are decoded.
        const QByteArray& json = bytes->value();
        if (std::none_of(parked.begin(), parked.end(),
                [&json](const QString& id) { return json.contains(id.toLatin1()); }))
            continue;
        const Expected<BoardState> state = decodeJson<BoardState>(json);
        if (!state)
            continue;
        const QString images = folder.filePath() + QStringLiteral("/Images");
        for (const SerializableAnnotation& annotation : state.value().annotations) {
            const std::optional<QString>& id = annotation.backgroundImageID;
            if (!id || !parked.contains(*id) || QFileInfo::exists(images + '/' + *id + ".png")
                || QFileInfo::exists(images + '/' + *id + ".tiff"))
                continue;
            if (Expected<void> copied = ParkedImages::copyTo(*id, images); !copied)
                return copied;
            qCInfo(lcStatePersistence).noquote()
                << "Restored parked image" << *id << "to board" << folder.fileName()
                << "since its saved state lists it";
        }
    }
    return {};
}
