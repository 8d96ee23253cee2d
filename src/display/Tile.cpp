/*
 * Turns a tile's placement into a matrix on request and picks its source rectangle; a changed
 * rectangle bumps a serial and notifies HitLayout.
 */
#include "display/Tile.h"

#include <cmath>

#include "display/HitLayout.h"
#include "display/TileContainer.h"
#include "display/Tileset.h"

namespace display {

void TileChanges::changed() {
    ++serial;
    HitLayout::changed();
}

Tile::Tile(int id_, double x_, double y_, double sx, double sy, double rot, double ox, double oy)
    : id(id_), x(x_), y(y_), scaleX(sx), scaleY(sy), rotation(rot), originX(ox), originY(oy) {}

Tile::~Tile() = default;

void Tile::set_rect(std::optional<Rectangle> r) {
    if (r != _rect) TileChanges::changed();
    _rect = r;
}

std::optional<Rectangle> Tile::get_rect(const std::shared_ptr<Tileset>& fallback) const {
    if (_rect) return _rect;
    const auto& ts = tileset ? tileset : fallback;
    if (!ts) return std::nullopt;
    return ts->getRect(id);
}

Matrix Tile::get_matrix() const {
    double s = 0, c = 1;
    if (rotation != 0) {
        double m = std::fmod(rotation, 360.0);
        // fmod keeps the sign, so -90 becomes 270 and takes an exact branch; sin and cos would
        // leave tiny errors at quarter turns.
        if (m < 0) m += 360;
        if (m == 90) { s = 1; c = 0; }
        else if (m == 180) { s = 0; c = -1; }
        else if (m == 270) { s = -1; c = 0; }
        else if (m != 0) {
            double r = rotation * M_PI / 180.0;
            s = std::sin(r);
            c = std::cos(r);
        }
    }
    double a = c * scaleX, b = s * scaleX, cc = -s * scaleY, d = c * scaleY;
    // Makes the origin land on (x, y): with x 100, scaleX 2, originX 8 and no rotation, the
    // translation is 84, and 84 + 2 * 8 = 100.
    return Matrix(a, b, cc, d, x - a * originX - cc * originY, y - b * originX - d * originY);
}

std::shared_ptr<Tile> Tile::clone() const {
    auto t = std::make_shared<Tile>(*this);
    // The clone must not keep the original's parent.
    t->_parent.reset();
    return t;
}

}  // namespace display
