#include "display/Renderer.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>

#include "display/BitmapData.h"
#include "display/BlendMode.h"
#include "display/DisplayObject.h"
#include "display/DisplayObjectContainer.h"
#include "display/RenderHash.h"
#include "display/Shader.h"
#include "display/Surface.h"
#include "display/TileContainer.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "display/VectorCache.h"
#include "display/VectorPainter.h"

namespace display {

namespace {

using IRect = PixelRect;

int clampInt(double v) { return PixelRect::clampInt(v); }
IRect outer(const Rectangle& r) { return PixelRect::touchedBy(r); }
IRect centres(const Rectangle& r) { return PixelRect::centresIn(r); }

bool isIntegerTranslation(const Matrix& m) {
    return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty) &&
           std::fabs(m.tx) < 1e8 && std::fabs(m.ty) < 1e8;
}

enum class Blend { Op, Subtract, Invert };

struct BlendInfo {
    Blend kind = Blend::Op;
    pixman_op_t op = PIXMAN_OP_OVER;
};

BlendInfo blendOf(const std::string& m) {
    using namespace BlendMode;
    if (m.empty() || m == NORMAL || m == LAYER || m == SHADER) return {};
    if (m == ADD) return {Blend::Op, PIXMAN_OP_ADD};
    if (m == MULTIPLY) return {Blend::Op, PIXMAN_OP_MULTIPLY};
    if (m == SCREEN) return {Blend::Op, PIXMAN_OP_SCREEN};
    if (m == LIGHTEN) return {Blend::Op, PIXMAN_OP_LIGHTEN};
    if (m == DARKEN) return {Blend::Op, PIXMAN_OP_DARKEN};
    if (m == DIFFERENCE) return {Blend::Op, PIXMAN_OP_DIFFERENCE};
    if (m == OVERLAY) return {Blend::Op, PIXMAN_OP_OVERLAY};
    if (m == HARDLIGHT) return {Blend::Op, PIXMAN_OP_HARD_LIGHT};
    if (m == ALPHA) return {Blend::Op, PIXMAN_OP_IN_REVERSE};
    if (m == ERASE) return {Blend::Op, PIXMAN_OP_OUT_REVERSE};
    if (m == SUBTRACT) return {Blend::Subtract, PIXMAN_OP_OVER};
    if (m == INVERT) return {Blend::Invert, PIXMAN_OP_OVER};
    return {};
}

// Colour-transformed copies of surfaces, kept while the source surface lives.
struct CtKey {
    std::weak_ptr<Surface> src;
    ColorTransform ct;
    bool operator<(const CtKey& o) const {
        if (src.owner_before(o.src)) return true;
        if (o.src.owner_before(src)) return false;
        const double* a = &ct.redMultiplier;
        const double* b = &o.ct.redMultiplier;
        for (int i = 0; i < 8; ++i)
            if (a[i] != b[i]) return a[i] < b[i];
        return false;
    }
};

struct CtEntry {
    std::shared_ptr<Surface> out;
    uint64_t lastUse = 0;
};

std::map<CtKey, CtEntry>& ctCache() {
    static std::map<CtKey, CtEntry> cache;
    return cache;
}

uint64_t& ctClock() {
    static uint64_t t = 0;
    return t;
}

uint32_t unpremul(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255 || a == 0) return a ? p : 0;
    auto u = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (u((p >> 16) & 0xFF) << 16) | (u((p >> 8) & 0xFF) << 8) | u(p & 0xFF);
}
uint32_t premul(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
}

std::shared_ptr<Surface> transformed(const std::shared_ptr<Surface>& src, const ColorTransform& ct) {
    auto& cache = ctCache();
    uint64_t now = ++ctClock();
    constexpr size_t LIMIT = 1024;
    if (cache.size() > LIMIT) {
        // Drop entries of dead sources, then the least recently used half.
        std::vector<uint64_t> uses;
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->first.src.expired()) it = cache.erase(it);
            else uses.push_back((it++)->second.lastUse);
        }
        if (cache.size() > LIMIT / 2) {
            std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
            uint64_t cut = uses[uses.size() / 2];
            for (auto it = cache.begin(); it != cache.end();) it = it->second.lastUse < cut ? cache.erase(it) : std::next(it);
        }
    }
    CtKey key{src, ct};
    auto it = cache.find(key);
    if (it != cache.end()) {
        it->second.lastUse = now;
        return it->second.out;
    }
    auto out = std::make_shared<Surface>(src->width(), src->height());
    const uint32_t* s = src->pixels();
    uint32_t* d = out->pixels();
    for (int i = 0, n = src->width() * src->height(); i < n; ++i) d[i] = premul(ct.apply(unpremul(s[i])));
    cache.emplace(key, CtEntry{out, now});
    return out;
}

}  // namespace

