/*
 * Loads recorded input gestures from text fixtures and plays them back at positions the test
 * chooses. load turns each line into an event through parseLine and keeps the first and last
 * pointer positions, which map uses to stretch the gesture between two new points. forEachEventOf
 * hands ready-made Qt events for one receiver to a callback, while the two replay methods feed the
 * lines of the receiver "window" to Qt's window system interface, so that Qt derives the rest
 * itself. Loading problems are reported as test failures and leave the recording empty.
 */
#include "support/RecordedInput.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWindow>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

QString fixtureFolder()
{
    return QStringLiteral(LUMIVO_FIXTURES "/input");
}

// Read in both directions: parseLine looks up a type by its name, and recordedTypeName searches
// for the name of a type, so each type should stand here once. A name that is absent makes
// parseLine refuse its line.
const std::map<QString, QEvent::Type>& typesByName()
{
    static const std::map<QString, QEvent::Type> types {
        { QStringLiteral("MouseButtonPress"), QEvent::MouseButtonPress },
        { QStringLiteral("MouseButtonRelease"), QEvent::MouseButtonRelease },
        { QStringLiteral("MouseButtonDblClick"), QEvent::MouseButtonDblClick },
        { QStringLiteral("MouseMove"), QEvent::MouseMove },
        { QStringLiteral("KeyPress"), QEvent::KeyPress },
        { QStringLiteral("KeyRelease"), QEvent::KeyRelease },
        { QStringLiteral("ShortcutOverride"), QEvent::ShortcutOverride },
        { QStringLiteral("DragEnter"), QEvent::DragEnter },
        { QStringLiteral("DragMove"), QEvent::DragMove },
        { QStringLiteral("DragLeave"), QEvent::DragLeave },
        { QStringLiteral("Drop"), QEvent::Drop },
        { QStringLiteral("FocusIn"), QEvent::FocusIn },
        { QStringLiteral("FocusOut"), QEvent::FocusOut },
    };
    return types;
}

// Names join with a plus, so "left+right" sets two flags; a word that is not known adds nothing,
// and such a text yields no buttons rather than an error.
Qt::MouseButtons buttonsNamed(const QString& text)
{
    Qt::MouseButtons buttons;
    for (const QString& name : text.split(QLatin1Char('+'))) {
        if (name == QLatin1String("left"))
            buttons |= Qt::LeftButton;
        else if (name == QLatin1String("right"))
            buttons |= Qt::RightButton;
        else if (name == QLatin1String("middle"))
            buttons |= Qt::MiddleButton;
    }
    return buttons;
}

