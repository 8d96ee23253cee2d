#include "display/Surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "display/PNGCodec.h"
#include "display/RenderHash.h"

namespace display {

namespace {
constexpr size_t HUGE_PAGE = size_t(2) << 20;
// From this size on a buffer gets its own mapping in whole huge pages: the
// rounding up costs at most a few times the memory of a buffer near this size.
constexpr size_t OWN_MAPPING_FROM = size_t(768) << 10;

// Mappings of surfaces that are gone, kept for the next surface of the same
// length: a big raster drawn again and again (a shape that changes every frame)
// reuses its memory instead of mapping and clearing new pages each time.
struct SpareMappings {
    static constexpr size_t KEPT = 2;
    std::mutex mutex;
    std::vector<std::pair<void*, size_t>> maps;  // address, length
};
SpareMappings& spares() {
    static auto* s = new SpareMappings();  // never destroyed: surfaces may outlive static destructors
    return *s;
}

void* takeSpare(size_t length) {
    auto& s = spares();
    std::lock_guard lock(s.mutex);
    for (auto it = s.maps.begin(); it != s.maps.end(); ++it)
        if (it->second == length) {
            void* map = it->first;
            s.maps.erase(it);
            return map;
        }
    return nullptr;
}

void release(void* map, size_t length) {
    auto& s = spares();
    {
        std::lock_guard lock(s.mutex);
        if (s.maps.size() < SpareMappings::KEPT) {
            s.maps.emplace_back(map, length);
            return;
        }
    }
    ::munmap(map, length);
}

// A new mapping of `length` bytes (a multiple of HUGE_PAGE) starting on a huge
// page; null when the system has none to give.
void* mapOnHugePages(size_t length) {
    // Mapped one huge page longer, then cut to a huge page boundary.
    void* map = ::mmap(nullptr, length + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    const auto at = reinterpret_cast<uintptr_t>(map);
    const uintptr_t start = (at + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    if (start > at) ::munmap(map, start - at);
    if (start - at < HUGE_PAGE) ::munmap(reinterpret_cast<void*>(start + length), HUGE_PAGE - (start - at));
    // A hint only: without huge pages the mapping works page by page.
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}
}  // namespace

Surface::Pixels::Pixels(size_t count) : _count(count) {
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes >= OWN_MAPPING_FROM) {
        const size_t length = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        if (void* reused = takeSpare(length)) {
            std::memset(reused, 0, bytes);
            _data = static_cast<uint32_t*>(reused);
            _mapped = length;
            return;
        }
        if (void* fresh = mapOnHugePages(length)) {
            _data = static_cast<uint32_t*>(fresh);  // a new mapping reads as zeros
            _mapped = length;
            return;
        }
    }
    _data = static_cast<uint32_t*>(std::calloc(std::max<size_t>(count, 1), sizeof(uint32_t)));
    if (!_data) throw std::bad_alloc();
}

Surface::Pixels::~Pixels() {
    if (_mapped) release(_data, _mapped);
    else std::free(_data);
}

Surface::Surface(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _pixels(size_t(_width) * _height),
      _serial(newDrawSerial()) {
    _image = pixman_image_create_bits(PIXMAN_a8r8g8b8, _width, _height, _pixels.data(), _width * 4);
}

Surface::~Surface() {
    for (auto& [key, img] : _subImages) pixman_image_unref(img);
    for (auto& [key, img] : _transformableImages) pixman_image_unref(img);
    if (_image) pixman_image_unref(_image);
}

pixman_image_t* Surface::subImage(int x, int y, int w, int h) const {
    return cachedImage(_subImages, true, x, y, w, h);
}

pixman_image_t* Surface::transformableImage(int x, int y, int w, int h) const {
    return cachedImage(_transformableImages, false, x, y, w, h);
}

pixman_image_t* Surface::cachedImage(std::unordered_map<uint64_t, pixman_image_t*>& cache, bool whole, int x, int y,
                                     int w, int h) const {
    int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x1 <= x || y1 <= y) return nullptr;
    if (whole && x == 0 && y == 0 && x1 == _width && y1 == _height) return _image;
    uint64_t key = (uint64_t(uint16_t(x)) << 48) | (uint64_t(uint16_t(y)) << 32) | (uint64_t(uint16_t(x1 - x)) << 16) |
                   uint64_t(uint16_t(y1 - y));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto* base = _pixels.data() + size_t(y) * _width + x;
    pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, x1 - x, y1 - y, base, _width * 4);
    cache.emplace(key, img);
    return img;
}

void Surface::clear(uint32_t p) { std::fill(_pixels.begin(), _pixels.end(), p); }

void Surface::fill(const PixelRect& area, uint32_t p) {
    PixelRect r = area.intersect({0, 0, _width, _height});
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) {
        auto row = _pixels.begin() + ptrdiff_t(y) * _width;
        std::fill(row + r.x0, row + r.x1, p);
    }
}

uint32_t Surface::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    uint32_t p = pixel(x, y);
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

std::vector<uint8_t> Surface::encodePNG() const {
    std::vector<uint32_t> un(_pixels.size());
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) un[size_t(y) * _width + x] = getPixel32(x, y);
    return PNGCodec::encode(un.data(), _width, _height, _width);
}

bool Surface::writePNG(const std::string& path) const {
    auto bytes = encodePNG();
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

}  // namespace display
