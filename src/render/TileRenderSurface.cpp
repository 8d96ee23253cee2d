/*
 * Shows a level either as tiles in three tilemaps or, in sprite mode, as ordinary sprites. insert
 * fills the tile containers and, unless tileOnly is set, the sprite maps as well, so
 * set_spriteMode mainly swaps which form is on display. render turns scroll, zoom and parallax
 * into container positions. Background changes set _bgDirty, and the next render outside sprite
 * mode rebuilds the wrapped copies if repeatBG is on. cleanup empties the optional sprite maps,
 * after which insert does nothing.
 */
#include "render/TileRenderSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "appstate/BuilderState.h"
#include "appstate/ScaleMode.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Shape.h"
#include "display/Tile.h"
#include "display/TileContainer.h"
#include "display/Tilemap.h"
#include "game/Level.h"
#include "game/World.h"
#include "render/SceneGraph.h"
#include "appstate/Grid.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace render {

namespace {

// The draw-layer index of a class: draw layers 0 and 1 share index 0.
int32_t drawIndex(int32_t gameLayer) { return gameLayer > 0 ? gameLayer - 1 : 0; }

// Null while no level is current; callers test for it.
std::shared_ptr<game::Level> currentLevel() {
    return game::World::get_instance()->currentLevel;
}

// Where the current level's background sprite stands: the surface follows it.
void levelOffset(double& x, double& y) {
    // Zero stands when there is no level or it has no background sprite.
    x = y = 0;
    auto level = currentLevel();
    if (level && level->bgLayer) {
        x = level->bgLayer->get_x();
        y = level->bgLayer->get_y();
    }
}

// The cast gives null when the tile at that index is not a container, so callers test the result.
std::shared_ptr<display::TileContainer> containerAt(const display::TileContainer& parent, int index) {
    return std::dynamic_pointer_cast<display::TileContainer>(parent.getTileAt(index));
}

// Guards the removeChild calls: a null child, or one that now sits under another parent, gives
// false.
bool isChildOf(const std::shared_ptr<display::DisplayObject>& child, const display::DisplayObjectContainer* parent) {
    return child && child->get_parent().get() == parent;
}

// Grows r to enclose the rectangle (x, y, w, h).
void enclose(display::Rectangle& r, double x, double y, double w, double h) {
    // The width grows by the distance before x moves, so the right edge stays put. For r from 0 to
    // 800 and x = -50, the width becomes 850 and x becomes -50. With w = 900 the right-edge test
    // then adds another 50, because 850 lies beyond 800.
    if (x < r.x) {
        r.width = r.width + std::fabs(r.x - x);
        r.x = x;
    }
    if (y < r.y) {
        r.height = r.height + std::fabs(r.y - y);
        r.y = y;
    }
    if (x + w > r.x + r.width) r.width = r.width + (x + w - (r.x + r.width));
    if (y + h > r.y + r.height) r.height = r.height + (y + h - (r.y + r.height));
}

}  // namespace

TileRenderSurface::TileRenderSurface() {
    sceneGraph = std::make_shared<SceneGraph>();
    rectangles.clear();
    repeatBG = false;
    parallax = 0;
    scroll = math::Vector2D{0, 0};
    bgScroll = math::Vector2D{0, 0};
    bgObjects.emplace();
    fgObjects.emplace();
    uiObjects.emplace();
    destPoint = display::Point(0, 0);
    _spriteMode = false;
    _bgDirty = true;
    // Must come before the tilemaps and the layer origins, which take their sizes from viewRect.
    computeViewRect();

    const int w = util::toInt32Checked(viewRect.width), h = util::toInt32Checked(viewRect.height);
    tilemapBG = std::make_shared<display::Tilemap>(w, h, nullptr, true);
    tilemapFG = std::make_shared<display::Tilemap>(w, h, nullptr, true);
    tilemapUI = std::make_shared<display::Tilemap>(w, h, nullptr, true);
    bgLayer = std::make_shared<display::TileContainer>();
    fgLayer = std::make_shared<display::TileContainer>();
    uiLayer = std::make_shared<display::TileContainer>();
    // Origins at the view centre, so the camera zoom scales about it; placed on
    // their origins, they draw unmoved at scale 1.
    for (auto* c : {bgLayer.get(), fgLayer.get()}) {
        c->originX = util::toInt32Checked(viewRect.width * 0.5);
        c->originY = util::toInt32Checked(viewRect.height * 0.5);
        c->x = c->originX;
        c->y = c->originY;
    }
    tilemapBG->addTile(bgLayer);
    tilemapFG->addTile(fgLayer);
    tilemapUI->addTile(uiLayer);
}

