#include "appstate/FolderData.h"

namespace jsoncodec {

Json JsonCodec<FolderData>::encode(const FolderData& data)
{
    Json object = Json::object();
    put(object, "folders", data.folders);
    put(object, "canonicalCases", data.canonicalCases);
    return object;
}

FolderData JsonCodec<FolderData>::decode(const Json& json)
{
    expectObject(json);
    FolderData data;
    data.folders = require<std::vector<Folder>>(json, "folders");
    data.canonicalCases = require<std::map<QString, QString>>(json, "canonicalCases");
    return data;
}

} // namespace jsoncodec
