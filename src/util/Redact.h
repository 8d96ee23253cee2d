#pragma once
// Keeps secrets out of log lines: the authentication token in URLs, passwords in
// form bodies and the "authentication_token" member of JSON replies.

#include <string>
#include <string_view>

namespace util {

// Drops the value after every "auth_token=" up to the next '&', '#' or the end.
std::string redactToken(std::string_view text);

// Form text "a=1&password=x": drops the values of fields whose name contains
// "password" (any case), and the auth_token value.
std::string redactForm(std::string_view text);

// JSON text: removes every member named "authentication_token" or whose name
// contains "password", at any depth. Text that is not JSON has those members'
// string values blanked instead.
std::string redactJson(std::string_view text);

}  // namespace util
