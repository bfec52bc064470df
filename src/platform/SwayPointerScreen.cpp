/*
 * Tracks sway's focused output over its IPC socket and maps it to one of Qt's screens. On
 * connecting, the socket subscribes to workspace and output events and asks for the outputs; from
 * then on Qt's signals drive everything. readMessages() cuts the byte stream into messages,
 * handle() turns each into new state, and setFocused() stores it and reports a change. screen()
 * reads only that stored state, so it costs no round trip. Answers are not paired with requests
 * but recognised by their type, so a late one simply refreshes the list.
 */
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
// The array also holds a closing zero, which is not part of the protocol, so its size would be one
// too many.
constexpr int magicBytes = 6;
// Magic, 4 bytes of length and 4 of type: 14 bytes must be buffered before a length can be read.
constexpr int headerBytes = magicBytes + 8;
constexpr quint32 subscribeType = 2;
constexpr quint32 outputsType = 3;
// Events share the type field with answers; the top bit tells them apart, so event 0 arrives as
// 0x80000000.
constexpr quint32 eventBit = 0x80000000u;
constexpr quint32 workspaceEvent = eventBit | 0;
constexpr quint32 outputEvent = eventBit | 1;

// Missing or non-numeric members count as 0, so a value without a rectangle gives an empty one,
// which matchOutput() does not search by.
QRect rectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    const auto bounded = [&rect](const char* key) {
        // Clamped while still a double, because converting one outside int's range is undefined:
        // 5e12 becomes 1000000.
        return int(std::clamp(rect.value(QLatin1String(key)).toDouble(), -1e6, 1e6));
    };
    return QRect(bounded("x"), bounded("y"), bounded("width"), bounded("height"));
}

} // namespace

PointerScreen::~PointerScreen() = default;

// Tries the surest match first: the name, then the same rectangle, then the screen holding the
// rectangle's centre. An output of 2560×1440 at 0,0 has its centre at 1279,719, which a 1920×1080
// screen at 0,0 contains. The result is an index into the given list, or -1.
qsizetype PointerScreen::matchOutput(
    const QString& name, const QRect& geometry, const QList<ScreenPlace>& screens)
{
    const auto find = [&screens](const auto& matches) -> qsizetype {
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (matches(screens.at(i)))
                return i;
        }
        return -1;
    };
    // An output without a name must not match a screen whose name is empty too.
    if (const qsizetype byName
        = name.isEmpty() ? -1 : find([&](const ScreenPlace& s) { return s.name == name; });
        byName >= 0)
        return byName;
    if (geometry.isEmpty())
        return -1;
    if (const qsizetype same = find([&](const ScreenPlace& s) { return s.geometry == geometry; });
        same >= 0)
        return same;
    // A scaled output may give XWayland's screen another size at the same place.
    return find([&](const ScreenPlace& s) { return s.geometry.contains(geometry.center()); });
}

QScreen* PointerScreen::screenOfOutput(const QString& name, const QRect& geometry)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<ScreenPlace> places;
    for (const QScreen* screen : screens)
        places.append({ screen->name(), screen->geometry() });
    // The places were added in the order of the screens, so the index fits both lists.
    const qsizetype index = matchOutput(name, geometry, places);
    return index < 0 ? nullptr : screens.at(index);
}

// Null when the session is not Wayland or SWAYSOCK is unset or empty; callers must expect that.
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
        // Subscribing comes before asking, so a change made after the answer still arrives as an
        // event.
        send(subscribeType, R"(["workspace","output"])");
        send(outputsType, QByteArray());
    });
    connect(socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        qCInfo(lcSwayScreen).noquote() << "sway's IPC socket:" << socket_->errorString();
    });
    // Comes after the connections above, since connecting can succeed or fail within this very
    // call.
    socket_->connectToServer(socketPath);
}

SwayPointerScreen::~SwayPointerScreen() = default;

QScreen* SwayPointerScreen::screen() const
{
    return screenOfOutput(focused_.name, focused_.rect);
}

