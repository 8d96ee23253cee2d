/*
 * Keeps the packaged test assets in a process-wide map and mirrors them to a temporary folder,
 * named after the process id, that is registered as the default asset library. Every package call
 * updates the map and then rebuilds the manifest through writePackage; clearPackage undoes both.
 */
#include "BackendFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "display/Assets.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

// Packaged texts live in a folder of their own with a manifest rewritten on each add.
fs::path packageRoot() { return fs::temp_directory_path() / ("pebble_backend_pkg_" + std::to_string(::getpid())); }

struct Packaged {
    std::string bytes;
    std::string type;
};

std::map<std::string, Packaged>& packaged() {
    static std::map<std::string, Packaged> files;
    return files;
}

void writePackage() {
    fs::path root = packageRoot();
    fs::create_directories(root / "manifest");
    fs::create_directories(root / "files");
    nlohmann::json manifest = {{"name", "default"}, {"assets", nlohmann::json::array()}};
    int n = 0;
    for (const auto& [assetId, file] : packaged()) {
        // Files are numbered in the map's key order, so characters in an id never reach a path. An
        // added id can shift later numbers, which is why all files are written again.
        std::string path = "files/" + std::to_string(n++);
        std::ofstream(root / path, std::ios::binary) << file.bytes;
        manifest["assets"].push_back({{"id", assetId}, {"path", path}, {"type", file.type}});
    }
    // The temporary stream closes at the end of the statement, so the manifest is complete on disk
    // before the library is registered.
    std::ofstream(root / "manifest" / "default.json") << manifest.dump();
    display::Assets::reset();
    display::Assets::registerLibrary("default", "manifest/default.json", root.string() + "/");
}

}  // namespace

void BackendFixture::packageText(const std::string& id, const std::string& text) {
    packaged()[id] = {text, "TEXT"};
    writePackage();
}

void BackendFixture::packageImage(const std::string& id, const std::shared_ptr<display::BitmapData>& bitmap) {
    auto png = bitmap->encodePNG(bitmap->get_rect());
    packaged()[id] = {std::string(png.begin(), png.end()), "IMAGE"};
    writePackage();
}

void BackendFixture::packageImageBytes(const std::string& id, const std::string& bytes) {
    packaged()[id] = {bytes, "IMAGE"};
    writePackage();
}

void BackendFixture::clearPackage() {
    packaged().clear();
    display::Assets::reset();
    std::error_code ec;
    // The error code overload keeps a failed delete from throwing out of TearDown.
    fs::remove_all(packageRoot(), ec);
}

}  // namespace backend
