// Records the events Qt delivers to widgets under real input, for the fixtures of
// tests/fixtures/input (tests/fixtures/input/record.sh drives it).
//   input_recorder
// shows one full-screen window, its left half a plain widget ("canvas", which tracks the pointer
// and takes the keyboard, as the program's canvas does), at its right a list of three rows
// ("list", its rows dragged onto one another as the program's explorers drag theirs) and below
// it a text field ("field") that closes on Return and hands the keyboard back to the canvas, as
// the program's name fields do. Once shown it prints "ready" and the places of its parts in
// window coordinates ("canvas X Y W H", "row N X Y W H", "field X Y W H"); the window covers the
// screen from its corner, so they are screen coordinates too.
// It reads commands, one a line, from its standard input:
//   field           shows the field with the keyboard and prints "field shown"
//   begin NAME      starts recording a gesture called NAME and prints "begun"
//   end FILE        writes what was recorded since begin to FILE, after a heading that names
//                   the gesture, the platform, Qt's version and the places of the parts, and
//                   prints "written"
// Each event the canvas, the list's viewport, the field or the window itself receives becomes
// a line: the receiver, the event's type, the milliseconds since the first recorded event (the
// event's own timestamp), its point in window coordinates, and its buttons or key. A "drag
// started" and a "drag ended" line mark the list's drag, which runs Qt's own drag loop. While a
// gesture is recorded, each line is also printed to standard output, so that a driver can wait
// for the event it needs.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

QString buttonsText(Qt::MouseButtons buttons)
{
    QStringList names;
    if (buttons & Qt::LeftButton)
        names << QStringLiteral("left");
    if (buttons & Qt::RightButton)
        names << QStringLiteral("right");
    if (buttons & Qt::MiddleButton)
        names << QStringLiteral("middle");
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char('+'));
}

QString modifiersText(Qt::KeyboardModifiers modifiers)
{
    QStringList names;
    if (modifiers & Qt::ShiftModifier)
        names << QStringLiteral("shift");
    if (modifiers & Qt::ControlModifier)
        names << QStringLiteral("ctrl");
    if (modifiers & Qt::AltModifier)
        names << QStringLiteral("alt");
    if (modifiers & Qt::MetaModifier)
        names << QStringLiteral("meta");
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char('+'));
}

