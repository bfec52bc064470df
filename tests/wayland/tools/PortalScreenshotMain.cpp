// A picture of the whole screen for the end-to-end tests under KDE Plasma, through the desktop
// portal's Screenshot (non-interactive), as any client would take one: the portal's file is
// moved to FILE, and the time the call took is written on standard output ("N ms").
//   portal-screenshot FILE
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class Request : public QObject {
    Q_OBJECT
public:
    explicit Request(QString target)
        : target_(std::move(target))
    {
    }

public slots:
    void response(uint code, const QVariantMap& results)
    {
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (code != 0 || !uri.isLocalFile()) {
            std::fprintf(stderr, "portal-screenshot: the portal answered %u\n", code);
            QCoreApplication::exit(1);
            return;
        }
        QFile::remove(target_);
        if (!QFile::rename(uri.toLocalFile(), target_)
            && !QFile::copy(uri.toLocalFile(), target_)) {
            std::fprintf(stderr, "portal-screenshot: cannot write %s\n", qPrintable(target_));
            QCoreApplication::exit(1);
            return;
        }
        QFile::remove(uri.toLocalFile());
        std::printf("%lld ms\n", static_cast<long long>(timer.elapsed()));
        QCoreApplication::exit(0);
    }

public:
    QElapsedTimer timer;

private:
    QString target_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Request request(QString::fromLocal8Bit(argv[1]));
    // The request's path is known before the call: the answer cannot come before the
    // subscription.
    const QString token = QStringLiteral("portal_screenshot");
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path
        = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
        QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &request,
        SLOT(response(uint, QVariantMap)));
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call.setArguments({ QString(),
        QVariantMap { { QStringLiteral("handle_token"), token },
            { QStringLiteral("interactive"), false } } });
    request.timer.start();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "portal-screenshot: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "portal-screenshot: no answer within a minute\n");
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}

#include "PortalScreenshotMain.moc"
