#pragma once
// A tile that holds tiles; its transform, alpha and visibility apply to them.

#include <memory>
#include <vector>

#include "display/Tile.h"

namespace display {

class TileContainer : public Tile {
public:
    TileContainer(double x = 0, double y = 0, double scaleX = 1, double scaleY = 1, double rotation = 0,
                  double originX = 0, double originY = 0);

    // Adding a tile that has a parent moves it here (on top).
    std::shared_ptr<Tile> addTile(const std::shared_ptr<Tile>& tile);
    std::shared_ptr<Tile> addTileAt(const std::shared_ptr<Tile>& tile, int index);
    std::shared_ptr<Tile> removeTile(const std::shared_ptr<Tile>& tile);
    std::shared_ptr<Tile> removeTileAt(int index);
    void removeTiles(int beginIndex = 0, int endIndex = 0x7fffffff);
    std::shared_ptr<Tile> getTileAt(int index) const;
    int getTileIndex(const std::shared_ptr<Tile>& tile) const;
    void setTileIndex(const std::shared_ptr<Tile>& tile, int index);
    bool contains(const std::shared_ptr<Tile>& tile) const;
    int get_numTiles() const { return static_cast<int>(_tiles.size()); }
    const std::vector<std::shared_ptr<Tile>>& tiles() const { return _tiles; }

    bool isContainer() const override { return true; }
    std::shared_ptr<Tile> clone() const override;

private:
    std::vector<std::shared_ptr<Tile>> _tiles;
};

}  // namespace display