QString pointText(QPointF point)
{
    return QStringLiteral("%1,%2").arg(qRound(point.x())).arg(qRound(point.y()));
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The lines of the gesture being recorded.
class Recording {
public:
    void begin(const QString& name)
    {
        name_ = name;
        lines_.clear();
        firstTime_.reset();
        active_ = true;
    }
    bool isActive() const { return active_; }
    const QString& name() const { return name_; }

    // A line for an event with a timestamp of its own.
    void add(const QString& receiver, const QString& what, ulong timestamp, const QString& rest)
    {
        if (!active_)
            return;
        if (!firstTime_)
            firstTime_ = timestamp;
        // A timestamp of 0 (events Qt makes without one) reads as the first event's time.
        const qint64 time = timestamp ? qint64(timestamp) - qint64(*firstTime_) : 0;
        addLine(QStringLiteral("%1 %2 t=%3 %4").arg(receiver, what).arg(time).arg(rest));
    }
    // A line for an event without a timestamp (focus, drags, the drag's own marks).
    void addUntimed(const QString& receiver, const QString& what, const QString& rest = {})
    {
        if (!active_)
            return;
        addLine(QStringLiteral("%1 %2%3").arg(
            receiver, what, rest.isEmpty() ? QString() : QLatin1Char(' ') + rest));
    }

    bool write(const QString& path, const QStringList& header)
    {
        active_ = false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (const QString& line : header + lines_)
            file.write((line + QLatin1Char('\n')).toUtf8());
        return file.error() == QFile::NoError;
    }

private:
    void addLine(const QString& line)
    {
        lines_ << line;
        print(QStringLiteral("event ") + line);
    }

    QString name_;
    QStringList lines_;
    std::optional<ulong> firstTime_;
    bool active_ = false;
};

// Notes the events of one receiver, in window coordinates.
class Recorder : public QObject {
public:
    Recorder(Recording& recording, QString name, QWidget* window, QObject* parent)
        : QObject(parent)
        , recording_(recording)
        , name_(std::move(name))
        , window_(window)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        note(watched, *event);
        return false;
    }

private:
    QPointF inWindow(QObject* watched, QPointF point) const
    {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget != window_)
            return widget->mapTo(window_, point);
        return point;
    }

    void note(QObject* watched, const QEvent& event)
    {
        const QString type = QString::fromLatin1(eventName(event.type()));
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            recording_.add(name_, type, mouse.timestamp(),
                QStringLiteral("at=%1 button=%2 buttons=%3 modifiers=%4")
                    .arg(pointText(inWindow(watched, mouse.position())),
                        buttonsText(mouse.button()), buttonsText(mouse.buttons()),
                        modifiersText(mouse.modifiers())));
            return;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            recording_.add(name_, type, key.timestamp(),
                QStringLiteral("key=%1 modifiers=%2 autorepeat=%3")
                    .arg(QString::number(key.key(), 16), modifiersText(key.modifiers()),
                        key.isAutoRepeat() ? QStringLiteral("yes") : QStringLiteral("no")));
            return;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            const auto& drop = static_cast<const QDropEvent&>(event);
            recording_.addUntimed(name_, type,
                QStringLiteral("at=%1 buttons=%2 modifiers=%3")
                    .arg(pointText(inWindow(watched, drop.position())), buttonsText(drop.buttons()),
                        modifiersText(drop.modifiers())));
            return;
        }
        case QEvent::DragLeave:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            recording_.addUntimed(name_, type);
            return;
        default:
            return;
        }
    }

    static const char* eventName(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
            return "MouseButtonPress";
        case QEvent::MouseButtonRelease:
            return "MouseButtonRelease";
        case QEvent::MouseButtonDblClick:
            return "MouseButtonDblClick";
        case QEvent::MouseMove:
            return "MouseMove";
        case QEvent::KeyPress:
            return "KeyPress";
        case QEvent::KeyRelease:
            return "KeyRelease";
        case QEvent::ShortcutOverride:
            return "ShortcutOverride";
        case QEvent::DragEnter:
            return "DragEnter";
        case QEvent::DragMove:
            return "DragMove";
        case QEvent::DragLeave:
            return "DragLeave";
        case QEvent::Drop:
            return "Drop";
        case QEvent::FocusIn:
            return "FocusIn";
        case QEvent::FocusOut:
            return "FocusOut";
        default:
            return "Other";
        }
    }

    Recording& recording_;
    QString name_;
    QWidget* window_;
};

