/*
 * Copies text while leaving out secret values, with isSecretName as the shared name test for form
 * fields and JSON members. JSON that parses is scrubbed as a tree and written out again, and other
 * text is scanned by its quotes. Both JSON routes finish in redactToken, which works on plain
 * text.
 */
#include "util/Redact.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "util/Json.h"

namespace util {
namespace {

// The two token names must match exactly, while "password" counts anywhere in the name and in any
// case, as in "OldPassWord1".
bool isSecretName(std::string_view name) {
    if (name == "authentication_token" || name == "auth_token") return true;
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("password") != std::string::npos;
}

void scrub(nlohmann::ordered_json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end();) {
            if (isSecretName(it.key())) {
                // erase returns the following member, so the iterator advances only in the other
                // branch.
                it = j.erase(it);
            } else {
                scrub(it.value());
                ++it;
            }
        }
    } else if (j.is_array()) {
        for (auto& e : j) scrub(e);
    }
}

// Blanks the string value that follows a quoted secret name in text that does not parse.
std::string blankQuotedSecrets(std::string_view text) {
    std::string out(text);
    size_t pos = 0;
    while ((pos = out.find('"', pos)) != std::string::npos) {
        size_t end = out.find('"', pos + 1);
        if (end == std::string::npos) break;
        std::string_view name(out.data() + pos + 1, end - pos - 1);
        size_t next = end + 1;
        if (isSecretName(name)) {
            size_t colon = out.find_first_not_of(" \t\r\n", next);
            if (colon != std::string::npos && out[colon] == ':') {
                size_t q = out.find_first_not_of(" \t\r\n", colon + 1);
                if (q != std::string::npos && out[q] == '"') {
                    size_t qe = q + 1;
                    while (qe < out.size() && out[qe] != '"') qe += (out[qe] == '\\') ? 2 : 1;
                    // An escape takes two characters, so a backslash at the very end puts qe one
                    // past the text. A value with no closing quote is erased to the end.
                    qe = std::min(qe, out.size());
                    out.erase(q + 1, qe - q - 1);
                    // The closing quote now sits at q + 1, so the scan resumes behind it and
                    // quotes keep pairing up: "password":"ab" becomes "password":"".
                    next = q + 2;
                }
            }
        }
        pos = next;
    }
    return out;
}

}  // namespace

std::string redactToken(std::string_view text) {
    static constexpr std::string_view key = "auth_token=";
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(key, pos);
        if (hit == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, hit + key.size() - pos));
        size_t end = text.find_first_of("&# \t\r\n\"'", hit + key.size());
        // The delimiter itself stays for the next copy: "?auth_token=xy&b=1" becomes
        // "?auth_token=&b=1".
        pos = end == std::string_view::npos ? text.size() : end;
    }
    return out;
}

std::string redactForm(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        std::string_view field = text.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        size_t eq = field.find('=');
        // The name and its '=' are kept, so "a=1&password=x" becomes "a=1&password=". A field
        // without '=' is copied whole.
        if (eq != std::string_view::npos && isSecretName(field.substr(0, eq))) {
            out.append(field.substr(0, eq + 1));
        } else {
            out.append(field);
        }
        if (amp == std::string_view::npos) break;
        out.push_back('&');
        pos = amp + 1;
    }
    return out;
}

std::string redactJson(std::string_view text) {
    // Too deep for the recursive scrub and write: handled as plain text.
    auto j = parseJsonLimited(text);
    if (!j) return redactToken(blankQuotedSecrets(text));
    scrub(*j);
    // scrub judges member names only; this pass covers a URL held inside a string value.
    return redactToken(j->dump());
}

}  // namespace util
