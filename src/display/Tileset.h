#pragma once
// A sheet bitmap cut into rectangles; tile ids index the rectangles.

#include <memory>
#include <optional>
#include <vector>

#include "display/BitmapData.h"
#include "display/Rectangle.h"
#include "display/RenderHash.h"

namespace display {

class Tileset {
public:
    explicit Tileset(std::shared_ptr<BitmapData> bitmapData = nullptr, std::vector<Rectangle> rects = {});

    const std::shared_ptr<BitmapData>& get_bitmapData() const { return _bitmapData; }
    void set_bitmapData(std::shared_ptr<BitmapData> b) { _bitmapData = std::move(b); ++_version; }
    // Returns the new rectangle's id.
    int addRect(const Rectangle& rect);
    bool hasRect(int id) const { return id >= 0 && id < get_numRects(); }
    // nullopt for an unknown id.
    std::optional<Rectangle> getRect(int id) const;
    // The id of the first identical rectangle, or -1.
    int getRectID(const Rectangle& rect) const;
    int get_numRects() const { return static_cast<int>(_rects.size()); }
    std::shared_ptr<Tileset> clone() const;
    uint64_t version() const { return _version; }
    uint64_t drawSerial() const { return _drawSerial; }

private:
    std::shared_ptr<BitmapData> _bitmapData;
    std::vector<Rectangle> _rects;
    uint64_t _version = 0;
    uint64_t _drawSerial = newDrawSerial();
};

}  // namespace display
