// A native Wayland window for the Wayland end-to-end tests (run it with QT_QPA_PLATFORM=wayland):
// it fills the screen with one colour (or, given "stripes", with black and white stripes, whose
// sharp edges show whether what lies over them blurs them), takes the title and application id
// "native", and
// appends a line "press X Y" to FILE for every button press it receives, at the point in its
// own coordinates, so that a test can count the clicks that reached it; "key TEXT" for every key
// that reaches it; "shown TIME" when it is first exposed; "enter TIME" and "leave TIME" when
// the pointer enters or leaves it; and "focusin TIME" and "focusout TIME" when it gets or loses
// the keyboard (TIME: the wall clock's microseconds), so that a test can tell when it is up, and
// when a window took the pointer or the keyboard from it or gave it back. A Qt window serves on
// every compositor (foot 1.13 crashes on KWin's virtual outputs). It is maximized, or, given a
// size ("960x600"), a normal window of that size where the compositor places it, with the
// desktop around it.
//   click-window FILE [stripes|WIDTHxHEIGHT]
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSize>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

class ClickWindow : public QRasterWindow {
public:
    ClickWindow(const QString& path, bool striped)
        : file_(path)
        , striped_(striped)
    {
        setTitle(QStringLiteral("native"));
    }

    bool open()
    {
        return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!striped_) {
            painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0x20, 0x80, 0x40));
            return;
        }
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::black);
        for (int x = 0; x < width(); x += 2 * stripeWidth)
            painter.fillRect(x, 0, stripeWidth, height(), Qt::white);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        file_.write(QStringLiteral("press %1 %2\n").arg(at.x()).arg(at.y()).toUtf8());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->text().isEmpty())
            file_.write(QStringLiteral("key %1\n").arg(event->text()).toUtf8());
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            writeTime("enter");
        else if (event->type() == QEvent::Leave)
            writeTime("leave");
        return QRasterWindow::event(event);
    }

    void focusInEvent(QFocusEvent*) override { writeTime("focusin"); }
    void focusOutEvent(QFocusEvent*) override { writeTime("focusout"); }

    void exposeEvent(QExposeEvent* event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && !shown_) {
            shown_ = true;
            writeTime("shown");
        }
    }

private:
    void writeTime(const char* what)
    {
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        file_.write(
            QStringLiteral("%1 %2\n").arg(QLatin1String(what)).arg(qint64(now.count())).toUtf8());
    }

    static constexpr int stripeWidth = 6;
    QFile file_;
    bool striped_ = false;
    bool shown_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("native"));
    const bool striped = argc == 3 && std::strcmp(argv[2], "stripes") == 0;
    QSize size;
    if (argc == 3 && !striped) {
        const QStringList parts = QString::fromLocal8Bit(argv[2]).split(u'x');
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    if (argc > 3 || (argc == 3 && !striped && size.isEmpty())) {
        std::fprintf(stderr, "usage: %s FILE [stripes|WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    ClickWindow window(QString::fromLocal8Bit(argv[1]), striped);
    if (!window.open()) {
        std::fprintf(stderr, "click-window: cannot write %s\n", argv[1]);
        return 1;
    }
    if (size.isEmpty()) {
        window.showMaximized();
    } else {
        window.resize(size);
        window.show();
    }
    return app.exec();
}
