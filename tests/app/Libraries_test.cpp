// The engine program loads the window, X, sound and file-chooser libraries only
// when a window, a sound or a chosen file needs them, and without the window library a windowed run says
// which library is missing and fails.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "display/SDLLibrary.h"
#include "util/Log.h"

namespace {

using pebbletest::Program;

// The shared libraries an ELF program names in its dynamic section.
std::vector<std::string> neededLibraries(const std::string& file) {
    // Read in one piece: the program is large, and a character at a time
    // takes seconds under the sanitizers.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::string> needed;
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) return needed;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return needed;
    auto section = [&](size_t index) {
        Elf64_Shdr s{};
        size_t at = header.e_shoff + index * header.e_shentsize;
        if (index < header.e_shnum && at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        Elf64_Shdr strings = section(dynamic.sh_link);
        for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
                                            at + sizeof(Elf64_Dyn) <= bytes.size();
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            size_t name = strings.sh_offset + entry.d_un.d_val;
            if (entry.d_tag == DT_NEEDED && name < bytes.size()) needed.emplace_back(bytes.c_str() + name);
        }
    }
    return needed;
}

TEST(Libraries, TheEngineLinksNoWindowXSoundOrFileChooserLibrary) {
    auto engine = (pebbletest::packageDir().parent_path() / "src/app/pebblestorm-engine").string();
    auto needed = neededLibraries(engine);
    ASSERT_FALSE(needed.empty()) << engine;
    bool libc = false;
    for (const auto& name : needed) {
        libc = libc || name.rfind("libc.so", 0) == 0;
        for (const char* deferred : {"libSDL2", "libX11", "libasound", "libgtk-3", "libgdk-3"})
            EXPECT_NE(name.rfind(deferred, 0), 0u) << name;
    }
    EXPECT_TRUE(libc);  // the list was read
}

// A headless frame, with the dynamic loader saying which files it opened.
TEST(Libraries, AHeadlessRunLoadsNoWindowSoundOrFileChooserLibrary) {
    namespace fs = pebbletest::fs;
    fs::path dir = fs::temp_directory_path() / ("pebble-libraries-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* src = std::getenv("PEBBLE_SOURCE_DIR");
    fs::path supp = fs::path(src ? src : ".") / "tests" / "lsan.supp";
    auto engine = pebbletest::packageDir().parent_path() / "src/app/pebblestorm-engine";
    std::string cmd = "cd '" + dir.string() + "' && XDG_DATA_HOME=data XDG_STATE_HOME=state LD_DEBUG=files " +
                      "LD_DEBUG_OUTPUT=loader LSAN_OPTIONS=suppressions='" + supp.string() + "' '" + engine.string() +
                      "' --headless --frames 1 --root '" + pebbletest::packageDir().string() + "/' >out 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string loaded;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("loader", 0) == 0) {
            std::ifstream in(entry.path());
            loaded += std::string(std::istreambuf_iterator<char>(in), {});
        }
    EXPECT_NE(loaded.find("file=libpango"), std::string::npos);  // the loader did report
    EXPECT_EQ(loaded.find("file=libSDL2"), std::string::npos);
    EXPECT_EQ(loaded.find("file=libasound"), std::string::npos);
    EXPECT_EQ(loaded.find("file=libgtk-3"), std::string::npos);
    fs::remove_all(dir);
}

// Standard error while it lives, kept in a file.
class StderrCapture {
public:
    StderrCapture() : _file(std::tmpfile()), _saved(dup(2)) {
        std::fflush(stderr);
        dup2(fileno(_file), 2);
    }
    ~StderrCapture() {
        restore();
        std::fclose(_file);
    }
    std::string text() {
        restore();
        std::rewind(_file);
        std::string out;
        for (int c; (c = std::fgetc(_file)) != EOF;) out += char(c);
        return out;
    }

private:
    void restore() {
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, 2);
        close(_saved);
        _saved = -1;
    }
    FILE* _file;
    int _saved;
};

TEST_F(Program, WithoutTheWindowLibraryAWindowedRunSaysWhichAndFails) {
    const std::string installed = display::sdlLibraryFile();
    display::setSDLLibraryFile("libpebble-missing-sdl.so.0");
    std::map<std::string, std::string> config{{"rootPath", pebbletest::packageDir().string() + "/"}};
    ApplicationMain::Options options;
    options.frames = 1;
    int code = 0;
    std::string err;
    util::log::Capture log;
    {
        StderrCapture terminal;
        code = ApplicationMain::create(&config, {}, options);
        err = terminal.text();
    }
    display::setSDLLibraryFile(installed);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(log.count("ERROR - no window can be opened: cannot load libpebble-missing-sdl.so.0"), 1u);
    EXPECT_EQ(err, "");  // the log line is the one message: no talk of a missing display
    std::string error;
    EXPECT_NE(display::loadSDL(error), nullptr) << error;
}

}  // namespace
