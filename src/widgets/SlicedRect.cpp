#include "widgets/SlicedRect.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayObjectContainer.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"

namespace widgets {

namespace {
int truncInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9));
}
}  // namespace

SlicedRect::SlicedRect(std::shared_ptr<NineSlice> slices) : _slices(std::move(slices)) {
    // A widget made before any theme was set (the world's windows in a program
    // that has no editor yet) has no skin: it gets a plain grey one.
    if (!_slices) _slices = NineSlice::create(0xCCCCCC, 8, 8);
    // Nearest sampling: a painted skin's edge and centre tiles are uniform along the
    // axis they stretch on, so it is exact, and far cheaper per frame than bilinear.
    tilemap = std::make_shared<display::Tilemap>(100, 100, _slices->tileset, false);
    // Drawn from the middle out: the centre, then the edges, then the corners,
    // each reaching under the pieces drawn after it (see resize).
    std::shared_ptr<display::Tile>* tiles[9] = {&tileCC, &tileTC, &tileCL, &tileCR, &tileBC,
                                                &tileTL, &tileTR, &tileBL, &tileBR};
    int32_t ids[9] = {_slices->rectCC, _slices->rectTC, _slices->rectCL, _slices->rectCR, _slices->rectBC,
                      _slices->rectTL, _slices->rectTR, _slices->rectBL, _slices->rectBR};
    for (int i = 0; i < 9; ++i) {
        *tiles[i] = std::make_shared<display::Tile>(ids[i], 0, 0, 1, 1);
        tilemap->addTile(*tiles[i]);
    }
}

SlicedRect::~SlicedRect() = default;

void SlicedRect::resize(double w, double h) {
    width = truncInt(w);
    height = truncInt(h);
    tilemap->set_width(width);
    tilemap->set_height(height);
    double s = _slices->size;
    double fx = (width - 2 * s) / s;
    double fy = (height - 2 * s) / s;
    // The stretched pieces reach one pixel further on each stretched side,
    // under the pieces drawn after them: scaled to a fraction of a pixel, a
    // shared edge would otherwise let a row or column fall between the two.
    double ox = fx + 2 / s, oy = fy + 2 / s;
    auto place = [](display::Tile& t, double x, double y, double sx, double sy) {
        t.x = x;
        t.y = y;
        t.scaleX = sx;
        t.scaleY = sy;
    };
    place(*tileTL, 0, 0, 1, 1);
    place(*tileTC, s - 1, 0, ox, 1);
    place(*tileTR, width - s, 0, 1, 1);
    place(*tileCL, 0, s - 1, 1, oy);
    place(*tileCC, s - 1, s - 1, ox, oy);
    place(*tileCR, width - s, s - 1, 1, oy);
    place(*tileBL, 0, height - s, 1, 1);
    place(*tileBC, s - 1, height - s, ox, 1);
    place(*tileBR, width - s, height - s, 1, 1);
}

const std::shared_ptr<NineSlice>& SlicedRect::set_slices(std::shared_ptr<NineSlice> v) {
    // No skin (none built yet by a theme): the face shown stays.
    if (!v) return _slices;
    _slices = std::move(v);
    for (auto* t : {&tileTL, &tileTC, &tileTR, &tileCL, &tileCC, &tileCR, &tileBL, &tileBC, &tileBR})
        (*t)->tileset = _slices->tileset;
    resize(width, height);
    return _slices;
}

void SlicedRect::configureCorners() {
    auto pick = [this](CornerStyle c, int32_t round) { return c == CornerStyle::Round ? round : _slices->rectCC; };
    tileTL->id = pick(corners.topLeft, _slices->rectTL);
    tileTR->id = pick(corners.topRight, _slices->rectTR);
    tileBL->id = pick(corners.bottomLeft, _slices->rectBL);
    tileBR->id = pick(corners.bottomRight, _slices->rectBR);
}

void SlicedRect::copyConfig(const SlicedRect& other) {
    corners = other.corners;
    configureCorners();
}

void SlicedRect::addChildren(display::DisplayObjectContainer& parent) { parent.addChild(tilemap); }

void SlicedRect::removeChildren(display::DisplayObjectContainer& parent) { parent.removeChild(tilemap); }

}  // namespace widgets
