/*
 * Builds a POST body in one of two shapes, with isBinary telling the reader whether bytes or
 * urlVars holds it.
 */
#include "server/PostData.h"

#include "util/Codec.h"

namespace server {

std::shared_ptr<PostData> PostData::fromBytes(std::vector<uint8_t> bytes) {
    auto p = std::make_shared<PostData>();
    p->bytes = std::move(bytes);
    p->isBinary = true;
    return p;
}

std::shared_ptr<PostData> PostData::fromUrlVars(std::vector<std::pair<std::string, std::string>> vars) {
    auto p = std::make_shared<PostData>();
    p->urlVars = std::move(vars);
    p->isBinary = false;
    return p;
}

std::string PostData::formText() const {
    std::string out;
    for (const auto& [name, value] : urlVars) {
        // Every field leaves at least "=", so out is empty only before the first one.
        if (!out.empty()) out += "&";
        out += util::urlEncode(name) + "=" + util::urlEncode(value);
    }
    return out;
}

}  // namespace server
