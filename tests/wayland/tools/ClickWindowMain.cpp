// A native Wayland window for the Wayland end-to-end tests (run it with QT_QPA_PLATFORM=wayland):
// it fills the screen with one colour, takes the title and application id "native", and
// appends a line "press X Y" to FILE for every button press it receives, at the point in its
// own coordinates, so that a test can count the clicks that reached it. A Qt window serves on
// every compositor (foot 1.13 crashes on KWin's virtual outputs).
//   click-window FILE
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {

class ClickWindow : public QRasterWindow {
public:
    explicit ClickWindow(const QString& path)
        : file_(path)
    {
        setTitle(QStringLiteral("native"));
    }

    bool open() { return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0x20, 0x80, 0x40));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        file_.write(QStringLiteral("press %1 %2\n").arg(at.x()).arg(at.y()).toUtf8());
    }

private:
    QFile file_;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("native"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    ClickWindow window(QString::fromLocal8Bit(argv[1]));
    if (!window.open()) {
        std::fprintf(stderr, "click-window: cannot write %s\n", argv[1]);
        return 1;
    }
    window.showMaximized();
    return app.exec();
}
