#include "display/Tilemap.h"

#include <algorithm>
#include <cmath>

#include "display/Renderer.h"

namespace display {

namespace {
int sizeOf(double v) {
    if (!(v > 0)) return 0;
    return int(std::min(v, 1e6));
}

bool hitTiles(const TileContainer& c, const Matrix& parent, const std::shared_ptr<Tileset>& ts, double x, double y) {
    auto& tiles = c.tiles();
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        const Tile& t = **it;
        if (!t.visible) continue;
        Matrix m = parent * t.get_matrix();
        if (!m.isDrawable()) continue;
        if (t.isContainer()) {
            if (hitTiles(static_cast<const TileContainer&>(t), m, t.tileset ? t.tileset : ts, x, y)) return true;
            continue;
        }
        auto r = t.get_rect(ts);
        if (!r) continue;
        Matrix inv = m;
        inv.invert();
        Point p = inv.transformPoint({x, y});
        if (p.x >= 0 && p.y >= 0 && p.x < r->width && p.y < r->height) return true;
    }
    return false;
}
}  // namespace

Tilemap::Tilemap(int width, int height, std::shared_ptr<Tileset> tileset, bool smoothing)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _tileset(std::move(tileset)),
      _smoothing(smoothing), _root(std::make_shared<TileContainer>()) {}

Tilemap::~Tilemap() = default;

double Tilemap::get_width() const { return _width * std::fabs(get_scaleX()); }
void Tilemap::set_width(double w) { _width = sizeOf(w); }
double Tilemap::get_height() const { return _height * std::fabs(get_scaleY()); }
void Tilemap::set_height(double h) { _height = sizeOf(h); }

void Tilemap::renderContent(Renderer& renderer) { renderer.drawTilemap(*this); }

Rectangle Tilemap::contentBounds() const { return Rectangle(0, 0, _width, _height); }

bool Tilemap::hitTestContent(double x, double y) const {
    if (!(x >= 0 && y >= 0 && x < _width && y < _height)) return false;
    return hitTiles(*_root, Matrix(), _tileset, x, y);
}

}  // namespace display
