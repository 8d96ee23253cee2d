// Image bytes come from the network and the package: decoding must never crash,
// and whatever decodes must survive a re-encode and pixel reads.
#include <cstddef>
#include <cstdint>

#include "display/BitmapData.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        util::log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    // The decoder accepts bitmaps up to 128 MB; a run of those would take the
    // fuzzer past its memory limit without finding anything the small ones don't.
    if (size >= 24) {
        auto word = [&](size_t at) {
            return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        };
        if (uint64_t(word(16)) * word(20) > (1u << 22)) return 0;
    }
    auto b = display::BitmapData::fromPNG(data, size);
    if (!b) return 0;
    auto again = b->encodePNG(b->get_rect());
    auto back = display::BitmapData::fromPNG(again);
    if (!back || back->getPixel32(0, 0) != b->getPixel32(0, 0)) __builtin_trap();
    return 0;
}
