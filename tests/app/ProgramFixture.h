#pragma once
// Runs the program headless over the packaged game, the way the program entry
// does, and puts every process-wide registry back afterwards. A test may copy
// the package first and change its configuration (missing file, game id 0...).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ProgramState.h"

namespace pebbletest {

class Program : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        resetProgramState();
        if (!copy.empty()) fs::remove_all(copy);
    }

    // A copy of the package whose configuration `edit` may change (a missing
    // configuration is an empty optional). The process id keeps runs from
    // several checkouts at once out of each other's copies.
    fs::path copyPackage(const std::function<void(std::optional<std::string>&)>& edit) {
        copy = fs::temp_directory_path() /
               ("pebble-package-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::copy(packageDir(), copy, fs::copy_options::recursive);
        fs::path file = copy / util::Config::FILE;
        std::optional<std::string> text;
        {
            std::ifstream in(file);
            if (in) text = std::string(std::istreambuf_iterator<char>(in), {});
        }
        edit(text);
        if (text)
            std::ofstream(file, std::ios::trunc) << *text;
        else
            fs::remove(file);
        return copy;
    }

    // Starts the program over the package (or a copy of it) and steps frames
    // until the game plays or `maxFrames` have passed.
    void launch(const fs::path& root = packageDir(), std::vector<std::string> args = {}, int maxFrames = 600) {
        std::map<std::string, std::string> config{{"rootPath", root.string() + "/"}};
        startedBefore = display::NetEngine::instance().startedCount();
        app = ApplicationMain::launch(&config, args, platform::Application::Mode::Headless);
        ASSERT_NE(app, nullptr);
        for (int i = 0; i < maxFrames && !playing(); ++i) app->step();
    }

    bool playing() const {
        auto world = game::World::get_instance();
        auto level = world->get_level();
        return Builder::mode == Builder::PLAY_MODE && Builder::startupComplete && level && level->get_loaded();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) app->step();
    }

    // Requests sent to the network since the launch began.
    uint64_t requestsSent() const { return display::NetEngine::instance().startedCount() - startedBefore; }

    uint32_t pixel(int x, int y) const { return app->frame().getPixel32(x, y); }

    std::shared_ptr<platform::Application> app;
    uint64_t startedBefore = 0;
    fs::path copy;
};

}  // namespace pebbletest
