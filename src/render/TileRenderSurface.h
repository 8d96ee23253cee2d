#pragma once
// A level's renderer: three view-sized tilemaps, one per display layer
// (background, game, user interface). Each placed object is one tile in the
// container of its class's draw layer; the game layer moves as a whole with the
// camera, each background group by its parallax factor (wrapped with three
// copies when backgrounds repeat), and user-interface objects stay in view
// coordinates. In sprite mode (edit) the tilemaps leave the display and every
// object's image is shown in per-draw-layer sprites instead.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "display/Point.h"
#include "display/Rectangle.h"
#include "display/Sprite.h"
#include "render/IRenderSurface.h"

namespace display {
class Shape;
class Tile;
class TileContainer;
class Tilemap;
}  // namespace display

namespace render {

class TileRenderSurface : public display::Sprite, public IRenderSurface {
public:
    using SpriteMap = std::map<int32_t, std::shared_ptr<display::Sprite>>;

    static constexpr int32_t LAYER_BG = 0;

    // A new surface with its three tilemaps on display. Build surfaces through
    // this: the tilemaps can only become children once the surface is shared.
    static std::shared_ptr<TileRenderSurface> create();
    // Makes this the renderer of every level loaded from now on.
    static void install();
    TileRenderSurface();
    ~TileRenderSurface() override;

    std::shared_ptr<display::Shape> bgMask;
    std::shared_ptr<display::Sprite> spriteSurface;
    // Per display layer: one sprite per draw layer (gameLayer - 1) holding the
    // image wrappers of its objects; none after cleanup.
    std::optional<SpriteMap> bgObjects, fgObjects, uiObjects;
    display::Point destPoint;
    bool _spriteMode = false;
    bool _bgDirty = true;
    std::shared_ptr<display::Tilemap> tilemapBG, tilemapFG, tilemapUI;
    std::shared_ptr<display::TileContainer> bgLayer, fgLayer, uiLayer;
    // Repeat rectangle per background group; none until first built.
    std::optional<std::map<int32_t, display::Rectangle>> layerRects;

    bool get_spriteMode() const { return _spriteMode; }
    bool set_spriteMode(bool value) override;
    int getRectangleIndex(int, int, int, int) override { return -1; }
    void resize() override;
    void insert(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) override;
    void remove(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) override;
    void render() override;
    void setMaskEnabled(bool enabled) override;
    void bgDirty() override { _bgDirty = true; }
    void cleanup() override;
    double zoom() const override;
    void set_zoom(double value) override;

    // The tile container of a draw layer inside a top-level container, made on
    // demand (four per draw layer in the background).
    std::shared_ptr<display::TileContainer> getRenderLayer(const std::shared_ptr<display::TileContainer>& container,
                                                           int32_t gameLayer, bool background);
    void resetPos();
    void renderRepeatingBG();
    static void copyTile(const display::Tile& source, display::TileContainer& target);
    void buildRepeatLayers();
    void buildSpriteSurface();
    void cleanSpriteSurface();

    std::string className() const override { return "TileRenderSurface"; }

private:
    void computeViewRect();
    void backgroundStep(double offX, double offY);
    std::optional<SpriteMap>& objectsOf(int layer);
};

}  // namespace render
