/*
 * Drives a loader against a local HTTP server and from memory, with a small PNG that the tests
 * build themselves. Both paths only start the work; the events arrive while
 * `FrameServices::step()` runs, so each test checks that nothing has fired yet, steps frames, then
 * checks events and content. The shared network engine is reset after each test.
 */
#include "display/Loader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/FrameServices.h"
#include "display/NetEngine.h"
#include "support/HttpServer.h"

namespace {

using namespace display;

std::string pngBytes() {
    BitmapData bmp(3, 2, true, 0x00FFFFFF);
    // One pixel, at the far corner and half transparent, differs from the rest, so the later
    // `getPixel32(2, 1)` check catches lost alpha or swapped axes.
    bmp.setPixel32(2, 1, 0x7F102030);
    auto png = bmp.encodePNG(bmp.get_rect());
    return std::string(png.begin(), png.end());
}

class LoaderTest : public ::testing::Test {
protected:
    void TearDown() override { NetEngine::instance().reset(); }
    static void stepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) FrameServices::step();
        // A failed assertion here ends only this helper; the calling test runs on.
        ASSERT_TRUE(done());
    }
};

TEST_F(LoaderTest, LoadsAPngAsItsBitmapChild) {
    test::HttpServer server;
    server.reply("/thumb.png", 200, pngBytes(), "image/png");
    server.reply("/broken.png", 200, "not a png", "image/png");
    auto loader = std::make_shared<Loader>();
    std::vector<std::string> events;
    for (const char* t : {"init", "complete", "ioError"})
        loader->contentLoaderInfo->addEventListener(t, [&](Event& e) { events.push_back(e.get_type()); });
    loader->load(URLRequest(server.url("/thumb.png")));
    EXPECT_TRUE(events.empty());
    stepUntil([&] { return events.size() >= 2; });
    EXPECT_EQ(events, (std::vector<std::string>{"init", "complete"}));
    auto bitmap = std::dynamic_pointer_cast<Bitmap>(loader->get_content());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(loader->get_numChildren(), 1);
    EXPECT_EQ(bitmap->get_bitmapData()->getPixel32(2, 1), 0x7F102030u);
    EXPECT_EQ(loader->contentLoaderInfo->get_loader(), loader);

    events.clear();
    loader->load(URLRequest(server.url("/broken.png")));
    stepUntil([&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<std::string>{"ioError"});
    // The bitmap from the first load must be gone even though the second load failed.
    EXPECT_EQ(loader->get_numChildren(), 0);
}

TEST_F(LoaderTest, LoadBytesCompletesOnTheNextFrame) {
    auto loader = std::make_shared<Loader>();
    int completes = 0;
    loader->contentLoaderInfo->addEventListener("complete", [&](Event&) { ++completes; });
    loader->loadBytes(ByteArray(pngBytes()));
    EXPECT_EQ(completes, 0);
    FrameServices::step();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(loader->contentLoaderInfo->width, 3);
}

}  // namespace
