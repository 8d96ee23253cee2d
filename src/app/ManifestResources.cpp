#include "app/ManifestResources.h"

#include "display/Assets.h"
#include "display/Font.h"

std::vector<std::string> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::optional<std::string> ManifestResources::rootPath;

void ManifestResources::init(const std::map<std::string, std::string>* config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    // Built in a local: g++ -O2 cannot see through the optional that it is set.
    std::string root = "./";
    if (config) {
        auto it = config->find("rootPath");
        if (it != config->end()) root = it->second;
    }
    rootPath = root;
    // The fonts are files of the package, so the library comes first.
    if (display::Assets::registerLibrary("default", MANIFEST, root))
        preloadLibraries.push_back("default");
    else
        preloadLibraryNames.push_back("default");
    display::Font::registerDefaultFonts();
}
