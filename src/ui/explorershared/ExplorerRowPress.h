#pragma once

#include <QPoint>

#include <optional>

// Whether a pointer moved this far from where its button went down drags what it pressed: the
// platform's drag distance (QApplication::startDragDistance) or more, as a Manhattan length.
bool isRowDragDistance(QPoint moved);

// A left-button press on an explorer's list, held from where it went down until it is released
// or becomes a drag of the row pressed (isRowDragDistance). Row is whatever names the row to the
// view. Main thread only.
template <typename Row> class ExplorerRowPress {
public:
    // A press at the point, on the row or beside the rows.
    void start(QPoint at, std::optional<Row> row)
    {
        at_ = at;
        row_ = std::move(row);
    }
    bool isHeld() const { return at_.has_value(); }
    // Whether a press on a row is held while these buttons are down.
    bool holdsRow(Qt::MouseButtons buttons) const
    {
        return buttons.testFlag(Qt::LeftButton) && at_ && row_;
    }
    // With these buttons down and the pointer at the point: the row to drag, which ends the
    // press, once the pointer is the drag distance away from the press; else none.
    std::optional<Row> takeDragRow(QPoint at, Qt::MouseButtons buttons)
    {
        if (!holdsRow(buttons) || !isRowDragDistance(at - *at_))
            return std::nullopt;
        return end();
    }
    // Ends the press: the row pressed, none for a press beside the rows.
    std::optional<Row> end()
    {
        std::optional<Row> row = std::move(row_);
        at_.reset();
        row_.reset();
        return row;
    }

private:
    std::optional<QPoint> at_;
    std::optional<Row> row_;
};
