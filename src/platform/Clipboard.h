#pragma once

#include <QObject>
#include <QPointer>

class QClipboard;
class QMimeData;

// The system clipboard (QClipboard::Clipboard) with a change count: a counter raised on every
// change the window system announces, and once for each of our own writes. Our writes also
// offer a private marker type holding the write's serial, so that a read can tell our own write
// from another program's even where the window system announces a change late. Main thread.
class Clipboard : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ownWriteMimeType = "application/x-lumivo-copy";

    // Over the application's clipboard.
    explicit Clipboard(QObject* parent = nullptr);

    int changeCount() const { return changeCount_; }
    // Replaces the contents by the data (taking ownership) and the marker of a new serial; the
    // change count after the write.
    int write(QMimeData* data);
    // True while the clipboard still holds the own write that left this change count: the count
    // is unchanged and that write's marker is still offered.
    bool holdsOwnWrite(int changeCount) const;
    // What the clipboard offers now; null without a clipboard. Valid until the next change.
    const QMimeData* contents() const;

private:
    void changed(int mode);
    bool announcesOwnWrite() const;
    bool offersMarkerOf(quint64 serial) const;

    QPointer<QClipboard> clipboard_;
    int changeCount_ = 0;
    quint64 serial_ = 0; // of the latest own write
    int ownWriteCount_ = -1; // the change count the latest own write left
    bool ownWriteUnannounced_ = false;
};
