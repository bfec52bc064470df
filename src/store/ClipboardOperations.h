#pragma once

#include "models/Annotation.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class QMimeData;
struct PreparedPicture;

// Copy and paste through the store's operations: the internal copy of the selection with its
// picture on the system clipboard (the store's clipboard()), pasting that copy at the pointer,
// and pasting pictures and text other programs put on the clipboard. Every paste is one undo
// step that acts only on the items it added, and only on the board it added them to. The store
// owns it (clipboardOperations()). Main thread only, like the store.
class ClipboardOperations {
public:
    using Picture = std::shared_ptr<const QImage>;

    explicit ClipboardOperations(AnnotationManager& store);

    // Keeps the selected items (paint order, same ids) as the internal copy and puts their
    // picture on the clipboard as PNG, made on the thread pool and written when done: a lone
    // plain picture item as its stored picture; anything else rendered from a snapshot taken now
    // (padding 0, clear background, copyScale()). A copy still being made when a later one
    // starts is dropped. Nothing selected empties the internal copy and leaves the clipboard
    // alone. lastClipboardChangeCount follows every write.
    void copySelectedAnnotations();
    // 1.4 up to 800,000 square points of selection box, 1.2 up to 2,000,000, 1.0 beyond.
    static double copyScale(const QRectF& selectionBounds);
    // At the lastCursorPosition of the store's interaction state: the internal copy while the
    // clipboard still holds our last write or its picture is still being made, else what the
    // clipboard holds.
    void pasteAnnotations();
    // Copies of the internal copy under new ids, their box centred on the point, on top of the
    // board and selected, as one undo step.
    void pasteInternalCopiedAnnotations(QPointF point);
    // A picture on the clipboard, else its plain text, becomes an item at the point as one undo
    // step. The picture is taken from the clipboard at once and made ready off the main thread
    // (within the picture limits; a refused one is told to the user); it comes onto the board
    // it was pasted on once ready (PendingPictures).
    void handleClipboardPaste(QPointF point);
    // A text item in the system font, size 24, its box starting at the point, selected alone,
    // as one undo step.
    void handlePastedText(const QString& text, QPointF point);
    // A picture item of the picture's size in points centred on the point, as a snip made by
    // SnipCreation places it.
    void handlePastedImage(const PreparedPicture& image, QPointF point);

    // The time of the last copy: the distant past until the first.
    const QDateTime& lastCopyTime() const { return lastCopyTime_; }
    // The clipboard's change count after the last copy.
    int lastClipboardChangeCount() const { return lastClipboardChangeCount_; }

private:
    // A question to the clipboard that took this long went unanswered: the window system gave up
    // on the program holding it (Qt waits 5 s).
    static constexpr qint64 unansweredAfterMs = 4000;

    // The clipboard's plain text, also when it is named only with its encoding; none without.
    static std::optional<QString> plainTextOf(const QMimeData& data);

    // What a copy's work on the pool hands back to the main thread.
    struct RenderedCopy {
        std::optional<QImage> picture;
        QByteArray png;
    };

    // The picture item a pasted picture becomes, centred on the point; stored for the open board.
    Annotation pastedPictureItem(const PreparedPicture& prepared, QPointF point);
    // Writes the copy's picture to the clipboard once it is made, unless a later copy started.
    void whenCopyIsMade(quint64 copy, QFuture<RenderedCopy> making, std::function<void()> written);
    // Appends the items on top in one change, selects them alone and records the paste's step.
    void addPastedItems(std::vector<Annotation> items, bool parksPictures);
    // Puts the picture on the clipboard (PNG and Qt's image types) and records the change count.
    void writePictureToClipboard(const QImage& picture, const QByteArray& png);

    AnnotationManager& store_;
    QDateTime lastCopyTime_;
    int lastClipboardChangeCount_ = 0;
    quint64 lastCopyNumber_ = 0;
    quint64 writtenCopyNumber_ = 0; // the last copy whose picture reached the clipboard
    // The clipboard's change count when its owner left a question unanswered; none: it answered.
    std::optional<int> unansweredChange_;
};
