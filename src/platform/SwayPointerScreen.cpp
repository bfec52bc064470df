#include "platform/SwayPointerScreen.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QScreen>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcSwayScreen, "app.lumivo.SwayPointerScreen")

namespace {

constexpr char magic[] = "i3-ipc";
constexpr int magicBytes = 6;
constexpr int headerBytes = magicBytes + 8;
constexpr quint32 subscribeType = 2;
constexpr quint32 outputsType = 3;
constexpr quint32 eventBit = 0x80000000u;
constexpr quint32 workspaceEvent = eventBit | 0;
constexpr quint32 outputEvent = eventBit | 1;

QRect rectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    const auto bounded = [&rect](const char* key) {
        return int(std::clamp(rect.value(QLatin1String(key)).toDouble(), -1e6, 1e6));
    };
    return QRect(bounded("x"), bounded("y"), bounded("width"), bounded("height"));
}

} // namespace

PointerScreen::~PointerScreen() = default;

QScreen* PointerScreen::screenOfOutput(const QString& name, const QRect& geometry)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (!name.isEmpty() && screen->name() == name)
            return screen;
    }
    for (QScreen* screen : screens) {
        if (!geometry.isEmpty() && screen->geometry() == geometry)
            return screen;
    }
    return nullptr;
}

std::unique_ptr<PointerScreen> PointerScreen::create(const DesktopSession& session)
{
    const QString sway = qEnvironmentVariable("SWAYSOCK");
    if (session.isWayland && !sway.isEmpty())
        return std::make_unique<SwayPointerScreen>(sway);
    return nullptr;
}

SwayPointerScreen::SwayPointerScreen(const QString& socketPath)
    : socket_(new QLocalSocket(this))
{
    connect(socket_, &QLocalSocket::readyRead, this, &SwayPointerScreen::readMessages);
    connect(socket_, &QLocalSocket::connected, this, [this] {
        send(subscribeType, R"(["workspace","output"])");
        send(outputsType, QByteArray());
    });
    connect(socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        qCInfo(lcSwayScreen).noquote() << "sway's IPC socket:" << socket_->errorString();
    });
    socket_->connectToServer(socketPath);
}

SwayPointerScreen::~SwayPointerScreen() = default;

QScreen* SwayPointerScreen::screen() const
{
    return screenOfOutput(focusedName_, focusedRect_);
}

void SwayPointerScreen::send(quint32 type, const QByteArray& payload)
{
    QByteArray message(magic, magicBytes);
    const quint32 length = quint32(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message.append(payload);
    socket_->write(message);
}

void SwayPointerScreen::readMessages()
{
    buffer_.append(socket_->readAll());
    while (buffer_.size() >= headerBytes) {
        if (std::memcmp(buffer_.constData(), magic, magicBytes) != 0) {
            socket_->abort();
            buffer_.clear();
            return;
        }
        quint32 length = 0;
        quint32 type = 0;
        std::memcpy(&length, buffer_.constData() + magicBytes, 4);
        std::memcpy(&type, buffer_.constData() + magicBytes + 4, 4);
        if (length > maximumMessageBytes) {
            qCWarning(lcSwayScreen) << "sway sent a message of" << length << "bytes; not read";
            socket_->abort();
            buffer_.clear();
            return;
        }
        if (buffer_.size() < headerBytes + qsizetype(length))
            return;
        const QByteArray payload = buffer_.mid(headerBytes, length);
        buffer_.remove(0, headerBytes + qsizetype(length));
        handle(type, payload);
    }
}

void SwayPointerScreen::handle(quint32 type, const QByteArray& payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    QString name;
    QRect rect;
    if (type == outputsType) {
        for (const QJsonValue& output : document.array()) {
            if (output.toObject().value(QLatin1String("focused")).toBool()) {
                name = output.toObject().value(QLatin1String("name")).toString().left(256);
                rect = rectOf(output.toObject().value(QLatin1String("rect")));
            }
        }
    } else if (type == workspaceEvent) {
        const QJsonObject event = document.object();
        if (event.value(QLatin1String("change")).toString() != QLatin1String("focus"))
            return;
        name = event.value(QLatin1String("current"))
                   .toObject()
                   .value(QLatin1String("output"))
                   .toString()
                   .left(256);
    } else if (type == outputEvent) {
        // The outputs changed: ask again.
        send(outputsType, QByteArray());
        return;
    } else {
        return;
    }
    if (name.isEmpty() || (name == focusedName_ && (rect.isEmpty() || rect == focusedRect_)))
        return;
    focusedName_ = name;
    if (!rect.isEmpty())
        focusedRect_ = rect;
    else
        focusedRect_ = QRect();
    qCDebug(lcSwayScreen).noquote() << "sway's focused output:" << name;
    emit focusedOutputChanged(name);
}
