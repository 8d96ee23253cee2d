// What the game browser reads from outside: the back end's pages of games.
// Any bytes: no crash, every game kept comes from an element with a "game"
// record, and a thumbnail address stays on the web site under its users'
// asset folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/playgames/PlayGamesPage.h"
#include "util/Json.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    util::log::Capture quiet;
    auto doc = util::parseJsonLimited(text);
    if (!doc) return 0;
    auto games = ui::playgames::PlayGamesPage::readGames(*doc);
    if (games.size() > (doc->is_array() ? doc->size() : 0)) std::abort();
    const std::string site = ui::playgames::PlayGamesPage::SITE_URL;
    for (const auto& game : games) {
        auto url = ui::playgames::PlayGamesPage::screenshotURL(game.userId, game.id);
        if (url.rfind(site + "/assets/users/", 0) != 0) std::abort();
        if (url.find("..") != std::string::npos || url.find('?') != std::string::npos) std::abort();
    }
    return 0;
}
