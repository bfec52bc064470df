#pragma once

#include <QString>
#include <QUuid>

#include <functional>

class AnnotationManager;
class BoardManager;
class CommandRegistry;
class DelayedSteps;
class QMimeData;
class UIManager;

// What the sidebar's drop area works with; everything must outlive the delegate and its copies.
// The delegate is copied (never assigned) into the work it leaves for after the drop event.
struct ToolbarDropPeers {
    BoardManager& boardManager;
    const CommandRegistry& commandRegistry;
    AnnotationManager& annotationManager;
    UIManager& uiManager;
    DelayedSteps& steps; // runs the drop's work after the drop event
};

// The drop target of the sidebar's free space. It moves one dropped board (through
// "move_board") or folder to the root folder, and a dropped layer, with the rest of the
// selection when it belongs to a selection of several, to the top of the board as one undo step.
// Several explorer items move nothing. A layer row drags its bare id; "<key>||||<kind>||||…"
// items are read too. The explorer's private entry, when the drag has one, names the board or
// folder instead of the text, which a name holding "|" would cut wrongly. Every drop ends with
// one "DragOperationEnded", posted after the drop event; nothing is reported. The work after
// the drop holds a copy of the delegate, whose peers must outlive it.
class ToolbarDropDelegate {
public:
    // setIsDropTarget shows and hides the area's drop highlight.
    ToolbarDropDelegate(ToolbarDropPeers peers, std::function<void(bool)> setIsDropTarget);

    // A drop of plain text; a file drag is refused.
    static bool validateDrop(const QMimeData& data);
    void dropEntered();
    void dropExited();
    // False when the drop offers nothing to read (the drag state is reset then).
    bool performDrop(const QMimeData& data);

private:
    // The work of a drop, after the drop event.
    void handleText(const QString& text);
    void handlePrivateEntry(const QMimeData& data, const QString& dragKey);
    void moveBoardToRoot(const QString& key);
    void moveFolderToRoot(const QString& path);
    void moveLayerToTop(const QUuid& id);
    void endDrag(const QString& dragKey);
    void resetDragState();

    ToolbarDropPeers peers_;
    std::function<void(bool)> setIsDropTarget_;
};
