// Local storage survives a restart: the packaged game counts its level starts
// with Storage nodes, and the program is run twice as a separate process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ProgramState.h"

namespace {

namespace fs = std::filesystem;

// Runs the packaged game headless for a number of frames, with its own home
// for local storage; returns the program's exit status.
int play(const fs::path& home, const fs::path& log) {
    const char* bin = std::getenv("PEBBLE_BINARY_DIR");
    const char* src = std::getenv("PEBBLE_SOURCE_DIR");
    fs::path binary = fs::path(bin ? bin : "build/asan") / "src" / "app" / "pebblestorm";
    fs::path supp = fs::path(src ? src : ".") / "tests" / "lsan.supp";
    std::string cmd = "XDG_DATA_HOME='" + home.string() + "' LSAN_OPTIONS=suppressions='" + supp.string() +
                      "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + binary.string() +
                      "' --headless --frames 300 --root '" + pebbletest::packageDir().string() + "/' > '" +
                      log.string() + "' 2>&1";
    return std::system(cmd.c_str());
}

nlohmann::json store(const fs::path& home) {
    for (const auto& entry : fs::directory_iterator(home / "pebblestorm"))
        if (entry.path().filename().string().rfind("vantrel_", 0) == 0) {
            std::ifstream in(entry.path());
            return nlohmann::json::parse(in, nullptr, false);
        }
    return nullptr;
}

TEST(StorageEndToEnd, ASavedValueIsReadByTheNextRunOfTheProgram) {
    fs::path home = fs::temp_directory_path() / ("pebble-e2e-storage-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    ASSERT_EQ(play(home, home / "run1.log"), 0);
    EXPECT_EQ(store(home), nlohmann::json::parse(R"({"levelStarts":1})"));
    ASSERT_EQ(play(home, home / "run2.log"), 0);
    EXPECT_EQ(store(home), nlohmann::json::parse(R"({"levelStarts":2})"));
    std::ifstream log(home / "run2.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(text.find("REST CACHE MISS"), std::string::npos);
    EXPECT_EQ(text.find("unknown node type"), std::string::npos);
    fs::remove_all(home);
}

}  // namespace
