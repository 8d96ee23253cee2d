// Local storage survives a restart: the packaged game counts its level starts
// with Storage nodes, and the program is run twice as a separate process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ProgramState.h"

namespace {

namespace fs = std::filesystem;

// Runs the packaged game headless for a number of frames, with its own home
// for local storage; returns the program's exit status. `env` is put before
// the command ("NAME=value ...").
int play(const fs::path& home, const fs::path& log, const std::string& env = "", int frames = 300) {
    const char* bin = std::getenv("PEBBLE_BINARY_DIR");
    const char* src = std::getenv("PEBBLE_SOURCE_DIR");
    fs::path binary = fs::path(bin ? bin : "build/asan") / "src" / "app" / "pebblestorm";
    fs::path supp = fs::path(src ? src : ".") / "tests" / "lsan.supp";
    std::string cmd = env + " XDG_DATA_HOME='" + home.string() + "' LSAN_OPTIONS=suppressions='" + supp.string() +
                      "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + binary.string() + "' --headless --frames " +
                      std::to_string(frames) + " --root '" + pebbletest::packageDir().string() + "/' > '" +
                      log.string() + "' 2>&1";
    return std::system(cmd.c_str());
}

// The distinct texts of a log file's lines: no time stamps, and a line folded
// as "(repeated N times)" counts as the line itself (folding depends on timing).
std::set<std::string> logTexts(const fs::path& file) {
    std::set<std::string> texts;
    std::ifstream in(file);
    std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )"), folded(R"( \(repeated \d+ times\)$)");
    for (std::string line; std::getline(in, line);)
        texts.insert(std::regex_replace(std::regex_replace(line, stamp, ""), folded, ""));
    return texts;
}

std::string lastBytes(const fs::path& file, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.substr(text.size() - std::min(n, text.size()));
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

// The program ends without taking its objects apart (the default outside
// sanitizer builds): what it keeps must be on disk all the same. A run ended
// that way and one that tears everything down leave the same log lines and the
// same local storage, and the next run reads that storage back.
TEST(StorageEndToEnd, ARunEndedAtOnceKeepsItsWholeLogAndItsLocalStorage) {
    fs::path root = fs::temp_directory_path() / ("pebble-e2e-quick-end-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* name : {"full", "quick"}) fs::create_directories(root / name / "state");
    auto run = [&](const std::string& name, const char* teardown) {
        fs::path home = root / name;
        return play(home, home / "run.log",
                    std::string("PEBBLE_FULL_TEARDOWN=") + teardown + " XDG_STATE_HOME='" + (home / "state").string() + "'",
                    60);
    };
    ASSERT_EQ(run("full", "1"), 0);
    ASSERT_EQ(run("quick", "0"), 0);
    EXPECT_EQ(store(root / "quick"), nlohmann::json::parse(R"({"levelStarts":1})"));
    EXPECT_EQ(store(root / "quick"), store(root / "full"));

    fs::path fullLog = root / "full" / "state" / "pebblestorm" / "pebblestorm.log";
    fs::path quickLog = root / "quick" / "state" / "pebblestorm" / "pebblestorm.log";
    auto texts = logTexts(quickLog);
    EXPECT_GT(texts.size(), 100u);
    EXPECT_EQ(texts, logTexts(fullLog));
    EXPECT_EQ(lastBytes(quickLog, 1), "\n");  // the last line written whole

    ASSERT_EQ(run("quick", "0"), 0);
    EXPECT_EQ(store(root / "quick"), nlohmann::json::parse(R"({"levelStarts":2})"));
    fs::remove_all(root);
}

}  // namespace
