#pragma once

// The public face of the stored-JSON codec: a value to compact JSON bytes and back. Failures
// come back as an Error whose message names the member at fault; nothing is thrown.
//
//   Expected<QByteArray> bytes = encodeJson(boardState);
//   Expected<BoardState> state = decodeJson<BoardState>(bytes.value());

#include "appstate/JsonConventions.h"
#include "platform/Error.h"

#include <QByteArray>

#include <new>

// Refuses the whole value, writing nothing, when any number in it is not finite.
template <typename T> Expected<QByteArray> encodeJson(const T& value)
{
    try {
        return jsoncodec::dumpDocument(jsoncodec::JsonCodec<T>::encode(value));
    } catch (const jsoncodec::JsonCodecError& error) {
        return error.toError();
    } catch (const jsoncodec::Json::exception& error) {
        return Error { jsoncodec::encodingErrorDomain, int(jsoncodec::JsonErrorCode::invalidValue),
            QString::fromUtf8(error.what()) };
    } catch (const std::bad_alloc&) {
        return Error { jsoncodec::encodingErrorDomain, int(jsoncodec::JsonErrorCode::outOfMemory),
            QStringLiteral("out of memory") };
    }
}

// Fails as a whole when a required member is missing or any member has the wrong kind; when
// memory runs out the code is JsonErrorCode::outOfMemory, which says nothing of the data.
template <typename T> Expected<T> decodeJson(const QByteArray& data)
{
    try {
        return jsoncodec::JsonCodec<T>::decode(jsoncodec::parseDocument(data));
    } catch (const jsoncodec::JsonCodecError& error) {
        return error.toError();
    } catch (const jsoncodec::Json::exception& error) {
        return Error { jsoncodec::decodingErrorDomain, int(jsoncodec::JsonErrorCode::dataCorrupted),
            QString::fromUtf8(error.what()) };
    } catch (const std::bad_alloc&) {
        return Error { jsoncodec::decodingErrorDomain, int(jsoncodec::JsonErrorCode::outOfMemory),
            QStringLiteral("out of memory") };
    }
}