struct Renderer::Impl {
    struct State {
        Matrix m;
        double alpha = 1;
        ColorTransform ct;
        std::string blend;
        Surface* dst = nullptr;
        IRect clip;
    };
    State st;
    pixman_image_t* solids[256] = {};
    // The target a frame is drawn into and the regions of it being redrawn
    // (none: all of it); layers drawn on the way are drawn whole.
    Surface* frame = nullptr;
    std::span<const PixelRect> damage;
    uint64_t walk = 0;

    // The parts of `area` to draw into on the current destination.
    template <class F>
    void forEachDrawn(const IRect& area, F&& draw) const {
        if (damage.empty() || st.dst != frame) return draw(area);
        for (const auto& r : damage)
            if (IRect part = area.intersect(r); !part.empty()) draw(part);
    }
    bool touchesDamage(const IRect& r) const {
        return std::any_of(damage.begin(), damage.end(), [&](const PixelRect& d) { return d.intersects(r); });
    }

    ~Impl() {
        for (auto* s : solids)
            if (s) pixman_image_unref(s);
    }

    pixman_image_t* alphaMask(double alpha) {
        int a = int(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        if (a >= 255) return nullptr;
        if (!solids[a]) {
            pixman_color_t c = {0, 0, 0, uint16_t(a * 257)};
            solids[a] = pixman_image_create_solid_fill(&c);
        }
        return solids[a];
    }
};

Renderer::Renderer(Surface& target, Options options) : _target(&target), _impl(std::make_unique<Impl>()) {
    reset(target, std::move(options));
}

void Renderer::reset(Surface& target, Options options) {
    _target = &target;
    _options = std::move(options);
    _stats = Stats();
    auto& st = _impl->st;
    st = Impl::State();
    st.dst = _target;
    st.clip = {0, 0, target.width(), target.height()};
    if (_options.clip) st.clip = st.clip.intersect(centres(*_options.clip));
    st.ct = _options.colorTransform;
    st.blend = _options.blendMode;
    _impl->frame = _target;
    _impl->damage = _options.damage;
    _impl->walk = _options.hashWalk;
}

Renderer::~Renderer() = default;

const Matrix& Renderer::matrix() const { return _impl->st.m; }
double Renderer::alpha() const { return _impl->st.alpha; }
const ColorTransform& Renderer::colorTransform() const { return _impl->st.ct; }

namespace {

// Composites the part `src` of `surface` (its pixels map through M to the
// destination, (0, 0) being the part's corner). `pad`: a stretched part samples
// its edge pixels beyond its rectangle instead of transparency.
void blitImage(Renderer::Impl& impl, Renderer::Stats& stats, const Surface& surface, const IRect& src, const Matrix& M,
               double alpha, bool smooth, const BlendInfo& blend, bool pad = false) {
    auto& st = impl.st;
    const int w = src.x1 - src.x0, h = src.y1 - src.y0;
    if (w <= 0 || h <= 0) return;
    pixman_image_t* dst = st.dst->image();
    pixman_image_t* mask = impl.alphaMask(alpha);
    if (alpha <= 0 && blend.op != PIXMAN_OP_IN_REVERSE) return;
    IRect area;
    bool plain = isIntegerTranslation(M);
    if (plain) {
        area = IRect{int(M.tx), int(M.ty), int(M.tx) + w, int(M.ty) + h}.intersect(st.clip);
    } else {
        area = outer(M.transformRect(Rectangle(0, 0, w, h))).intersect(st.clip);
    }
    if (area.empty()) return;
    int aw = area.x1 - area.x0, ah = area.y1 - area.y0;

    if (blend.kind != Blend::Op) {
        // Subtract and invert have no pixman operator: draw into a scratch layer, then combine.
        Surface tmp(aw, ah);
        Renderer::Impl::State saved = st;
        st.dst = &tmp;
        st.clip = {0, 0, aw, ah};
        Matrix shifted = Matrix(1, 0, 0, 1, -area.x0, -area.y0) * M;
        blitImage(impl, stats, surface, src, shifted, alpha, smooth, BlendInfo{}, pad);
        st = saved;
        Surface& d = *st.dst;
        impl.forEachDrawn(area, [&](const IRect& part) {
            for (int y = part.y0; y < part.y1; ++y)
                for (int x = part.x0; x < part.x1; ++x) {
                    uint32_t s = tmp.pixel(x - area.x0, y - area.y0);
                    uint32_t sa = s >> 24;
                    if (!sa) continue;
                    uint32_t& p = d.pixels()[size_t(y) * d.width() + x];
                    uint32_t da = p >> 24;
                    auto ch = [&](int sh) {
                        int dc = (p >> sh) & 0xFF, sc = (s >> sh) & 0xFF;
                        if (blend.kind == Blend::Subtract) return uint32_t(std::max(0, dc - sc));
                        int inv = int(da) - dc;  // inverted premultiplied channel
                        return uint32_t((dc * (255 - int(sa)) + inv * int(sa) + 127) / 255);
                    };
                    p = (da << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
                }
        });
        ++stats.blits;
        return;
    }

    if (plain) {
        pixman_image_t* img = surface.subImage(src.x0, src.y0, w, h);
        if (!img) return;
        impl.forEachDrawn(area, [&](const IRect& part) {
            pixman_image_composite32(blend.op, img, mask, dst, part.x0 - int(M.tx), part.y0 - int(M.ty), 0, 0, part.x0,
                                     part.y0, part.x1 - part.x0, part.y1 - part.y0);
        });
    } else {
        pixman_image_t* img = surface.transformableImage(src.x0, src.y0, w, h);
        if (!img) return;
        Matrix inv = M;
        if (!inv.invert()) return;
        pixman_f_transform_t ft;
        ft.m[0][0] = inv.a; ft.m[0][1] = inv.c; ft.m[0][2] = inv.tx;
        ft.m[1][0] = inv.b; ft.m[1][1] = inv.d; ft.m[1][2] = inv.ty;
        ft.m[2][0] = 0; ft.m[2][1] = 0; ft.m[2][2] = 1;
        pixman_transform_t t;
        if (!pixman_transform_from_pixman_f_transform(&t, &ft)) return;
        pixman_image_set_transform(img, &t);
        pixman_image_set_filter(img, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(img, pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
        // Each destination pixel samples the source on its own (pixman steps
        // across a row in exact fixed point), so drawing a part of the area
        // gives the same pixels as drawing all of it.
        impl.forEachDrawn(area, [&](const IRect& part) {
            pixman_image_composite32(blend.op, img, mask, dst, part.x0, part.y0, 0, 0, part.x0, part.y0,
                                     part.x1 - part.x0, part.y1 - part.y0);
        });
    }
    ++stats.blits;
}

}  // namespace

void Renderer::drawSurface(const Surface& surface, const Rectangle& src, const Matrix& local, bool smoothing,
                           uint64_t) {
    auto& st = _impl->st;
    Matrix M = st.m * local;
    if (!M.isDrawable()) {
        ++_stats.skipped;
        return;
    }
    IRect r = IRect{clampInt(src.x), clampInt(src.y), clampInt(src.x + src.width), clampInt(src.y + src.height)};
    r = r.intersect({0, 0, surface.width(), surface.height()});
    if (r.empty()) return;
    Matrix placed = M * Matrix(1, 0, 0, 1, r.x0 - src.x, r.y0 - src.y);
    blitImage(*_impl, _stats, surface, r, placed, st.alpha, smoothing && _options.smoothing, blendOf(st.blend));
}

namespace {
// The surface to draw for a colour transform: the source itself when only alpha
// changes (folded into `alpha`), else a cached transformed copy.
std::shared_ptr<Surface> withColor(const std::shared_ptr<Surface>& s, const ColorTransform& ct, double& alpha) {
    if (ct.isAlphaOnly()) {
        alpha *= ct.alphaMultiplier;
        return s;
    }
    return transformed(s, ct);
}
}  // namespace

void Renderer::drawBitmap(const BitmapData& bitmap, const Rectangle& src, const Matrix& local, bool smoothing) {
    auto s = bitmap.surface();
    if (!s) return;
    auto& st = _impl->st;
    double alpha = st.alpha;
    auto use = withColor(s, st.ct, alpha);
    double saved = st.alpha;
    st.alpha = alpha;
    drawSurface(*use, src, local, smoothing);
    st.alpha = saved;
}

void Renderer::drawVector(VectorCache& cache, const VectorPainter& painter) {
    auto& st = _impl->st;
    const Matrix& M = st.m;
    if (!M.isDrawable()) {
        ++_stats.skipped;
        return;
    }
    // Far beyond any surface: nothing to see (and no integer conversion of huge values).
    if (std::fabs(M.tx) > 1e7 || std::fabs(M.ty) > 1e7) return;
    double fx = std::floor(M.tx), fy = std::floor(M.ty);
    Matrix frac = M;
    frac.tx -= fx;
    frac.ty -= fy;
    // The raster's extent relative to floor(translation): the whole content, or
    // for content too big to cache whole only the part the view shows.
    auto extent = [&](bool& partial) {
        Rectangle b = painter.paintBounds();
        if (b.isEmpty() && !(b.width > 0 || b.height > 0)) return IRect{};
        Rectangle d = frac.transformRect(b);
        d.inflate(1, 1);
        IRect dr = outer(d);
        constexpr int LIMIT = 4096;
        partial = dr.x1 - dr.x0 > LIMIT || dr.y1 - dr.y0 > LIMIT;
        if (partial) {
            IRect view = st.clip;
            dr = dr.intersect({view.x0 - int(fx), view.y0 - int(fy), view.x1 - int(fx), view.y1 - int(fy)});
        }
        return dr;
    };
    bool valid = cache._surface && cache._version == painter.paintVersion() && cache._matrix == frac &&
                 cache._antialias == _options.antialias;
    if (valid && cache._partial) {
        // A partial raster serves only the same place, and only a view it covers
        // (it may have been made for a smaller one, a clipped BitmapData.draw say).
        bool partial = false;
        IRect need = extent(partial);
        IRect have{cache._originX, cache._originY, cache._originX + cache._surface->width(),
                   cache._originY + cache._surface->height()};
        valid = cache._tx == M.tx && cache._ty == M.ty && (need.empty() || need.intersect(have) == need);
    }
    if (!valid) {
        bool partial = false;
        IRect dr = extent(partial);
        if (dr.empty()) {
            if (!partial) cache.clear();
            return;
        }
        auto surf = std::make_shared<Surface>(dr.x1 - dr.x0, dr.y1 - dr.y0);
        cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surf->pixels()),
                                                                  CAIRO_FORMAT_ARGB32, surf->width(), surf->height(),
                                                                  surf->width() * 4);
        cairo_t* cr = cairo_create(cs);
        cairo_matrix_t cm = {frac.a, frac.b, frac.c, frac.d, frac.tx - dr.x0, frac.ty - dr.y0};
        cairo_set_matrix(cr, &cm);
        PaintOptions po;
        po.antialias = _options.antialias;
        painter.paint(cr, po);
        cairo_destroy(cr);
        cairo_surface_flush(cs);
        cairo_surface_destroy(cs);
        cache._surface = surf;
        cache._originX = dr.x0;
        cache._originY = dr.y0;
        cache._version = painter.paintVersion();
        cache._matrix = frac;
        cache._antialias = _options.antialias;
        cache._partial = partial;
        cache._tx = M.tx;
        cache._ty = M.ty;
        ++_stats.vectorRasterisations;
    }
    double alpha = st.alpha;
    auto use = withColor(cache._surface, st.ct, alpha);
    Matrix placed(1, 0, 0, 1, fx + cache._originX, fy + cache._originY);
    blitImage(*_impl, _stats, *use, IRect{0, 0, use->width(), use->height()}, placed, alpha, false, blendOf(st.blend));
}

namespace {
struct TileCtx {
    bool alphaOn, ctOn, blendOn, smooth;
    // Tiles outside the damaged regions are skipped.
    bool cull;
};
}  // namespace

// The reused buffer a tile's effect writes its frame into: grown to the largest
// frame drawn so far, read by the blit that follows before the next tile uses it.
static const std::shared_ptr<Surface>& tileScratch(int width, int height) {
    static std::shared_ptr<Surface> scratch;
    if (!scratch || scratch->width() < width || scratch->height() < height)
        scratch = std::make_shared<Surface>(std::max(width, scratch ? scratch->width() : 1),
                                            std::max(height, scratch ? scratch->height() : 1));
    return scratch;
}

static void drawTiles(Renderer& r, Renderer::Impl& impl, Renderer::Stats& stats, const TileContainer& c,
                      const Matrix& parent, double alpha, const ColorTransform& ct, const std::string& blend,
                      const std::shared_ptr<Tileset>& ts, const TileCtx& ctx) {
    for (auto& tp : c.tiles()) {
        const Tile& t = *tp;
        if (!t.visible) continue;
        double a = ctx.alphaOn ? alpha * t.alpha : alpha;
        if (a <= 0) continue;
        Matrix M = parent * t.get_matrix();
        if (!M.isDrawable()) {
            ++stats.skipped;
            continue;
        }
        ColorTransform tct = ct;
        if (ctx.ctOn && t.colorTransform) tct.concat(*t.colorTransform);
        const std::string& b = ctx.blendOn && !t.blendMode.empty() ? t.blendMode : blend;
        const auto& tset = t.tileset ? t.tileset : ts;
        if (t.isContainer()) {
            drawTiles(r, impl, stats, static_cast<const TileContainer&>(t), M, a, tct, b, tset, ctx);
            continue;
        }
        auto rect = t.get_rect(tset);
        if (!rect || !tset || !tset->get_bitmapData()) continue;
        if (ctx.cull && !impl.touchesDamage(outer(M.transformRect(Rectangle(0, 0, rect->width, rect->height))))) continue;
        auto sheet = tset->get_bitmapData()->surface();
        if (!sheet) continue;
        std::shared_ptr<Surface> src = sheet;
        Rectangle srcRect = *rect;
        double aa = a;
        std::shared_ptr<Surface> use;
        if (t.shader) {
            IRect fr = IRect{clampInt(rect->x), clampInt(rect->y), clampInt(rect->x + rect->width),
                             clampInt(rect->y + rect->height)}
                           .intersect({0, 0, sheet->width(), sheet->height()});
            if (fr.empty()) continue;
            const int fw = fr.x1 - fr.x0, fh = fr.y1 - fr.y0;
            const auto& out = tileScratch(fw, fh);
            FilterImage view{out->pixels(), fw, fh, out->width()};
            FilterImage whole{sheet->pixels(), sheet->width(), sheet->height(), sheet->width()};
            // The tile's alpha and colour transform are the effect's inputs; what
            // it writes is drawn as it is.
            Shader::DrawState state;
            state.alpha = a;
            if (!tct.isIdentity()) state.colorTransform = tct;
            t.shader->apply(whole, fr.x0, fr.y0, view, state);
            use = out;
            aa = 1;
            srcRect = Rectangle(0, 0, fw, fh);
            M = M * Matrix(1, 0, 0, 1, fr.x0 - rect->x, fr.y0 - rect->y);
        } else {
            use = withColor(src, tct, aa);
        }
        IRect sr = IRect{clampInt(srcRect.x), clampInt(srcRect.y), clampInt(srcRect.x + srcRect.width),
                         clampInt(srcRect.y + srcRect.height)}
                       .intersect({0, 0, use->width(), use->height()});
        if (sr.empty()) continue;
        Matrix placed = M * Matrix(1, 0, 0, 1, sr.x0 - srcRect.x, sr.y0 - srcRect.y);
        // A stretched tile samples past its own rectangle; the edge pixels stand in
        // for what lies beyond, so abutting tiles (nine-slice skins) show no seams.
        // Only axis-aligned: a rotated tile would smear its edges over its bounds.
        bool pad = ctx.smooth && placed.b == 0 && placed.c == 0;
        blitImage(impl, stats, *use, sr, placed, aa, ctx.smooth, blendOf(b), pad);
    }
    (void)r;
}

void Renderer::drawTilemap(const Tilemap& tm) {
    auto& st = _impl->st;
    const Matrix& M = st.m;
    IRect savedClip = st.clip;
    Rectangle area = tm.contentBounds();
    st.clip = st.clip.intersect(centres(M.transformRect(area)));
    if (!st.clip.empty()) {
        TileCtx ctx{tm.get_tileAlphaEnabled(), tm.get_tileColorTransformEnabled(), tm.get_tileBlendModeEnabled(),
                    tm.get_smoothing() && _options.smoothing, !_impl->damage.empty() && st.dst == _impl->frame};
        drawTiles(*this, *_impl, _stats, *tm.root(), M, st.alpha, st.ct, st.blend, tm.get_tileset(), ctx);
    }
    st.clip = savedClip;
}

// ---------------------------------------------------------------------------
// The tree walk.

namespace {

void renderObject(Renderer& r, Renderer::Impl& impl, Renderer::Stats& stats, DisplayObject& obj);

void renderBody(Renderer& r, Renderer::Impl& impl, Renderer::Stats& stats, DisplayObject& obj) {
    obj.renderContent(r);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj)) {
        // By index, re-reading the list: content hooks must not change the tree,
        // but stay safe if they do.
        Renderer::Impl::State saved = impl.st;
        for (size_t i = 0; i < c->children().size(); ++i) {
            std::shared_ptr<DisplayObject> k = c->children()[i];
            renderObject(r, impl, stats, *k);
            impl.st = saved;
        }
    }
}

// A surface of exactly w x h for an off-screen layer, cleared; the one kept in
// `slot` when it has that size.
Surface& layerSurface(std::shared_ptr<Surface>& slot, int w, int h) {
    if (!slot || slot->width() != w || slot->height() != h) slot = std::make_shared<Surface>(w, h);
    else slot->clear();
    return *slot;
}

// Renders obj (state already holds its matrix, alpha and colour) through an
// off-screen layer: masks, filters and rotated scroll rectangles. The layer is
// kept with the object, and composited again as it is while nothing it was
// drawn from changes (the subtree's hash and the object's place).
void renderLayered(Renderer& r, Renderer::Impl& impl, Renderer::Stats& stats, DisplayObject& obj) {
    auto& st = impl.st;
    Renderer::Impl::State outerState = st;
    IRect b = Renderer::layerBounds(obj, st.m, outerState.clip);
    if (b.empty()) return;
    int w = b.x1 - b.x0, h = b.y1 - b.y0;

    auto& drawn = obj.drawnState();
    uint64_t walk = r.options().hashWalk;
    bool keyed = walk != 0 && drawn.walk == walk;
    uint64_t key = 0;
    if (keyed) {
        RenderHash k;
        k.add(drawn.hash);
        k.add(outerState.m);
        for (int v : {b.x0, b.y0, b.x1, b.y1}) k.add(v);
        k.add(outerState.alpha);
        k.add(outerState.ct);
        k.add(r.options().antialias);
        k.add(r.options().smoothing);
        key = k.value;
    }
    if (keyed && drawn.layerValid && drawn.layerKey == key && drawn.layer && drawn.layer->width() == w &&
        drawn.layer->height() == h) {
        ++stats.layersReused;
        st = outerState;
        blitImage(impl, stats, *drawn.layer, IRect{0, 0, w, h}, Matrix(1, 0, 0, 1, b.x0, b.y0), drawn.layerAlpha, false,
                  blendOf(outerState.blend));
        return;
    }
    drawn.layerValid = false;

    Surface& layer = layerSurface(drawn.layer, w, h);
    Matrix shift(1, 0, 0, 1, -b.x0, -b.y0);
    st.dst = &layer;
    st.clip = {0, 0, w, h};
    st.m = shift * outerState.m;
    st.alpha = 1;
    st.blend.clear();
    renderBody(r, impl, stats, obj);

    auto clipTo = [&](Surface& maskLayer) {
        pixman_image_composite32(PIXMAN_OP_IN_REVERSE, maskLayer.image(), nullptr, layer.image(), 0, 0, 0, 0, 0, 0, w,
                                 h);
    };
    if (auto& sr = obj.get_scrollRect(); sr && !st.m.isAxisAligned()) {
        Surface& m = layerSurface(drawn.maskLayer, w, h);
        cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m.pixels()),
                                                                  CAIRO_FORMAT_ARGB32, w, h, w * 4);
        cairo_t* cr = cairo_create(cs);
        cairo_matrix_t cm = {st.m.a, st.m.b, st.m.c, st.m.d, st.m.tx, st.m.ty};
        cairo_set_matrix(cr, &cm);
        cairo_rectangle(cr, sr->x, sr->y, sr->width, sr->height);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(cs);
        clipTo(m);
    }
    if (auto& mask = obj.get_mask()) {
        // The mask keeps its place relative to the masked object.
        Matrix objGlobal = obj.concatenatedMatrix();
        Matrix toDevice = st.m;
        if (objGlobal.invert()) {
            Matrix maskM = toDevice * objGlobal * mask->concatenatedMatrix();
            Surface& m = layerSurface(drawn.maskLayer, w, h);
            Renderer::Impl::State saved = st;
            st.dst = &m;
            st.m = maskM;
            st.ct = ColorTransform();
            st.alpha = 1;
            renderBody(r, impl, stats, *mask);
            st = saved;
            clipTo(m);
        } else {
            st = outerState;
            return;
        }
    }
    // The object's alpha goes to the first filter that takes it in; after that
    // it is in the pixels, and later filters and the final draw see 1.
    double alpha = outerState.alpha;
    for (auto& f : obj.get_filters()) {
        if (!f) continue;
        FilterImage view = layer.view();
        if (f->apply(view, alpha)) alpha = 1;
    }
    drawn.layerValid = keyed;
    drawn.layerKey = key;
    drawn.layerAlpha = alpha;
    st = outerState;
    blitImage(impl, stats, layer, IRect{0, 0, w, h}, Matrix(1, 0, 0, 1, b.x0, b.y0), alpha, false,
              blendOf(outerState.blend));
}

