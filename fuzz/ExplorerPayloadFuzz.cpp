// What the board explorer reads from drags and its several-item clipboard: the drag's plain
// text as other programs write it, its private entry, and the clipboard's ids and escaped paths
// in the user defaults. Items cut from text carry no separator; what the explorer writes reads
// back the same; every path the clipboard reads writes back and reads again unchanged.
#include "FuzzSupport.h"

#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "ui/explorer/ExplorerMultiItemClipboard.h"

#include <QMimeData>

#include <algorithm>

namespace {

namespace Payload = ExplorerDragPayload;

// Stricter than the separator check in checkText: a single '|' or '@' in a field is enough, and
// extra is looked at as well as kind and key.
bool holdsSeparatorCharacters(const Payload::Item& item)
{
    for (const QString* field : { &item.kind, &item.key, &item.extra }) {
        if (field->contains(u'|') || field->contains(u'@'))
            return true;
    }
    return false;
}

// Two properties of different reach: no kind or key may hold the whole separator, whatever the
// text, but the round trip is asked only when there are items and none holds a separator
// character, since such a character could be taken for part of a separator once written.
void checkText(const QString& text)
{
    const Payload::Dropped dropped = Payload::readText(text);
    bool plain = true;
    for (const Payload::Item& item : dropped.items) {
        fuzz::require(!item.kind.contains(QLatin1String(Payload::fieldSeparator))
                && !item.key.contains(QLatin1String(Payload::fieldSeparator)),
            "no item read from text holds the field separator");
        plain = plain && !holdsSeparatorCharacters(item);
    }
    if (!plain || dropped.items.empty())
        return;
    const Payload::Dropped again
        = Payload::readText(Payload::text(dropped.items, dropped.isMultiple));
    fuzz::require(again.isMultiple == dropped.isMultiple, "the text's form reads back");
    // The single form carries one item. Three items read with isMultiple false must come back as
    // the first alone; with isMultiple true, all three must.
    const std::size_t expected = dropped.isMultiple ? dropped.items.size() : 1;
    // The size test has to come first: this form of std::equal takes no end for the second range
    // and relies on dropped.items being at least as long.
    fuzz::require(again.items.size() == expected
            && std::equal(again.items.begin(), again.items.end(), dropped.items.begin()),
        "items written as text read back the same");
}

// The plain text offered beside the entry is a decoy: fields of it that ended up in an item's
// extra would break the check below. An entry that gives no items is not left out, so the empty
// list has to survive the round trip too.
void checkPrivateEntry(const QByteArray& entry, bool withText)
{
    QMimeData data;
    data.setData(QString::fromLatin1(Payload::itemsMimeType), entry);
    if (withText)
        data.setText(QStringLiteral("not||||board||||read"));
    const Payload::Dropped dropped = Payload::read(data);
    for (const Payload::Item& item : dropped.items)
        fuzz::require(item.extra.isEmpty(), "the private entry carries no text fields");
    const std::unique_ptr<QMimeData> written = Payload::mimeData(dropped.items, dropped.isMultiple);
    const Payload::Dropped again = Payload::read(*written);
    fuzz::require(again.isMultiple == dropped.isMultiple && again.items == dropped.items,
        "items written to the private entry read back the same");
}

void checkClipboard(const QString& ids, const QString& paths)
{
    // Made on the first call and kept for the whole process, so fuzz::initialize() must have run
    // by then, or homeFolder() is empty and the path loses its temporary folder. Each call sets
    // all three keys again, so no ids, paths or time remain from the input before.
    static Defaults defaults(fuzz::homeFolder() + QStringLiteral("/config/lumivo/defaults.conf"));
    static const ManualClock clock;
    defaults.setString(QString(DefaultsKey::multipleSelectedBoardIds), ids);
    defaults.setString(QString(DefaultsKey::multipleSelectedFolderPaths), paths);
    // The copy time comes from the same clock the clipboard is given, and nothing advances it in
    // between, so the copy's age is zero.
    defaults.setValue(QString(DefaultsKey::multipleItemsCopyTime), QVariant(clock.now()));
    const ExplorerMultiItemClipboard clipboard(defaults, clock);
    const std::optional<ExplorerMultiItemClipboard::Contents> contents = clipboard.fresh();
    fuzz::require(contents.has_value(), "a clipboard written now is fresh");
    for (const QUuid& id : contents->boardIds)
        fuzz::require(!id.isNull(), "no board id read is null");
    for (const QString& path : contents->folderPaths)
        fuzz::require(!path.isEmpty(), "no folder path read is empty");
    // The raw text need not survive, only the paths read from it: they are joined and split again,
    // and the list must be the same in content and order.
    const QStringList again = ExplorerMultiItemClipboard::splitPaths(
        ExplorerMultiItemClipboard::joinPaths(contents->folderPaths));
    fuzz::require(again == contents->folderPaths, "folder paths read write back unchanged");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const unsigned form = input.choice(3);
    const QByteArray bytes = input.rest();
    switch (form) {
    case 0:
        checkText(QString::fromUtf8(bytes));
        break;
    case 1:
        // The entry's last byte also decides whether the decoy text is added; it stays part of the
        // entry.
        checkPrivateEntry(bytes, !bytes.isEmpty() && bytes.back() == '\n');
        break;
    default: {
        // The first zero byte parts the ids from the paths: "a", zero, "b" gives ids "a" and paths
        // "b". Without one, everything is ids and the paths are empty; further zero bytes stay in
        // the paths.
        const qsizetype cut = bytes.indexOf('\0');
        const QString ids = QString::fromUtf8(cut < 0 ? bytes : bytes.first(cut));
        const QString paths = cut < 0 ? QString() : QString::fromUtf8(bytes.sliced(cut + 1));
        checkClipboard(ids, paths);
        break;
    }
    }
    return 0;
}
