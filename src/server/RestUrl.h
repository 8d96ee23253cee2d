#pragma once
// The back end's URL scheme, kept apart from the client so the content packer
// names packaged replies with the very code the client looks them up with.
//
//   services URL + "/" + resource [+ "/" + id when > 0] [+ "/" + method]
//   then either one path segment (a text or number parameter), or
//   "?" + resource[field]=value pairs + "auth_token=" + token ("null" if none).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {

using Json = nlohmann::ordered_json;

// The text form of a parameter value: text unchanged, integers in decimal,
// floats by "%.15g", booleans "true"/"false", null "null".
std::string valueText(const Json& value);

// The request URL. A text or number `params` becomes one encoded path segment;
// nullopt when it cannot be one (empty, or holding '/' or '?'). An absent
// services URL or token is written "null", as the back end expects.
std::optional<std::string> restUrl(const std::optional<std::string>& servicesURL,
                                   std::string_view controller, int32_t id, std::string_view method,
                                   const Json& params, const std::optional<std::string>& token);

// "assets/" + MD5 of the URL + ".json": the packaged reply of a request.
std::string packagedReplyId(std::string_view url);

}  // namespace server
