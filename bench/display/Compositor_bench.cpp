// A 960 x 640 frame of three 32-px tile layers and 500 sprites (every fifth
// rotated, every third at alpha 0.6), composited through the display list and, as
// the floor, by hand-written pixman calls over the same pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <random>

#include "display/Bitmap.h"
#include "display/Renderer.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"

using namespace display;

namespace {

// The grid divides evenly into 30 columns by 20 rows, 600 cells a layer, so no tile is cut at the
// frame's edge. Both benchmarks draw the same Scene in the same order, tile layers from first to
// last and then the sprites; a change to one side's drawing must be made on the other too, or the
// times no longer compare.
constexpr int W = 960, H = 640, TILE = 32, COLS = W / TILE, ROWS = H / TILE, SPRITES = 500;

// x and y place the image's top left corner, which is also the point it turns about; rotation is
// in degrees, and image indexes Scene::images.
struct SpriteSpec {
    double x, y, rotation, alpha;
    int image;
};

struct Scene {
    std::shared_ptr<BitmapData> sheet;            // 8 x 8 tiles of 32 px, some transparent
    std::vector<std::shared_ptr<BitmapData>> images;  // 4 sprite images
    std::vector<std::vector<int>> layers;         // tile id per cell, -1 empty
    std::vector<SpriteSpec> sprites;

