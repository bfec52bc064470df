/*
 * Turns "data:" lines into text, debug lines and at most one ending. readLines passes each line to
 * readLine, which fills the shared Outcome, while the text itself builds up in the reader across
 * calls. Once ended_ is set, lines of the same batch and of later calls are skipped, so a reader
 * serves one answer.
 */
#include "services/AIAnswerReader.h"

#include "appstate/JsonConventions.h"

namespace {

using Json = nlohmann::json;

// The JSON of a "data:" payload; nothing, with the parser's description, when it is not JSON.
std::optional<Json> parsePayload(const QByteArray& payload, QString& description)
{
    try {
        return jsoncodec::parseDocument(payload);
    } catch (const std::exception& error) {
        description = QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

const Json* member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

AIAnswerReader::Outcome AIAnswerReader::readLines(const QList<QByteArray>& lines)
{
    Outcome outcome;
    for (const QByteArray& line : lines) {
        if (ended_)
            break;
        readLine(line, outcome);
    }
    return outcome;
}

void AIAnswerReader::append(const QString& piece)
{
    // With "ab" in the first buffer and shared, adding "cd" switches to the empty second one,
    // which takes the missed "ab" and then "cd". missedByOther_ then holds "cd", exactly what the
    // first buffer lacks. An empty buffer has nothing to copy, so it is no reason to switch.
    if (!buffers_[current_].isDetached() && !buffers_[current_].isEmpty()) {
        current_ = 1 - current_;
        buffers_[current_] += missedByOther_;
        missedByOther_.clear();
    }
    buffers_[current_] += piece;
    missedByOther_ += piece;
}

void AIAnswerReader::readLine(const QByteArray& line, Outcome& outcome)
{
    if (!line.startsWith("data:"))
        return;
    const QByteArray payload = line.sliced(5).trimmed();
    if (payload == "[DONE]") {
        outcome.debugLines.append(QStringLiteral("Stream complete"));
        outcome.end = End::done;
        ended_ = true;
        return;
    }
    QString description;
    const std::optional<Json> json = parsePayload(payload, description);
    if (!json) {
        // A payload that does not parse costs only that line; reading goes on with the next.
        outcome.debugLines.append(QStringLiteral("Error parsing JSON: ") + description);
        return;
    }
    if (!json->is_object())
        return;
    const Json* type = member(*json, "type");
    if (type && type->is_string() && type->get_ref<const std::string&>() == "error") {
        const Json* error = member(*json, "error");
        const Json* message = error && error->is_object() ? member(*error, "message") : nullptr;
        outcome.errorMessage = message && message->is_string()
            ? QString::fromStdString(message->get<std::string>())
            : QStringLiteral("The service reported an error");
        outcome.end = End::errorEvent;
        ended_ = true;
        return;
    }
    if (const Json* delta = member(*json, "delta"); delta && delta->is_object()) {
        if (const Json* value = member(*delta, "text"); value && value->is_string()) {
            const QString piece = QString::fromStdString(value->get<std::string>());
            // Tested before appending, so the text never passes the limit. The piece that would
            // cross it is dropped whole, and a text of exactly the limit is allowed.
            if (text().size() + piece.size() > maximumTextLength) {
                outcome.end = End::tooLarge;
                ended_ = true;
                return;
            }
            append(piece);
            outcome.textChanged = true;
            // Reports only when the length lands on a multiple of 100: pieces of 60 and 40 report,
            // 60 and 60 jump past it. An empty piece would repeat the last report.
            if (!piece.isEmpty() && text().size() % 100 == 0) {
                outcome.debugLines.append(
                    QStringLiteral("Received %1 characters so far").arg(text().size()));
            }
        }
    }
    if (type && type->is_string() && type->get_ref<const std::string&>() == "message_stop") {
        outcome.debugLines.append(QStringLiteral("Message complete"));
        outcome.end = End::messageStop;
        ended_ = true;
    }
}
