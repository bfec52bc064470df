/*
 * Reads and writes the whole set of shortcut overrides as one JSON document, leaving each record
 * to JsonCodec<Keybinding>. Decoding has two levels of failure: a bad record is noted and passed
 * over, a bad document fails the call. Both functions turn the exceptions caught below into an
 * Error, under the decoding or the encoding domain, so that callers have only the Expected to look
 * at.
 */
#include "appstate/KeybindingsFile.h"

#include "appstate/JsonCodec.h"
#include "appstate/KeybindingJson.h"

#include <new>
#include <string>

namespace {

Error decodingError(jsoncodec::JsonErrorCode code, const QString& message)
{
    return Error { jsoncodec::decodingErrorDomain, int(code), message };
}

} // namespace

Expected<KeybindingsFileContent> decodeKeybindingsFile(const QByteArray& data)
{
    using namespace jsoncodec;
    try {
        const Json document = parseDocument(data);
        if (!document.is_object()) {
            return decodingError(JsonErrorCode::typeMismatch,
                QStringLiteral("The shortcuts file holds no object of shortcuts"));
        }
        KeybindingsFileContent content;
        for (const auto& [id, record] : document.items()) {
            const QString commandId = QString::fromStdString(id);
            // Inside the loop so that the next record is still read. Only JsonCodecError is caught
            // here: a Json::exception or a lack of memory goes on to the outer handlers and fails
            // the whole file.
            try {
                content.keybindings.insert(commandId, JsonCodec<Keybinding>::decode(record));
            } catch (const JsonCodecError& error) {
                content.skippedRecords.append(
                    commandId + QStringLiteral(": ") + QString::fromUtf8(error.what()));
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

Expected<QByteArray> encodeKeybindingsFile(const QHash<QString, Keybinding>& keybindings)
{
    using namespace jsoncodec;
    try {
        Json document = Json::object();
        // The hash gives its entries in no fixed order; the id order of the file comes from the
        // JSON object they are put into.
        for (auto it = keybindings.cbegin(); it != keybindings.cend(); ++it)
            document[it.key().toStdString()] = JsonCodec<Keybinding>::encode(it.value());
        // With the strict handler, text that is not valid UTF-8 throws instead of being replaced,
        // and is reported below as invalidValue.
        const std::string text = document.dump(2, ' ', false, Json::error_handler_t::strict);
        return QByteArray(text.data(), qsizetype(text.size())) + '\n';
    } catch (const JsonCodecError& error) {
        return error.toError();
    } catch (const Json::exception& error) {
        return Error { encodingErrorDomain, int(JsonErrorCode::invalidValue),
            QString::fromUtf8(error.what()) };
    } catch (const std::bad_alloc&) {
        return Error { encodingErrorDomain, int(JsonErrorCode::outOfMemory),
            QStringLiteral("out of memory") };
    }
}
