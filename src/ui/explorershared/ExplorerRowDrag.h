#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QMimeData;
class QWidget;

// The drags of an explorer's rows and the drops on them, for the view that owns it (its parent),
// which repaints its rows after each. A drop is applied on the next turn, once it has returned to
// the window system; the end of a drag ("DragOperationEnded", then a repaint) is also queued, once
// however the drag ended, so that it follows a queued drop, which reads what was dragged first.
// Main thread only.
class ExplorerRowDrag final : public QObject {
    Q_OBJECT
public:
    ExplorerRowDrag(std::function<void()> repaintRows, QObject* parent);

    // Drags the payload out of source as a move or a copy (a move proposed) until it is dropped
    // or cancelled; ends it at once when the moves are held input handed on.
    void run(QWidget& source, std::unique_ptr<QMimeData> payload);
    // Runs apply on the next turn, then repaints the rows; nothing once the view is gone.
    void applyDropLater(std::function<void()> apply);

private:
    // Ends the drag on the next turn: "DragOperationEnded", then a repaint.
    void endLater();

    std::function<void()> repaintRows_;
    bool endPending_ = false;
};
