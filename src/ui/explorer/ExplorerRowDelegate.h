#pragma once

#include "ui/explorershared/RenameFieldDelegate.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>

class ExplorerItem;

// How one board or folder row is to be drawn at this moment.
struct ExplorerRowLook {
    bool isImported = false; // just imported: under yellow
    bool isHovered = false;
    bool isSelected = false; // in the explorer's multi-selection
    bool isOpen = false; // boards: the open board
    bool isExplorerFocused = false; // the board explorer has the keyboard focus
    bool isCursor = false; // the explorer's keyboard cursor is on the row
    bool isItemFocused = false; // the cursor, while the explorer has the focus
    bool showsError = false; // the name typed in the row's field is refused
    bool isDropTarget = false; // folders: a drag is over the row
    bool isDimmed = false; // dragged or cut: the whole row at half opacity
    bool isRenaming = false; // the row's field stands where its name is
    double nameScroll = 0; // how far a name too long for the row is scrolled sideways
    double importLevel = 0; // how far the import highlight has faded in, 0 to 1
    double dropLevel = 0; // folders: how far the drop highlight has faded in, 0 to 1
    QSet<QString> activePaths; // the folders whose guide lines are lit
};

// Paints the rows of the board explorer's tree, 22 points high, 16 points per level. From the
// bottom: the import highlight, hover, selection (or the open board), the keyboard cursor's
// outline, a folder's drop outline, the guide lines at 16·(i−1)+15, then a board's icon at
// 16·d+20 or a folder's chevron at 16·(d−1)+8 followed by its icon, and the name without its
// colour suffix. The persistent editor of the row being renamed is made by makeEditor and placed
// where the name is. Main thread only.
class ExplorerRowDelegate final : public RenameFieldDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;
    static constexpr double indentStep = 16;
    static constexpr double glyphFrame = 16;
    static constexpr double contentSpacing = 6;

    struct Peers {
        std::function<const ExplorerItem*(int row)> itemAt;
        std::function<ExplorerRowLook(const ExplorerItem& item)> lookOf;
        RenameFieldDelegate::MakeEditor makeEditor;
    };

    explicit ExplorerRowDelegate(Peers peers, QObject* parent = nullptr);

    // The x of a board's icon frame, of a folder's chevron frame, and of the name.
    static double boardIconLeft(int depth);
    static double folderChevronLeft(int depth);
    static double nameLeft(const ExplorerItem& item);
    // Where the item's name is drawn in a row of that rectangle.
    static QRectF nameFrame(const QRectF& row, const ExplorerItem& item);
    // The x of the guide line of a level (1 and up), and how many a row draws.
    static double guideLeft(int level);
    static int guideCount(const ExplorerItem& item);
    // The colour of a board's icon: blue unless the name has two "."-separated parts or more
    // and ends in a colour word.
    static QColor boardIconColor(const QString& name);
    static QColor folderIconColor(const QString& name);
    // The row's fill under the content, transparent for none.
    static QColor selectionFill(const ExplorerRowLook& look, bool isBoard);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

private:
    void paintBackground(QPainter& painter, const QRectF& rect, const ExplorerItem& item,
        const ExplorerRowLook& look) const;
    void paintGuides(QPainter& painter, const QRectF& rect, const ExplorerItem& item,
        const ExplorerRowLook& look) const;
    void paintGlyph(QPainter& painter, const QString& symbol, double left, double side,
        const QColor& color, const QRectF& rect) const;

    Peers peers_;
    // Rendered glyphs by symbol, side, colour and pixel ratio: every row shows one of a few.
    mutable QHash<QString, QImage> glyphs_;
};
