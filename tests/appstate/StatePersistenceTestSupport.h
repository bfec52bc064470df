#pragma once

#include "appstate/StatePersistence.h"
#include "platform/ManualClock.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Collects the persistence object's log lines, from whatever thread logs them, while it lives.
class PersistenceLog {
public:
    PersistenceLog()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&PersistenceLog::handle);
    }
    ~PersistenceLog()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    bool contains(const QString& text) const { return contains(text, QtDebugMsg); }
    // Whether a line of at least that level ("critical" the highest) holds the text.
    bool contains(const QString& text, QtMsgType atLeast) const
    {
        const std::scoped_lock lock(mutex_);
        for (const auto& [type, line] : lines_) {
            if (severity(type) >= severity(atLeast) && line.contains(text))
                return true;
        }
        return false;
    }

private:
    static PersistenceLog*& current()
    {
        static PersistenceLog* instance = nullptr;
        return instance;
    }
    static int severity(QtMsgType type)
    {
        switch (type) {
        case QtDebugMsg:
            return 0;
        case QtInfoMsg:
            return 1;
        case QtWarningMsg:
            return 2;
        case QtCriticalMsg:
            return 3;
        case QtFatalMsg:
            return 4;
        }
        return 0;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        PersistenceLog* log = current();
        if (!log || QLatin1String(context.category) != QLatin1String("app.lumivo.StatePersistence"))
            return;
        const std::scoped_lock lock(log->mutex_);
        log->lines_.emplace_back(type, message);
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<QtMsgType, QString>> lines_;
    QtMessageHandler previous_ = nullptr;
};

// A board state with a snip for each picture.
inline BoardState stateListing(const std::vector<QString>& imageIds)
{
    BoardState state;
    for (const QString& imageId : imageIds) {
        SerializableAnnotation snip;
        snip.id = QUuid::createUuid();
        snip.type = QStringLiteral("snip");
        snip.bounds = QRectF(0, 0, 10, 10);
        snip.backgroundImageID = imageId;
        state.annotations.push_back(snip);
    }
    return state;
}

// A persistence object of its own in a private home, with its user warnings recorded.
class StatePersistenceTest : public TempHomeTest {
protected:
    StatePersistenceTest() { recordWarnings(); }

    // Starts afresh with a persistence object that reads and writes at most the given size.
    void usePersistenceWithLimit(qint64 maxStoredFileSize)
    {
        persistence.reset();
        persistence = std::make_unique<StatePersistence>(clock, maxStoredFileSize);
        recordWarnings();
    }

    void recordWarnings()
    {
        // Warnings may come from the write queue's thread: record them there, under a lock.
        QObject::connect(
            persistence.get(), &StatePersistence::userWarning, persistence.get(),
            [this](const QString& message) {
                const std::scoped_lock lock(warningsMutex);
                warnings << message;
            },
            Qt::DirectConnection);
    }

    QStringList userWarnings()
    {
        persistence->flush();
        const std::scoped_lock lock(warningsMutex);
        return warnings;
    }

    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every file under the configuration directory, relative to it, sorted.
    QStringList filesInConfigDir() const
    {
        QStringList files;
        const QDir root(home.configDir());
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            for (const QFileInfo& entry : QDir(folder).entryInfoList(
                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
                if (entry.isDir() && !entry.isSymLink())
                    walk(entry.filePath());
                else
                    files << root.relativeFilePath(entry.filePath());
            }
        };
        walk(root.path());
        return files;
    }

    ManualClock clock;
    std::unique_ptr<StatePersistence> persistence = std::make_unique<StatePersistence>(clock);
    std::mutex warningsMutex;
    QStringList warnings;
};
