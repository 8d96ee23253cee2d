#pragma once
// Peer messages as the host page carries them: the envelope's bytes in Base64
// (padded), percent-encoded on the way out; plain Base64, padding optional, on
// the way in. Reading never throws: text that is not one whole envelope gives
// null and the reason.

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "serial/Serializer.h"
#include "messages/PeerMsg.h"

namespace server::wire {

// Base64 of the bytes, then percent-encoded: A-Z a-z 0-9 and ! ' ( ) * - . _
// stay, every other byte becomes %XX.
std::string encodeText(std::span<const uint8_t> bytes);
std::string percentEncode(std::string_view text);

// Decodes received Base64 text after dropping trailing "=".
std::optional<serial::Bytes> decodeText(std::string_view text);

// The envelope in the bytes, or null with *error set. Given the bytes to
// keep, the envelope's data takes over their buffer instead of a copy.
std::shared_ptr<PeerMsg> readEnvelope(serial::Serializer& s, const serial::Bytes& bytes, std::string* error);
std::shared_ptr<PeerMsg> readEnvelope(serial::Serializer& s, serial::Bytes&& bytes, std::string* error);

// The payload of an envelope as T, or none with *error set; an envelope
// without data has none. A payload is read, handled and dropped, so it lives
// in the result rather than on the heap.
template <class T>
std::optional<T> readPayload(serial::Serializer& s, const PeerMsg& msg, std::string* error) {
    std::optional<T> payload(std::in_place, serial::Blank{});
    const char* why = nullptr;
    try {
        if (!msg.data || msg.data->empty())
            why = "no payload";
        else if (!s.unserializeInto(*msg.data, *payload))
            why = "null payload";
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        payload.reset();
    }
    if (why) {
        if (error) *error = why;
        payload.reset();
    }
    return payload;
}

}  // namespace server::wire
