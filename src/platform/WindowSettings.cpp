/*
 * Applies command-line options to the window settings from left to right, stopping at the first
 * bad value; options already applied by then stay applied.
 */
#include "platform/WindowSettings.h"

#include <cstdlib>

namespace platform {

bool WindowSettings::applyArguments(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to take the next argument, whatever it looks like: --title --windowed sets
        // the title to "--windowed".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--windowed") fullscreen = false;
        else if (a == "--fullscreen") fullscreen = true;
        else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char extra = 0;
            // The trailing %c catches leftovers: 800x600 fills two fields and passes, 800x600p
            // fills three and fails.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384) {
                error = "bad --size: " + v;
                return false;
            }
            width = w;
            height = h;
        } else if (a == "--title") {
            if (!value(title)) return false;
        } else if (a == "--fps") {
            if (!value(v)) return false;
            char* end = nullptr;
            double f = std::strtod(v.c_str(), &end);
            // Written as a negated range so that NaN fails too.
            if (!end || *end || !(f > 0 && f <= 1000)) {
                error = "bad --fps: " + v;
                return false;
            }
            frameRate = f;
        }
    }
    return true;
}

}  // namespace platform