Qt::KeyboardModifiers modifiersNamed(const QString& text)
{
    Qt::KeyboardModifiers modifiers;
    for (const QString& name : text.split(QLatin1Char('+'))) {
        if (name == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else if (name == QLatin1String("ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (name == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else if (name == QLatin1String("meta"))
            modifiers |= Qt::MetaModifier;
    }
    return modifiers;
}

// One line of a fixture: "RECEIVER TYPE [t=MS] [at=X,Y] [button=B] [buttons=B] [modifiers=M]
// [key=HEX] ..." or "RECEIVER drag-started|drag-ended ...".
std::optional<RecordedEvent> parseLine(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    RecordedEvent event;
    event.receiver = words[0];
    // A mark carries no event: its remaining words are not read and the type is left as it was
    // constructed.
    if (words[1] == QLatin1String("drag-started") || words[1] == QLatin1String("drag-ended")) {
        event.mark = words[1];
        return event;
    }
    const auto type = typesByName().find(words[1]);
    if (type == typesByName().end())
        return std::nullopt;
    event.type = type->second;
    for (const QString& word : words.mid(2)) {
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        // A word without an equals sign spoils the line, while a name not handled below is passed
        // over with ok still true.
        if (equals < 0)
            return std::nullopt;
        const QString name = word.left(equals);
        const QString value = word.mid(equals + 1);
        bool ok = true;
        if (name == QLatin1String("t")) {
            event.time = value.toLongLong(&ok);
        } else if (name == QLatin1String("at")) {
            const QStringList xy = value.split(QLatin1Char(','));
            bool okY = false;
            // Both numbers must parse: "at=12,8" gives the point (12, 8), while "at=12" and
            // "at=12,x" make the line unreadable.
            ok = xy.size() == 2;
            if (ok)
                event.at = QPointF(xy[0].toDouble(&ok), xy[1].toDouble(&okY));
            ok = ok && okY;
        } else if (name == QLatin1String("button")) {
            const Qt::MouseButtons buttons = buttonsNamed(value);
            event.button = buttons.testFlag(Qt::LeftButton) ? Qt::LeftButton
                : buttons.testFlag(Qt::RightButton)         ? Qt::RightButton
                : buttons.testFlag(Qt::MiddleButton)        ? Qt::MiddleButton
                                                            : Qt::NoButton;
        } else if (name == QLatin1String("buttons")) {
            event.buttons = buttonsNamed(value);
        } else if (name == QLatin1String("modifiers")) {
            event.modifiers = modifiersNamed(value);
        } else if (name == QLatin1String("key")) {
            // The number is a Qt key code in hexadecimal, so "41" becomes 65, which is Qt::Key_A.
            event.key = value.toInt(&ok, 16);
        }
        if (!ok)
            return std::nullopt;
    }
    return event;
}

// Only the types listed here set the start and end of a recording; DragLeave, keys and focus
// changes must not, as a line without at= would put a position that was never recorded into the
// scale that map uses.
bool isPointer(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The text a key of the recordings types.
QString textOf(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return)
        return QStringLiteral("\r");
    // Qt's codes for printable ASCII keys equal the characters, with letters in upper case: key
    // 0x41 types "a" alone and "A" with shift. Keys outside this range, Return apart, type
    // nothing.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        const QChar character(key);
        return modifiers.testFlag(Qt::ShiftModifier) ? QString(character)
                                                     : QString(character.toLower());
    }
    return {};
}

// Each replay's timestamps start well after the last one's, so that Qt never takes the first
// press of a replay for the second click of the one before.
ulong nextBaseTime()
{
    static ulong base = 1'000'000;
    // The first replay starts at 1,100,000 and the second at 1,200,000, which leaves 100,000
    // milliseconds for each recording.
    base += 100'000;
    return base;
}

} // namespace

QString recordedTypeName(QEvent::Type type)
{
    for (const auto& [name, known] : typesByName()) {
        if (known == type)
            return name;
    }
    return QStringLiteral("Other");
}

QStringList RecordedInput::platforms()
{
    return QDir(fixtureFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

RecordedInput RecordedInput::load(const QString& platform, const QString& gesture)
{
    RecordedInput input;
    input.platform_ = platform;
    QFile file(fixtureFolder() + QLatin1Char('/') + platform + QLatin1Char('/') + gesture
        + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no recording " << file.fileName().toStdString();
        return input;
    }
    std::optional<QPointF> start;
    QPointF end;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::optional<RecordedEvent> event = parseLine(line);
        if (!event) {
            ADD_FAILURE() << "an unreadable line in " << file.fileName().toStdString() << ": "
                          << line.toStdString();
            // A partly read gesture could pass for a shorter one, so the events read so far are
            // dropped.
            input.events_.clear();
            return input;
        }
        if (isPointer(event->type)) {
            // Pointer events of all receivers count here, so the scale is the same whichever
            // receiver is replayed.
            if (!start)
                start = event->at;
            end = event->at;
        }
        input.events_.push_back(*event);
    }
    input.start_ = start.value_or(QPointF());
    input.end_ = end;
    return input;
}

RecordedInput RecordedInput::keysFrom(int key) const
{
    // The copy keeps start_ and end_ of the whole recording, so positions map as before. If no
    // event has the key, the copy has no events and the test is marked failed.
    RecordedInput from = *this;
    const auto first = std::find_if(events_.begin(), events_.end(),
        [key](const RecordedEvent& event) { return event.key == key; });
    from.events_.assign(first, events_.end());
    if (from.events_.empty())
        ADD_FAILURE() << "no key " << key << " in the recording";
    return from;
}

std::vector<RecordedEvent> RecordedInput::eventsOf(const QString& receiver) const
{
    std::vector<RecordedEvent> found;
    for (const RecordedEvent& event : events_) {
        if (event.receiver == receiver && event.type != QEvent::None)
            found.push_back(event);
    }
    return found;
}

QStringList RecordedInput::typesOf(const QString& receiver) const
{
    QStringList types;
    for (const RecordedEvent& event : eventsOf(receiver))
        types << recordedTypeName(event.type);
    return types;
}

QPointF RecordedInput::map(QPointF recorded, QPointF from, QPointF to) const
{
    const auto axis = [](double value, double start, double end, double newStart, double newEnd) {
        // An axis on which the gesture did not move, or came back to its start, has no length to
        // divide by, so it is shifted only. Otherwise a recorded 200 between 100 and 300 lies
        // halfway and becomes 25 between 0 and 50.
        if (end == start)
            return newStart + (value - start);
        return newStart + (value - start) * (newEnd - newStart) / (end - start);
    };
    return QPointF(axis(recorded.x(), start_.x(), end_.x(), from.x(), to.x()),
        axis(recorded.y(), start_.y(), end_.y(), from.y(), to.y()));
}

void RecordedInput::forEachEventOf(const QString& receiver, QPointF from, QPointF to,
    const std::function<void(QInputEvent&)>& deliver) const
{
    const ulong base = nextBaseTime();
    ulong time = base;
    for (const RecordedEvent& event : eventsOf(receiver)) {
        // With a base of 1,100,000, an event at t=40 gets 1,100,040, and a following one with t=0
        // or t=30 keeps that, so time never runs backwards.
        if (event.time > 0 && base + ulong(event.time) > time)
            time = base + ulong(event.time);
        switch (event.type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const QPointF at = map(event.at, from, to);
            QMouseEvent mouse(event.type, at, at, event.button, event.buttons, event.modifiers);
            mouse.setTimestamp(time);
            // The event lives on the stack, so deliver must not keep its address.
            deliver(mouse);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            QKeyEvent key(
                event.type, event.key, event.modifiers, textOf(event.key, event.modifiers));
            key.setTimestamp(time);
            deliver(key);
            break;
        }
        default:
            break;
        }
    }
}

void RecordedInput::replayThroughWindow(QWindow& window, QPointF from, QPointF to) const
{
    const ulong base = nextBaseTime();
    ulong time = base;
    Qt::MouseButtons held;
    for (const RecordedEvent& event : events_) {
        if (event.receiver != QLatin1String("window"))
            continue;
        // Events without a time of their own (0), or with one from another clock (a hover
        // after a drop under KWin 5), keep the time of the one before.
        if (event.time > 0 && base + ulong(event.time) > time)
            time = base + ulong(event.time);
        const QPointF at = map(event.at, from, to);
        switch (event.type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            const Qt::MouseButton button
                = event.type == QEvent::MouseMove ? Qt::NoButton : event.button;
            // The held buttons are tracked here instead of taken from the recording: a press adds
            // its button before the call and a release takes it away. A move has NoButton, which
            // leaves the set unchanged.
            held.setFlag(button, event.type == QEvent::MouseButtonPress);
            // Synchronous delivery handles the event before the call returns, so the next one
            // meets its effects.
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                &window, time, at, window.mapToGlobal(at), held, button, event.type,
                event.modifiers);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                &window, time, event.type, event.key, event.modifiers,
                textOf(event.key, event.modifiers));
            break;
        default:
            // The double click, the shortcut override and the focus are Qt's own doing; a drag
            // is replayDragThroughWindow's.
            break;
        }
    }
}

