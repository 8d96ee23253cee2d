#include "appstate/Config.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>
#include <sstream>

#include "display/Assets.h"
#include "util/Log.h"

namespace util {

std::shared_ptr<pugi::xml_document> Config::config;

void Config::load() {
    LOG("loading runtime config...");
    auto text = display::Assets::getText(FILE);
    if (!text) {
        LOG("IO Error loading config: ", "no packaged text asset ", FILE);
    } else {
        LOG(*text);
        loadText(*text);
    }
    display::Event complete(display::Event::COMPLETE);
    dispatchEvent(complete);
}

bool Config::loadText(const std::string& text) {
    auto doc = std::make_shared<pugi::xml_document>();
    // Whitespace-only values are kept (a value is answered untrimmed); pugixml
    // never resolves external entities, so the file cannot reach out.
    pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        LOG("ERROR - config file is not well-formed XML: ", result.description(), " at offset ",
            static_cast<long long>(result.offset));
        return false;
    }
    config = doc;
    std::ostringstream out;
    config->save(out, "", pugi::format_raw | pugi::format_no_declaration);
    LOG("Config file loaded:", out.str());
    // Packaged fonts and pictures are found by their address under this URL;
    // without one the HUD's text and the sprites fetched by address stay blank.
    auto assets = getKey(ASSETS);
    if (!assets || assets->empty())
        LOG("ERROR - the configuration gives no ", ASSETS, ": fonts and pictures found by address (the HUD's text "
            "among them) will not load");
    return true;
}

namespace {

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// What is wrong with a host name, or none: dot-separated labels of letters,
// digits and hyphens, none empty, none beginning or ending with a hyphen.
std::optional<std::string_view> hostNameFault(std::string_view host) {
    // A fully qualified name may end in the root's dot, which counts for no label.
    if (host.size() > 1 && host.back() == '.') host.remove_suffix(1);
    if (host.size() > 253) return "has a host name of more than 253 characters";
    size_t start = 0;
    while (true) {
        size_t dot = host.find('.', start);
        std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.size() > 63) return "has a host name label of more than 63 characters";
        if (label.empty() || label.front() == '-' || label.back() == '-') return "has a bad host name";
        for (char c : label)
            if (!isAsciiAlnum(c) && c != '-') return "has a bad host name";
        if (dot == std::string_view::npos) return std::nullopt;
        start = dot + 1;
    }
}

bool isPort(std::string_view port) {
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
    int value = 0;
    for (char c : port) value = value * 10 + (c - '0');
    return value >= 1 && value <= 65535;
}

bool isIPv6(std::string_view literal) {
    // The longest text form, an IPv4 tail included, is 45 characters.
    if (literal.empty() || literal.size() > 45) return false;
    in6_addr address{};
    return inet_pton(AF_INET6, std::string(literal).c_str(), &address) == 1;
}

}  // namespace

std::optional<std::string_view> Config::httpsAddressFault(std::string_view url) {
    // Bytes first: a space anywhere is the likeliest slip of a hand-edited file.
    for (char c : url) {
        auto b = static_cast<unsigned char>(c);
        if (b == ' ') return "holds a space";
        if (b < 0x20 || b == 0x7F) return "holds a control character";
        if (b > 0x7F) return "holds a character outside ASCII";
    }
    static constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size() ||
        !std::equal(scheme.begin(), scheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return "is not an https address";
    std::string_view rest = url.substr(scheme.size());
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "has a user part";
    if (authority.empty()) return "has no host name";
    std::string_view host = authority;
    std::optional<std::string_view> port;
    if (authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos || !isIPv6(authority.substr(1, close - 1))) return "has a bad IPv6 address";
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return "has a bad IPv6 address";
        if (!after.empty()) port = after.substr(1);
        host = {};
    } else if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (host.empty()) return "has no host name";
    }
    if (port && !isPort(*port)) return "has a bad port";
    if (!host.empty())
        if (auto fault = hostNameFault(host)) return fault;
    return std::nullopt;
}

std::optional<std::string> Config::cloudVarsURL() {
    auto url = getKey(CLOUD_VARS);
    if (!url || url->empty()) {
        LOG("the configuration gives no ", CLOUD_VARS, ": cloud variables are off");
        return std::nullopt;
    }
    // The values travel in the clear otherwise, and the address must name a
    // host the client can reach: no spaces, no user part, nothing but a host
    // (and a port) before the path, query or fragment.
    if (auto fault = httpsAddressFault(*url)) {
        LOG("ERROR - the configuration's ", CLOUD_VARS, " ", *fault, ": cloud variables are off");
        return std::nullopt;
    }
    return url;
}

std::optional<int32_t> Config::gameIdOf(const std::string& text) {
    // Digits only: "abc", "12abc", "-3" and "1e3" name no game.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int32_t id = std::stoi(text);
    if (id < 1) return std::nullopt;
    return id;
}

std::optional<std::string> Config::getKey(std::string_view key, std::optional<std::string> def) {
    if (!config) {
        LOG("tried to fetch config value before initialization.");
        return std::nullopt;
    }
    pugi::xml_node root = config->first_child();
    bool matched = false;
    std::optional<std::string> value;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || key != child.name()) continue;
        matched = true;
        pugi::xml_node first = child.first_child();
        if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
            value = std::string(first.value());
        else
            value.reset();  // no text: the key reads as absent
    }
    if (!matched) return def;
    return value;
}

namespace {
bool platformIs(const char* name) {
    auto p = Config::getKey(Config::PLATFORM);
    return p && *p == name;
}
}  // namespace

bool Config::get_isWeb() { return true; }
bool Config::get_isDesktop() { return platformIs(PLATFORM_DESKTOP); }
bool Config::get_isIOS() { return platformIs(PLATFORM_IOS); }
bool Config::get_isAndroid() { return platformIs(PLATFORM_ANDROID); }
bool Config::isMobile() { return get_isIOS() || get_isAndroid(); }

void Config::reset() { config.reset(); }

}  // namespace util
