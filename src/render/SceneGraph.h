#pragma once
// A spatial hash of placed objects: each object is filed under the ids of the
// 128-pixel cells its bounds touch, and a query returns every object filed under
// the ids a rectangle touches. Ids are hashed down to 1024 values, so far-apart
// cells may share one: queries return candidates, not proven overlaps. Within a
// cell, objects are kept per layer number so that results come grouped by layer.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "display/Rectangle.h"
#include "math/Vector2D.h"
#include "render/Bucket.h"

namespace core {
class Entity;
}

namespace render {

class SceneGraph {
public:
    using EntityPtr = std::shared_ptr<core::Entity>;

    static constexpr int32_t MAX_CELLS = 1024;
    static constexpr int32_t CELL_SIZE = 128;
    static constexpr int32_t P1 = 73856093;
    static constexpr int32_t P2 = 19349663;
    // Most samples one rectangle may take; bounds beyond this are not real objects.
    static constexpr int64_t MAX_SAMPLES = 1 << 20;

    // Every cell id that ever received an object; buckets are never removed.
    std::map<int32_t, Bucket> graph;

    // The cell id of a point: -1023 to 1023.
    static int32_t hash(double x, double y);
    // Writes the distinct ids the rectangle touches into out from index 0 (out is
    // grown, never shortened) and returns how many.
    int32_t bucketsForRect(const display::Rectangle& rect, std::vector<int32_t>& out);
    // Writes the objects filed under the touched ids into out from index 0, each
    // once, lower layer numbers first; layer 0 only with firstLayerOnly, else
    // layers 1 and up. Returns how many.
    int32_t entitiesForRect(const display::Rectangle& rect, std::vector<EntityPtr>& out, bool firstLayerOnly = false);
    // The object's bounds: its image's size centred on its origin.
    void entityBounds(const EntityPtr& entity, display::Rectangle& rect);
    void insert(const EntityPtr& entity, int32_t layer);
    void remove(const EntityPtr& entity, int32_t layer);
    // Re-files the object only when its set of ids changed.
    void update(const EntityPtr& entity, int32_t layer);
    void printTree() const;

private:
    std::vector<int32_t> _cachedBucketArray;
    display::Rectangle _aabb;
    std::vector<int32_t> _cornerCache;
    math::Vector2D _entityOrigin;
    // Work containers of the queries, reused between calls.
    std::unordered_set<int32_t> _seenIds;
    std::unordered_set<const core::Entity*> _seenEntities;
    std::vector<std::vector<EntityPtr>> _perLayer;
};

}  // namespace render
