/*
 * Decides which fault a refused text is reported for. Both overloads check the nesting of the
 * whole text first. After a codec fault the text is read again from its start, so that a syntax
 * error further on takes precedence; a syntax fault is already final and needs no second reading.
 */
#include "appstate/JsonCodec.h"

namespace jsoncodec {

namespace {

Error notJson(const JsonSyntaxError& fault)
{
    return JsonCodecError(
        false, JsonErrorCode::dataCorrupted, std::string("not valid JSON: ") + fault.what())
        .toError();
}

} // namespace

Error refusal(const QByteArray& data, const JsonCodecError& fault)
{
    try {
        checkNesting(data);
        // The reader stopped at the fault: the rest of the text must still be JSON.
        JsonReader in(data.constData(), std::size_t(data.size()));
        in.skipByteOrderMark();
        in.skipValue();
        in.finish();
    } catch (const JsonCodecError& nesting) {
        return nesting.toError();
    } catch (const JsonSyntaxError& syntax) {
        return notJson(syntax);
    }
    return fault.toError();
}

Error refusal(const QByteArray& data, const JsonSyntaxError& fault)
{
    try {
        checkNesting(data);
    } catch (const JsonCodecError& nesting) {
        return nesting.toError();
    }
    return notJson(fault);
}

} // namespace jsoncodec