bool RecordedInput::replayDragThroughWindow(QWindow& window, const QMimeData& data,
    Qt::DropActions actions, QPointF from, QPointF to, bool drop) const
{
    // Stays false when there is no move to answer. A replayed drop ends the loop and gives the
    // result itself; without it, the answer to the last move counts.
    bool accepted = false;
    for (const RecordedEvent& event : events_) {
        if (event.receiver != QLatin1String("window"))
            continue;
        const QPoint at = map(event.at, from, to).toPoint();
        // A recorded DragEnter is not sent, as Qt makes one itself when the first move reaches the
        // window.
        if (event.type == QEvent::DragMove) {
            accepted = QWindowSystemInterface::handleDrag(
                &window, &data, at, actions, event.buttons, event.modifiers)
                           .isAccepted();
        } else if (event.type == QEvent::Drop && drop) {
            return QWindowSystemInterface::handleDrop(
                &window, &data, at, actions, event.buttons, event.modifiers)
                .isAccepted();
        }
    }
    return accepted;
}

void RecordedInput::leaveDrag(QWindow& window)
{
    // Null data tells Qt that the drag has left the window, which a replay without its drop needs
    // to end the drag.
    QWindowSystemInterface::handleDrag(&window, nullptr, QPoint(), Qt::IgnoreAction, {}, {});
}
