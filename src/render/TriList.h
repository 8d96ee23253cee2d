#pragma once
// Textured triangle geometry in the form triangle drawing takes: vertex
// positions as x, y pairs, three vertex numbers per triangle and one u, v pair
// per vertex. A producer appending to a list that already holds vertices numbers
// its indices from that list's vertex count: concat copies indices unchanged.

#include <cstdint>
#include <vector>

namespace render {

class TriList {
public:
    std::vector<double> verts;
    std::vector<int32_t> idx;
    std::vector<double> uvs;

    // Empties the three vectors, keeping their storage for the next redraw.
    void clear();
    // Appends other's vertices, indices and texture coordinates in order.
    void concat(const TriList& other);

    int32_t vertexCount() const { return static_cast<int32_t>(verts.size() / 2); }
};

}  // namespace render
