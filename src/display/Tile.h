#pragma once
// One drawn rectangle of a Tileset inside a Tilemap.
// Transform: T(x, y) * R(rotation) * S(scaleX, scaleY) * T(-originX, -originY), so
// the point (originX, originY) of the tile lands on (x, y); negative scales mirror.
// An id without a rectangle (-1, or past the end) draws nothing.

#include <memory>
#include <optional>
#include <string>

#include "display/ColorTransform.h"
#include "display/Matrix.h"
#include "display/Rectangle.h"

namespace display {

class Tileset;
class TileContainer;
class Shader;

class Tile : public std::enable_shared_from_this<Tile> {
public:
    explicit Tile(int id = 0, double x = 0, double y = 0, double scaleX = 1, double scaleY = 1, double rotation = 0,
                  double originX = 0, double originY = 0);
    virtual ~Tile();

    int id = 0;
    double x = 0, y = 0, scaleX = 1, scaleY = 1;
    double rotation = 0;  // degrees
    double originX = 0, originY = 0;
    double alpha = 1;
    bool visible = true;
    // Overrides the tile map's tileset for this tile.
    std::shared_ptr<Tileset> tileset;
    // Empty = the tile map's blend mode.
    std::string blendMode;
    // nullopt = none.
    std::optional<ColorTransform> colorTransform;
    // An effect run over the tile's frame (see Shader).
    std::shared_ptr<Shader> shader;
    // Arbitrary user data.
    std::shared_ptr<void> data;

    // The rectangle drawn: an explicit one set with set_rect, else the tileset's rectangle for id.
    std::optional<Rectangle> get_rect(const std::shared_ptr<Tileset>& fallback = nullptr) const;
    void set_rect(std::optional<Rectangle> r) { _rect = r; }
    // The rectangle set with set_rect (none: the tileset's for id).
    const std::optional<Rectangle>& explicitRect() const { return _rect; }

    std::shared_ptr<TileContainer> get_parent() const { return _parent.lock(); }
    Matrix get_matrix() const;
    virtual bool isContainer() const { return false; }
    virtual std::shared_ptr<Tile> clone() const;

private:
    friend class TileContainer;
    std::optional<Rectangle> _rect;
    std::weak_ptr<TileContainer> _parent;
};

}  // namespace display
