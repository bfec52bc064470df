#pragma once

// The public face of the stored-JSON codec: a value to compact JSON bytes and back, with no
// document in between for the records that read and write text themselves. Failures come back
// as an Error whose message names the member at fault; nothing is thrown.
//
//   Expected<QByteArray> bytes = encodeJson(boardState);
//   Expected<BoardState> state = decodeJson<BoardState>(bytes.value());

#include "appstate/JsonConventions.h"
#include "platform/Error.h"

#include <QByteArray>

#include <new>
#include <type_traits>

namespace jsoncodec {

// What a refused text gets, whatever part of it was read: nesting too deep first, then text
// that is not JSON anywhere in it, then the fault the reader met.
Error refusal(const QByteArray& data, const JsonCodecError& fault);
Error refusal(const QByteArray& data, const JsonSyntaxError& fault);

} // namespace jsoncodec

namespace jsoncodec {

// What `encode` returns, or the Error its failure gives: encoding errors never leave as
// exceptions.
template <typename Result, typename Encode> Expected<Result> guardEncoding(Encode encode)
{
    try {
        if constexpr (std::is_void_v<Result>) {
            encode();
            return {};
        } else {
            return encode();
        }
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

} // namespace jsoncodec

// Refuses the whole value, writing nothing, when any number in it is not finite.
template <typename T> Expected<QByteArray> encodeJson(const T& value)
{
    return jsoncodec::guardEncoding<QByteArray>([&] {
        jsoncodec::JsonWriter out;
        jsoncodec::writeValue(out, value);
        return out.take();
    });
}

// The same text, given to `sink` in pieces as it is written, for a file to take as it comes: a
// long array of items is made on several threads (SpreadArrayWriter.h), and the sink is called
// on the calling thread only. On an error the sink may have had part of the text.
template <typename T>
Expected<void> encodeJsonInto(const T& value, const jsoncodec::JsonWriter::Sink& sink)
{
    return jsoncodec::guardEncoding<void>([&] {
        jsoncodec::JsonWriter out(sink);
        out.setThreads(0);
        jsoncodec::writeValue(out, value);
        out.flush();
    });
}

// Fails as a whole when the text is not JSON, a required member is missing or any member has the
// wrong kind; when memory runs out the code is JsonErrorCode::outOfMemory, which says nothing of
// the data.
template <typename T> Expected<T> decodeJson(const QByteArray& data)
{
    try {
        jsoncodec::JsonReader in(data.constData(), std::size_t(data.size()));
        in.skipByteOrderMark();
        T value = jsoncodec::readValue<T>(in);
        in.finish();
        return value;
    } catch (const jsoncodec::JsonCodecError& error) {
        return jsoncodec::refusal(data, error);
    } catch (const jsoncodec::JsonSyntaxError& error) {
        return jsoncodec::refusal(data, error);
    } catch (const jsoncodec::Json::exception& error) {
        return Error { jsoncodec::decodingErrorDomain, int(jsoncodec::JsonErrorCode::dataCorrupted),
            QString::fromUtf8(error.what()) };
    } catch (const std::bad_alloc&) {
        return Error { jsoncodec::decodingErrorDomain, int(jsoncodec::JsonErrorCode::outOfMemory),
            QStringLiteral("out of memory") };
    }
}
