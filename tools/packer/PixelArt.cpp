/*
 * Turns a text drawing into bitmaps in a single pass over its lines. While a frame is open, lines
 * are taken as pixel rows and nothing else; otherwise a line is blank, a comment, a palette entry
 * or a directive that sets state for what follows. Colours, size and scale are applied as rows are
 * read, so they have to come before the frames that use them. The first error ends the parse with
 * null, and the checks that need the whole text run after the last line.
 */
#include "packer/PixelArt.h"

#include <map>
#include <sstream>

#include "display/BitmapData.h"
#include "util/Log.h"

namespace packer {

namespace {

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads "#" plus six or eight hex digits. Eight digits fill the 32 bits exactly, so the sum cannot
// overflow.
std::optional<uint32_t> parseColor(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + uint32_t(digit);
    }
    // Six digits carry no alpha, so full opacity is added: "#ff8000" becomes 0xFFFF8000.
    return text.size() == 7 ? (0xFF000000u | value) : value;
}

}  // namespace

std::shared_ptr<PixelArt> PixelArt::parse(const std::string& text, const std::string& fileName) {
    auto art = std::make_shared<PixelArt>();
    std::map<char, uint32_t> palette{{'.', 0x00000000u}};
    int artW = 0, artH = 0, scale = 1;
    bool inColors = false;
    bool drawn = false;  // a frame was begun: size and scale are fixed from here on
    std::shared_ptr<display::BitmapData> frame;  // the frame being read
    int row = 0;
    // Points into art->animations, which may move its elements when it grows; it stays valid
    // because each push_back there is followed at once by a new assignment.
    Animation* current = nullptr;

    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Captures lineNo by reference, so the log shows the line being read at the time, or the last
    // line for the checks after the loop.
    auto fail = [&](const std::string& why) -> std::shared_ptr<PixelArt> {
        LOG("ERROR - pixel art ", fileName, ":", lineNo, ": ", why);
        return nullptr;
    };

    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trimmed(raw);
        // This test comes before the blank and comment checks, so a row that starts with '#' or is
        // empty still counts as a row.
        if (frame) {
            // Rows keep their own characters; only the line end is dropped.
            std::string rowText = raw;
            if (!rowText.empty() && rowText.back() == '\r') rowText.pop_back();
            if (int(rowText.size()) != artW) return fail("row of " + std::to_string(rowText.size()) + " pixels, expected " + std::to_string(artW));
            for (int x = 0; x < artW; ++x) {
                auto colour = palette.find(rowText[size_t(x)]);
                if (colour == palette.end()) return fail(std::string("colour '") + rowText[size_t(x)] + "' not in the palette");
                // With scale 2, the character at x 3 in row 1 fills the 2 x 2 block at (6, 2).
                frame->fillRect(display::Rectangle(x * scale, row * scale, scale, scale), colour->second);
            }
            // Lets go of the parser's own reference only; the picture or animation that took the
            // frame when it was begun keeps the bitmap.
            if (++row == artH) frame.reset();
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        // A longer word falls through and ends the palette section, so a one-character word is a
        // colour only between "colors" and the next directive.
        if (inColors && word.size() == 1 && word != "#") {
            std::string value;
            words >> value;
            auto colour = parseColor(value);
            if (!colour) return fail("colour value '" + value + "' is not #rrggbb or #aarrggbb");
            if (word == ".") return fail("'.' is always transparent");
            palette[word[0]] = *colour;
            continue;
        }
        inColors = false;
        if (word == "class") {
            if (!(words >> art->classId) || art->classId < 1) return fail("class needs an id above 0");
        } else if (word == "path") {
            words >> art->path;
            // The rfind with position 0 is a prefix test: it can match only at the very start of
            // the path.
            if (art->path.empty() || (art->path[0] != '/' && art->path.rfind("assets/", 0) != 0))
                return fail("path must start with / or assets/");
        } else if (word == "size") {
            int w = 0, h = 0;
            if (!(words >> w >> h) || w < 1 || h < 1 || w > 1024 || h > 1024)
                return fail("size needs a width and height from 1 to 1024");
            // Every frame is drawn at one size: a change would leave the frames before it another.
            if (drawn && (w != artW || h != artH))
                return fail("size after the first frame changes " + std::to_string(artW) + " " + std::to_string(artH) +
                            " to " + std::to_string(w) + " " + std::to_string(h));
            artW = w;
            artH = h;
        } else if (word == "scale") {
            int k = 0;
            if (!(words >> k) || k < 1 || k > 16) return fail("scale must be 1 to 16");
            if (drawn && k != scale)
                return fail("scale after the first frame changes " + std::to_string(scale) + " to " + std::to_string(k));
            scale = k;
        } else if (word == "colors") {
            inColors = true;
        } else if (word == "animation") {
            Animation anim;
            if (!(words >> anim.name)) return fail("animation needs a name");
            std::string key;
            // Without the delay words the optional stays unset, which keeps "no delay given"
            // distinct from "delay 0".
            if (words >> key) {
                int32_t delay = 0;
                if (key != "delay" || !(words >> delay) || delay < 0) return fail("expected 'delay N' after the name");
                anim.delay = delay;
            }
            for (const auto& a : art->animations)
                if (a.name == anim.name) return fail("animation " + anim.name + " appears twice");
            art->animations.push_back(std::move(anim));
            current = &art->animations.back();
        } else if (word == "frame") {
            if (artW < 1) return fail("frame before size");
            drawn = true;
            frame = std::make_shared<display::BitmapData>(artW * scale, artH * scale, true, 0x00000000u);
            row = 0;
            // Once an animation has begun, later frames go to the newest one, so the default
            // picture has to come before the first animation.
            if (current) {
                current->frames.push_back(frame);
            } else if (!art->picture) {
                art->picture = frame;
            } else {
                return fail("a second frame before any animation");
            }
        } else {
            return fail("unknown directive '" + word + "'");
        }
    }
    if (frame) return fail("the last frame is cut short");
    if (!art->picture) return fail("no default frame");
    // Both sides are equal when class and path are both given or both absent, and either case is
    // refused.
    if ((art->classId > 0) == !art->path.empty()) return fail("needs exactly one of class or path");
    for (const auto& a : art->animations)
        if (a.frames.empty()) return fail("animation " + a.name + " has no frames");
    // Size and scale are locked once a frame is drawn, so these values match every bitmap: 16 at
    // scale 2 gives 32.
    art->width = artW * scale;
    art->height = artH * scale;
    return art;
}

}  // namespace packer