void TileRenderSurface::install() {
    game::Level::renderSurfaceFactory = []() -> std::shared_ptr<IRenderSurface> { return create(); };
}

std::shared_ptr<TileRenderSurface> TileRenderSurface::create() {
    auto surface = std::make_shared<TileRenderSurface>();
    // set_spriteMode puts the tilemaps back in this same order: background, game, user interface.
    // The two must agree, or the stacking would differ after a mode switch.
    surface->addChild(surface->tilemapBG);
    surface->addChild(surface->tilemapFG);
    surface->addChild(surface->tilemapUI);
    return surface;
}

TileRenderSurface::~TileRenderSurface() = default;

void TileRenderSurface::computeViewRect() {
    if (BuilderState::scaleMode == ScaleMode::ExpandView) {
        viewRect = display::Rectangle(0, 0, BuilderState::WIDTH, BuilderState::HEIGHT);
    } else {
        auto world = game::World::get_instance();
        viewRect = display::Rectangle(0, 0, world->_viewWidth, world->_viewHeight);
    }
}

// Layer numbers other than 0 and 2 count as the game layer, matching the container choice in
// insert.
std::optional<TileRenderSurface::SpriteMap>& TileRenderSurface::objectsOf(int layer) {
    if (layer == 2) return uiObjects;
    if (layer == 0) return bgObjects;
    return fgObjects;
}

std::shared_ptr<display::TileContainer> TileRenderSurface::getRenderLayer(
    const std::shared_ptr<display::TileContainer>& container, int32_t gameLayer, bool background) {
    // Background containers come in groups of four: the base, then its three copies. Draw layer 3
    // has index 2, so its base is tile 8 and its copies are 9 to 11. Containers are added in whole
    // groups, which keeps each base at a multiple of 4, as backgroundStep and renderRepeatingBG
    // expect. Elsewhere draw layer 3 is simply tile 2.
    int32_t index = drawIndex(gameLayer);
    if (background) index *= 4;
    while (index >= container->get_numTiles()) {
        for (int i = 0; i < (background ? 4 : 1); ++i) container->addTile(std::make_shared<display::TileContainer>());
    }
    return containerAt(*container, index);
}

