/*
 * Checks BitmapData down to single pixels: filling, copying, thresholds, PNG in and out, drawing
 * display objects, disposal and the memory bound on decoded pictures. Colours are ARGB with alpha
 * in the top byte and are kept unpremultiplied, so many expectations are exact values. Several PNG
 * tests take their bytes from handMadePng, which can state headers and lengths that do not match
 * the data. A refusal shows as a null result or an empty bitmap together with a captured log line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Surface.h"
#include "util/Log.h"

using namespace display;

TEST(BitmapData, ConstructionFillAndOpaqueBitmapsForceAlpha) {
    // The colour has alpha 0, so this is transparent white: invisible, yet its colour channels
    // must be kept.
    BitmapData clear(2, 2, true, 0xFFFFFF);
    EXPECT_EQ(clear.getPixel32(0, 0), 0x00FFFFFFu);  // exact, unpremultiplied
    BitmapData opaque(2, 2, false, 0xFF0000);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFFF0000u);
    // An opaque bitmap replaces the alpha 0x12 by 0xFF and keeps the colour 345678.
    opaque.setPixel32(0, 0, 0x12345678);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF345678u);
    // Outside: reads 0, writes ignored.
    opaque.setPixel32(-1, 0, 0);
    opaque.setPixel32(2, 0, 0);
    EXPECT_EQ(opaque.getPixel32(5, 5), 0u);
    EXPECT_EQ(opaque.getPixel(1, 1), 0xFF0000u);
    util::log::Capture cap;
    // 10,000,000,000 pixels do not fit a 32-bit count. The constructor is expected to log and
    // leave an empty bitmap.
    BitmapData huge(100000, 100000);
    EXPECT_EQ(huge.get_width(), 0);
    EXPECT_TRUE(cap.contains("bitmap size refused"));
}

TEST(BitmapData, CopyPixelsReplacesOrMergesAndClipsToBothBitmaps) {
    BitmapData src(3, 3, true, 0x80FF0000);
    BitmapData dst(4, 4, true, 0xFF0000FF);
    dst.copyPixels(src, Rectangle(-1, 0, 3, 3), Point(2, 2));
    // Source column -1 does not exist: the copy starts at source x 0, destination x 3.
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFF0000FFu);
    // Source columns 0 and 1 map to x 3 and 4, and x 4 is outside the 4x4 target, so one column is
    // copied. Rows 0 and 1 land on y 2 and 3.
    EXPECT_EQ(dst.getPixel32(3, 2), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(3, 3), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFF0000FFu);
    BitmapData merged(1, 1, true, 0xFF0000FF);
    merged.copyPixels(src, Rectangle(0, 0, 1, 1), Point(0, 0), nullptr, nullptr, true);
    // Half red over opaque blue.
    uint32_t p = merged.getPixel32(0, 0);
    // The last argument of copyPixels asks for merging. Red gives 255 * 128/255 = 128, blue keeps
    // 255 * 127/255 = 127, and the result stays opaque.
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(p & 0xFF), 127, 1);
    // Copying a bitmap onto itself with overlap.
    BitmapData row(4, 1, true, 0);
    // Blue holds the column number, so the row 0 1 2 3 must become 0 0 1 2. Copying in place from
    // left to right would smear the first pixel over the row.
    for (int x = 0; x < 4; ++x) row.setPixel32(x, 0, 0xFF000000u + x);
    row.copyPixels(row, Rectangle(0, 0, 3, 1), Point(1, 0));
    EXPECT_EQ(row.getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(row.getPixel32(3, 0), 0xFF000002u);
}

TEST(BitmapData, FillRectScrollFloodFillAndBoundsQueries) {
    BitmapData b(6, 4, true, 0);
    b.fillRect(Rectangle(1.5, 0.2, 2, 2), 0xFF00FF00);  // fractional edges round up: x 2..3, y 1..2
    // With true the search takes pixels whose masked value equals the colour, with false those
    // that differ from it. Fully opaque and not zero describe the same box here.
    EXPECT_EQ(b.getColorBoundsRect(0xFF000000, 0xFF000000, true), Rectangle(2, 1, 2, 2));
    EXPECT_EQ(b.getColorBoundsRect(0xFFFFFFFF, 0, false), Rectangle(2, 1, 2, 2));
    EXPECT_TRUE(b.getColorBoundsRect(0xFFFFFFFF, 0x12345678, true).isEmpty());

    // Scroll left by one: the uncovered right column keeps its old pixels.
    BitmapData s(3, 1, true, 0);
    // The blue values are 10, 20, 30 in hex, and 20, 30, 30 after the scroll.
    for (int x = 0; x < 3; ++x) s.setPixel32(x, 0, 0xFF000000u | (0x10u * (x + 1)));
    s.scroll(-1, 0);
    EXPECT_EQ(s.getPixel32(0, 0), 0xFF000020u);
    EXPECT_EQ(s.getPixel32(1, 0), 0xFF000030u);
    EXPECT_EQ(s.getPixel32(2, 0), 0xFF000030u);

    // Flood fill stops at other colours (4 neighbours) and handles big regions without recursion.
    BitmapData f(960, 640, true, 0);
    // A line one pixel high across the whole width splits the bitmap, so the fill from (5, 5)
    // covers rows 0 to 99, which is 96,000 pixels.
    f.fillRect(Rectangle(0, 100, 960, 1), 0xFFFFFFFF);
    f.floodFill(5, 5, 0xFFFF0000);
    EXPECT_EQ(f.getPixel32(959, 99), 0xFFFF0000u);
    EXPECT_EQ(f.getPixel32(5, 101), 0u);
}

TEST(BitmapData, ThresholdAndColorTransform) {
    BitmapData src(3, 1, true, 0);
    src.setPixel32(0, 0, 0xFF000010);
    src.setPixel32(1, 0, 0xFF000080);
    src.setPixel32(2, 0, 0x00000000);
    BitmapData dst(3, 1, true, 0xFFFFFFFF);
    // The mask 0xFF limits the comparison to blue: 0x10 and 0x00 are below 0x40, 0x80 passes and
    // turns green. The final true copies source pixels that fail the test, so pixel 0 becomes
    // 0xFF000010 and does not stay white.
    uint32_t n = dst.threshold(src, src.get_rect(), Point(0, 0), ">=", 0x00000040, 0xFF00FF00, 0x000000FF, true);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000010u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF00FF00u);

    BitmapData c(2, 1, true, 0xFF808080);
    ColorTransform ct(0.5, 1, 1, 0.5, 10, 0, -200, 0);
    // The rectangle holds just the second pixel, so the first must keep its value.
    c.colorTransform(Rectangle(1, 0, 1, 1), ct);
    EXPECT_EQ(c.getPixel32(0, 0), 0xFF808080u);
    // red 128*0.5+10 = 74, blue clamps at 0, alpha 255*0.5 = 127.5 -> 128.
    EXPECT_EQ(c.getPixel32(1, 0), 0x804A8000u);
}

TEST(BitmapData, PngRoundTripKeepsExactUnpremultipliedPixels) {
    BitmapData b(3, 2, true, 0);
    // Premultiplied by alpha 1/255, 0xFF would shrink to 1 and the colour could not be recovered.
    b.setPixel32(0, 0, 0x01FF8040);  // nearly transparent colour must survive
    b.setPixel32(2, 1, 0x80123456);
    b.setPixel32(1, 0, 0xFFFFFFFF);
    auto png = b.encodePNG(b.get_rect());
    ASSERT_FALSE(png.empty());
    auto back = BitmapData::fromPNG(png);
    ASSERT_TRUE(back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back->getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;
    // The rectangle reaches past the 3x2 bitmap and is clipped, leaving columns 1 and 2.
    auto part = BitmapData::fromPNG(b.encodePNG(Rectangle(1, 0, 5, 5)));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->get_width(), 2);
    util::log::Capture cap;
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(BitmapData::fromPNG(junk), nullptr);
    // Half a file has a valid start but not all of its data. It must be refused as a whole, with
    // no partly decoded bitmap.
    png.resize(png.size() / 2);
    EXPECT_EQ(BitmapData::fromPNG(png), nullptr);
    EXPECT_EQ(cap.count("cannot decode PNG"), 2u);
}

namespace {
// A PNG built by hand: IHDR, optional PLTE/tRNS/extra chunks, and one IDAT holding
// `scanlines` (filter bytes included) in a stored deflate block.
struct PngChunk {
    // Four letters, written as they are and also fed into the checksum.
    std::string type;
    std::vector<uint8_t> data;
    uint32_t claimedLength = 0;  // written instead of the real length when non-zero
};

// The CRC-32 that PNG puts after each chunk. It runs over the type and the data but not the
// length, which is why a false claimedLength leaves the checksum correct.
uint32_t crc32(const std::string& type, const std::vector<uint8_t>& data) {
    uint32_t c = 0xFFFFFFFFu;
    auto feed = [&](uint8_t b) {
        c ^= b;
        // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    };
    for (char t : type) feed(uint8_t(t));
    for (uint8_t b : data) feed(b);
    return ~c;
}

// Appends v with the highest byte first, as PNG numbers and the zlib checksum need: 0x4000 becomes
// 00 00 40 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// Assembles a PNG chunk by chunk without checking that size, depth, colour type and scanlines
// agree, so that tests can state false headers. The scanlines must stay within 65535 bytes,
// because a stored block has a 16-bit length.
std::vector<uint8_t> handMadePng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType,
                                 const std::vector<uint8_t>& scanlines, std::vector<PngChunk> extra = {}) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const PngChunk& c) {
        put32(out, c.claimedLength ? c.claimedLength : uint32_t(c.data.size()));
        out.insert(out.end(), c.type.begin(), c.type.end());
        out.insert(out.end(), c.data.begin(), c.data.end());
        put32(out, crc32(c.type, c.data));
    };
    std::vector<uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    // After depth and colour type come compression, filter method and interlacing, all 0, which
    // completes the 13 header bytes.
    ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
    chunk({"IHDR", ihdr});
    // Extra chunks go between the header and the image data, where a palette has to be. They keep
    // the caller's order, and PLTE must come before tRNS.
    for (auto& c : extra) chunk(c);
    std::vector<uint8_t> z = {0x78, 0x01, 0x01};
    auto n = uint16_t(scanlines.size());
    // A stored block states its length with the low byte first, then the complement. Five bytes
    // give 05 00 FA FF.
    z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    z.insert(z.end(), scanlines.begin(), scanlines.end());
    // Adler-32 over the uncompressed bytes, which ends a zlib stream: a is the running sum
    // starting at 1, and b sums the values of a, both modulo 65521.
    uint32_t a = 1, b = 0;
    for (uint8_t v : scanlines) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    chunk({"IDAT", z});
    chunk({"IEND", {}});
    return out;
}
}  // namespace

TEST(BitmapData, PngDecodesEveryColourTypeToArgb) {
    struct Case {
        const char* name;
        uint8_t depth, colorType;
        std::vector<uint8_t> scanlines;  // one row of two pixels
        std::vector<PngChunk> extra;
        uint32_t first, second;
    };
    // The first byte of each row is the filter, 0 for none. In the 1-bit case 0x80 has its top bit
    // set, so the first pixel is white and the second black. In the palette case the indices are 1
    // and 0, so the second colour with alpha 0x7F comes first.
    std::vector<Case> cases = {
        {"gray 1-bit", 1, 0, {0, 0x80}, {}, 0xFFFFFFFF, 0xFF000000},
        {"gray+alpha", 8, 4, {0, 0x40, 0x80, 0xFF, 0x00}, {}, 0x80404040, 0x00FFFFFF},
        {"rgb 16-bit", 16, 2, {0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {}, 0xFFFF0000, 0xFF0000FF},
        {"palette+tRNS", 8, 3, {0, 1, 0}, {{"PLTE", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}}, {"tRNS", {0xFF, 0x7F}}},
         0x7F405060, 0xFF102030},
        {"rgba", 8, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, 0x04010203, 0x08050607},
    };
    for (auto& c : cases) {
        auto b = BitmapData::fromPNG(handMadePng(2, 1, c.depth, c.colorType, c.scanlines, c.extra));
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->getPixel32(0, 0), c.first) << c.name;
        EXPECT_EQ(b->getPixel32(1, 0), c.second) << c.name;
    }
}

TEST(BitmapData, PngChunkClaimingGigabytesIsRefusedBeforeAnyAllocation) {
    // A 1x1 image whose text chunk claims 2 GiB but ends after three bytes.
    std::vector<PngChunk> text = {{"tEXt", {'a', 0, 'b'}, 0x7FFFFFFF}};
    auto bytes = handMadePng(1, 1, 8, 6, {0, 1, 2, 3, 4}, text);
    // Signature 8, header chunk 25 (length 4, type 4, data 13, checksum 4), then length and type
    // of the text chunk 8 and its data 3. The cut at 44 bytes drops the text checksum and the
    // image data.
    bytes.resize(8 + 25 + 8 + 3);
    util::log::Capture cap;
    EXPECT_EQ(BitmapData::fromPNG(bytes), nullptr);
    // Refused by its claimed size, not after trying to read (and allocate) it.
    EXPECT_TRUE(cap.contains("chunk data is too large")) << (cap.lines().empty() ? "" : cap.lines().back());
    // A huge dimension is refused from the header alone.
    auto wide = handMadePng(20000, 1, 8, 6, {0, 1, 2, 3, 4});
    EXPECT_EQ(BitmapData::fromPNG(wide), nullptr);
}

TEST(BitmapData, DrawIgnoresTheSourceTransformAndTouchesOnlyDrawnPixels) {
    BitmapData target(10, 10, true, 0x40FF0000);
    auto shape = std::make_shared<Shape>();
    shape->get_graphics().beginFill(0x0000FF);
    shape->get_graphics().drawRect(0, 0, 2, 2);
    shape->set_x(50);
    shape->set_alpha(0.1);
    Matrix m;
    // Scaling has to come before moving: the 2x2 square then covers 3 to 6 in both directions. In
    // the other order the offset would be doubled as well and the square would start at 6.
    m.scale(2, 2);
    m.translate(3, 3);
    target.draw(*shape, &m);
    EXPECT_EQ(target.getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(target.getPixel32(6, 6), 0xFF0000FFu);
    EXPECT_EQ(target.getPixel32(7, 7), 0x40FF0000u);  // untouched pixels keep their exact value
    // A clip rectangle limits the drawing.
    Rectangle clip(0, 0, 4, 4);
    BitmapData clipped(10, 10, true, 0);
    // The clip covers 0 to 3 and the square 3 to 6, so (3, 3) is the single pixel they share.
    clipped.draw(*shape, &m, nullptr, "", &clip);
    EXPECT_EQ(clipped.getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(clipped.getPixel32(4, 4), 0u);
}

TEST(BitmapData, StrokesDrawnWithoutSmoothingKeepTheirExactColour) {
    auto s = std::make_shared<Sprite>();
    // Scaled by 0.2 the stroke is about 3.6 pixels wide, with slanted and curved edges that
    // smoothing would blend.
    s->get_graphics().lineStyle(18, 0x000102);
    s->get_graphics().moveTo(0, 0);
    s->get_graphics().lineTo(100, 37);
    s->get_graphics().curveTo(50, 90, 10, 80);
    BitmapData map(30, 30, true, 0xFF00FF00);
    Matrix m;
    m.scale(0.2, 0.2);
    map.draw(*s, &m);
    int ids = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            uint32_t p = map.getPixel32(x, y);
            // A pixel has either the background or the stroke colour. A blended edge would be a
            // third value, which is wrong where colours are used as ids.
            EXPECT_TRUE(p == 0xFF00FF00u || p == 0xFF000102u) << std::hex << p;
            ids += p == 0xFF000102u;
        }
    // Without this count a map with no stroke at all would pass the loop above.
    EXPECT_GT(ids, 20);
}

TEST(BitmapData, DisposeWhileSharedDrawsNothingAndFreesNothingInUse) {
    auto data = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
    auto a = std::make_shared<Bitmap>(data);
    auto b = std::make_shared<Bitmap>(data);
    // The clone is taken before the dispose and must have pixels of its own.
    auto clone = data->clone();
    auto held = data->surface();  // a drawer holding the surface keeps it valid
    data->dispose();
    EXPECT_TRUE(data->isDisposed());
    EXPECT_EQ(data->getPixel32(0, 0), 0u);
    // Filling after dispose must do nothing; the held surface below still shows red.
    data->fillRect(data->get_rect(), 0);
    EXPECT_EQ(held->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(clone->getPixel32(0, 0), 0xFFFF0000u);
    auto root = std::make_shared<Sprite>();
    root->addChild(a);
    BitmapData out(4, 4, true, 0);
    // The bitmap in this tree has lost its data, so drawing it must leave the target transparent.
    out.draw(*root);
    EXPECT_EQ(out.getPixel32(1, 1), 0u);
}

TEST(BitmapData, HugeAndNonFiniteRectanglesAreClippedNotIterated) {
    BitmapData src(4, 4, true, 0xFF000080);
    BitmapData dst(4, 4, true, 0);
    Rectangle huge(-1e12, -1e12, 2e12, 2e12);
    // The rectangle and the target point share the same offset, so source (0, 0) still meets
    // target (0, 0) and all 16 pixels match. Clipping has to keep that alignment at a distance of
    // 1e12.
    EXPECT_EQ(dst.threshold(src, huge, Point(-1e12, -1e12), "==", 0xFF000080, 0xFFFFFFFF), 16u);
    // The target point is far to the right, so nothing is copied.
    dst.copyPixels(src, huge, Point(1e12, 0));
    dst.fillRect(Rectangle(NAN, 0, INFINITY, 2), 0xFF00FF00);
    dst.colorTransform(huge, ColorTransform(1, 1, 1, 1, 1));
    // Just alpha is checked: the threshold made it opaque, and none of the calls after it may
    // lower it.
    EXPECT_EQ(dst.getPixel32(3, 3) & 0xFF000000u, 0xFF000000u);
    BitmapData far(4, 4, true, 0);
    auto s = std::make_shared<Shape>();
    s->get_graphics().beginFill(0);
    s->get_graphics().drawRect(0, 0, 4, 4);
    // An offset of 1e300 does not fit any integer type, so the shape must be found out of view
    // before its position becomes pixel coordinates.
    Matrix m(1, 0, 0, 1, 1e300, -1e300);
    far.draw(*s, &m);
    EXPECT_EQ(far.getPixel32(0, 0), 0u);
}

TEST(BitmapData, DecodedPicturesShareOneMemoryBound) {
    BitmapData small(64, 64, true, 0xFF112233);
    auto bytes = small.encodePNG(small.get_rect());
    // A header stating 16384 x 8192 pixels: the whole bound on its own.
    auto huge = bytes;
    const uint8_t side[8] = {0, 0, 0x40, 0, 0, 0, 0x20, 0};
    // Width and height follow the 8 signature bytes and the 8 bytes of chunk length and type.
    // 16384 * 8192 * 4 bytes is 512 MB.
    std::copy(side, side + 8, huge.begin() + 16);
    // The count is shared by the process, so the checks compare with its value at the start and
    // not with 0.
    const size_t before = BitmapData::decodedBytes();
    util::log::Capture cap;
    {
        auto decoded = BitmapData::fromPNG(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(BitmapData::decodedBytes(), before + 64 * 64 * 4);
        auto copy = decoded->clone();  // copies are not decoded pictures
        EXPECT_EQ(BitmapData::decodedBytes(), before + 64 * 64 * 4);
        const size_t refusedBefore = BitmapData::refusedPictures();
        // While the small picture holds its 16384 bytes, 512 MB more go past the bound, so this
        // one is refused before decoding.
        EXPECT_FALSE(BitmapData::fromPNG(huge));
        EXPECT_EQ(BitmapData::refusedPictures(), refusedBefore + 1);
        EXPECT_EQ(cap.count("picture refused: 512 MB more would take the decoded pictures past 512 MB"), 1u);
    }
    EXPECT_EQ(BitmapData::decodedBytes(), before);  // freed with the last bitmap sharing them
    EXPECT_FALSE(BitmapData::fromPNG(huge));        // now it may be tried (and is out of the size range)
    // Still one: the second attempt got past the bound and failed in decoding instead.
    EXPECT_EQ(cap.count("picture refused"), 1u);
    EXPECT_TRUE(cap.contains("cannot decode PNG"));
}
