/*
 * Fills a table of SDL function pointers at run time and hands it out. loadSDL() opens the library
 * and then applies the hints setSDLHint() queued before that. sdl() dereferences the last loaded
 * table without a check, so a successful load must come first.
 */
#include "display/SDLLibrary.h"

#include <SDL_syswm.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "util/SharedLibrary.h"

namespace display {
namespace {

// The header spells this pointer type by hand, so a mismatch with SDL's declaration stops the
// build here.
static_assert(std::is_same_v<decltype(SDLApi::GetWindowWMInfo), decltype(&::SDL_GetWindowWMInfo)>);

bool bindSDL(util::SharedLibrary& library, SDLApi& api, std::string& error) {
#define PEBBLE_SDL_BIND(name) &&library.bind("SDL_" #name, api.name, error)
    // Each listed name adds one && term: CreateWindow looks up "SDL_CreateWindow", and the first
    // failed bind ends the chain.
    return true PEBBLE_SDL_FUNCTIONS(PEBBLE_SDL_BIND) && library.bind("SDL_GetWindowWMInfo", api.GetWindowWMInfo, error);
#undef PEBBLE_SDL_BIND
}

util::LibraryFunctions<SDLApi>& sdlLibrary() {
    // The runtime name of SDL 2.x (kept since 2.0). Never destroyed: windows and
    // sounds released at exit still call through it.
    static auto& library = *new util::LibraryFunctions<SDLApi>("libSDL2-2.0.so.0", &bindSDL);
    return library;
}

// Hints asked for before the library was open.
std::vector<std::pair<std::string, std::string>>& pendingHints() {
    static auto& hints = *new std::vector<std::pair<std::string, std::string>>();
    return hints;
}

}  // namespace

const SDLApi* loadSDL(std::string& error) {
    const SDLApi* api = sdlLibrary().get(error);
    if (api && !pendingHints().empty()) {
        for (const auto& [name, value] : pendingHints()) api->SetHint(name.c_str(), value.c_str());
        // Emptied so that later calls do not set the same hints again.
        pendingHints().clear();
    }
    return api;
}

const SDLApi& sdl() { return *sdlLibrary().lastLoaded(); }

void setSDLHint(const char* name, const char* value) {
    // The queue holds string copies, so the caller's pointers need not outlive the call.
    if (const SDLApi* api = sdlLibrary().lastLoaded()) api->SetHint(name, value);
    else pendingHints().emplace_back(name, value);
}

void setSDLLibraryFile(const std::string& file) { sdlLibrary().setFile(file); }

const std::string& sdlLibraryFile() { return sdlLibrary().file(); }

}  // namespace display
