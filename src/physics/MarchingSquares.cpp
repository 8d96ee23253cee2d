#include "physics/MarchingSquares.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "util/Log.h"

namespace physics {

namespace {

// Sample positions along one axis: every cell step from the start, then the end
// itself for a last partial cell. The first and last are repeated so that a
// ring of "outside" samples sits exactly on the rectangle's sides, closing every
// region there.
std::vector<double> axis(double start, double length, double cell) {
    std::vector<double> v{start};
    size_t n = static_cast<size_t>(std::ceil(length / cell - 1e-9));
    for (size_t i = 0; i <= n; ++i) v.push_back(std::min(start + static_cast<double>(i) * cell, start + length));
    v.push_back(start + length);
    return v;
}

}  // namespace

std::vector<Contour> MarchingSquares::run(const IsoFunction& iso, const AABB& bounds, Vec2 cellSize, int quality) {
    std::vector<Contour> result;
    if (!iso || !bounds.finite() || !(bounds.width > 0) || !(bounds.height > 0)) return result;
    if (!cellSize.finite() || !(cellSize.x > 0) || !(cellSize.y > 0)) {
        LOG("ERROR - tracing refused: cell size ", cellSize.x, ",", cellSize.y);
        return result;
    }
    double samples = (bounds.width / cellSize.x + 3) * (bounds.height / cellSize.y + 3);
    if (!(samples <= MAX_SAMPLES)) {
        LOG("ERROR - tracing refused: ", samples, " samples");
        return result;
    }
    quality = std::clamp(quality, 0, 16);

    std::vector<double> xs = axis(bounds.x, bounds.width, cellSize.x);
    std::vector<double> ys = axis(bounds.y, bounds.height, cellSize.y);
    size_t W = xs.size(), H = ys.size();
    std::vector<double> value(W * H);
    for (size_t j = 0; j < H; ++j) {
        for (size_t i = 0; i < W; ++i) {
            bool ring = i == 0 || j == 0 || i == W - 1 || j == H - 1;
            double v = ring ? 1.0 : iso(xs[i], ys[j]);
            value[j * W + i] = std::isnan(v) ? 1.0 : v;
        }
    }
    auto at = [&](size_t i, size_t j) { return value[j * W + i]; };
    auto inside = [&](size_t i, size_t j) { return at(i, j) < 0; };

    // Crossing on the edge between two samples, one inside and one outside.
    std::unordered_map<size_t, Vec2> crossings;
    auto crossing = [&](size_t edge, size_t i0, size_t j0, size_t i1, size_t j1) -> Vec2 {
        auto found = crossings.find(edge);
        if (found != crossings.end()) return found->second;
        Vec2 a(xs[i0], ys[j0]), b(xs[i1], ys[j1]);
        double va = at(i0, j0), vb = at(i1, j1);
        Vec2 p = a;
        if (a != b) {
            // Regula falsi inside the bracket, `quality` times.
            double lo = 0, hi = 1, vlo = va, vhi = vb;
            double t = vlo / (vlo - vhi);
            for (int q = 0; q < quality; ++q) {
                double vt = iso(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
                if (std::isnan(vt)) break;
                if ((vt < 0) == (vlo < 0)) {
                    lo = t;
                    vlo = vt;
                } else {
                    hi = t;
                    vhi = vt;
                }
                double next = (vlo == vhi) ? (lo + hi) / 2 : lo + (hi - lo) * vlo / (vlo - vhi);
                t = std::clamp(next, lo, hi);
            }
            if (!std::isfinite(t)) t = 0.5;
            p = Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        }
        crossings.emplace(edge, p);
        return p;
    };

    // Segments from an "exit" edge to an "entry" edge (going clockwise round a
    // cell on screen), so that neighbouring cells chain up head to tail and
    // every outline keeps the inside on the same side.
    std::unordered_map<size_t, size_t> next;  // edge -> following edge
    for (size_t j = 0; j + 1 < H; ++j) {
        for (size_t i = 0; i + 1 < W; ++i) {
            size_t ci[4] = {i, i + 1, i + 1, i};
            size_t cj[4] = {j, j, j + 1, j + 1};
            bool in[4];
            int count = 0;
            for (int k = 0; k < 4; ++k) count += (in[k] = inside(ci[k], cj[k]));
            if (count == 0 || count == 4) continue;
            // Edge ids: top and bottom edges are horizontal, left and right vertical.
            size_t edgeId[4] = {2 * (j * W + i), 2 * (j * W + i + 1) + 1, 2 * ((j + 1) * W + i),
                                2 * (j * W + i) + 1};
            int entries[2], exits[2], ne = 0, nx = 0;
            for (int k = 0; k < 4; ++k) {
                int k1 = (k + 1) % 4;
                if (in[k] == in[k1]) continue;
                crossing(edgeId[k], ci[k], cj[k], ci[k1], cj[k1]);
                if (in[k1]) entries[ne++] = k;
                else exits[nx++] = k;
            }
            if (ne == 1) {
                next[edgeId[exits[0]]] = edgeId[entries[0]];
                continue;
            }
            // Saddle: the centre decides whether the two inside corners join.
            double centre = iso((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2);
            bool joined = centre < 0;
            for (int e = 0; e < 2; ++e) {
                int x = exits[e];
                // Entry just before this exit (its own inside corner) or just after it.
                int pick = -1;
                for (int step = 1; step < 4 && pick < 0; ++step) {
                    int k = joined ? (x + step) % 4 : (x + 4 - step) % 4;
                    if (k == entries[0] || k == entries[1]) pick = k;
                }
                next[edgeId[x]] = edgeId[pick];
            }
        }
    }

    std::vector<GeomPoly> outers, holes;
    while (!next.empty()) {
        size_t start = next.begin()->first;
        std::vector<Vec2> pts;
        size_t edge = start;
        for (size_t guard = 0, limit = next.size(); guard <= limit; ++guard) {
            auto it = next.find(edge);
            if (it == next.end()) break;
            pts.push_back(crossings[edge]);
            edge = it->second;
            next.erase(it);
            if (edge == start) break;
        }
        GeomPoly loop = GeomPoly(std::move(pts)).cleaned();
        if (loop.size() < 3) continue;
        double a = loop.signedArea();
        if (a > 0) outers.push_back(std::move(loop));
        else if (a < 0) holes.push_back(std::move(loop));
    }

    for (auto& o : outers) result.push_back({std::move(o), {}});
    for (auto& h : holes) {
        // The smallest outline around the hole owns it.
        Contour* owner = nullptr;
        for (auto& c : result) {
            if (c.outer.contains(h.vertices()[0]) && (!owner || c.outer.area() < owner->outer.area())) owner = &c;
        }
        if (owner) owner->holes.push_back(std::move(h));
    }
    return result;
}

}  // namespace physics
