/*
 * Turns rectangles into sets of hashed cell ids and keeps objects filed under them. bucketsForRect
 * is the common step: insert and update feed it an object's bounds, entitiesForRect feeds it the
 * query area, and all three receive the ids in the shared _cachedBucketArray. insert also records
 * the ids on the object, and remove and update clear by that record, not by the object's present
 * position. The work members are overwritten from call to call, so calls on one graph must not
 * overlap.
 */
#include "render/SceneGraph.h"

#include <algorithm>
#include <cmath>

#include "assets/Image.h"
#include "core/Entity.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace render {

// floor, not truncation, keeps cells -1 and 0 apart. The remainder takes the sign of h: the point
// (130, 0) is column 1, row 0 and gives 73856093 % 1024 = 93, while (-1, 0) is column -1 and gives
// -93.
int32_t SceneGraph::hash(double x, double y) {
    const int32_t column = util::toInt32(std::floor(x * 0.0078125));
    const int32_t row = util::toInt32(std::floor(y * 0.0078125));
    const int32_t h = util::wrapMul(column, P1) ^ util::wrapMul(row, P2);
    return h % MAX_CELLS;
}

int32_t SceneGraph::bucketsForRect(const display::Rectangle& rect, std::vector<int32_t>& out) {
    const double x = rect.x, y = rect.y;
    const double right = x + rect.width, bottom = y + rect.height;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(right) || !std::isfinite(bottom)) return 0;
    // An upper bound on the samples per axis: the steps that fit, plus the start and the clamped
    // far edge. A width of 300 from x = 0 samples 0, 128, 256 and 300.
    const double cols = std::max(0.0, (right - x) / CELL_SIZE) + 2, rows = std::max(0.0, (bottom - y) / CELL_SIZE) + 2;
    if (cols * rows > static_cast<double>(MAX_SAMPLES)) {
        LOG("Error: rectangle too large for the scene graph: ", rect.toString());
        return 0;
    }
    // Under 128 in both directions there are at most four samples, so scanning the ids found so
    // far replaces the set.
    const bool useMap = rect.width >= CELL_SIZE || rect.height >= CELL_SIZE;
    if (useMap) _seenIds.clear();
    int32_t count = 0;
    for (double cx = x;;) {
        for (double cy = y;;) {
            const int32_t id = hash(cx, cy);
            bool duplicate = false;
            if (useMap) {
                duplicate = !_seenIds.insert(id).second;
            } else {
                for (int32_t i = 0; i < count && !duplicate; ++i) duplicate = _cornerCache[i] == id;
            }
            if (static_cast<std::size_t>(count) >= _cornerCache.size()) _cornerCache.resize(count + 1);
            // A duplicate leaves count unchanged, so the next sample overwrites this slot.
            _cornerCache[count] = id;
            if (!duplicate) {
                if (static_cast<std::size_t>(count) >= out.size()) out.resize(count + 1);
                out[count] = id;
                ++count;
            }
            if (cy >= bottom) break;
            // Clamping to the far edge makes sure its cell is sampled too. An empty rectangle
            // still takes one sample.
            cy = std::min(cy + CELL_SIZE, bottom);
        }
        if (cx >= right) break;
        cx = std::min(cx + CELL_SIZE, right);
    }
    return count;
}

int32_t SceneGraph::entitiesForRect(const display::Rectangle& rect, std::vector<EntityPtr>& out, bool firstLayerOnly) {
    _seenEntities.clear();
    for (auto& list : _perLayer) list.clear();
    const int32_t n = bucketsForRect(rect, _cachedBucketArray);
    for (int32_t k = 0; k < n; ++k) {
        auto it = graph.find(_cachedBucketArray[k]);
        if (it == graph.end()) continue;
        const auto& layers = it->second.layers;
        const std::size_t first = firstLayerOnly ? 0 : 1;
        const std::size_t last = firstLayerOnly ? std::min<std::size_t>(1, layers.size()) : layers.size();
        for (std::size_t li = first; li < last; ++li) {
            if (!layers[li]) continue;
            for (const auto& e : layers[li]->entityArray) {
                // An object spanning several cells turns up in several buckets; only its first
                // sighting is kept.
                if (!_seenEntities.insert(e.get()).second) continue;
                if (li >= _perLayer.size()) _perLayer.resize(li + 1);
                _perLayer[li].push_back(e);
            }
        }
    }
    int32_t count = 0;
    for (auto& list : _perLayer) {
        for (auto& e : list) {
            if (static_cast<std::size_t>(count) >= out.size()) out.resize(count + 1);
            out[count++] = e;
        }
        list.clear();  // the work lists hold no objects between queries
    }
    _seenEntities.clear();
    return count;
}

void SceneGraph::entityBounds(const EntityPtr& entity, display::Rectangle& rect) {
    _entityOrigin = entity->get_fastOrigin();
    // Without an image the size stays zero, and the object is filed under the single cell of its
    // origin.
    display::Rectangle b(0, 0, 0, 0);
    if (const auto& image = entity->get_image()) b = image->bounds;
    rect.x = util::toInt32(_entityOrigin.x) - util::toInt32(b.width * 0.5);
    rect.y = util::toInt32(_entityOrigin.y) - util::toInt32(b.height * 0.5);
    rect.width = b.width;
    rect.height = b.height;
}

void SceneGraph::insert(const EntityPtr& entity, int32_t layer) {
    if (!entity) return;
    entityBounds(entity, _aabb);
    const int32_t count = bucketsForRect(_aabb, _cachedBucketArray);
    // This replaces the earlier record without clearing the old buckets, so an object already
    // filed goes through remove or update first.
    entity->bucketCount = count;
    if (entity->buckets.size() < static_cast<std::size_t>(count)) entity->buckets.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = _cachedBucketArray[i];
        graph[id].insert(entity, layer);
        entity->buckets[i] = id;
    }
}

void SceneGraph::remove(const EntityPtr& entity, int32_t layer) {
    if (!entity) return;
    for (int32_t i = 0; i < entity->bucketCount; ++i) graph[entity->buckets[i]].remove(entity, layer);
    entity->bucketCount = 0;
}

void SceneGraph::update(const EntityPtr& entity, int32_t layer) {
    if (!entity) return;
    entityBounds(entity, _aabb);
    const int32_t count = bucketsForRect(_aabb, _cachedBucketArray);
    if (entity->bucketCount == count) {
        if (count == 0) return;
        // Equal bounds are sampled in the same order, so comparing position by position is enough.
        // The layer is not compared.
        if (std::equal(_cachedBucketArray.begin(), _cachedBucketArray.begin() + count, entity->buckets.begin()))
            return;
    }
    for (int32_t i = 0; i < entity->bucketCount; ++i) graph[entity->buckets[i]].remove(entity, layer);
    entity->bucketCount = 0;
    insert(entity, layer);
}

void SceneGraph::printTree() const {
    LOG("======================");
    LOG(" scene graph state    ");
    LOG("======================");
    for (const auto& [id, bucket] : graph) {
        LOG("node [", id, "] =>");
        for (std::size_t i = 0; i < bucket.layers.size(); ++i) {
            LOG("\tlayer [", static_cast<int32_t>(i), "] =>");
            if (!bucket.layers[i]) {
                LOG("\t\tnull");
                continue;
            }
            for (const auto& e : bucket.layers[i]->entityArray) LOG("\t\tentity:", e->name);
        }
    }
}

}  // namespace render
