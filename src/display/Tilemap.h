#pragma once
// A display object drawing tiles from a Tileset, clipped to its own width x height.
// width/height set the clip area (not the scale).

#include <cstdint>
#include <memory>
#include <vector>

#include "display/InteractiveObject.h"
#include "display/TileContainer.h"
#include "display/Tileset.h"

namespace display {

class Tilemap : public InteractiveObject {
public:
    Tilemap(int width, int height, std::shared_ptr<Tileset> tileset = nullptr, bool smoothing = true);
    ~Tilemap() override;

    const std::shared_ptr<Tileset>& get_tileset() const { return _tileset; }
    void set_tileset(std::shared_ptr<Tileset> t);
    bool get_smoothing() const { return _smoothing; }
    void set_smoothing(bool v) { _smoothing = v; }
    bool get_tileAlphaEnabled() const { return _tileAlphaEnabled; }
    void set_tileAlphaEnabled(bool v) { _tileAlphaEnabled = v; }
    bool get_tileColorTransformEnabled() const { return _tileColorTransformEnabled; }
    void set_tileColorTransformEnabled(bool v) { _tileColorTransformEnabled = v; }
    bool get_tileBlendModeEnabled() const { return _tileBlendModeEnabled; }
    void set_tileBlendModeEnabled(bool v) { _tileBlendModeEnabled = v; }

    double get_width() const override;
    void set_width(double w) override;
    double get_height() const override;
    void set_height(double h) override;

    // The tiles (a root container without a transform of its own).
    std::shared_ptr<Tile> addTile(const std::shared_ptr<Tile>& tile) { return _root->addTile(tile); }
    std::shared_ptr<Tile> addTileAt(const std::shared_ptr<Tile>& tile, int i) { return _root->addTileAt(tile, i); }
    std::shared_ptr<Tile> removeTile(const std::shared_ptr<Tile>& tile) { return _root->removeTile(tile); }
    std::shared_ptr<Tile> removeTileAt(int i) { return _root->removeTileAt(i); }
    void removeTiles(int b = 0, int e = 0x7fffffff) { _root->removeTiles(b, e); }
    std::shared_ptr<Tile> getTileAt(int i) const { return _root->getTileAt(i); }
    int getTileIndex(const std::shared_ptr<Tile>& t) const { return _root->getTileIndex(t); }
    void setTileIndex(const std::shared_ptr<Tile>& t, int i) { _root->setTileIndex(t, i); }
    bool contains(const std::shared_ptr<Tile>& t) const { return _root->contains(t); }
    int get_numTiles() const { return _root->get_numTiles(); }
    const std::shared_ptr<TileContainer>& root() const { return _root; }

    std::string className() const override { return "Tilemap"; }
    void renderContent(Renderer& renderer) override;
    void hashContent(RenderHash& h) const override;
    Rectangle contentBounds() const override;
    // Hit where a visible tile is (tiles outside the clip area do not count).
    bool hitTestContent(double x, double y) const override;

private:
    int _width, _height;
    std::shared_ptr<Tileset> _tileset;
    bool _smoothing;
    bool _tileAlphaEnabled = true, _tileColorTransformEnabled = true, _tileBlendModeEnabled = true;
    std::shared_ptr<TileContainer> _root;
    // The tiles' hash as of a count of tile changes, with the tilesets they
    // reach (whose pictures and rectangles change on their own): a still tile
    // map hashes those few instead of every tile.
    struct TilesHash {
        bool valid = false;
        uint64_t tileChanges = 0, value = 0;
        bool changing = false;
        std::vector<std::shared_ptr<Tileset>> tilesets;
    };
    mutable TilesHash _tilesHash;
};

}  // namespace display
