#pragma once
// The application's window attributes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct WindowSettings {
    std::string title = "Pebblestorm";
    int width = 768;
    int height = 320;
    int x = -1, y = -1;  // -1 = centred
    double frameRate = 60;
    bool allowHighDPI = true;
    bool alwaysOnTop = false;
    bool borderless = false;
    bool fullscreen = false;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    bool resizable = true;
    bool vsync = true;
    bool antialiasing = false;
    uint32_t background = 0x000000;
    std::map<std::string, std::string> parameters;

    // Reads the program's window options, leaving other arguments alone:
    //   --windowed, --fullscreen, --size WxH, --title TEXT, --fps N
    // Returns false (with `error` set) for a malformed value.
    bool applyArguments(const std::vector<std::string>& args, std::string& error);
};

}  // namespace platform
