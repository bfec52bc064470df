/*
 * Turns dragged explorer items into mime data and back. mimeData() writes the drag twice, as the
 * string from text() and as a compact JSON entry; read() takes the JSON entry when present and
 * otherwise hands the text to readText(). Both readers skip malformed items and keep the rest, so
 * a bad drop gives fewer items, or none, rather than an error. Kinds and keys are not checked here
 * against existing boards or folders.
 */
#include "ui/explorer/ExplorerDragPayload.h"

#include "models/Board.h"
#include "platform/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace ExplorerDragPayload {

namespace {

constexpr qsizetype maxItems = 100000; // a drop from elsewhere is capped before it is read

} // namespace

Item boardItem(const Board& board)
{
    return { QStringLiteral("board"), uuidString(board.id), board.fullPath() };
}

Item folderItem(const QString& path)
{
    return { QStringLiteral("folder"), path, QString() };
}

// The key comes first here, though kind is the first field of Item: folder a/b gives
// a/b||||folder||||, where the empty extra still leaves its separator.
QString itemText(const Item& item)
{
    const QString separator = QString::fromLatin1(fieldSeparator);
    return item.key + separator + item.kind + separator + item.extra;
}

QString text(const std::vector<Item>& items, bool multiple)
{
    // In the single form the items after the first are left out of the text, though mimeData()
    // still lists them in the JSON entry.
    if (!multiple)
        return items.empty() ? QString() : itemText(items.front());
    QStringList texts;
    for (const Item& item : items)
        texts.append(itemText(item));
    return QString::fromLatin1(multiSelectionPrefix) + texts.join(QLatin1String(itemSeparator));
}

std::unique_ptr<QMimeData> mimeData(const std::vector<Item>& items, bool multiple)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text(items, multiple));
    QJsonArray list;
    for (const Item& item : items)
        list.append(QJsonObject {
            { QStringLiteral("kind"), item.kind }, { QStringLiteral("key"), item.key } });
    QJsonObject root { { QStringLiteral("multiple"), multiple },
        { QStringLiteral("items"), list } };
    data->setData(
        QString::fromLatin1(itemsMimeType), QJsonDocument(root).toJson(QJsonDocument::Compact));
    return data;
}

// Looks at the formats without parsing, so true does not promise that read() will find an item.
bool offersItems(const QMimeData& data)
{
    return data.hasFormat(QString::fromLatin1(itemsMimeType)) || data.hasText();
}

Dropped readText(const QString& text)
{
    Dropped dropped;
    QString rest = text;
    const QString prefix = QString::fromLatin1(multiSelectionPrefix);
    QStringList pieces;
    // The prefix ends in the field separator, so it has to go before the splits:
    // MULTI_SELECTION||||a||||folder||||@@@@b||||folder leaves two pieces, which give the folders
    // a and b, both with an empty extra.
    if (rest.startsWith(prefix)) {
        dropped.isMultiple = true;
        pieces = rest.mid(prefix.size()).split(QLatin1String(itemSeparator));
    } else {
        pieces = { rest };
    }
    for (const QString& piece : pieces) {
        // The cap counts the items kept, not the pieces looked at.
        if (qsizetype(dropped.items.size()) >= maxItems)
            break;
        const QStringList fields = piece.split(QLatin1String(fieldSeparator));
        if (fields.size() < 2)
            continue;
        dropped.items.push_back(
            { fields[1], fields[0], fields.size() > 2 ? fields[2] : QString() });
    }
    return dropped;
}

Dropped read(const QMimeData& data)
{
    const QString privateType = QString::fromLatin1(itemsMimeType);
    if (!data.hasFormat(privateType))
        return data.hasText() ? readText(data.text()) : Dropped {};
    Dropped dropped;
    // Broken JSON ends up as an empty object, hence no items and a false flag; the text is not
    // tried in that case.
    const QJsonObject root = QJsonDocument::fromJson(data.data(privateType)).object();
    dropped.isMultiple = root.value(QStringLiteral("multiple")).toBool();
    for (const QJsonValue& value : root.value(QStringLiteral("items")).toArray()) {
        if (qsizetype(dropped.items.size()) >= maxItems)
            break;
        const QJsonObject object = value.toObject();
        const QJsonValue kind = object.value(QStringLiteral("kind"));
        const QJsonValue key = object.value(QStringLiteral("key"));
        if (!kind.isString() || !key.isString())
            continue;
        dropped.items.push_back({ kind.toString(), key.toString(), QString() });
    }
    return dropped;
}

} // namespace ExplorerDragPayload
