#pragma once
// The fifteen effects by the names users pick them under, each built with its
// defaults.

#include <memory>
#include <string_view>
#include <vector>

#include "shaders/Shader.h"

namespace shaders {

class EffectTable {
public:
    // The names in their offered order.
    static const std::vector<std::string_view>& names();
    // A new effect with default parameters, or null for an unknown name.
    static std::shared_ptr<Shader> create(std::string_view name);
};

}  // namespace shaders
