#include "render/TriList.h"

namespace render {

void TriList::clear() {
    verts.clear();
    idx.clear();
    uvs.clear();
}

void TriList::concat(const TriList& other) {
    // Copies of the sizes first: appending a list to itself doubles it once.
    const auto nv = other.verts.size(), ni = other.idx.size(), nu = other.uvs.size();
    verts.reserve(verts.size() + nv);
    for (std::size_t i = 0; i < nv; ++i) verts.push_back(other.verts[i]);
    idx.reserve(idx.size() + ni);
    for (std::size_t i = 0; i < ni; ++i) idx.push_back(other.idx[i]);
    uvs.reserve(uvs.size() + nu);
    for (std::size_t i = 0; i < nu; ++i) uvs.push_back(other.uvs[i]);
}

}  // namespace render
