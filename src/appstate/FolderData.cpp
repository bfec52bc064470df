/*
 * Moves a FolderData to and from JSON through one member table that both directions share, so a
 * member added to the table is written and read alike.
 */
#include "appstate/FolderData.h"

#include "appstate/JsonMembers.h"

namespace jsoncodec {

namespace {

constexpr MemberTable folderDataMembers { std::array {
    member<&FolderData::folders>("folders"),
    member<&FolderData::canonicalCases>("canonicalCases"),
} };

} // namespace

void JsonCodec<FolderData>::write(JsonWriter& out, const FolderData& data)
{
    folderDataMembers.write(out, data);
}

FolderData JsonCodec<FolderData>::read(JsonReader& in)
{
    FolderData data;
    folderDataMembers.read(in, data);
    return data;
}

} // namespace jsoncodec
