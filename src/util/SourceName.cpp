// Compiled by itself with the source tree's place (util/CMakeLists.txt): how
// a file's name reads depends on where the build ran, so the tree's root is
// known here in both spellings a compiler is given.
#include <string_view>

#include "util/Log.h"

namespace util::log {

namespace {

// The root as the build names sources (absolute), and as a compiler cache
// rewrites them: relative to the build folder, where the compiler runs (empty
// when that is the root itself).
constexpr std::string_view ROOT_SPELLINGS[] = {PEBBLE_SOURCE_ROOT, PEBBLE_SOURCE_FROM_BUILD};

}  // namespace

// A source's path in the tree, with the program's "src/" left off
// ("util/Log.cpp", "tests/util/Log_test.cpp"), wherever the build folder is.
std::string_view sourceName(const char* file) {
    std::string_view path(file ? file : "");
    for (std::string_view root : ROOT_SPELLINGS) {
        if (!path.starts_with(root)) continue;
        std::string_view inTree = path.substr(root.size());
        if (inTree.starts_with('/') || inTree.starts_with("../")) continue;
        return inTree.starts_with("src/") ? inTree.substr(4) : inTree;
    }
    // Built some other way: the path below the last "src/", or the file name.
    auto pos = path.rfind("/src/");
    if (pos != std::string_view::npos) return path.substr(pos + 5);
    pos = path.rfind('/');
    return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

}  // namespace util::log
