#pragma once
// The packaged game run in a test with local storage of its own: a fresh data
// folder for the run, taken away afterwards, and helpers that find the placed
// objects of the level being played.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ProgramFixture.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/SharedObject.h"
#include "logic/logic/Storage.h"

namespace pebbletest {

// The objects of a class in the current level.
inline std::vector<std::shared_ptr<core::Entity>> objectsOf(const std::string& className) {
    std::vector<std::shared_ptr<core::Entity>> out;
    auto level = game::World::get_instance()->get_level();
    if (!level) return out;
    for (const auto& [key, e] : level->entities)
        if (e->entityClass && e->entityClass->get_name() == std::optional<std::string>(className)) out.push_back(e);
    return out;
}

class StoragePlay : public Program {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) oldHome = old;
        home = fs::temp_directory_path() / ("pebble-play-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        restartStorage();
    }
    void TearDown() override {
        Program::TearDown();
        restartStorage();
        if (oldHome)
            ::setenv("XDG_DATA_HOME", oldHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(home);
    }
    // What a new process would find: nothing cached, the file read again.
    static void restartStorage() {
        display::SharedObject::resetForTests();
        logic::logic::Storage::resetCacheForTests();
    }

    fs::path home;
    std::optional<std::string> oldHome;
};

}  // namespace pebbletest
