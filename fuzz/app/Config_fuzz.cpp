// The runtime configuration file is outside input: any bytes must parse or be
// refused, and every lookup afterwards must answer without crashing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "appstate/Config.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        util::log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    util::Config::reset();
    util::Config::loadText(std::string(reinterpret_cast<const char*>(data), size));
    for (const char* key : {util::Config::SERVICES, util::Config::ASSETS, util::Config::GAME_ID, util::Config::MODE,
                            util::Config::PLATFORM, util::Config::CLOUD_VARS, ""})
        (void)util::Config::getKey(key, std::string("d"));
    // An endpoint that is taken starts with the scheme, names a host before any
    // path, query or fragment, and holds no space or control byte, whatever
    // the file held.
    if (auto url = util::Config::cloudVarsURL()) {
        if (url->size() < 9) __builtin_trap();
        if (std::string_view("/?#").find((*url)[8]) != std::string_view::npos) __builtin_trap();
        for (unsigned char c : *url)
            if (c <= 0x20 || c >= 0x7F) __builtin_trap();
    }
    // The address check on the raw bytes too, which no XML text limits: a
    // refusal always has its reason.
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    if (auto fault = util::Config::httpsAddressFault(raw); fault && fault->empty()) __builtin_trap();
    (void)util::Config::isMobile();
    (void)util::Config::get_isDesktop();
    return 0;
}