void TileRenderSurface::insert(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) {
    // A cleaned-up surface, or an object without class or tile, takes no tile.
    if (!fgObjects || !entity || !entity->entityClass || !entity->tile) return;
    auto& cls = *entity->entityClass;
    // The guard tests only fgObjects, but the constructor fills and cleanup resets all three maps
    // together, so the chosen map is present here.
    auto& objects = objectsOf(layer);
    const auto& container = layer == 2 ? uiLayer : (layer == 0 ? bgLayer : fgLayer);
    if (layer == 0) _bgDirty = true;

    if (!tileOnly) {
        // Not the same as drawIndex: game layer 0 gets key -1 and a sprite of its own here, while
        // its tiles share a container with layer 1.
        const int32_t idx = cls.get_gameLayer() - 1;
        auto& sprite = (*objects)[idx];
        if (!sprite) {
            sprite = std::make_shared<display::Sprite>();
            // The name carries the key, which the ordering loop below reads back from the
            // siblings.
            sprite->set_name(std::to_string(idx));
            const int d = layer == 2 ? 2 : (layer == 0 ? 0 : 1);
            // In sprite mode the holders are already on display, so a new sprite has to be
            // attached now. Otherwise buildSpriteSurface attaches it at the next switch.
            if (_spriteMode && static_cast<std::size_t>(d) < spriteLayers.size()) {
                // Kept in ascending draw-layer order.
                auto& holder = spriteLayers[d];
                // Defaults to the end and stops at the first sibling with a larger key. Among
                // siblings named 0, 2 and 5, key 3 goes in at position 2, just before 5.
                int at = holder->get_numChildren();
                for (int i = 0; i < holder->get_numChildren(); ++i) {
                    if (util::toInt32Checked(std::strtod(holder->getChildAt(i)->get_name().c_str(), nullptr)) > idx) {
                        at = i;
                        break;
                    }
                }
                holder->addChildAt(sprite, at);
            }
        }
        // Particles get a tile but no wrapper, so they do not appear in sprite mode.
        if (!entity->particle) {
            // The wrapper is made once and reused by later inserts. An object without an image
            // gets an empty one.
            if (!entity->imageWrapper) {
                entity->imageWrapper = std::make_shared<display::Sprite>();
                if (entity->get_image()) entity->imageWrapper->addChild(entity->get_image());
            }
            sprite->addChild(entity->imageWrapper);
        }
    }
    if (cls.rectangleIndex < 0) cls.updateGeometry();
    getRenderLayer(container, cls.get_gameLayer(), layer == 0)->addTile(entity->tile);
    entity->preRender();
}

// Takes the object's tile out of its container and, in sprite mode, takes its wrapper and image
// apart. Each detachment first checks the actual parent, so an object that was never inserted
// passes through unharmed.
void TileRenderSurface::remove(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) {
    if (!entity) return;
    if (!tileOnly) {
        if (_spriteMode) {
            auto& objects = layer == 1 ? fgObjects : (layer == 0 ? bgObjects : uiObjects);
            if (entity->imageWrapper && objects && entity->entityClass) {
                auto it = objects->find(entity->entityClass->get_gameLayer() - 1);
                auto& wrapper = entity->imageWrapper;
                if (it != objects->end() && isChildOf(wrapper, it->second.get())) it->second->removeChild(wrapper);
                const auto& image = entity->get_image();
                if (image && isChildOf(image, wrapper.get())) wrapper->removeChild(image);
            }
            // Dropping the wrapper makes the next full insert build a new one around the object's
            // image.
            entity->imageWrapper = nullptr;
        } else if (layer == 0) {
            // The copies hold duplicates of the tile, which would stay visible on a repeating
            // background until a rebuild.
            _bgDirty = true;
        }
    }
    if (entity->tile) {
        // The tile's own parent is asked, so the tile is found whatever layer number was passed.
        if (auto parent = entity->tile->get_parent()) parent->removeTile(entity->tile);
    }
}

void TileRenderSurface::render() {
    double offX = 0, offY = 0;
    levelOffset(offX, offY);
    // The offset is subtracted because resetPos has already placed the whole surface there. With
    // scale 2, scroll -100, origin 400 and offset 50, x becomes -200 + 400 - 50 = 150, which is
    // 200 once the surface's own 50 is added.
    fgLayer->x = fgLayer->scaleX * scroll.x + fgLayer->originX - offX;
    fgLayer->y = fgLayer->scaleY * scroll.y + fgLayer->originY - offY;
    // In sprite mode the tilemaps are off display, so the background needs no positions.
    if (!_spriteMode) backgroundStep(offX, offY);
    auto level = currentLevel();
    if (!level) return;
    for (auto& [key, e] : level->uiEntities)
        if (e) e->preRender();
}

