#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct Board;
class QMimeData;

// What an explorer drag carries. Peers (the layers explorer, the sidebar's drop area) read the
// plain text: items "<UUID>||||board||||<full path>", "<path>||||folder||||" and
// "<UUID>||||annotation||||<type>", several joined by "@@@@" after "MULTI_SELECTION||||". The
// text has no escaping, so a name holding "|" or "@" can cut an item wrongly; the explorer's own
// drops read the items from a private entry instead (a JSON list of {"kind", "key"}), and fall
// back to the text only when the drag has no such entry.
namespace ExplorerDragPayload {

inline constexpr char itemsMimeType[] = "application/x-lumivo-explorer-items";
inline constexpr char multiSelectionPrefix[] = "MULTI_SELECTION||||";
inline constexpr char fieldSeparator[] = "||||";
inline constexpr char itemSeparator[] = "@@@@";

// One item as it travels: its kind ("board", "folder", "annotation"…) and its key (a board's
// UUID text, a folder's path).
struct Item {
    QString kind;
    QString key;
    QString extra; // a board's full path, a layer's type; only in the text

    bool operator==(const Item&) const = default;
};

Item boardItem(const Board& board);
Item folderItem(const QString& path);

// The text of one item, or of several in the multi-item form.
QString itemText(const Item& item);
QString text(const std::vector<Item>& items, bool multiple);

// The drag's data: the text, and the private entry.
std::unique_ptr<QMimeData> mimeData(const std::vector<Item>& items, bool multiple);

// What a drop offers: nothing when it offers neither the private entry nor text.
struct Dropped {
    std::vector<Item> items;
    bool isMultiple = false;
};
bool offersItems(const QMimeData& data);
Dropped read(const QMimeData& data);
// The text alone, cut as peers cut it: items with fewer than two fields are left out.
Dropped readText(const QString& text);

} // namespace ExplorerDragPayload
