#pragma once

#include "appstate/BoardJson.h"
#include "appstate/JsonConventions.h"
#include "models/Folder.h"

#include <QString>

#include <map>
#include <vector>

// The content of "folders.json": the folder records and the letter case each folder path was
// created in, keyed by the lower-cased path. Both members are required on reading.
struct FolderData {
    std::vector<Folder> folders;
    std::map<QString, QString> canonicalCases;
};

namespace jsoncodec {

template <> struct JsonCodec<FolderData> {
    static void write(JsonWriter& out, const FolderData& data);
    static FolderData read(JsonReader& in);
};

} // namespace jsoncodec