void renderObject(Renderer& r, Renderer::Impl& impl, Renderer::Stats& stats, DisplayObject& obj) {
    if (!obj.get_visible() || obj.isMask()) return;
    double a = obj.get_alpha();
    if (!(a > 0)) return;
    auto& st = impl.st;
    if (!impl.damage.empty() && st.dst == impl.frame) {
        // Everything the subtree draws lies inside the pixels it was listed with.
        auto& drawn = obj.drawnState();
        if (drawn.listWalk == impl.walk && impl.walk != 0 && !impl.touchesDamage(drawn.listBounds)) {
            ++stats.culled;
            return;
        }
    }
    Matrix M = st.m * obj.contentMatrix();
    if (!M.isDrawable()) {
        ++stats.skipped;
        return;
    }
    st.m = M;
    st.alpha = std::min(1.0, st.alpha * a);
    if (!obj.get_colorTransform().isIdentity()) st.ct.concat(obj.get_colorTransform());
    const std::string& bm = obj.get_blendMode();
    if (!bm.empty() && bm != BlendMode::NORMAL) st.blend = bm;
    bool layered = obj.get_mask() != nullptr || !obj.get_filters().empty();
    if (auto& sr = obj.get_scrollRect()) {
        if (M.isAxisAligned()) st.clip = st.clip.intersect(centres(M.transformRect(*sr)));
        else layered = true;
        if (st.clip.empty()) return;
    }
    if (layered) renderLayered(r, impl, stats, obj);
    else renderBody(r, impl, stats, obj);
}

