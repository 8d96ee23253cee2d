/*
 * Converts between envelope bytes and the text the page carries, and turns bytes into an envelope
 * without letting a std::exception escape. Both readEnvelope overloads share one helper and differ
 * only in whether the bytes are borrowed or given up.
 */
#include "messages/PeerWire.h"

#include <span>
#include <utility>

#include "util/Codec.h"

namespace server::wire {

std::string percentEncode(std::string_view text) { return util::urlEncode(text); }

std::string encodeText(std::span<const uint8_t> bytes) {
    // The single byte 0xFF becomes "/w==" in Base64 and then "%2Fw%3D%3D".
    return percentEncode(util::base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Does not undo percent-encoding, so text still holding "%2F" has to be decoded before it comes
// here.
std::optional<serial::Bytes> decodeText(std::string_view text) { return util::base64Decode(text); }

namespace {
template <class Input>
std::shared_ptr<PeerMsg> envelopeOf(serial::Serializer& s, Input&& bytes, std::string* error) {
    try {
        auto msg = s.unserializeAs<PeerMsg>(std::forward<Input>(bytes));
        // On success *error is left as it was, so callers must judge by the returned pointer. A
        // null error simply drops the reason.
        if (!msg && error) *error = "null envelope";
        return msg;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}
}  // namespace

std::shared_ptr<PeerMsg> readEnvelope(serial::Serializer& s, const serial::Bytes& bytes, std::string* error) {
    return envelopeOf(s, std::span<const uint8_t>(bytes), error);
}

std::shared_ptr<PeerMsg> readEnvelope(serial::Serializer& s, serial::Bytes&& bytes, std::string* error) {
    // A named rvalue reference is an lvalue, so without this move the buffer would not be handed
    // on.
    return envelopeOf(s, std::move(bytes), error);
}

}  // namespace server::wire
