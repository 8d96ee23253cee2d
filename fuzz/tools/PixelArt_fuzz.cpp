// Pixel-art text from the content folder: the packer's reader must refuse what it
// cannot read with a log line, and what it reads must have frames of its size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/BitmapData.h"
#include "packer/PixelArt.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    util::log::Capture quiet;
    auto art = packer::PixelArt::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!art) return 0;
    if (art->picture->get_width() != art->width || art->picture->get_height() != art->height) __builtin_trap();
    for (const auto& animation : art->animations)
        for (const auto& frame : animation.frames)
            if (frame && (frame->get_width() != art->width || frame->get_height() != art->height)) __builtin_trap();
    return 0;
}
