/*
 * Files entities into per-layer lists, creating each layer on its first insert.
 */
#include "render/Bucket.h"

#include "util/Log.h"

namespace render {

void Bucket::insert(const Layer::EntityPtr& entity, int32_t layer) {
    if (layer < 0) return;  // outside the contract: nothing is filed
    const auto i = static_cast<std::size_t>(layer);
    // Layer 3 in an empty bucket makes four entries, of which 0 to 2 stay null.
    if (i >= layers.size()) layers.resize(i + 1);
    if (!layers[i]) layers[i] = std::make_unique<Layer>();
    layers[i]->add(entity);
}

void Bucket::remove(const Layer::EntityPtr& entity, int32_t layer) {
    if (layer >= 0 && static_cast<std::size_t>(layer) < layers.size() && layers[layer]) {
        // A layer emptied here stays allocated.
        layers[layer]->remove(entity);
        return;
    }
    LOG("Error: unable to remove entity from missing layer:", layer);
}

}  // namespace render
