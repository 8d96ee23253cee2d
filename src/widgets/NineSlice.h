#pragma once
// A skin: nine square tiles of one size (four corners, four edges, a centre)
// that SlicedRect places around a rectangle of any size. NineSlice paints its
// tiles once from a colour, a tile size and a corner radius (the ellipse width
// of the rounded corners); tile ids are 0..8 from top-left to bottom-right,
// row by row. Immutable once created, and shared by any number of rectangles.

#include <cstdint>
#include <memory>

namespace display {
class Tileset;
}

namespace widgets {

class NineSlice {
public:
    // Logs "new 9slice - size:S(S) scale:1" and "9slice tiles created:<colour>".
    static std::shared_ptr<NineSlice> create(int32_t color, int32_t size = 8, int32_t radius = 0);
    virtual ~NineSlice();
    NineSlice(const NineSlice&) = delete;
    NineSlice& operator=(const NineSlice&) = delete;

    int32_t size = 0;
    int32_t radius = 0;
    int32_t color = 0;
    double scale = 1;
    std::shared_ptr<display::Tileset> tileset;
    int32_t rectTL = 0, rectTC = 1, rectTR = 2, rectCL = 3, rectCC = 4, rectCR = 5, rectBL = 6, rectBC = 7, rectBR = 8;

protected:
    NineSlice() = default;
    // Paints the tile set, then runs the two hooks.
    void setup(int32_t color, int32_t size, int32_t radius);
    // Hooks for subclasses, run last by setup().
    virtual void constructTextures() {}
    virtual void render() {}
};

}  // namespace widgets
