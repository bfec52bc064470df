#pragma once

#include "store/AnnotationManagerPeers.h"

#include <QUuid>

#include <optional>
#include <vector>

// The canvas as the importer reaches it: the boards it was asked to open.
class RecordingOpenBoard final : public OpenBoard {
public:
    std::optional<QUuid> openBoardId() const override { return open; }
    void flushOpenBoard() override { }
    void openBoardDirectly(const QUuid& boardId) override { open = boardId; }
    void switchBoard(const QUuid& boardId) override
    {
        open = boardId;
        switched.push_back(boardId);
    }

    std::optional<QUuid> open;
    std::vector<QUuid> switched;
};