    Scene() {
        // With a fixed seed and the engine's raw output, each run builds the same scene. One rng()
        // call more or less shifts all the values drawn after it.
        std::mt19937 rng(7);
        sheet = std::make_shared<BitmapData>(256, 256, true, 0);
        for (int i = 0; i < 64; ++i) {
            int tx = (i % 8) * TILE, ty = (i / 8) * TILE;
            uint32_t c = 0xFF000000u | (rng() & 0xFFFFFF);
            // Ids 0 to 31 are opaque; ids 32 to 63 get alpha 0x80, so the upper layers, which take
            // only those, have to be blended.
            sheet->fillRect(Rectangle(tx, ty, TILE, TILE), i < 32 ? c : (c & 0x00FFFFFF) | 0x80000000u);
            sheet->fillRect(Rectangle(tx + 8, ty + 8, 16, 16), i % 2 ? 0 : 0xFFFFFFFF);
        }
        for (int i = 0; i < 4; ++i) {
            auto img = std::make_shared<BitmapData>(32, 32, true, 0);
            img->fillRect(Rectangle(4, 4, 24, 24), 0xFF000000u | (rng() & 0xFFFFFF));
            images.push_back(img);
        }
        for (int l = 0; l < 3; ++l) {
            std::vector<int> cells(COLS * ROWS);
            for (auto& c : cells) c = l == 0 ? int(rng() % 32) : (rng() % 3 == 0 ? int(32 + rng() % 32) : -1);
            layers.push_back(cells);
        }
        // Whole-number positions up to 927 and 607 keep an unrotated sprite inside the frame,
        // while a rotated one can reach past its edges.
        for (int i = 0; i < SPRITES; ++i)
            sprites.push_back({double(rng() % (W - 32)), double(rng() % (H - 32)), i % 5 == 0 ? double(rng() % 360) : 0,
                               i % 3 == 0 ? 0.6 : 1.0, int(rng() % 4)});
    }
};

Scene& scene() {
    // Built on the first call, which both benchmarks make ahead of their timed loop.
    static Scene s;
    return s;
}

void BM_DisplayList(benchmark::State& state) {
    auto& sc = scene();
    auto stage = Stage::create(W, H, 0x000000);
    auto tileset = std::make_shared<Tileset>(sc.sheet);
    // The rectangles go in by the same row order in which Scene painted the tiles, because the
    // cell values serve as tile ids below.
    for (int i = 0; i < 64; ++i) tileset->addRect(Rectangle((i % 8) * TILE, (i / 8) * TILE, TILE, TILE));
    for (auto& cells : sc.layers) {
        auto map = std::make_shared<Tilemap>(W, H, tileset);
        for (int i = 0; i < COLS * ROWS; ++i)
            if (cells[i] >= 0) map->addTile(std::make_shared<Tile>(cells[i], (i % COLS) * TILE, (i / COLS) * TILE));
        stage->addChild(map);
    }
    auto layer = std::make_shared<Sprite>();
    for (auto& s : sc.sprites) {
        auto b = std::make_shared<Bitmap>(sc.images[s.image], "auto", true);
        b->set_x(s.x);
        b->set_y(s.y);
        b->set_rotation(s.rotation);
        b->set_alpha(s.alpha);
        layer->addChild(b);
    }
    stage->addChild(layer);
    Surface frame(W, H);
    for (auto _ : state) {
        stage->invalidate();  // the scene stands still: draw it whole each time
        stage->render(frame);
        benchmark::DoNotOptimize(frame.pixels());
    }
}
BENCHMARK(BM_DisplayList)->Unit(benchmark::kMillisecond);

void BM_HandWrittenPixman(benchmark::State& state) {
    auto& sc = scene();
    auto sheet = sc.sheet->surface();
    std::vector<pixman_image_t*> tiles;
    for (int i = 0; i < 64; ++i) tiles.push_back(sheet->subImage((i % 8) * TILE, (i / 8) * TILE, TILE, TILE));
    std::vector<std::shared_ptr<Surface>> imgs;
    for (auto& b : sc.images) imgs.push_back(b->surface());
    // One mask serves all faded sprites because Scene uses no alpha but 0.6 and 1.0; any other
    // value below 1 would still be drawn at 0.6 here.
    pixman_color_t c = {0, 0, 0, uint16_t(0.6 * 65535)};
    pixman_image_t* fade = pixman_image_create_solid_fill(&c);
    Surface frame(W, H);
    for (auto _ : state) {
        frame.clear(0xFF000000);
        pixman_image_t* dst = frame.image();
        for (auto& cells : sc.layers)
            for (int i = 0; i < COLS * ROWS; ++i)
                if (cells[i] >= 0)
                    pixman_image_composite32(PIXMAN_OP_OVER, tiles[cells[i]], nullptr, dst, 0, 0, 0, 0,
                                             (i % COLS) * TILE, (i / COLS) * TILE, TILE, TILE);
        for (auto& s : sc.sprites) {
            pixman_image_t* src = imgs[s.image]->image();
            pixman_image_t* mask = s.alpha < 1 ? fade : nullptr;
            if (s.rotation == 0) {
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, int(s.x), int(s.y), 32, 32);
                continue;
            }
            // Pixman's transform maps destination points back to source points, hence the inverse.
            // For a sprite at (100, 50) turned by 90 degrees, the frame point (100, 82) gives u =
            // 82 - 50 = 32 and v = 100 - 100 = 0, the image's top right corner.
            double r = s.rotation * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
            // Inverse of rotate-then-translate.
            pixman_f_transform_t ft = {{{cs, sn, -(cs * s.x + sn * s.y)}, {-sn, cs, sn * s.x - cs * s.y}, {0, 0, 1}}};
            pixman_transform_t t;
            pixman_transform_from_pixman_f_transform(&t, &ft);
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            int x0 = int(std::floor(s.x - 46)), y0 = int(std::floor(s.y - 46));
            int x1 = std::min(W, x0 + 92 + 32), y1 = std::min(H, y0 + 92 + 32);
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            // The exact bounding box, as the display list computes it.
            double xs[4] = {s.x, s.x + 32 * cs, s.x - 32 * sn, s.x + 32 * cs - 32 * sn};
            double ys[4] = {s.y, s.y + 32 * sn, s.y + 32 * cs, s.y + 32 * sn + 32 * cs};
            // The same sprite has its corners at x 100, 100, 68, 68 and y 50, 82, 50, 82, so its
            // box is 68 to 100 by 50 to 82.
            double lx = *std::min_element(xs, xs + 4), hx = *std::max_element(xs, xs + 4);
            double ly = *std::min_element(ys, ys + 4), hy = *std::max_element(ys, ys + 4);
            x0 = std::max(0, int(std::floor(lx)));
            y0 = std::max(0, int(std::floor(ly)));
            x1 = std::min(W, int(std::ceil(hx)));
            y1 = std::min(H, int(std::ceil(hy)));
            // A sprite turned wholly out of the frame leaves an empty box after clamping. The
            // source origin equals the destination's, since the transform already takes frame
            // coordinates.
            if (x1 > x0 && y1 > y0)
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
            // The image is shared by many sprites, so a transform left on it would also bend the
            // next unrotated one.
            pixman_image_set_transform(src, nullptr);
        }
        benchmark::DoNotOptimize(frame.pixels());
    }
    pixman_image_unref(fade);
}
BENCHMARK(BM_HandWrittenPixman)->Unit(benchmark::kMillisecond);

}  // namespace
