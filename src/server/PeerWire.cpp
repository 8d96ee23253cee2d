#include "server/PeerWire.h"

#include "util/Codec.h"

namespace server::wire {

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
                    c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string encodeText(const serial::Bytes& bytes) { return percentEncode(util::base64Encode(bytes)); }

std::optional<serial::Bytes> decodeText(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    return util::base64Decode(text);
}

std::shared_ptr<PeerMsg> readEnvelope(serial::Serializer& s, const serial::Bytes& bytes, std::string* error) {
    try {
        auto msg = s.unserializeAs<PeerMsg>(bytes);
        if (!msg && error) *error = "null envelope";
        return msg;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace server::wire
