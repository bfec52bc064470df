/*
 * Test support for driving a whole Coordinator. The fixture owns the collaborators, and
 * environment() hands out pointers to them, so a Coordinator built from that environment has to be
 * gone before the fixture is. Boards and config files live under the private home, where tests
 * write them before building a Coordinator and read them back after a flush. A storage wrapper can
 * be passed to environment() to make board creation fail on demand, and key presses are sent
 * straight to the overlay's native window.
 */
#pragma once

#include "appstate/StatePersistence.h"
#include "main/Coordinator.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UtcDateTime.h"
#include "services/ComboManager.h"
#include "store/BoardListStorage.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/UserNotifier.h"
#include "ui/window/WindowManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QWindow>

#include <functional>
#include <memory>

// A key press delivered to the overlay's window, with its X11 key code.
inline void pressOnOverlay(Coordinator& coordinator, quint32 evdev, Qt::Key key,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    // X11 key codes are the kernel's evdev codes plus 8, so KEY_A, which is 30, arrives as 38.
    // sendEvent delivers before it returns, so a test can check the result at once. The overlay
    // needs its native window by then, since windowHandle() is null without one.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0, text);
    QCoreApplication::sendEvent(coordinator.windowManager().window()->windowHandle(), &event);
}

// The persistence object's files, with board creation failing a given number of times.
class FailingCreation final : public BoardListStorage {
public:
    FailingCreation(StatePersistence& persistence, int failures)
        : failuresLeft(failures)
        , files_(persistence)
    {
    }
    LoadResult<std::vector<Board>> loadBoards() override { return files_.loadBoards(); }
    LoadResult<FolderData> loadFolders() override { return files_.loadFolders(); }
    void saveBoards(std::vector<Board> boards) override { files_.saveBoards(std::move(boards)); }
    void saveFolders(FolderData data) override { files_.saveFolders(std::move(data)); }
    Expected<void> createBoardState(const QUuid& boardId) override
    {
        // Counts refused calls as well as those passed on. With failures at 2, the first two calls
        // return the error, the third reaches the files, and attempts reads 3.
        ++attempts;
        if (failuresLeft > 0) {
            --failuresLeft;
            return Error { QStringLiteral("Test"), 1, QStringLiteral("disk full") };
        }
        return files_.createBoardState(boardId);
    }
    std::vector<BoardFolderEntry> listBoardFolders() override { return files_.listBoardFolders(); }
    bool boardDataExists(const QUuid& boardId) override { return files_.boardDataExists(boardId); }
    void deleteBoardData(const QUuid& boardId) override { files_.deleteBoardData(boardId); }
    Expected<void> restoreBoardData(const QUuid& boardId) override
    {
        return files_.restoreBoardData(boardId);
    }
    LoadResult<BoardState> loadBoardState(const QUuid& boardId) override
    {
        return files_.loadBoardState(boardId);
    }
    Expected<void> saveBoardState(const BoardState& state, const QUuid& boardId) override
    {
        return files_.saveBoardState(state, boardId);
    }
    std::optional<QImage> loadImage(const QString& imageId, const QUuid& boardId) override
    {
        return files_.loadImage(imageId, boardId);
    }

    int failuresLeft = 0;
    int attempts = 0;

private:
    PersistedBoardLists files_;
};

// A composition root in a private home, with its own persistence object and a manual clock.
class CoordinatorTest : public TempHomeTest {
protected:
    CoordinatorEnvironment environment(std::shared_ptr<BoardListStorage> storage = nullptr)
    {
        CoordinatorEnvironment env;
        env.persistence = &persistence;
        env.defaults = &defaults;
        env.clock = &clock;
        env.notifier = &notifier;
        env.hotKeys = &hotKeys;
        env.boardStorage = std::move(storage);
        // Made here, so that a test writes its combos file first.
        if (!combos)
            combos = std::make_unique<ComboManager>(persistence.writeQueue());
        // Later calls hand out the same manager, so coordinators built one after another in a test
        // share it.
        env.combos = combos.get();
        // A desktop with a tray, whatever the test platform offers.
        env.systemTrayCheck = [] { return true; };
        return env;
    }

    void writeConfigFile(const QString& name, const QByteArray& bytes)
    {
        // Makes the parent folder of the file itself, so a name may hold subfolders: "a/b.json"
        // creates "a" under the config directory first.
        QDir().mkpath(QFileInfo(home.configDir() + QLatin1Char('/') + name).path());
        QFile file(home.configDir() + QLatin1Char('/') + name);
        // A failed ASSERT leaves only this helper; the calling test runs on, though marked as
        // failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readConfigFile(const QString& name)
    {
        QFile file(home.configDir() + QLatin1Char('/') + name);
        // A file that can't be opened reads the same as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QJsonArray storedBoards()
    {
        // Writes still queued have to reach the disk before the file is read. A missing or
        // malformed file then gives an empty array.
        persistence.flush();
        return QJsonDocument::fromJson(readConfigFile(QStringLiteral("boards.json"))).array();
    }

    // Declaration order matters from here on: persistence is built on the clock, and combos, made
    // from the write queue of persistence, is destroyed before it.
    ManualClock clock { utcDateTime(QDate(2025, 1, 2), QTime(10, 30)), 1000 };
    StatePersistence persistence { clock };
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    UserNotifier notifier;
    FakeGlobalHotKeys hotKeys;
    std::unique_ptr<ComboManager> combos;
};