void TileRenderSurface::backgroundStep(double offX, double offY) {
    // The rebuild comes first, since the wrapping below reads the rectangles it produces.
    if (_bgDirty && repeatBG) renderRepeatingBG();
    const int n = bgLayer->get_numTiles();
    // Also keeps the division by the group count below from dividing by zero.
    if (n == 0) return;
    // Spreads the factors from parallax towards 100 over the groups of four. With parallax 40 and
    // 12 tiles there are 3 groups, the step is 20 and the factors are 40, 60 and 80 percent of the
    // scroll.
    const double step = (100.0 - parallax) / (n * 0.25);
    double factor = parallax;
    for (int i = 0; i < bgLayer->get_numTiles(); i += 4) {
        auto base = containerAt(*bgLayer, i);
        // An empty group does not advance factor, though it is counted in n: the next filled group
        // takes the factor this one would have had.
        if (!base || base->get_numTiles() == 0) continue;
        const double k = factor / 100.0;
        base->x = (scroll.x - offX) * k;
        base->y = (scroll.y - offY) * k;
        if (repeatBG && layerRects) {
            // A group whose objects are not among the level's background
            // objects has no repeat rectangle: it stays unwrapped.
            auto it = layerRects->find(i / 4);
            // Zero sizes are excluded because fmod by zero gives NaN, which would end up in the
            // container's position.
            if (it != layerRects->end() && it->second.width != 0 && it->second.height != 0) {
                const auto& r = it->second;
                // fmod keeps the sign, so the base ends up less than one period from zero on
                // either side.
                base->x = std::fmod(base->x, r.width);
                base->y = std::fmod(base->y, r.height);
                // The copy goes on the side the base has moved away from. With a width of 800 and
                // x = -1900, the base lands at -300 and the copy at 500, so together they cover
                // -300 to 1300. At x = 300 the copy goes to -500.
                const double dx = base->x > 0 ? -r.width : r.width;
                const double dy = base->y > 0 ? -r.height : r.height;
                // The three copies are the horizontal neighbour, the vertical neighbour and the
                // diagonal one.
                if (auto c = containerAt(*bgLayer, i + 1)) c->x = base->x + dx, c->y = base->y;
                if (auto c = containerAt(*bgLayer, i + 2)) c->x = base->x, c->y = base->y + dy;
                if (auto c = containerAt(*bgLayer, i + 3)) c->x = base->x + dx, c->y = base->y + dy;
            }
        }
        factor += step;
    }
}

// Refills the three copies of each background group from its base and then measures the repeat
// rectangles. It does nothing unless _bgDirty is set, so calling it again without a change costs
// nothing.
void TileRenderSurface::renderRepeatingBG() {
    if (!_bgDirty) return;
    _bgDirty = false;
    for (int i = 0; i < bgLayer->get_numTiles(); i += 4) {
        auto base = containerAt(*bgLayer, i);
        std::shared_ptr<display::TileContainer> copies[3] = {containerAt(*bgLayer, i + 1), containerAt(*bgLayer, i + 2),
                                                             containerAt(*bgLayer, i + 3)};
        // Emptied first, or each rebuild would add the same tiles once more.
        for (auto& c : copies)
            if (c) c->removeTiles();
        if (!base) continue;
        for (const auto& t : base->tiles())
            for (auto& c : copies)
                if (c) copyTile(*t, *c);
    }
    buildRepeatLayers();
}

// Makes a separate tile because a tile has a single parent and cannot sit in the base and a copy
// at once. It is a snapshot: later changes to the source reach the copies only at the next
// rebuild, and only the fields set here carry over.
void TileRenderSurface::copyTile(const display::Tile& source, display::TileContainer& target) {
    auto tile = std::make_shared<display::Tile>(0, 0, 0, 1, 1, 0, 0, 0);
    tile->tileset = source.tileset;
    tile->id = source.id;
    tile->set_rect(source.get_rect());
    tile->originX = source.originX;
    tile->originY = source.originY;
    tile->x = source.x;
    tile->y = source.y;
    tile->scaleX = source.scaleX;
    tile->scaleY = source.scaleY;
    target.addTile(tile);
}

