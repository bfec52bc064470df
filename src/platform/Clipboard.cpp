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
    clipboard_->setMimeData(data, QClipboard::Clipboard);
    ownWriteCount_ = ++changeCount_;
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
    const bool announcesOwnWrite = ownWriteUnannounced_ && offersMarkerOf(serial_);
    ownWriteUnannounced_ = false;
    if (!announcesOwnWrite)
        ++changeCount_;
}

bool Clipboard::offersMarkerOf(quint64 serial) const
{
    const QMimeData* data = contents();
    const QString marker = QString::fromLatin1(ownWriteMimeType);
    return data && data->hasFormat(marker) && data->data(marker) == QByteArray::number(serial);
}
