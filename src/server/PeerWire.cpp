/*
 * Converts between envelope bytes and the text a peer message travels as; decodeText and then
 * readEnvelope undo encodeText once the percent-encoding is gone.
 */
#include "server/PeerWire.h"

#include "util/Codec.h"

namespace server::wire {

std::string percentEncode(std::string_view text) { return util::urlEncode(text); }

std::string encodeText(const serial::Bytes& bytes) { return percentEncode(util::base64Encode(bytes)); }

std::optional<serial::Bytes> decodeText(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    return util::base64Decode(text);
}

std::shared_ptr<PeerMsg> readEnvelope(serial::Serializer& s, const serial::Bytes& bytes, std::string* error) {
    try {
        auto msg = s.unserializeAs<PeerMsg>(bytes);
        // A null result without an exception still gets a reason here; on success *error is left
        // untouched.
        if (!msg && error) *error = "null envelope";
        return msg;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace server::wire