void TileRenderSurface::buildRepeatLayers() {
    LOG("*** BUILD REPEAT LAYERS ***");
    // Starts again from an empty map, so groups can shrink after objects leave. Without a level
    // the map stays empty and nothing wraps.
    layerRects.emplace();
    auto level = currentLevel();
    if (!level) return;
    auto world = game::World::get_instance();
    for (auto& [name, entity] : level->bgEntities) {
        if (!entity || !entity->entityClass) continue;
        const auto& cls = *entity->entityClass;
        // The same number as i / 4 in backgroundStep, which is how a group finds its rectangle.
        const int32_t key = drawIndex(cls.get_gameLayer());
        auto it = layerRects->find(key);
        if (it == layerRects->end()) {
            // Starting at the view size means the period is never smaller than the view, so a base
            // and one neighbour per axis are enough to fill it.
            it = layerRects->emplace(key, display::Rectangle(0, 0, world->_viewWidth, world->_viewHeight)).first;
            LOG("create layer rect for:", key, " rect w:", it->second.width, " h:", it->second.height);
        }
        auto& r = it->second;
        const auto& image = entity->get_image();
        if (!image) continue;
        const math::Vector2D origin = entity->get_origin();
        // Whole numbers wrap: an object far out must not overflow.
        destPoint.x = util::wrapSub(util::toInt32(origin.x), util::toInt32(image->boundCenter.x));
        destPoint.y = util::wrapSub(util::toInt32(origin.y), util::toInt32(image->boundCenter.y));
        // An unscaled image is placed by its origin and measured by its class's imageRect. A
        // scaled one is measured by its actual size and placed from its grid cell.
        if (image->get_scaleX() == 1 && image->get_scaleY() == 1) {
            enclose(r, destPoint.x, destPoint.y, cls.imageRect.width, cls.imageRect.height);
        } else {
            const double cs = Grid::get_size();
            // The centre of the object's cell. With cell size 32 and grid column 3 this is 96 + 16
            // = 112, and an image 64 wide then starts at 80.
            const int32_t cx = util::toInt32(cs * entity->gridPos.x + cs * 0.5);
            const int32_t cy = util::toInt32(cs * entity->gridPos.y + cs * 0.5);
            const double w = image->get_width(), h = image->get_height();
            destPoint.x = util::toInt32(cx - w * 0.5);
            destPoint.y = util::toInt32(cy - h * 0.5);
            // Objects covering several cells shift by half of each extra cell. In the same
            // example, 2 columns add 16, so the image runs from 96 to 160, exactly columns 3 and
            // 4.
            if (cls.get_cols() >= 2) destPoint.x = destPoint.x + util::toInt32(cs * (cls.get_cols() - 1) * 0.5);
            if (cls.get_rows() >= 2) destPoint.y = destPoint.y + util::toInt32(cs * (cls.get_rows() - 1) * 0.5);
            enclose(r, destPoint.x, destPoint.y, w, h);
            LOG("final dims x:", r.x, " y:", r.y, " w:", r.width, " h:", r.height);
        }
    }
}

bool TileRenderSurface::set_spriteMode(bool value) {
    if (value == _spriteMode) return value;
    _spriteMode = value;
    // Must follow the change of _spriteMode, which decides the position resetPos chooses.
    resetPos();
    const std::shared_ptr<display::DisplayObject> maps[3] = {tilemapBG, tilemapFG, tilemapUI};
    if (value) {
        // The tilemaps may already be off display after cleanup, hence the parent check.
        for (auto& m : maps)
            if (isChildOf(m, this)) removeChild(m);
        get_graphics().clear();
        buildSpriteSurface();
    } else {
        cleanSpriteSurface();
        // Only the copies at offsets 1 to 3 follow repeatBG; the base of each group keeps its
        // visibility.
        for (int i = 0; i < bgLayer->get_numTiles(); i += 4)
            for (int k = 1; k <= 3; ++k)
                if (auto c = containerAt(*bgLayer, i + k)) c->visible = repeatBG;
        for (auto& m : maps) addChild(m);
    }
    return value;
}

