// A local stand-in for an outside HTTP service in end-to-end cases.
//
//   e2e_fake_http_server PORT_FILE REQUESTS_DIR REPLY.json...
//
// Listens on 127.0.0.1 (a free port, written to PORT_FILE once listening), answers the n-th
// request with the n-th reply file (the last one again after that) and writes each request to
// REQUESTS_DIR/request-<n>.json as {"method", "path", "headers", "body"}. A reply file holds
// {"status": 200, "chunks": ["data: …\n\n", …], "delayMs": 0, "ending": "complete"|"cut"|"stall",
// "headers": ["Name: value"]}. Runs until killed.

#include "support/FakeHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using Json = nlohmann::json;

std::optional<FakeHttpServer::Reply> readReply(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const Json json = Json::parse(file.readAll().toStdString());
        FakeHttpServer::Reply reply;
        reply.status = json.value("status", 200);
        reply.delayMs = json.value("delayMs", 0);
        for (const Json& chunk : json.value("chunks", Json::array()))
            reply.chunks << QByteArray::fromStdString(chunk.get<std::string>());
        for (const Json& header : json.value("headers", Json::array()))
            reply.extraHeaders << QByteArray::fromStdString(header.get<std::string>());
        const std::string ending = json.value("ending", "complete");
        reply.ending = ending == "cut" ? FakeHttpServer::Reply::Ending::cut
            : ending == "stall"        ? FakeHttpServer::Reply::Ending::stall
                                       : FakeHttpServer::Reply::Ending::complete;
        return reply;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: e2e_fake_http_server PORT_FILE REQUESTS_DIR REPLY.json...\n");
        return 2;
    }
    std::vector<FakeHttpServer::Reply> replies;
    for (const QString& path : arguments.mid(3)) {
        std::optional<FakeHttpServer::Reply> reply = readReply(path);
        if (!reply) {
            std::fprintf(stderr, "e2e_fake_http_server: cannot read %s\n", qPrintable(path));
            return 2;
        }
        replies.push_back(std::move(*reply));
    }
    const QDir requests(arguments.at(2));
    FakeHttpServer server;
    server.setReplies(std::move(replies));
    QObject::connect(&server, &FakeHttpServer::requestReceived, [&server, &requests] {
        const FakeHttpServer::Request& request = server.requests().back();
        Json headers = Json::object();
        for (auto it = request.headers.begin(); it != request.headers.end(); ++it)
            headers[it.key().toStdString()] = it.value().toStdString();
        const Json json { { "method", request.method.toStdString() },
            { "path", request.path.toStdString() }, { "headers", headers },
            { "body", request.body.toStdString() } };
        writeFile(
            requests.filePath(QStringLiteral("request-%1.json").arg(server.requests().size())),
            QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace)));
    });
    if (!server.start() || !writeFile(arguments.at(1), QByteArray::number(server.url().port()))) {
        std::fprintf(stderr, "e2e_fake_http_server: cannot listen\n");
        return 1;
    }
    return app.exec();
}
