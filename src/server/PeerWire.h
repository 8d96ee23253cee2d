#pragma once
// Peer messages as the host page carries them: the envelope's bytes in Base64
// (padded), percent-encoded on the way out; plain Base64, padding optional, on
// the way in. Reading never throws: text that is not one whole envelope gives
// null and the reason.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "serial/Serializer.h"
#include "server/PeerMsg.h"

namespace server::wire {

// Base64 of the bytes, then percent-encoded: A-Z a-z 0-9 and ! ' ( ) * - . _
// stay, every other byte becomes %XX.
std::string encodeText(const serial::Bytes& bytes);
std::string percentEncode(std::string_view text);

// Decodes received Base64 text after dropping trailing "=".
std::optional<serial::Bytes> decodeText(std::string_view text);

// The envelope in the bytes, or null with *error set.
std::shared_ptr<PeerMsg> readEnvelope(serial::Serializer& s, const serial::Bytes& bytes, std::string* error);

// The payload of an envelope as T, or null with *error set; an envelope
// without data has none.
template <class T>
std::shared_ptr<T> readPayload(serial::Serializer& s, const PeerMsg& msg, std::string* error) {
    if (!msg.data || msg.data->empty()) {
        if (error) *error = "no payload";
        return nullptr;
    }
    try {
        auto p = s.unserializeAs<T>(*msg.data);
        if (!p && error) *error = "null payload";
        return p;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace server::wire
