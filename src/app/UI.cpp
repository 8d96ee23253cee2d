/*
 * Holds the font names offered to the user and the last cursor state that was asked for. The font
 * picker's list is built afresh on each call from the two constant lists, while toggleCursor
 * compares each request with the stored state and reaches the platform only on a change.
 */
#include "app/UI.h"

#include <algorithm>

#include "display/Mouse.h"

namespace util {

// Serves as both the shown text and the value to select; it reads back as id 0 unless an object
// bears this very name.
const std::string UI::ANY = "Any Object";

const std::vector<std::string> UI::FONTS = {
    "acidic",    "anagram",    "arkhip",       "baloo",      "benjamin",    "bigfish",  "bison",
    "cookies",   "DDIN",       "digital7",     "fancypants", "felt",        "flavors",  "gothic",
    "graffiti",  "hammerhead", "heavydata",    "helvchildren", "hydrophilia", "ink",    "komika",
    "kontanter", "lavender",   "littlecutie",  "magenta",    "makhina",     "maxwell",  "moby",
    "montserrat", "oduda",     "polaris",      "prime",      "titan",       "sensei",   "showguide",
    "squid",     "typewriter2", "woodennickel"};

const std::vector<std::string> UI::PIXEL_FONTS = {
    "04b09",     "04b19",       "04b30",     "alkhemikal", "attacker",   "awesome",    "bangalore",
    "bitbox1",   "bitbox2",     "comicoro",  "commonpixel", "compass",   "cruelty",    "edition12",
    "efforts",   "equipment",   "expression", "fraktur",   "futile",     "grapesoda",  "hachicro",
    "helvetipxl", "homicide",   "humankind", "hungry",     "improbable", "kiwisoda",   "marksman",
    "matchup",   "memory",      "mines",     "mordred",    "nightmare",  "oldpixel",   "owrekynge",
    "pentagram", "pixelate",    "poiiz",     "rivalry",    "scriptorium", "seraphim",  "serpent",
    "shattered", "softball",    "spacedust", "targets",    "venice",     "wasted",     "zapper",
    "zelda",     "zombie"};

bool UI::cursorVisible = true;

void UI::toggleCursor(bool visible) {
    // Without cursor support the stored state stays as it was, so it doesn't record a request that
    // had no effect.
    if (!display::Mouse::supportsCursor()) return;
    if (visible == cursorVisible) return;
    cursorVisible = visible;
    if (visible) display::Mouse::show();
    else display::Mouse::hide();
}

std::vector<std::string> UI::fontPickerItems() {
    std::vector<std::string> items(FONTS);
    items.insert(items.end(), PIXEL_FONTS.begin(), PIXEL_FONTS.end());
    // Reversing the joined copy puts the pixel fonts first: the list runs from "zombie" down to
    // "acidic".
    std::reverse(items.begin(), items.end());
    return items;
}

}  // namespace util
