/*
 * Reads and writes the list of combos as a JSON array. Decoding works at two levels: a failure of
 * the text as a whole returns an Error, while a JsonCodecError thrown inside one record costs only
 * that record and leaves a line in skippedRecords. The helpers therefore report by throwing, and
 * the two public functions turn the exceptions they catch into Expected results.
 */
#include "appstate/CombosFile.h"

#include "appstate/JsonConventions.h"

#include <new>
#include <string>

namespace {

using jsoncodec::Json;
using jsoncodec::JsonCodecError;
using jsoncodec::JsonErrorCode;

Error decodingError(JsonErrorCode code, const QString& message)
{
    return Error { jsoncodec::decodingErrorDomain, int(code), message };
}

// Reads a required text and throws if it is too long. The length is QString's count of UTF-16
// units, so a character outside the basic plane counts as two: 512 emoji of that kind just fit
// into 1024.
QString boundedText(const Json& record, const char* key)
{
    QString text = jsoncodec::require<QString>(record, key);
    if (text.size() > CombosFileLimits::maximumTextLength) {
        JsonCodecError error(false, JsonErrorCode::dataCorrupted,
            "longer than " + std::to_string(CombosFileLimits::maximumTextLength) + " characters");
        error.prependKey(key);
        throw error;
    }
    return text;
}

QStringList boundedCommands(const Json& record)
{
    // The count is checked on the JSON array before it is converted, so an oversized list never
    // becomes a vector of strings. A missing or non-array member passes this test and is left to
    // require below.
    const auto found = record.find("commands");
    if (found != record.end() && found->is_array()
        && found->size() > std::size_t(CombosFileLimits::maximumCommands)) {
        JsonCodecError error(false, JsonErrorCode::dataCorrupted,
            "more than " + std::to_string(CombosFileLimits::maximumCommands) + " commands");
        error.prependKey("commands");
        throw error;
    }
    const std::vector<QString> ids = jsoncodec::require<std::vector<QString>>(record, "commands");
    QStringList commands;
    commands.reserve(qsizetype(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].size() > CombosFileLimits::maximumTextLength) {
            JsonCodecError error(false, JsonErrorCode::dataCorrupted,
                "longer than " + std::to_string(CombosFileLimits::maximumTextLength)
                    + " characters");
            // Prepending works from the inside out: the index goes on first and the key after it,
            // so the error's path starts at "commands" and then names the entry.
            error.prependIndex(i);
            error.prependKey("commands");
            throw error;
        }
        commands.append(ids[i]);
    }
    return commands;
}

// The one reader of a stored combo: every member required, every text and list bounded.
Combo readCombo(const Json& record)
{
    jsoncodec::expectObject(record);
    Combo combo;
    combo.id = boundedText(record, "id");
    combo.name = boundedText(record, "name");
    combo.commands = boundedCommands(record);
    combo.iconName = boundedText(record, "iconName");
    return combo;
}

} // namespace

Expected<CombosFileContent> decodeCombosFile(const QByteArray& data)
{
    // This looks at the raw bytes because parsing is what deep nesting would burden; a check on
    // the parsed document would come too late.
    if (!jsoncodec::nestingWithinLimit(data, CombosFileLimits::maximumNesting)) {
        return decodingError(JsonErrorCode::dataCorrupted,
            QStringLiteral("arrays and objects are nested more than %1 deep")
                .arg(CombosFileLimits::maximumNesting));
    }
    try {
        const Json document = jsoncodec::parseDocument(data);
        if (!document.is_array()) {
            return decodingError(
                JsonErrorCode::typeMismatch, QStringLiteral("the file holds no list of combos"));
        }
        CombosFileContent content;
        for (std::size_t index = 0; index < document.size(); ++index) {
            // Ends the loop with one line for the whole remainder. With 10003 records, indexes 0
            // to 9999 are read and a single line starting at index 10000 stands for the last
            // three.
            if (index >= std::size_t(CombosFileLimits::maximumCombos)) {
                content.skippedRecords.append(
                    QStringLiteral("combos from index %1 on: more than %2 combos")
                        .arg(index)
                        .arg(CombosFileLimits::maximumCombos));
                break;
            }
            try {
                // readCombo returns a complete combo or throws, so a half-read record never
                // reaches the list.
                content.combos.push_back(readCombo(document[index]));
            } catch (const JsonCodecError& error) {
                // Only JsonCodecError is caught here. A library exception or a failed allocation
                // inside a record goes on to the outer handlers and fails the whole file.
                content.skippedRecords.append(QStringLiteral("combo at index %1: %2")
                                                  .arg(index)
                                                  .arg(QString::fromUtf8(error.what())));
            }
        }
        return content;
    } catch (const JsonCodecError& error) {
        return error.toError();
    } catch (const Json::exception& error) {
        return decodingError(JsonErrorCode::dataCorrupted, QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        return decodingError(JsonErrorCode::outOfMemory, QStringLiteral("out of memory"));
    }
}

Expected<QByteArray> encodeCombosFile(const std::vector<Combo>& combos)
{
    try {
        Json document = Json::array();
        for (const Combo& combo : combos) {
            Json record = Json::object();
            // toStdString gives UTF-8, the encoding the JSON library expects in its strings.
            record["id"] = combo.id.toStdString();
            record["name"] = combo.name.toStdString();
            Json commands = Json::array();
            for (const QString& id : combo.commands)
                commands.push_back(id.toStdString());
            record["commands"] = std::move(commands);
            record["iconName"] = combo.iconName.toStdString();
            document.push_back(std::move(record));
        }
        // Indents by two spaces and leaves non-ASCII characters as they are. The strict handler
        // throws on invalid UTF-8 instead of replacing it, which the catch below returns as an
        // encoding error.
        const std::string text = document.dump(2, ' ', false, Json::error_handler_t::strict);
        return QByteArray(text.data(), qsizetype(text.size())) + '\n';
    } catch (const Json::exception& error) {
        return Error { jsoncodec::encodingErrorDomain, int(JsonErrorCode::invalidValue),
            QString::fromUtf8(error.what()) };
    } catch (const std::bad_alloc&) {
        return Error { jsoncodec::encodingErrorDomain, int(JsonErrorCode::outOfMemory),
            QStringLiteral("out of memory") };
    }
}
