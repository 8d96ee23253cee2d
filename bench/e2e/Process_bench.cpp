// Whole-process start-up, measured as the wall time from spawning the program
// to its exit: `--version` alone, and `--headless --frames 1` on the packaged
// game (the first frame). The reference in the same run is spawning `true`,
// the cost of a process that does nothing. PEBBLE_PROGRAM in the environment
// names another build of the program to measure (an earlier one, say).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs argv to completion with its output thrown away; false when it could not run or failed.
bool runToExit(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Log and saved data of the spawned runs go to a folder of their own.
void privateStateFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    fs::path dir = fs::temp_directory_path() / "pebble-process-bench";
    fs::create_directories(dir);
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::string program() {
    const char* other = std::getenv("PEBBLE_PROGRAM");
    return other && *other ? other : PEBBLE_PROGRAM;
}

void spawnEach(benchmark::State& state, const std::vector<std::string>& args) {
    privateStateFolders();
    for (auto _ : state) {
        if (!runToExit(args)) {
            state.SkipWithError("the process failed");
            break;
        }
    }
}

void BM_ProcessTrue(benchmark::State& state) { spawnEach(state, {"true"}); }
BENCHMARK(BM_ProcessTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessVersion(benchmark::State& state) { spawnEach(state, {program(), "--version"}); }
BENCHMARK(BM_ProcessVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessFirstFrame(benchmark::State& state) {
    spawnEach(state, {program(), "--headless", "--frames", "1", "--root", PEBBLE_PACKAGE_DIR});
}
BENCHMARK(BM_ProcessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
