#pragma once
// A rectangle of any whole-pixel size drawn from the nine tiles of a skin: the
// corners keep their size, the edges stretch along, the centre both ways. It is
// not a display object: it owns a tile map that its owner puts into one of its
// own containers. Moving to another size only moves and scales the nine tiles.

#include <memory>

#include "widgets/NineSlice.h"

namespace display {
class DisplayObjectContainer;
class Tile;
class Tilemap;
}  // namespace display

namespace widgets {

enum class CornerStyle { Round, Square };

class SlicedRect {
public:
    struct Corners {
        CornerStyle topLeft = CornerStyle::Round;
        CornerStyle topRight = CornerStyle::Round;
        CornerStyle bottomLeft = CornerStyle::Round;
        CornerStyle bottomRight = CornerStyle::Round;
    };

    // 100 x 100, every tile at (0, 0) until resize() lays them out.
    explicit SlicedRect(std::shared_ptr<NineSlice> slices);
    ~SlicedRect();

    // Truncates the size to whole pixels and lays out the tiles. Below twice the
    // tile size the stretch factors reach 0 and then go negative.
    void resize(double w, double h);
    // Switches every tile to the skin's tile set (ids kept) and lays out again.
    const std::shared_ptr<NineSlice>& set_slices(std::shared_ptr<NineSlice> v);
    const std::shared_ptr<NineSlice>& get_slices() const { return _slices; }
    // Round corners show the skin's corner tile, square ones its centre tile.
    void configureCorners();
    void copyConfig(const SlicedRect& other);
    void addChildren(display::DisplayObjectContainer& parent);
    void removeChildren(display::DisplayObjectContainer& parent);

    std::shared_ptr<display::Tilemap> tilemap;
    std::shared_ptr<display::Tile> tileTL, tileTC, tileTR, tileCL, tileCC, tileCR, tileBL, tileBC, tileBR;
    Corners corners;
    int width = 100;
    int height = 100;

private:
    std::shared_ptr<NineSlice> _slices;
};

}  // namespace widgets
