/*
 * Turns board and folder records into JSON objects and back, each record through one constexpr
 * table that pairs a field with its key. Writing and reading use the same table, so a key changed
 * there changes both directions, and a field without a row is neither stored nor restored.
 */
#include "appstate/BoardJson.h"

#include "appstate/JsonMembers.h"

namespace jsoncodec {

namespace {

constexpr MemberTable boardMembers { std::array {
    member<&Board::id>("id"),
    member<&Board::name>("name"),
    member<&Board::path>("path"),
    member<&Board::createdAt>("createdAt"),
} };

constexpr MemberTable folderMembers { std::array {
    member<&Folder::id>("id"),
    member<&Folder::path>("path"),
    member<&Folder::name>("name"),
    member<&Folder::createdAt>("createdAt"),
    member<&Folder::isExplicitlyCreated>("isExplicitlyCreated"),
} };

} // namespace

void JsonCodec<Board>::write(JsonWriter& out, const Board& board)
{
    boardMembers.write(out, board);
}

Board JsonCodec<Board>::read(JsonReader& in)
{
    Board board;
    boardMembers.read(in, board);
    return board;
}

void JsonCodec<Folder>::write(JsonWriter& out, const Folder& folder)
{
    folderMembers.write(out, folder);
}

Folder JsonCodec<Folder>::read(JsonReader& in)
{
    Folder folder;
    folderMembers.read(in, folder);
    return folder;
}

} // namespace jsoncodec
