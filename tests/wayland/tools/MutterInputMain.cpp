// Real input for the Wayland end-to-end tests under GNOME (mutter, gnome-shell), through
// mutter's remote desktop D-Bus API, as a remote desktop client gives it: a session of keyboard
// and pointer notifications on the session bus. It reads the same commands as wayland-input,
// one a line, and writes "done" once mutter has taken each:
//   key super+alt+f ...      presses and releases each combination (Linux key codes)
//   click X Y                left click at (X, Y) of the layout
//   drag X1 Y1 X2 Y2
// The pointer is moved by relative motions only (absolute ones need a screen cast stream and
// PipeWire): first far past the bottom right corner, where mutter stops it on the last pixel,
// then back to the point (the top left corner holds the shell's hot corner, whose barrier stops
// the pointer). The session lives as long as the program: mutter closes it when its caller
// leaves the bus.
//   mutter-input WIDTH HEIGHT
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include "KeyCombination.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

class Session {
public:
    Session(const QString& path, double width, double height)
        : width_(width)
        , height_(height)
        , session_(service, path, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"),
            QDBusConnection::sessionBus())
    {
    }

    bool call(const QString& method, const QVariantList& arguments = {})
    {
        const QDBusMessage reply = session_.callWithArgumentList(QDBus::Block, method, arguments);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "mutter-input: %s: %s\n", qPrintable(method),
                qPrintable(reply.errorMessage()));
            return false;
        }
        return true;
    }

    void key(uint32_t code, bool pressed) { call(QStringLiteral("NotifyKeyboardKeycode"), { uint(code), pressed }); }

    void button(bool pressed)
    {
        call(QStringLiteral("NotifyPointerButton"), { int(BTN_LEFT), pressed });
    }

    void pointTo(double x, double y)
    {
        call(QStringLiteral("NotifyPointerMotionRelative"), { 100000.0, 100000.0 });
        call(QStringLiteral("NotifyPointerMotionRelative"), { x - (width_ - 1), y - (height_ - 1) });
    }

private:
    double width_;
    double height_;
    QDBusInterface session_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT (commands on standard input)\n", argv[0]);
        return 2;
    }
    QDBusInterface remoteDesktop(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
        QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QDBusConnection::sessionBus());
    const QDBusReply<QDBusObjectPath> created = remoteDesktop.call(QStringLiteral("CreateSession"));
    if (!created.isValid()) {
        std::fprintf(stderr, "mutter-input: no remote desktop session: %s\n",
            qPrintable(created.error().message()));
        return 1;
    }
    Session session(created.value().path(), std::strtod(argv[1], nullptr), std::strtod(argv[2], nullptr));
    if (!session.call(QStringLiteral("Start")))
        return 1;

    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> words = testinput::splitWords(line);
        if (words.empty())
            continue;
        if (words[0] == "key") {
            testinput::typeCombinations(
                words, [&session](uint32_t key, bool pressed) { session.key(key, pressed); });
        } else if ((words[0] == "click" && words.size() == 3)
            || (words[0] == "drag" && words.size() == 5)) {
            std::vector<double> n;
            for (size_t i = 1; i < words.size(); ++i)
                n.push_back(std::strtod(words[i].c_str(), nullptr));
            session.pointTo(n[0], n[1]);
            session.button(true);
            if (words[0] == "drag") {
                constexpr int steps = 10;
                for (int step = 0; step < steps; ++step)
                    session.call(QStringLiteral("NotifyPointerMotionRelative"),
                        { (n[2] - n[0]) / steps, (n[3] - n[1]) / steps });
            }
            session.button(false);
        } else if (words[0] == "move" && words.size() == 3) {
            session.pointTo(std::strtod(words[1].c_str(), nullptr), std::strtod(words[2].c_str(), nullptr));
        } else {
            std::fprintf(stderr, "mutter-input: unknown command %s\n", words[0].c_str());
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    session.call(QStringLiteral("Stop"));
    return 0;
}