// Starts a drag of the pressed row once the pointer has moved far enough, as the program's
// explorers do, and takes drops of text anywhere on the rows.
class RowDragger : public QObject {
public:
    RowDragger(QListView& list, Recording& recording)
        : QObject(&list)
        , list_(list)
        , recording_(recording)
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            return true;
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (!pressedAt_ || !(move->buttons() & Qt::LeftButton)
                || (move->position().toPoint() - *pressedAt_).manhattanLength()
                    < QApplication::startDragDistance())
                return false;
            const QModelIndex row = list_.indexAt(*pressedAt_);
            pressedAt_.reset();
            if (!row.isValid())
                return true;
            auto* data = new QMimeData;
            data->setText(row.data().toString());
            auto* drag = new QDrag(list_.viewport());
            drag->setMimeData(data);
            recording_.addUntimed(QStringLiteral("list"), QStringLiteral("drag-started"),
                QStringLiteral("row=%1").arg(row.row()));
            const Qt::DropAction action
                = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
            recording_.addUntimed(QStringLiteral("list"), QStringLiteral("drag-ended"),
                QStringLiteral("action=%1")
                    .arg(action == Qt::MoveAction        ? "move"
                            : action == Qt::IgnoreAction ? "ignore"
                                                         : "copy"));
            return true;
        }
        case QEvent::MouseButtonRelease:
            pressedAt_.reset();
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasText()
                || !list_.indexAt(drop->position().toPoint()).isValid()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QListView& list_;
    Recording& recording_;
    std::optional<QPoint> pressedAt_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Recording recording;

    QWidget window;
    window.setWindowTitle(QStringLiteral("input-recorder"));
    auto* columns = new QHBoxLayout(&window);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* canvas = new QWidget(&window);
    canvas->setObjectName(QStringLiteral("canvas"));
    canvas->setMouseTracking(true);
    canvas->setFocusPolicy(Qt::StrongFocus);
    canvas->setAutoFillBackground(true);
    columns->addWidget(canvas, 1);

    auto* side = new QWidget(&window);
    auto* rows = new QVBoxLayout(side);
    auto* list = new QListView(side);
    list->setModel(new QStringListModel(
        { QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A") }, list));
    list->setFocusPolicy(Qt::NoFocus);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    list->setStyleSheet(QStringLiteral("QListView::item { height: 40px; }"));
    list->setFixedHeight(200);
    // Drops on, in the order that keeps them on: the mode first (it sets both).
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(new RowDragger(*list, recording));
    rows->addWidget(list);
    auto* field = new QLineEdit(side);
    field->setObjectName(QStringLiteral("field"));
    rows->addWidget(field);
    rows->addStretch(1);
    columns->addWidget(side, 1);
    QObject::connect(field, &QLineEdit::returnPressed, field, [field, canvas] {
        // Closes as the program's name fields do: hidden, the keyboard back on the canvas.
        field->hide();
        canvas->setFocus(Qt::OtherFocusReason);
    });
    field->hide();

    window.showFullScreen();
    window.winId();
    QWindow* handle = window.windowHandle();
    const auto watch = [&](QObject* object, const QString& name) {
        object->installEventFilter(new Recorder(recording, name, &window, object));
    };
    watch(canvas, QStringLiteral("canvas"));
    watch(list->viewport(), QStringLiteral("list"));
    watch(field, QStringLiteral("field"));
    watch(handle, QStringLiteral("window"));

    QStringList places; // "NAME X Y W H", the parts in window coordinates
    // Ready once the window has the keyboard and covers its screen (a compositor may show it
    // at another size first).
    bool told = false;
    const auto tellWhenReady = [&] {
        if (told || !handle->isActive() || !handle->screen()
            || window.size() != handle->screen()->size())
            return;
        told = true;
        canvas->setFocus(Qt::OtherFocusReason);
        const auto place = [&](const QString& name, QRect rect) {
            places << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(name)
                          .arg(rect.x())
                          .arg(rect.y())
                          .arg(rect.width())
                          .arg(rect.height());
            print(places.last());
        };
        print(QStringLiteral("ready %1 %2 %3")
                  .arg(QGuiApplication::platformName(), QString::fromLatin1(qVersion()))
                  .arg(window.width()));
        place(QStringLiteral("canvas"), QRect(canvas->mapTo(&window, QPoint()), canvas->size()));
        for (int row = 0; row < 3; ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            place(QStringLiteral("row %1").arg(row),
                QRect(list->viewport()->mapTo(&window, rect.topLeft()), rect.size()));
        }
        field->show();
        place(QStringLiteral("field"), QRect(field->mapTo(&window, QPoint()), field->size()));
        field->hide();
    };
    QObject::connect(handle, &QWindow::activeChanged, &window, tellWhenReady);
    QObject::connect(handle, &QWindow::widthChanged, &window, tellWhenReady);
    QObject::connect(handle, &QWindow::heightChanged, &window, tellWhenReady);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[1024];
        const ssize_t size = read(STDIN_FILENO, line, sizeof line - 1);
        if (size <= 0) {
            app.quit();
            return;
        }
        line[size] = 0;
        for (const QString& command :
            QString::fromUtf8(line).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() == 2 && words[0] == QLatin1String("begin")) {
                recording.begin(words[1]);
                print(QStringLiteral("begun"));
            } else if (words.size() == 1 && words[0] == QLatin1String("field")) {
                field->clear();
                field->show();
                field->setFocus(Qt::OtherFocusReason);
                print(QStringLiteral("field shown"));
            } else if (words.size() == 2 && words[0] == QLatin1String("end")) {
                QStringList header {
                    QStringLiteral("# gesture %1").arg(recording.name()),
                    QStringLiteral("# platform %1, Qt %2")
                        .arg(QGuiApplication::platformName(), QString::fromLatin1(qVersion())),
                };
                for (const QString& place : places)
                    header << QStringLiteral("# place ") + place;
                print(recording.write(words[1], header) ? QStringLiteral("written")
                                                        : QStringLiteral("not written"));
            } else {
                print(QStringLiteral("unknown command"));
            }
        }
    });
    return app.exec();
}
