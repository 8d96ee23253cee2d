#pragma once
// The packaged library and the program's own fonts, registered before the
// window opens.

#include <map>
#include <optional>
#include <string>
#include <vector>

class ManifestResources {
public:
    // The package's manifest, relative to its root folder.
    static constexpr const char* MANIFEST = "manifest/default.json";
    // Libraries already available when the preloader starts (by name).
    static std::vector<std::string> preloadLibraries;
    // Libraries the preloader still has to load.
    static std::vector<std::string> preloadLibraryNames;
    // The folder asset paths are relative to; none before init.
    static std::optional<std::string> rootPath;

    // Takes the root folder from the configuration record ("rootPath", else
    // "./"), registers the manifest "manifest/default.json" as the library
    // "default", then the embedded fonts.
    static void init(const std::map<std::string, std::string>* config);
};
