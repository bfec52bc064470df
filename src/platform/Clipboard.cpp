#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

Clipboard::Clipboard(QObject* parent)
    : QObject(parent)
    , clipboard_(QGuiApplication::clipboard())
{
    if (clipboard_)
        connect(clipboard_, &QClipboard::changed, this,
            [this](QClipboard::Mode mode) { changed(int(mode)); });
}

int Clipboard::write(QMimeData* data)
{
    if (!clipboard_) {
        delete data;
        return changeCount_;
    }
    ++serial_;
    data->setData(QString::fromLatin1(ownWriteMimeType), QByteArray::number(serial_));
    // Counted here, once; its announcement, now or later, is recognised by the marker.
    ownWriteUnannounced_ = true;
    ownWriteCount_ = ++changeCount_;
    clipboard_->setMimeData(data, QClipboard::Clipboard);
    return changeCount_;
}

bool Clipboard::holdsOwnWrite(int changeCount) const
{
    return changeCount == changeCount_ && changeCount == ownWriteCount_ && offersMarkerOf(serial_);
}

const QMimeData* Clipboard::contents() const
{
    return clipboard_ ? clipboard_->mimeData(QClipboard::Clipboard) : nullptr;
}

void Clipboard::changed(int mode)
{
    if (mode != int(QClipboard::Clipboard))
        return;
    const bool ownWrite = announcesOwnWrite();
    ownWriteUnannounced_ = false;
    if (!ownWrite)
        ++changeCount_;
}

bool Clipboard::announcesOwnWrite() const
{
    // Our write was counted when it was made; its announcement, now or later, is not a new
    // change while the clipboard still offers it. Under Wayland it is announced twice: the one
    // after the first is known by the clipboard still being ours, which is asked first because
    // reading another program's offer could wait on that program.
    if (changeCount_ != ownWriteCount_ || !clipboard_)
        return false;
    return (ownWriteUnannounced_ || clipboard_->ownsClipboard()) && offersMarkerOf(serial_);
}

bool Clipboard::offersMarkerOf(quint64 serial) const
{
    const QMimeData* data = contents();
    const QString marker = QString::fromLatin1(ownWriteMimeType);
    return data && data->hasFormat(marker) && data->data(marker) == QByteArray::number(serial);
}
