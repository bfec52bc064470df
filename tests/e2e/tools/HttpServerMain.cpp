// A local HTTP server for the end-to-end cases: answers every request with 200 and appends
// "<method> <target> <body>" as one line to LOG_FILE. Its port is written to PORT_FILE once it
// listens on 127.0.0.1.
//   e2e_http_server PORT_FILE LOG_FILE
#include "support/FakeHttpServer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: e2e_http_server PORT_FILE LOG_FILE\n", stderr);
        return 2;
    }
    FakeHttpServer server;
    server.setReplies({ { 200, "text/plain" } });
    if (!server.start()) {
        std::fputs("e2e_http_server: cannot listen on 127.0.0.1\n", stderr);
        return 1;
    }
    QFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.open(QIODevice::Append))
        return 1;
    QObject::connect(&server, &FakeHttpServer::requestReceived, [&server, &log] {
        const FakeHttpServer::Request& request = server.requests().back();
        log.write(request.method + ' ' + request.path + ' ' + request.body + '\n');
        log.flush();
    });
    QFile portFile(QString::fromLocal8Bit(argv[1]));
    if (!portFile.open(QIODevice::WriteOnly))
        return 1;
    portFile.write(QByteArray::number(server.url().port()));
    portFile.close();
    return QCoreApplication::exec();
}
