// Time from the program entry to the first rendered frame of the packaged
// game, and one frame of a level crowded with 2,000 placed objects.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/ApplicationMain.h"
#include "app/Builder.h"
#include "appstate/Config.h"
#include "app/ProgramState.h"
#include "server/RestUrl.h"
#include "util/Json.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Tells when start-up is over: play mode, start-up complete and a loaded level. The level is
// tested for null first, as this is polled from the first step on.
bool playing() {
    auto level = game::World::get_instance()->get_level();
    return Builder::mode == Builder::PLAY_MODE && Builder::startupComplete && level && level->get_loaded();
}

// Steps the application until playing() holds, at most 2000 times. The result can be null or an
// application that never got that far, so callers test both again.
std::shared_ptr<platform::Application> start(const fs::path& root) {
    std::map<std::string, std::string> config{{"rootPath", root.string() + "/"}};
    auto app = ApplicationMain::launch(&config, {}, platform::Application::Mode::Headless);
    for (int i = 0; app && i < 2000 && !playing(); ++i) app->step();
    return app;
}

void BM_TimeToFirstFrame(benchmark::State& state) {
    util::log::Capture quiet;  // keeps the start-up's log lines off the terminal
    for (auto _ : state) {
        auto app = start(PEBBLE_PACKAGE_DIR);
        if (!app || !playing()) {
            state.SkipWithError("the game did not start");
            break;
        }
        benchmark::DoNotOptimize(app->frame().getPixel32(384, 160));
        // Teardown stays out of the measured time. Builder's state is static and outlives the
        // application, so it is reset before the next launch polls playing().
        state.PauseTiming();
        app.reset();
        pebbletest::resetProgramState();
        quiet.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimeToFirstFrame)->Unit(benchmark::kMillisecond);

// A copy of the package whose first level holds `count` objects.
fs::path crowdedPackage(int count) {
    fs::path root = fs::temp_directory_path() / "pebble-crowded-package";
    // A folder left by an earlier run has to go first, since the copy does not overwrite existing
    // files.
    fs::remove_all(root);
    fs::copy(PEBBLE_PACKAGE_DIR, root, fs::copy_options::recursive);
    std::ifstream in(root / util::Config::FILE);
    // Config is loaded from the copy just to read the services key, then reset so that the launch
    // does not start with it filled.
    util::Config::loadText(std::string(std::istreambuf_iterator<char>(in), {}));
    auto services = util::Config::getKey(util::Config::SERVICES);
    util::Config::reset();
    auto url = server::restUrl(services, "entity", 201, "for_level", Json(), std::nullopt);
    Json objects = Json::array();
    for (int i = 0; i < count; ++i) {
        int32_t classId = i % 4 == 0 ? 101 : 103;  // ground tiles and pebbles
        // Cells fill row by row, 60 to a row: object 1999 lands at x 19, y 33. Positions repeat
        // only from object 2400 on.
        objects.push_back(Json{{"entity",
                                {{"id", 900000 + i}, {"entity_class_id", classId}, {"grid_pos_x", i % 60},
                                 {"grid_pos_y", i / 60 % 40}, {"name", "Crowd" + std::to_string(i)},
                                 {"scale_x", 1}, {"scale_y", 1}}}});
    }
    // The temporary stream closes at the end of this statement, so the reply is fully written
    // before the game is launched on the folder.
    std::ofstream(root / server::packagedReplyId(*url), std::ios::trunc) << util::writeJson(objects);
    return root;
}

// Launching and loading happen ahead of the loop, so only single steps are timed. The cleanup at
// the end also runs when the level did not load.
void BM_FrameOfCrowdedLevel(benchmark::State& state) {
    util::log::Capture quiet;
    fs::path root = crowdedPackage(int(state.range(0)));
    auto app = start(root);
    if (!app || !playing()) {
        state.SkipWithError("the crowded level did not load");
    } else {
        for (auto _ : state) {
            app->step();
            // Emptied each time so that captured log lines do not pile up over the iterations.
            quiet.clear();
        }
    }
    app.reset();
    pebbletest::resetProgramState();
    fs::remove_all(root);
}
BENCHMARK(BM_FrameOfCrowdedLevel)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
