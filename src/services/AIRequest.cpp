/*
 * Turns what was gathered for one prompt into the JSON body of a streaming request to the messages
 * service. The work runs through prepare: it formats the annotations and the metadata as text,
 * encodes the screenshot as PNG, and wraps these with the prompt and the application names into
 * one user message. The metadata takes two forms, indented JSON in the result and a bracketed list
 * in the message. The functions share no mutable state and pass everything by argument, and
 * failures come back as empty or substitute values.
 */
#include "services/AIRequest.h"

#include "appstate/JsonCodec.h"
#include "appstate/SerializableAnnotation.h"

#include <QBuffer>
#include <QFile>

#include <charconv>
#include <cmath>

namespace AIRequest {

namespace {

using Json = nlohmann::json;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Shortest round-trip decimal, always with a fractional part or an exponent (1.0, 0.5, 1e+20).
QString describeNumber(double value)
{
    // Non-finite values leave here because their text has neither a point nor an "e": the suffix
    // step below would turn "inf" into "inf.0".
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan")
            : value > 0          ? QStringLiteral("inf")
                                 : QStringLiteral("-inf");
    char buffer[64];
    // Works without the locale, so the decimal separator is a point everywhere. The shortest form
    // of a double fits well within 64 characters, so the error needs no check.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString describeText(const QString& text)
{
    QString escaped = text;
    // Backslashes must be doubled before quotes are escaped: a"b becomes a\"b, while the other
    // order would double the new backslash as well and leave the quote unescaped.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The value goes in as it stands, so that numbers and nested lists stay unquoted; a caller with
// text passes it through describeText first.
QString describeEntry(const char* key, const QString& value)
{
    return describeText(QString::fromLatin1(key)) + QStringLiteral(": ") + value;
}

// The JSON type keeps object keys sorted, so the dumped text starts with currentBoardId whatever
// the order written here.
Json metadataJson(const AppMetadata& metadata)
{
    return Json {
        { "zoomScale", metadata.zoomScale },
        { "zoomOffset",
            { { "x", metadata.zoomOffset.width() }, { "y", metadata.zoomOffset.height() } } },
        { "screenSize",
            { { "width", metadata.screenSize.width() },
                { "height", metadata.screenSize.height() } } },
        { "currentBoardId", utf8(metadata.currentBoardId) },
        { "currentTool", utf8(metadata.currentTool) },
    };
}

Json textBlock(const QString& text)
{
    return Json { { "type", "text" }, { "text", utf8(text) } };
}

} // namespace

// Reads the prompt from the Qt resources on each call; when it can't be opened the result is empty
// and the request carries an empty "system" text.
QString systemPrompt()
{
    QFile file(QStringLiteral(":/prompts/AISystemPrompt.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Encodes the annotations compactly, then parses that text again only to dump it with an indent of
// two. A failure in either half gives an empty array, so the text put into the message is still
// valid JSON.
QString formatCurrentAnnotations(const std::vector<Annotation>& annotations)
{
    std::vector<SerializableAnnotation> stored;
    stored.reserve(annotations.size());
    for (const Annotation& annotation : annotations)
        stored.push_back(toSerializable(annotation));
    const Expected<QByteArray> compact = encodeJson(stored);
    if (!compact)
        return QStringLiteral("[]");
    try {
        const Json document
            = Json::parse(compact->constData(), compact->constData() + compact->size());
        // With the replace handler, invalid UTF-8 becomes a replacement character instead of
        // making the dump throw.
        return QString::fromStdString(document.dump(2, ' ', false, Json::error_handler_t::replace));
    } catch (const Json::exception&) {
        return QStringLiteral("[]");
    }
}

QString formatMetadata(const AppMetadata& metadata)
{
    try {
        return QString::fromStdString(
            metadataJson(metadata).dump(2, ' ', false, Json::error_handler_t::replace));
    } catch (const Json::exception& error) {
        return QStringLiteral("Error formatting metadata: ") + QString::fromUtf8(error.what());
    }
}

// Writes a bracketed list in a fixed order, such as ["zoomScale": 1.0, "zoomOffset": ["x": 0.0,
// "y": -12.5], ...]. This is the form the message carries; formatMetadata's JSON isn't sent.
QString describeMetadata(const AppMetadata& metadata)
{
    const QString offset = QLatin1Char('[')
        + describeEntry("x", describeNumber(metadata.zoomOffset.width())) + QStringLiteral(", ")
        + describeEntry("y", describeNumber(metadata.zoomOffset.height())) + QLatin1Char(']');
    const QString screen = QLatin1Char('[')
        + describeEntry("width", describeNumber(metadata.screenSize.width())) + QStringLiteral(", ")
        + describeEntry("height", describeNumber(metadata.screenSize.height())) + QLatin1Char(']');
    const QStringList entries {
        describeEntry("zoomScale", describeNumber(metadata.zoomScale)),
        describeEntry("zoomOffset", offset),
        describeEntry("screenSize", screen),
        describeEntry("currentBoardId", describeText(metadata.currentBoardId)),
        describeEntry("currentTool", describeText(metadata.currentTool)),
    };
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Empty for a null image as well as for a failed encoding; prepare treats both as having nothing
// to send.
QByteArray pngData(const QImage& screenshot)
{
    if (screenshot.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!screenshot.save(&buffer, "PNG"))
        return {};
    return data;
}

nlohmann::json createUserMessage(const QString& prompt, const QByteArray& screenshotBase64,
    const QStringList& openApps, const QString& currentAnnotations, const AppMetadata& metadata)
{
    return Json::array({
        textBlock(
            QStringLiteral("Generate annotations based on the following prompt:\n\n") + prompt),
        Json { { "type", "image" },
            { "source",
                { { "type", "base64" }, { "media_type", "image/png" },
                    { "data", screenshotBase64.toStdString() } } } },
        textBlock(QStringLiteral("Open applications: ") + openApps.join(QStringLiteral(", "))),
        textBlock(QStringLiteral("App metadata: ") + describeMetadata(metadata)),
        textBlock(QStringLiteral("Current annotations: ") + currentAnnotations),
    });
}

// The content becomes the single user turn, so no earlier prompt or answer goes along. The dump is
// on one line, and "stream" makes the answer arrive piece by piece.
QByteArray requestBody(const QString& model, const nlohmann::json& content)
{
    const Json body {
        { "model", utf8(model) },
        { "system", utf8(systemPrompt()) },
        { "messages", Json::array({ Json { { "role", "user" }, { "content", content } } }) },
        { "max_tokens", maxTokens },
        { "stream", true },
        { "temperature", 1 },
        { "thinking", { { "type", "enabled" }, { "budget_tokens", thinkingBudgetTokens } } },
    };
    return QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The two strings are filled before the screenshot is checked, so they are there even when the
// body stays empty. An empty body therefore means that no PNG could be made.
Prepared prepare(const Inputs& inputs)
{
    Prepared prepared;
    prepared.currentAnnotationsString = formatCurrentAnnotations(inputs.annotations);
    prepared.metadataString = formatMetadata(inputs.metadata);
    const QByteArray png = pngData(inputs.screenshot);
    if (png.isEmpty())
        return prepared;
    const nlohmann::json content = createUserMessage(inputs.prompt, png.toBase64(), inputs.openApps,
        prepared.currentAnnotationsString, inputs.metadata);
    prepared.body = requestBody(inputs.model, content);
    return prepared;
}

} // namespace AIRequest
