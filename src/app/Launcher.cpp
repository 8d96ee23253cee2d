// The program as typed: reads the command line, answers --help, --version and
// bad options itself, and only for a run replaces itself with the engine
// program beside it. The engine links about eighty shared libraries (drawing,
// text, windows, input), whose loading alone takes tens of milliseconds; the
// launcher links none of them.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "app/Launcher.h"

namespace {

// The folder of this program's file, from the kernel rather than argv[0],
// which may be a bare name found on PATH or anything a caller chose; empty
// when the kernel cannot say (then nothing is started from the current folder
// by guesswork).
std::string ownFolder() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return {};
    path.resize(size_t(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = app::CommandLine::parse(argc, argv);
    if (parsed.stop) {
        std::fputs(parsed.out.c_str(), stdout);
        std::fputs(parsed.err.c_str(), stderr);
        return parsed.status;
    }
    std::string folder = ownFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "pebblestorm: cannot find the game engine: this program's own folder is unknown\n");
        return 1;
    }
    std::string engine = folder + "/" + app::Launcher::ENGINE;
    // Same arguments, same process: the engine reads them again, and signals,
    // the exit status and the process id are the engine's own.
    execv(engine.c_str(), argv);
    std::fprintf(stderr, "pebblestorm: cannot start the game engine %s: %s\n", engine.c_str(), std::strerror(errno));
    return 1;
}
