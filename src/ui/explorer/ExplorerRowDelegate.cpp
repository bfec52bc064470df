/*
 * Paints one explorer row and places the rename editor over its name. paint() asks the peers for
 * the item and its look, then draws the background layers, the guide lines, the glyphs and the
 * name, in that order, so that later parts lie over earlier ones. The static geometry functions
 * turn a path's depth into offsets from the row's left edge; painting and editor placement share
 * them, so a change there moves both. Rendered glyphs are kept in glyphs_ and reused between rows.
 */
#include "ui/explorer/ExplorerRowDelegate.h"

#include "extensions/StringExtensions.h"
#include "store/ExplorerItem.h"
#include "ui/explorer/BoardExplorerController.h"
#include "ui/explorershared/ExplorerRowColors.h"
#include "ui/explorershared/ExplorerRowName.h"
#include "ui/widgets/SymbolImages.h"

#include <QPainter>

namespace colours = ExplorerRowColors;

namespace {

constexpr double boardIconSide = 12;
constexpr double folderIconSide = 12;
constexpr double chevronSide = 9;

int depthOf(const ExplorerItem& item)
{
    return BoardExplorerController::pathDepth(item.path());
}

} // namespace

// The base class is initialised first, so makeEditor is read while peers is still whole; the move
// into peers_ comes after.
ExplorerRowDelegate::ExplorerRowDelegate(Peers peers, QObject* parent)
    : RenameFieldDelegate(peers.makeEditor, parent)
    , peers_(std::move(peers))
{
}

// Beside a folder with as many guide lines, a board's icon sits 12 to the right of the chevron: a
// board of depth 1 is at indentStep + 20, a folder of depth 2 at indentStep + 8.
double ExplorerRowDelegate::boardIconLeft(int depth)
{
    return indentStep * depth + 20;
}

double ExplorerRowDelegate::folderChevronLeft(int depth)
{
    return indentStep * (depth - 1) + 8;
}

double ExplorerRowDelegate::nameLeft(const ExplorerItem& item)
{
    // A folder row has two glyphs before its name, the chevron and the folder icon, each taking
    // glyphFrame plus contentSpacing; a board row has one.
    const int depth = depthOf(item);
    if (item.isBoard())
        return boardIconLeft(depth) + glyphFrame + contentSpacing;
    return folderChevronLeft(depth) + 2 * (glyphFrame + contentSpacing);
}

QRectF ExplorerRowDelegate::nameFrame(const QRectF& row, const ExplorerItem& item)
{
    const double left = row.left() + nameLeft(item);
    // A margin of 4 stays free at the right; a row too narrow for the name gets width 0, not a
    // negative one.
    return QRectF(left, row.top(), std::max(0.0, row.right() - left - 4), row.height());
}

double ExplorerRowDelegate::guideLeft(int level)
{
    return indentStep * (level - 1) + 15;
}

int ExplorerRowDelegate::guideCount(const ExplorerItem& item)
{
    // A folder's own level is its chevron's; the lines run under its ancestors' chevrons.
    const int depth = depthOf(item);
    // At depth 2 a board has two lines and a folder one; the max keeps a folder of depth 0 from
    // giving -1.
    return item.isBoard() ? depth : std::max(0, depth - 1);
}

QColor ExplorerRowDelegate::boardIconColor(const QString& name)
{
    // Empty parts don't count: "plan" and ".plan" are both blue, while "plan.draft" has two parts
    // and takes its colour from the free function.
    if (name.split(u'.', Qt::SkipEmptyParts).size() < 2)
        return colours::blue;
    return ::folderIconColor(name).toQColor();
}

QColor ExplorerRowDelegate::folderIconColor(const QString& name)
{
    // The leading :: reaches the free function; the bare name would find this member instead.
    return ::folderIconColor(name).toQColor();
}

QColor ExplorerRowDelegate::selectionFill(const ExplorerRowLook& look, bool isBoard)
{
    // Selection wins over open: a selected open board gets gray at 0.3, not 0.4, when the explorer
    // lacks the focus. A folder gets no fill for being open.
    if (look.isSelected)
        return look.isExplorerFocused ? colours::withOpacity(colours::blue, 0.2)
                                      : colours::withOpacity(colours::gray, 0.3);
    if (isBoard && look.isOpen)
        return look.isExplorerFocused ? colours::withOpacity(colours::blue, 0.2)
                                      : colours::withOpacity(colours::gray, 0.4);
    // The zero alpha tells paintBackground() to skip the fill.
    return QColor(Qt::transparent);
}

QSize ExplorerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

void ExplorerRowDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ExplorerItem* item = peers_.itemAt(index.row());
    // Returning before save() keeps the painter's save and restore calls paired.
    if (!item)
        return;
    const ExplorerRowLook look = peers_.lookOf(*item);
    const QRectF rect(option.rect);
    painter->save();
    // Set once for the row, this multiplies the opacity of what is drawn below: the hover fill's
    // 0.4 ends up as 0.2 on a dimmed row.
    painter->setOpacity(look.isDimmed ? 0.5 : 1);
    paintBackground(*painter, rect, *item, look);
    paintGuides(*painter, rect, *item, look);

    const int depth = depthOf(*item);
    QString name;
    if (item->isBoard()) {
        name = item->asBoard().name;
        paintGlyph(*painter, QStringLiteral("doc.fill"), boardIconLeft(depth), boardIconSide,
            boardIconColor(name), rect);
    } else {
        const ExplorerFolder& folder = item->asFolder();
        name = folder.name;
        const double chevron = folderChevronLeft(depth);
        paintGlyph(*painter,
            folder.isExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
            chevron, chevronSide, colours::gray, rect);
        paintGlyph(*painter, QStringLiteral("folder.fill"), chevron + glyphFrame + contentSpacing,
            folderIconSide, folderIconColor(name), rect);
    }
    // While renaming, the editor lies over the name, so the text is not drawn under it.
    if (!look.isRenaming)
        ExplorerRowName::paint(*painter, nameFrame(rect, *item), name, option, look.nameScroll);
    painter->restore();
}

void ExplorerRowDelegate::paintBackground(QPainter& painter, const QRectF& rect,
    const ExplorerItem& item, const ExplorerRowLook& look) const
{
    // The fills are translucent and add up rather than replace each other: a row both hovered and
    // selected shows the two blended.
    if (look.importLevel > 0)
        painter.fillRect(rect, colours::withOpacity(colours::yellow, 0.2 * look.importLevel));
    if (look.isHovered)
        painter.fillRect(rect, colours::withOpacity(colours::gray, 0.4));
    if (const QColor fill = selectionFill(look, item.isBoard()); fill.alpha() > 0)
        painter.fillRect(rect, fill);
    if (look.isItemFocused) {
        painter.setPen(QPen(look.showsError ? colours::red : colours::blue, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so an inset of half its width, 0.5 here and 1 for the drop
        // outline, keeps the frame inside the row.
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (look.dropLevel > 0 && item.isFolder()) {
        // At dropLevel 0.5 the fill has opacity 0.05 and the outline 0.5.
        painter.fillRect(rect, colours::withOpacity(colours::blue, 0.1 * look.dropLevel));
        painter.setPen(QPen(colours::withOpacity(colours::blue, look.dropLevel), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
}

void ExplorerRowDelegate::paintGuides(QPainter& painter, const QRectF& rect,
    const ExplorerItem& item, const ExplorerRowLook& look) const
{
    // Hover and selection light both kinds of row. Beyond that, a board lights up when open or
    // item-focused, a folder when it is the cursor or the drop target.
    const bool rowIsLit = item.isBoard()
        ? look.isItemFocused || look.isHovered || look.isOpen || look.isSelected
        : look.isHovered || look.isCursor || look.isDropTarget || look.isSelected;
    for (int level = 1; level <= guideCount(item); ++level) {
        const bool active = BoardExplorerController::isGuideActive(
            item.path(), level, rowIsLit, look.activePaths);
        // Each row draws its piece over its full height, so the pieces of adjacent rows meet as
        // one line.
        painter.fillRect(QRectF(rect.left() + guideLeft(level), rect.top(), 1, rect.height()),
            colours::withOpacity(colours::gray, active ? 0.5 : 0.08));
    }
}

void ExplorerRowDelegate::paintGlyph(QPainter& painter, const QString& symbol, double left,
    double side, const QColor& color, const QRectF& rect) const
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The key holds each input of the render, so a screen with another pixel ratio gets its own
    // image rather than a scaled old one.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(symbol)
                            .arg(side)
                            .arg(color.name(QColor::HexArgb))
                            .arg(ratio);
    auto found = glyphs_.find(key);
    if (found == glyphs_.end())
        found = glyphs_.insert(key, SymbolImages::render(symbol, side, color, ratio));
    // A null image is cached like any other, so a symbol that gave none is skipped here without
    // being rendered again at each paint.
    if (found->isNull())
        return;
    // Centres the glyph in its frame and in the row, so the chevron of 9 and the icons of 12 take
    // up the same space.
    const QPointF topLeft(
        rect.left() + left + (glyphFrame - side) / 2, rect.top() + (rect.height() - side) / 2);
    painter.drawImage(QRectF(topLeft, QSizeF(side, side)), *found);
}

void ExplorerRowDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ExplorerItem* item = peers_.itemAt(index.row());
    if (!item)
        return;
    const QRect rect = option.rect;
    const int left = rect.left() + int(nameLeft(*item));
    // QRect::right() is left + width - 1, so the editor is one pixel narrower than nameFrame(): in
    // a row at 0, 200 wide, with the name at 50, it gets 145 against 146. It is also inset by 2 at
    // the top and bottom.
    editor->setGeometry(
        left, rect.top() + 2, std::max(0, rect.right() - left - 4), rect.height() - 4);
}
