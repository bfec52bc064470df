/*
 * Finds the annotation objects in a free-text answer by putting a series of candidate substrings
 * through one strict parser, and cuts the marked block out of the text meant for display.
 * extractAnnotationArray picks the candidates; parseAnnotationArray accepts or rejects each one as
 * a whole, so a rejected candidate just leads to the next. Nothing is kept between calls, and a
 * failed search shows as an empty optional rather than an exception.
 */
#include "services/AIAnnotationExtraction.h"

#include "appstate/JsonConventions.h"

#include <algorithm>

namespace AIAnnotationExtraction {

namespace {

using Json = nlohmann::json;

// The array's objects when the text is a JSON array of objects only.
std::optional<std::vector<Json>> parseAnnotationArray(const QString& text)
{
    // Only an array can be one: a long answer of prose is not encoded and scanned for nothing.
    const auto first
        = std::find_if_not(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    if (first == text.end() || *first != QLatin1Char('['))
        return std::nullopt;
    try {
        Json document = jsoncodec::parseDocument(text.toUtf8());
        if (!document.is_array())
            return std::nullopt;
        std::vector<Json> objects;
        objects.reserve(document.size());
        for (Json& element : document) {
            // One element that is not an object rejects the whole array: [{}, 3] gives nothing and
            // the caller moves on to its next candidate. An empty array passes as an empty list,
            // which counts as found.
            if (!element.is_object())
                return std::nullopt;
            objects.push_back(std::move(element));
        }
        return objects;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The index after the blanks (white space and line breaks) from `index` on.
qsizetype skipBlanks(const QString& text, qsizetype index)
{
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    return index;
}

} // namespace

// In 'See [1]: [{"a":1}, {"b":2}] or [x]' the "[" of "[1]" is passed over because no "{" follows
// it, the first "}" because a comma follows it, and the result is '[{"a":1}, {"b":2}]'. Nesting
// and quoted strings are not tracked, so the result still has to be parsed.
QString firstBracketedObjectList(const QString& answer)
{
    // Each "[" is looked at once and the blanks after it end at the next non-blank character,
    // so the search is linear; likewise for "}" and "]".
    qsizetype start = -1;
    qsizetype brace = -1;
    for (qsizetype i = answer.indexOf(QLatin1Char('[')); i >= 0;
         i = answer.indexOf(QLatin1Char('['), i + 1)) {
        const qsizetype next = skipBlanks(answer, i + 1);
        if (next < answer.size() && answer.at(next) == QLatin1Char('{')) {
            start = i;
            brace = next;
            break;
        }
    }
    if (start < 0)
        return {};
    for (qsizetype i = answer.indexOf(QLatin1Char('}'), brace + 1); i >= 0;
         i = answer.indexOf(QLatin1Char('}'), i + 1)) {
        const qsizetype next = skipBlanks(answer, i + 1);
        if (next < answer.size() && answer.at(next) == QLatin1Char(']'))
            return answer.sliced(start, next + 1 - start);
    }
    return {};
}

Extraction extractAnnotationArray(const QString& answer)
{
    Extraction result;
    const QString start = QString::fromLatin1(startMarker);
    const QString end = QString::fromLatin1(endMarker);
    const qsizetype startIndex = answer.indexOf(start);
    const qsizetype endIndex = startIndex >= 0 ? answer.lastIndexOf(end) : -1;
    // At least one character must lie between the markers. The test also turns away an end marker
    // that stands before the start marker, so sliced gets a positive length.
    if (startIndex >= 0 && endIndex >= 0 && startIndex + start.size() < endIndex) {
        const QString block
            = answer.sliced(startIndex + start.size(), endIndex - startIndex - start.size())
                  .trimmed();
        result.debugLines.append(QStringLiteral("Found JSON between markers"));
        result.objects = parseAnnotationArray(block);
        if (result.objects)
            return result;
        result.debugLines.append(QStringLiteral("Failed to parse JSON between markers"));
    }
    result.debugLines.append(
        QStringLiteral("No markers found, trying alternative extraction methods"));
    if ((result.objects = parseAnnotationArray(answer)))
        return result;
    const qsizetype open = answer.indexOf(QLatin1Char('['));
    const qsizetype close = answer.lastIndexOf(QLatin1Char(']'));
    // In "] [" open is 2 and close is 0, so the test fails and sliced is never given a negative
    // length.
    if (open >= 0 && close >= 0 && open < close + 1) {
        if ((result.objects = parseAnnotationArray(answer.sliced(open, close + 1 - open))))
            return result;
    }
    if (const QString list = firstBracketedObjectList(answer); !list.isEmpty()) {
        if ((result.objects = parseAnnotationArray(list)))
            return result;
    }
    result.debugLines.append(QStringLiteral("Could not find valid JSON array in response"));
    return result;
}

QString cleanResponseTextForDisplay(const QString& answer)
{
    const QString start = QString::fromLatin1(startMarker);
    const QString end = QString::fromLatin1(endMarker);
    const qsizetype startIndex = answer.indexOf(start);
    if (startIndex < 0)
        return answer;
    const qsizetype endIndex = answer.lastIndexOf(end);
    // Covers a missing end marker (-1) as well as one that stands too early. A marker directly
    // after the start marker passes here, although extraction wants something in between.
    if (endIndex < startIndex + start.size())
        return answer;
    QString cleaned = answer;
    cleaned.replace(startIndex, endIndex + end.size() - startIndex,
        QStringLiteral("\n\n[Annotation JSON generated and processed]"));
    return cleaned;
}

} // namespace AIAnnotationExtraction
