/*
 * Builds a request URL piece by piece and hashes such a URL into a packaged reply's id. Path
 * segments and query values go through the same text conversion before they are encoded, so a
 * value reads alike in both places. No state is kept: equal arguments give an equal URL, and the
 * reply id depends on its exact text, field order and token included.
 */
#include "server/RestUrl.h"

#include "util/Codec.h"
#include "util/Numbers.h"

namespace server {

std::string valueText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer: return std::to_string(value.get<int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
        case Json::value_t::number_float: return util::numberToText(value.get<double>());
        case Json::value_t::null: return "null";
        default: return value.dump();
    }
}

std::optional<std::string> restUrl(const std::optional<std::string>& servicesURL,
                                   std::string_view controller, int32_t id, std::string_view method,
                                   const Json& params, const std::optional<std::string>& token) {
    std::string suffix;
    // Appended rather than "/" + std::string: g++ 12 -O3 warns falsely (-Wrestrict) on that form.
    if (!method.empty()) suffix.append("/").append(method);
    // The id goes in front of the method: id 7 with "delete" gives "/7/delete", while id 0 leaves
    // "/delete".
    if (id > 0) suffix = std::string("/").append(std::to_string(id)).append(suffix);
    std::string base = servicesURL.value_or("null") + "/" + std::string(controller) + suffix;

    if (params.is_string() || params.is_number()) {
        // A key from a record goes into the path: it must stay one segment.
        auto segment = util::pathSegment(valueText(params));
        if (!segment) return std::nullopt;
        return base + *segment;
    }
    // A query still equal to "?" has no pair yet, so it takes no "&": null params give
    // "?auth_token=t", one field gives "?game[page]=2&auth_token=t".
    std::string query = "?";
    if (params.is_object()) {
        for (const auto& [name, value] : params.items()) {
            if (query != "?") query += "&";
            query += std::string(controller) + "[" + name + "]=" + util::urlEncode(valueText(value));
        }
    }
    if (query != "?") query += "&";
    query += "auth_token=" + token.value_or("null");
    return base + query;
}

std::string packagedReplyId(std::string_view url) { return "assets/" + util::md5Hex(url) + ".json"; }

}  // namespace server
