#pragma once
// A per-pixel effect with named float parameters. Used through ShaderFilter on a
// display object, or directly on a Tile, where it runs over the tile's frame with
// texture coordinates relative to the whole sheet (reads beyond the frame see the
// neighbouring frames).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "display/ColorTransform.h"
#include "display/FilterImage.h"

namespace display {

class Shader {
public:
    virtual ~Shader() = default;

    // What the framework feeds the effect besides the image: the drawn object's
    // combined alpha and colour transform (none when it has no transform). The
    // effect's output is final: nothing applies them again after it.
    struct DrawState {
        double alpha = 1;
        std::optional<ColorTransform> colorTransform;
    };

    // Writes the frame (frameX, frameY, out.width x out.height) of `source` to `out`.
    // `source` is the whole sheet (or the whole rendered object for a filter).
    virtual void apply(const FilterImage& source, int frameX, int frameY, FilterImage& out) = 0;
    // The same with the drawn object's alpha and colour transform; a shader that
    // does not read them ignores them.
    virtual void apply(const FilterImage& source, int frameX, int frameY, FilterImage& out, const DrawState& state) {
        (void)state;
        apply(source, frameX, frameY, out);
    }

    // Whether what apply() writes already carries the drawn object's alpha.
    virtual bool appliesAlpha() const { return false; }

    // Parameters by name ("uTime", "center", ...).
    void setParameter(const std::string& name, std::vector<float> value) { _params[name] = std::move(value); ++_version; }
    const std::vector<float>* parameter(const std::string& name) const {
        auto it = _params.find(name);
        return it == _params.end() ? nullptr : &it->second;
    }
    // Changes whenever a parameter changes (for caches).
    unsigned long version() const { return _version; }

protected:
    std::map<std::string, std::vector<float>> _params;
    unsigned long _version = 0;
};

}  // namespace display
