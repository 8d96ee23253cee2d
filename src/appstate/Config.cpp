#include "appstate/Config.h"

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
    return true;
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