// --- the hash walk: reads what the draw walk above reads, draws nothing ---

uint64_t hashObject(DisplayObject& obj, uint64_t walk);

// Content and children (what renderBody draws).
void hashBody(RenderHash& h, DisplayObject& obj, uint64_t walk) {
    // The object's own content on its own too: damage tracking compares it.
    RenderHash content;
    content.add(obj.drawSerial());
    obj.hashContent(content);
    if (content.changing) {
        content.add(walk);
        h.changing = true;
    }
    obj.drawnState().contentHash = content.value;
    h.add(content.value);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj)) {
        h.add(uint64_t(c->children().size()));
        for (auto& k : c->children()) h.add(hashObject(*k, walk));
    }
}

uint64_t hashObject(DisplayObject& obj, uint64_t walk) {
    RenderHash h;
    auto& drawn = obj.drawnState();
    if (!obj.get_visible() || obj.isMask() || !(obj.get_alpha() > 0)) {
        // Draws nothing, whatever else it holds.
        drawn.hash = h.value;
        drawn.walk = walk;
        return h.value;
    }
    using B = RenderHash;
    auto& sr = obj.get_scrollRect();
    const bool plainColour = obj.get_colorTransform().isIdentity();
    const std::string& blend = obj.get_blendMode();
    const bool plainBlend = blend.empty() || blend == BlendMode::NORMAL;
    const uint64_t words[] = {B::bits(obj.get_x()),        B::bits(obj.get_y()),     B::bits(obj.get_scaleX()),
                              B::bits(obj.get_scaleY()),   B::bits(obj.get_rotation()), B::bits(obj.get_alpha()),
                              uint64_t(sr.has_value()) | uint64_t(plainColour) << 1 | uint64_t(plainBlend) << 2};
    h.addAll(words);
    if (sr) h.add(*sr);
    if (!plainColour) h.add(obj.get_colorTransform());
    if (!plainBlend) h.add(blend);
    if (auto& mask = obj.get_mask()) {
        RenderHash mh;
        hashBody(mh, *mask, walk);
        h.add(mh.value);
        h.changing = h.changing || mh.changing;
        h.add(obj.concatenatedMatrix());
        h.add(mask->concatenatedMatrix());
    }
    h.add(uint64_t(obj.get_filters().size()));
    for (auto& f : obj.get_filters()) {
        if (!f) {
            h.add(uint64_t(0));
            continue;
        }
        const BitmapFilter& filter = *f;
        h.add(uint64_t(typeid(filter).hash_code()));
        if (f->invalidatesEachFrame()) h.changing = true;
        else f->hashState(h);
    }
    hashBody(h, obj, walk);
    // Something in here redraws every frame on its own: never the same twice.
    if (h.changing) h.add(walk);
    drawn.hash = h.value;
    drawn.walk = walk;
    return h.value;
}

}  // namespace

