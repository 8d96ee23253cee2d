#pragma once
// The runtime configuration: "assets/config/config.txt", an XML document whose
// root's child elements are the settings (element name = key, first text or
// CDATA child = value). Loaded once at start-up; lookups walk the document each
// time so that nothing goes stale if it is loaded again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/EventDispatcher.h"

namespace pugi {
class xml_document;
}

namespace util {

// Dispatches "complete" from load, also after a failed read, so start-up goes on.
class Config : public display::EventDispatcher {
public:
    static constexpr const char* SERVICES = "servicesURL";
    static constexpr const char* ASSETS = "assetURL";
    static constexpr const char* ASSETS_AUDIO = "audioAssetURL";
    static constexpr const char* ASSETS_AUDIO_UPLOAD = "audioUploadURL";
    // The cloud-variables service's one endpoint; https only.
    static constexpr const char* CLOUD_VARS = "cloudVarsURL";
    static constexpr const char* PLATFORM = "platform";
    static constexpr const char* GAME_ID = "gameId";
    static constexpr const char* MODE = "mode";
    static constexpr const char* PLATFORM_DESKTOP = "desktop";
    static constexpr const char* PLATFORM_IOS = "ios";
    static constexpr const char* PLATFORM_ANDROID = "android";

    static constexpr const char* FILE = "assets/config/config.txt";

    // The parsed document; null until a load has parsed a text.
    static std::shared_ptr<pugi::xml_document> config;

    // Reads, parses and stores the packaged configuration, then reports
    // completion (also when the file is missing or malformed).
    void load();
    // The parse-and-store half of load, for a text already read. Returns false
    // (and keeps the previous document) when the text is not well-formed XML.
    static bool loadText(const std::string& text);

    // The value of the key; the default when no element names it; absent (with
    // a log line, default ignored) before any load.
    static std::optional<std::string> getKey(std::string_view key,
                                             std::optional<std::string> def = std::nullopt);

    // The cloud-variables endpoint the configuration gives: an https address
    // that names its host by a host name or an IPv6 address. None, with a log
    // line, when the key is missing or its value is anything else (cloud
    // variables then stay off).
    static std::optional<std::string> cloudVarsURL();
    // What is wrong with an endpoint, in the words of the refusal line ("has
    // no host name", "has a bad port", "has a user part", "holds a space"...),
    // or none for a good one: "https://" (any case), then up to the first '/',
    // '?' or '#' a host name (dot-separated labels of letters, digits and
    // hyphens; labels of at most 63 characters, 253 in all, and a fully
    // qualified name's trailing dot) or an IPv6 address in brackets, with an
    // optional ":port" (1 to 65535); the whole printable ASCII without spaces.
    static std::optional<std::string_view> httpsAddressFault(std::string_view url);

    // The game a gameId value names: a whole number from 1 written in digits
    // only; none for anything else ("abc" is no game, not game 0).
    static std::optional<int32_t> gameIdOf(const std::string& text);

    static bool get_isWeb();
    static bool get_isDesktop();
    static bool get_isIOS();
    static bool get_isAndroid();
    static bool isMobile();

    // Forgets the loaded document (between tests).
    static void reset();

    std::string className() const override { return "Config"; }
};

}  // namespace util