QList<SwayPointerScreen::Output> SwayPointerScreen::readOutputs(const QByteArray& json)
{
    constexpr qsizetype maximumOutputs = 64;
    QList<Output> outputs;
    // Text that is not a JSON array yields an empty one here, so the loop does not run.
    for (const QJsonValue& value : QJsonDocument::fromJson(json).array()) {
        const QJsonObject output = value.toObject();
        // An output that is off has no place on the desktop.
        if (!output.value(QLatin1String("active")).toBool(true))
            continue;
        outputs.append({ output.value(QLatin1String("name")).toString().left(256),
            rectOf(output.value(QLatin1String("rect"))),
            output.value(QLatin1String("focused")).toBool() });
        if (outputs.size() == maximumOutputs)
            break;
    }
    return outputs;
}

QString SwayPointerScreen::focusedOutputOfEvent(const QByteArray& json)
{
    const QJsonObject event = QJsonDocument::fromJson(json).object();
    if (event.value(QLatin1String("change")).toString() != QLatin1String("focus"))
        return QString();
    return event.value(QLatin1String("current"))
        .toObject()
        .value(QLatin1String("output"))
        .toString()
        .left(256);
}

void SwayPointerScreen::send(quint32 type, const QByteArray& payload)
{
    // Both numbers are copied as they lie in memory, which is the machine's byte order the
    // protocol uses.
    QByteArray message(magic, magicBytes);
    const quint32 length = quint32(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message.append(payload);
    socket_->write(message);
}

void SwayPointerScreen::readMessages()
{
    // One read may bring part of a message or several, so the rest of an unfinished one waits in
    // the buffer.
    buffer_.append(socket_->readAll());
    while (buffer_.size() >= headerBytes) {
        // Without the magic the start of the next message cannot be found, so the connection is
        // given up.
        if (std::memcmp(buffer_.constData(), magic, magicBytes) != 0) {
            socket_->abort();
            buffer_.clear();
            return;
        }
        quint32 length = 0;
        quint32 type = 0;
        std::memcpy(&length, buffer_.constData() + magicBytes, 4);
        std::memcpy(&type, buffer_.constData() + magicBytes + 4, 4);
        // Checked before waiting for the payload, or the buffer would grow towards whatever length
        // was announced.
        if (length > maximumMessageBytes) {
            qCWarning(lcSwayScreen) << "sway sent a message of" << length << "bytes; not read";
            socket_->abort();
            buffer_.clear();
            return;
        }
        if (buffer_.size() < headerBytes + qsizetype(length))
            return;
        const QByteArray payload = buffer_.mid(headerBytes, length);
        // The message leaves the buffer before it is handled, because handling can emit a signal
        // into other code.
        buffer_.remove(0, headerBytes + qsizetype(length));
        handle(type, payload);
    }
}

void SwayPointerScreen::handle(quint32 type, const QByteArray& payload)
{
    // The answer to the subscription has type 2, matches no branch and is dropped.
    if (type == outputsType) {
        outputs_ = readOutputs(payload);
        const auto focused = std::find_if(outputs_.begin(), outputs_.end(),
            [](const Output& output) { return output.focused; });
        if (focused != outputs_.end())
            setFocused(*focused);
    } else if (type == workspaceEvent) {
        const QString name = focusedOutputOfEvent(payload);
        if (name.isEmpty())
            return;
        // The event has no rectangle: the last answer's serves until sway answers again.
        const auto known = std::find_if(outputs_.begin(), outputs_.end(),
            [&name](const Output& output) { return output.name == name; });
        setFocused(known != outputs_.end() ? Output { name, known->rect, true }
                                           : Output { name, QRect(), true });
        send(outputsType, QByteArray());
    } else if (type == outputEvent) {
        // The outputs changed: ask again.
        send(outputsType, QByteArray());
    }
}

void SwayPointerScreen::setFocused(const Output& output)
{
    // The same name with another rectangle counts as a change. The answer that follows a focus
    // event usually repeats both and ends here, without a second signal.
    if (output.name.isEmpty() || (output.name == focused_.name && output.rect == focused_.rect))
        return;
    focused_ = output;
    focused_.focused = true;
    qCDebug(lcSwayScreen).noquote()
        << "sway's focused output:" << output.name << "at" << output.rect.x() << output.rect.y()
        << output.rect.width() << output.rect.height();
    emit focusedOutputChanged(output.name);
}
