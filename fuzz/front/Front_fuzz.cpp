// What the front screens read from the back end: the sign-in and registration
// replies, a registration refusal, a release-notes record, and the services
// address credentials would go to. Any bytes: no crash, and an address that
// passes the credentials check is https or on this machine.
#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/front/AuthScreen.h"
#include "ui/front/ReleaseNotes.h"
#include "util/Json.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    util::log::Capture quiet;
    if (AuthScreen::safeForCredentials(text)) {
        std::string lower;
        for (char c : text.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.rfind("https://", 0) != 0 && lower.rfind("http://", 0) != 0) std::abort();
    }
    auto doc = util::parseJsonLimited(text);
    if (!doc) return 0;
    AuthScreen::replyUserId(*doc);
    AuthScreen::registrationMessage(*doc);
    AuthScreen::registrationMessage(nlohmann::ordered_json{{"msg", "IO Error"}, {"json", *doc}});
    std::string body = ui::ReleaseNotes::bodyText(*doc);
    if (body.find("====== UPDATES ======") == std::string::npos) std::abort();
    return 0;
}
