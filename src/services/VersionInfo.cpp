/*
 * Turns the JSON answer of the version endpoint into a VersionInfo and back. decode walks the
 * parsed tree through small helpers that check the kind of each member and throw nlohmann's own
 * exceptions, and it turns those into an empty optional, so a caller gets a complete value or
 * none. encode builds the tree by hand with the ordered JSON type, because the default one sorts
 * its keys.
 */
#include "services/VersionInfo.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Expects a string: get throws for any other kind, so the callers check first and can name the key
// in their message.
QString text(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// Throws unless the member is present and a string.
QString requiredString(const Json& object, const char* key)
{
    // at() throws when the key is absent; decode catches that together with the type errors thrown
    // here. A null is not a string and fails the check below.
    const Json& value = object.at(key);
    if (!value.is_string())
        throw Json::type_error::create(302, std::string(key) + " is not a string", &value);
    return text(value);
}

// T is either bool or QString: everything that is not bool takes the text branch.
template <typename T> std::optional<T> optionalMember(const Json& object, const char* key)
{
    const auto found = object.find(key);
    // Absent and null mean the same here. With "checksum": null the result is empty, while
    // "checksum": 5 throws below.
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (!found->is_boolean())
            throw Json::type_error::create(302, std::string(key) + " is not a boolean", &*found);
        return found->get<bool>();
    } else {
        if (!found->is_string())
            throw Json::type_error::create(302, std::string(key) + " is not a string", &*found);
        return text(*found);
    }
}

// One item of another kind rejects the whole array. Order and duplicates are kept, and an empty
// array gives an empty list.
QStringList stringArray(const Json& object, const char* key)
{
    const Json& array = object.at(key);
    if (!array.is_array())
        throw Json::type_error::create(302, std::string(key) + " is not an array", &array);
    QStringList result;
    for (const Json& item : array) {
        if (!item.is_string())
            throw Json::type_error::create(302, std::string(key) + " holds a non-string", &item);
        result << text(item);
    }
    return result;
}

// The reference points into `object`, so it is valid only as long as the parsed tree lives; decode
// keeps the root in a local for that reason.
const Json& objectMember(const Json& object, const char* key)
{
    const Json& value = object.at(key);
    if (!value.is_object())
        throw Json::type_error::create(302, std::string(key) + " is not an object", &value);
    return value;
}

} // namespace

std::optional<VersionInfo> VersionInfo::decode(const QByteArray& body)
{
    // Checked before parsing, so an oversized body costs no parse. The limit is inclusive: 1048576
    // bytes pass, 1048577 do not.
    if (body.isEmpty() || body.size() > maxAnswerBytes)
        return std::nullopt;
    try {
        const Json root = Json::parse(body.constBegin(), body.constEnd());
        if (!root.is_object())
            return std::nullopt;
        VersionInfo info;
        const Json& latest = objectMember(root, "latest");
        info.latest.version = requiredString(latest, "version");
        info.latest.downloadUrl = optionalMember<QString>(latest, "downloadUrl");
        info.latest.checksum = optionalMember<QString>(latest, "checksum");
        info.latest.includesNameChange = optionalMember<bool>(latest, "includesNameChange");
        const Json& history = root.at("versionHistory");
        // An empty history is accepted; only a value that is not an array is refused.
        if (!history.is_array())
            return std::nullopt;
        for (const Json& entry : history) {
            if (!entry.is_object())
                return std::nullopt;
            // The fields are filled by position, and the first two are both QString, so swapping
            // them would still compile.
            info.versionHistory.push_back(VersionDetails { requiredString(entry, "version"),
                requiredString(entry, "releaseDate"), stringArray(entry, "features"),
                stringArray(entry, "notices") });
        }
        return info;
    } catch (const Json::exception&) {
        // Malformed JSON, absent keys and wrong kinds all end here. Other exceptions, such as a
        // failed allocation, pass through to the caller.
        return std::nullopt;
    }
}

QByteArray VersionInfo::encode() const
{
    using OrderedJson = nlohmann::ordered_json;
    OrderedJson latestJson = OrderedJson::object();
    latestJson["version"] = latest.version.toStdString();
    if (latest.downloadUrl)
        latestJson["downloadUrl"] = latest.downloadUrl->toStdString();
    if (latest.checksum)
        latestJson["checksum"] = latest.checksum->toStdString();
    if (latest.includesNameChange)
        latestJson["includesNameChange"] = *latest.includesNameChange;
    // Created as an array explicitly: a default JSON value is null, so an empty history would be
    // written as null, which decode refuses. The same holds for the features and notices below.
    OrderedJson history = OrderedJson::array();
    for (const VersionDetails& details : versionHistory) {
        OrderedJson features = OrderedJson::array();
        for (const QString& feature : details.features)
            features.push_back(feature.toStdString());
        OrderedJson notices = OrderedJson::array();
        for (const QString& notice : details.notices)
            notices.push_back(notice.toStdString());
        history.push_back(OrderedJson { { "version", details.version.toStdString() },
            { "releaseDate", details.releaseDate.toStdString() }, { "features", features },
            { "notices", notices } });
    }
    OrderedJson root = OrderedJson::object();
    root["latest"] = latestJson;
    root["versionHistory"] = history;
    return QByteArray::fromStdString(root.dump());
}
