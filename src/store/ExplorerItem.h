#pragma once

#include "models/Board.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

// The small vocabulary the explorers, the palette, the explorer commands and the key dispatch
// share: which panel has the keyboard focus, what a row of the board explorer is, whose name is
// being edited in place, and what the board explorer's clipboard holds.

// The element that has the keyboard focus; none sends keys to the canvas and the commands.
enum class FocusedElement { none, boardExplorer, commandPalette, layersExplorer };

// A folder row of the board explorer: its full path (names joined by "/"), its own name (the
// last component) and whether it was expanded when the row was built.
struct ExplorerFolder {
    QString path;
    QString name;
    bool isExpanded = false;
};

// One row of the board explorer: a board or a folder. Boards are equal when their ids are;
// folders when their paths and names are (whether they are expanded is not compared); a board
// never equals a folder.
class ExplorerItem {
public:
    static ExplorerItem board(Board board) { return ExplorerItem(std::move(board)); }
    static ExplorerItem folder(QString path, QString name, bool isExpanded)
    {
        return ExplorerItem(ExplorerFolder { std::move(path), std::move(name), isExpanded });
    }

    bool isBoard() const { return std::holds_alternative<Board>(value_); }
    bool isFolder() const { return std::holds_alternative<ExplorerFolder>(value_); }
    // Only for a board, respectively only for a folder.
    const Board& asBoard() const { return std::get<Board>(value_); }
    const ExplorerFolder& asFolder() const { return std::get<ExplorerFolder>(value_); }

    // The folder the row stands in or for: a folder's own full path, a board's folder path.
    const QString& path() const;
    // "board-" and the upper-case board id, or "folder-" and the folder's full path: how the
    // explorer identifies and scrolls to a row.
    QString scrollId() const;

    bool operator==(const ExplorerItem& other) const;

private:
    explicit ExplorerItem(std::variant<Board, ExplorerFolder> value)
        : value_(std::move(value))
    {
    }

    std::variant<Board, ExplorerFolder> value_;
};

// What can have its name edited in place: a board by id, a folder by full path, or an item of
// the open board (a layer) by id. Equal when of the same kind with equal payloads.
class RenamableItem {
public:
    enum class Kind { board, folder, annotation };

    static RenamableItem board(const QUuid& id) { return RenamableItem(Kind::board, id, {}); }
    static RenamableItem folder(QString path)
    {
        return RenamableItem(Kind::folder, {}, std::move(path));
    }
    static RenamableItem annotation(const QUuid& id)
    {
        return RenamableItem(Kind::annotation, id, {});
    }

    Kind kind() const { return kind_; }
    // The id of a board or an annotation; null for a folder.
    const QUuid& id() const { return id_; }
    // The full path of a folder; empty otherwise.
    const QString& path() const { return path_; }

    bool operator==(const RenamableItem&) const = default;

private:
    RenamableItem(Kind kind, QUuid id, QString path)
        : kind_(kind)
        , id_(id)
        , path_(std::move(path))
    {
    }

    Kind kind_;
    QUuid id_;
    QString path_;
};

// A rename in progress.
struct RenamingState {
    RenamableItem item;

    bool operator==(const RenamingState&) const = default;
};

// The board explorer's single-item clipboard: the item, and whether it was cut (else copied).
struct ClipboardState {
    ExplorerItem item;
    bool isCut = false;

    bool operator==(const ClipboardState&) const = default;
};
