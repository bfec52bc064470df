// A window of another program that starts a drag when pressed: "file PATH" drags a file (as
// text/uri-list), "text TEXT" drags plain text alone. It stands at X Y, 80 × 80, titled
// "e2e drag source", above every other window, prints "ended <action>" when the drag ends and quits.
//   e2e_drag_source file|text VALUE X Y

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource final : public QWidget {
public:
    DragSource(bool isFile, QString value)
        : isFile_(isFile)
        , value_(std::move(value))
    {
        // Above the overlay, which stays on top of ordinary windows.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::X11BypassWindowManagerHint);
        setWindowTitle(QStringLiteral("e2e drag source"));
        setFixedSize(80, 80);
        setStyleSheet(QStringLiteral("background: #3c8"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* payload = new QMimeData;
        if (isFile_)
            payload->setUrls({ QUrl::fromLocalFile(value_) });
        else
            payload->setText(value_);
        auto* drag = new QDrag(this);
        drag->setMimeData(payload);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("ended %d\n", int(action));
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    bool isFile_;
    QString value_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5 || (args[1] != QLatin1String("file") && args[1] != QLatin1String("text"))) {
        std::fprintf(stderr, "usage: e2e_drag_source file|text VALUE X Y\n");
        return 2;
    }
    DragSource source(args[1] == QLatin1String("file"), args[2]);
    source.move(args[3].toInt(), args[4].toInt());
    source.show();
    source.raise();
    return QApplication::exec();
}
