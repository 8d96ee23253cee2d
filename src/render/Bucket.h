#pragma once
// The objects filed under one cell id of the scene graph, by layer number.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/Layer.h"

namespace render {

class Bucket {
public:
    // Indexed by layer number; entries never filled are null.
    std::vector<std::unique_ptr<Layer>> layers;

    void insert(const Layer::EntityPtr& entity, int32_t layer);
    void remove(const Layer::EntityPtr& entity, int32_t layer);
};

}  // namespace render
