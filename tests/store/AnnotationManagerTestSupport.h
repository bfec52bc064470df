#pragma once

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/GestureState.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

// Records what the store asks of its saver.
class RecordingSaveSink final : public AnnotationSaveSink {
public:
    void requestSave(const QUuid& boardId) override { requests.push_back(boardId); }
    void markUnsaved(const QUuid& boardId) override { unsavedMarks.push_back(boardId); }
    void saveBoardLeft(SaveContext snapshot) override { boardsLeft.push_back(snapshot.boardId); }
    bool flush() override
    {
        ++flushes;
        return true;
    }
    void saveAll(std::function<void(Expected<void>)> done) override { done({}); }
    std::optional<BoardState> unsavedBoardState(const QUuid&) const override
    {
        return std::nullopt;
    }
    void discardUnsaved() override { }

    std::vector<QUuid> requests;
    std::vector<QUuid> unsavedMarks;
    std::vector<QUuid> boardsLeft;
    int flushes = 0;
};

// The board store and the explorer, as far as the store tells them anything.
class FakeBoards final : public BoardSelection, public ExplorerNavigation {
public:
    void setSelectedBoardId(const std::optional<QUuid>& boardId) override
    {
        selectedBoardIds.push_back(boardId);
    }
    std::optional<Board> boardWithId(const QUuid& boardId) const override
    {
        for (const Board& board : boards) {
            if (board.id == boardId)
                return board;
        }
        return std::nullopt;
    }
    void setNavigationFocus(const Board& board) override { focusedBoards.push_back(board.id); }

    std::vector<Board> boards;
    std::vector<std::optional<QUuid>> selectedBoardIds;
    std::vector<QUuid> focusedBoards;
};

// A zoom the test sets: unzoomed unless changed.
class SettableZoom final : public ZoomState {
public:
    double zoomScale() const override { return scale; }
    QSizeF zoomOffset() const override { return offset; }
    double scale = 1;
    QSizeF offset { 0, 0 };
};

class FakePalette final : public CommandPaletteState {
public:
    bool isShowingColorSelector() const override { return showsColorSelector; }
    void showColorSelector() override
    {
        ++colorSelectorShown;
        showsColorSelector = true;
    }
    bool showsColorSelector = false;
    int colorSelectorShown = 0;
};

// Counts the emissions of one signal.
class SignalCount {
public:
    // A signal of the canvas's gesture.
    template <typename Signal> SignalCount(const GestureState& gesture, Signal signal)
    {
        QObject::connect(&gesture, signal, &context_, [this] { ++count_; });
    }
    // A signal of the store or of its board's changes.
    template <typename Signal> SignalCount(const AnnotationManager& store, Signal signal)
    {
        using Sender = typename QtPrivate::FunctionPointer<Signal>::Object;
        if constexpr (std::is_same_v<Sender, BoardChanges>)
            QObject::connect(&store.changes(), signal, &context_, [this] { ++count_; });
        else
            QObject::connect(&store, signal, &context_, [this] { ++count_; });
    }
    int operator()() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

// Counts postings of "app.lumivo.annotationStateChanged".
class StateChangedNotifications {
public:
    StateChangedNotifications()
    {
        NotificationCenter::instance().observe(QString(NotificationName::annotationStateChanged),
            &context_, [this](const QVariantMap&) { ++count_; });
    }
    int operator()() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

// Collects the store's log lines while it lives.
class StoreLog {
public:
    StoreLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.AnnotationManager.debug=true"));
        current() = this;
        previous_ = qInstallMessageHandler(&StoreLog::handle);
    }
    ~StoreLog()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    bool contains(const QString& text) const
    {
        for (const QString& line : lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    QStringList lines;

private:
    static StoreLog*& current()
    {
        static StoreLog* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (current()
            && QLatin1String(context.category) == QLatin1String("app.lumivo.AnnotationManager"))
            current()->lines << message;
    }

    QtMessageHandler previous_ = nullptr;
};

// An item of the given kind through the given points, with its bounds and turned box set.
inline Annotation makeAnnotation(
    AnnotationType type, std::vector<QPointF> points, const QString& name = {})
{
    Annotation annotation;
    annotation.type = type;
    annotation.points = std::move(points);
    annotation.thickness = 4;
    annotation.name = name.isEmpty() ? defaultName(type) : name;
    annotation.bounds = calculateExactBounds(annotation.points);
    annotation.obbPoints = calculateOBBPoints(annotation);
    return annotation;
}

inline Annotation makeRectangle(double x, double y, double width = 10, double height = 10)
{
    return makeAnnotation(AnnotationType::rectangle,
        { { x, y }, { x + width, y }, { x + width, y + height }, { x, y + height } });
}

// A store on an open board with recording peers. Each test ends a user action with endEvent(),
// as returning to the event loop does.
class AnnotationManagerTest : public ::testing::Test {
protected:
    AnnotationManagerTest()
    {
        boards.boards.push_back(Board { boardId, QStringLiteral("Main Board"), {}, {} });
        store = makeStore(boardId);
    }

    std::unique_ptr<AnnotationManager> makeStore(std::optional<QUuid> board)
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = storeClock;
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        peers.boardSelection = &boards;
        peers.explorerNavigation = &boards;
        peers.commandPalette = &palette;
        peers.zoom = &storeZoom;
        auto made = std::make_unique<AnnotationManager>(peers, board);
        auto sink = std::make_unique<RecordingSaveSink>();
        saves = sink.get();
        made->setSaveSink(std::move(sink));
        return made;
    }

    void endEvent() { undoManager.closeEventGroup(); }

    // Commits a new item the way a finished drawing does: appended on top, then its own step.
    Annotation draw(Annotation annotation)
    {
        store->appendAnnotation(annotation);
        store->registerUndo(annotation.id);
        endEvent();
        return annotation;
    }

    std::vector<QUuid> ids() const
    {
        std::vector<QUuid> result;
        for (const Annotation& annotation : store->annotations())
            result.push_back(annotation.id);
        return result;
    }

    size_t saveRequests() const { return saves->requests.size(); }

    UndoManager undoManager;
    const Clock* storeClock = nullptr; // none: the system clock
    FakeBoards boards;
    FakePalette palette;
    SettableZoom storeZoom;
    QUuid boardId = QUuid::createUuid();
    RecordingSaveSink* saves = nullptr; // owned by the store
    std::unique_ptr<AnnotationManager> store;
    // The canvas's gesture: the keys held and the drags, which the geometry reads and changes.
    GestureState gesture;
};
