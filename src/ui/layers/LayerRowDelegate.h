#pragma once

#include "ui/explorershared/RenameFieldDelegate.h"

#include <QColor>
#include <QFont>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

struct Annotation;

// How one layer row is to be drawn at this moment.
struct LayerRowLook {
    bool isSelected = false;
    bool isHovered = false; // the explorer's copy of the store's highlight holds the row
    bool isDragging = false; // the row belongs to the drag in progress
    bool isDropTarget = false;
    bool isItemFocused = false;
    bool isLocalHovered = false; // the pointer is over the row
    bool showsError = false; // the name typed in the row's field is refused
    bool isExplorerFocused = false; // the layers explorer has the keyboard focus
    bool isRenaming = false; // the row's field stands where its name is
    double nameScroll = 0; // how far a name too long for the row is scrolled sideways
};

// The background of a row; the first case that holds decides.
enum class LayerRowBackground {
    dropTarget, // a 2-point blue bar 1 point down, blue 0.15 below it
    focused, // a 1-point outline (red while the typed name is refused, else blue) over blue 0.1
    selected, // blue 0.2 with the explorer focused, else gray 0.4
    localHover, // gray 0.4
    hover, // gray 0.2
    clear,
};

// Paints the layers list's rows: the state background, then (at half opacity while dragged) the
// 12-point icon with 8 points on each side and the name in 12-point type, all 4 points in from
// the top and bottom; the drop zone as a 2-point row. The persistent editor of the row being
// renamed is an ExplorerText made by makeEditor. Main thread only.
class LayerRowDelegate final : public RenameFieldDelegate {
    Q_OBJECT
public:
    static constexpr double verticalPadding = 4;
    static constexpr double leadingPadding = 8;
    static constexpr double iconPadding = 8;
    // The zone below the last row: a 2-point line, 2 points below the last row while a drag is
    // over it.
    static constexpr double dropZoneHeight = 2;
    static constexpr double dropZoneGap = 2;

    struct Peers {
        // The row's item, or null for a row no longer on the board.
        std::function<const Annotation*(int row)> annotationAt;
        std::function<LayerRowLook(const QUuid& id, int row)> lookOf;
        RenameFieldDelegate::MakeEditor makeEditor;
    };

    explicit LayerRowDelegate(Peers peers, QObject* parent = nullptr);

    static LayerRowBackground backgroundOf(const LayerRowLook& look);
    // The fill of the background case (the drop target's lower part, the focused fill).
    static QColor fillOf(LayerRowBackground background, const LayerRowLook& look);
    // The height of every layer row for the font.
    static int rowHeight(const QFont& font);
    // Where the name starts, from the row's left edge.
    static double textOffset();
    // Where a layer's name is drawn in a row of that rectangle.
    static QRectF nameFrame(const QRectF& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

private:
    Peers peers_;
    // The row height of the font last asked about: a list lays out each of its rows, and
    // measuring the font for each would cost a board of thousands of items more than the rest.
    mutable std::optional<std::pair<QFont, int>> measuredRowHeight_;
};