uint64_t Renderer::hashTree(DisplayObject& root, uint64_t walk) { return hashObject(root, walk); }

namespace {
// Bounds of what obj's content and subtree draw, in its content space:
// localBounds() without what draws nothing (hidden, fully transparent or
// serving as a mask). A layer's extent shows (blend mode "alpha" clears the
// frame where the layer is transparent), and the hash walk skips what draws
// nothing, so that must not size it.
Rectangle drawnBounds(const DisplayObject& obj) {
    if (auto& sr = obj.get_scrollRect()) return *sr;
    Rectangle r = obj.contentBounds();
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj))
        for (auto& k : c->children())
            if (k->get_visible() && !k->isMask() && k->get_alpha() > 0)
                r = r.unionWith(k->contentMatrix().transformRect(drawnBounds(*k)));
    return r;
}
}  // namespace

PixelRect Renderer::layerBounds(const DisplayObject& obj, const Matrix& m, const PixelRect& clip) {
    FilterMargins fm;
    for (auto& f : obj.get_filters())
        if (f) {
            auto fmargins = f->margins();
            fm.left += std::max(fmargins.left, 0);
            fm.top += std::max(fmargins.top, 0);
            fm.right += std::max(fmargins.right, 0);
            fm.bottom += std::max(fmargins.bottom, 0);
        }
    IRect b = outer(m.transformRect(drawnBounds(obj)));
    b = {b.x0 - fm.left, b.y0 - fm.top, b.x1 + fm.right, b.y1 + fm.bottom};
    // Filters may reach in from outside the clip, so only clip generously.
    IRect limit = {clip.x0 - fm.left, clip.y0 - fm.top, clip.x1 + fm.right, clip.y1 + fm.bottom};
    return b.intersect(limit);
}

void Renderer::renderTree(DisplayObject& root, const Matrix& base, bool ignoreRootTransform) {
    auto& st = _impl->st;
    Impl::State saved = st;
    st.m = base;
    if (ignoreRootTransform) renderBody(*this, *_impl, _stats, root);
    else renderObject(*this, *_impl, _stats, root);
    st = saved;
}

}  // namespace display
