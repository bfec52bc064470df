#include "appstate/BoardJson.h"

namespace jsoncodec {

Json JsonCodec<Board>::encode(const Board& board)
{
    Json object = Json::object();
    put(object, "id", board.id);
    put(object, "name", board.name);
    put(object, "path", board.path);
    put(object, "createdAt", board.createdAt);
    return object;
}

Board JsonCodec<Board>::decode(const Json& json)
{
    expectObject(json);
    Board board;
    board.id = require<QUuid>(json, "id");
    board.name = require<QString>(json, "name");
    board.path = require<QString>(json, "path");
    board.createdAt = require<QDateTime>(json, "createdAt");
    return board;
}

Json JsonCodec<Folder>::encode(const Folder& folder)
{
    Json object = Json::object();
    put(object, "id", folder.id);
    put(object, "path", folder.path);
    put(object, "name", folder.name);
    put(object, "createdAt", folder.createdAt);
    put(object, "isExplicitlyCreated", folder.isExplicitlyCreated);
    return object;
}

Folder JsonCodec<Folder>::decode(const Json& json)
{
    expectObject(json);
    Folder folder;
    folder.id = require<QUuid>(json, "id");
    folder.path = require<QString>(json, "path");
    folder.name = require<QString>(json, "name");
    folder.createdAt = require<QDateTime>(json, "createdAt");
    folder.isExplicitlyCreated = require<bool>(json, "isExplicitlyCreated");
    return folder;
}

} // namespace jsoncodec