void TileRenderSurface::buildSpriteSurface() {
    spriteSurface = std::make_shared<display::Sprite>();
    spriteLayers.clear();
    // All three holders are made even if the maps are gone, so an index from 0 to 2 is valid once
    // this has run.
    for (int d = 0; d < 3; ++d) {
        spriteLayers.push_back(std::make_shared<display::Sprite>());
        spriteSurface->addChild(spriteLayers.back());
    }
    const std::optional<SpriteMap>* maps[3] = {&bgObjects, &fgObjects, &uiObjects};
    for (int d = 0; d < 3; ++d) {
        if (!*maps[d]) continue;
        // The map's keys come sorted in ascending integer order.
        for (auto& [key, sprite] : **maps[d])
            if (sprite) spriteLayers[d]->addChild(sprite);
    }
    addChild(spriteSurface);
}

// Only the outer surface is dropped. The sprites per draw layer live on in the object maps, ready
// for buildSpriteSurface to attach again.
void TileRenderSurface::cleanSpriteSurface() {
    if (isChildOf(spriteSurface, this)) removeChild(spriteSurface);
    spriteSurface = nullptr;
}

void TileRenderSurface::resize() {
    computeViewRect();
    const int w = util::toInt32Checked(viewRect.width), h = util::toInt32Checked(viewRect.height);
    tilemapBG->set_width(w);
    tilemapBG->set_height(h);
    tilemapFG->set_width(w);
    tilemapFG->set_height(h);
    tilemapUI->set_width(w);
    tilemapUI->set_height(h);
    // The repeat rectangles start from the view size, so a new size calls for a rebuild.
    _bgDirty = true;
    resetPos();
}

void TileRenderSurface::resetPos() {
    // Sprite mode stands at the origin; otherwise the surface follows the level's background
    // sprite, the same offset that render subtracts again.
    if (_spriteMode) {
        set_y(0);
        set_x(0);
        return;
    }
    double x = 0, y = 0;
    levelOffset(x, y);
    set_x(x);
    set_y(y);
}

void TileRenderSurface::setMaskEnabled(bool enabled) {
    // The old mask goes first, so repeated calls leave at most one mask child. The shape is drawn
    // from viewRect as it is now, so after a resize another call with true is needed to fit it.
    if (isChildOf(bgMask, this)) removeChild(bgMask);
    if (enabled) {
        bgMask = std::make_shared<display::Shape>();
        auto& g = bgMask->get_graphics();
        g.beginFill(0xFF0000, 1);
        g.drawRect(0, 0, viewRect.width, viewRect.height);
        g.endFill();
        addChild(bgMask);
        set_mask(bgMask);
    } else {
        set_mask(nullptr);
    }
}

void TileRenderSurface::cleanup() {
    LOG("clean TileRenderSurface");
    // An empty fgObjects means cleanup has already run, so a second call stops here.
    if (!fgObjects) return;
    uiObjects.reset();
    fgObjects.reset();
    bgObjects.reset();
    _bgDirty = true;
    // Takes down whichever form is on display. The tilemaps and containers themselves stay
    // allocated.
    if (_spriteMode) {
        cleanSpriteSurface();
    } else {
        const std::shared_ptr<display::DisplayObject> maps[3] = {tilemapBG, tilemapFG, tilemapUI};
        for (auto& m : maps)
            if (isChildOf(m, this)) removeChild(m);
    }
}

// One scale speaks for all, since set_zoom gives both axes of both layers the same value.
double TileRenderSurface::zoom() const { return fgLayer->scaleX; }

// The user-interface layer is left unscaled. The game layer's position depends on the scale too,
// so it is right again only after the next render.
void TileRenderSurface::set_zoom(double value) {
    fgLayer->scaleX = fgLayer->scaleY = value;
    bgLayer->scaleX = bgLayer->scaleY = value;
}

}  // namespace render
