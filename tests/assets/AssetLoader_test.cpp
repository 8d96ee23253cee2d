/*
 * Follows AssetLoader from enqueue through load to its completion event, against a local test
 * server and a made-up package. Art found in the package or the shared cache needs no request; the
 * rest is fetched, and the test has to pump until the event comes. A URL shared by two loaders is
 * fetched by the first while the second waits. Failed art still ends in completion and reads as a
 * red bitmap. The cache, the waiting list and the failed tags are static, so they outlast a
 * loader.
 */
#include "widgets/AssetLoader.h"

#include <gtest/gtest.h>

#include "appstate/BuilderState.h"
#include "display/BitmapData.h"
#include "display/Clock.h"
#include "display/Timer.h"
#include "ui/ConnectionAlert.h"
#include "server/BackendFixture.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

using util::AssetLoader;

// Gives the server a real 2x2 PNG of one colour, so that a single pixel read back shows which
// picture arrived.
std::string pngOf(uint32_t argb) {
    display::BitmapData b(2, 2, true, argb);
    auto bytes = b.encodePNG(b.get_rect());
    return std::string(bytes.begin(), bytes.end());
}

struct AssetLoaderTest : backend::BackendFixture {
    void SetUp() override {
        BackendFixture::SetUp();
        // The alert the shell shows for art that keeps failing.
        BuilderState::showConnectionAlert = [](const std::string& message) { ui::ConnectionAlert::show(message); };
    }
    // The loader's statics are cleared before the backend goes down, or cached bitmaps and failed
    // tags would change what the next test fetches or retries.
    void TearDown() override {
        AssetLoader::resetStatics();
        BackendFixture::TearDown();
    }
    // The listeners keep the plain pointers, so the counters must live as long as the loader can
    // still send events. They are attached before load, because load may complete before it
    // returns.
    std::shared_ptr<AssetLoader> make(int* completes, int* failures = nullptr) {
        auto loader = AssetLoader::create(http.url(""));
        loader->addEventListener(AssetLoader::LOAD_COMPLETE, display::Listener([completes](display::Event&) { ++*completes; }));
        if (failures)
            loader->addEventListener(AssetLoader::LOAD_FAIL, display::Listener([failures](display::Event&) { ++*failures; }));
        return loader;
    }
};

TEST_F(AssetLoaderTest, NothingToFetchCompletesInsideLoad) {
    int done = 0;
    auto empty = make(&done);
    empty->load();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(empty->complete);

    auto picture = std::make_shared<display::BitmapData>(2, 2, true, 0xFF00AA00);
    // A packaged copy is found under the MD5 of its URL, here that of /icons/gear.png without the
    // server address.
    packageImage("assets/" + util::md5Hex("/icons/gear.png") + ".png", picture);
    int packagedDone = 0;
    auto packaged = make(&packagedDone);
    packaged->enqueue("/icons/gear.png", "gear");
    packaged->load();
    EXPECT_EQ(packagedDone, 1);
    EXPECT_EQ(packaged->getBitmapData("gear")->getPixel32(0, 0), 0xFF00AA00u);
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(AssetLoaderTest, APackageNameIsOpenedFromThePackageWithoutAFetch) {
    auto picture = std::make_shared<display::BitmapData>(2, 2, true, 0xFF123456);
    packageImage("assets/icons/bin.png", picture);
    int done = 0;
    auto loader = make(&done);
    loader->enqueue("assets/icons/bin.png", "bin");
    loader->load();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loader->getBitmapData("bin")->getPixel32(0, 0), 0xFF123456u);
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(AssetLoaderTest, PackagedLookupUsesTheUrlAsEnqueued) {
    auto picture = std::make_shared<display::BitmapData>(1, 1, true, 0xFF0000FF);
    // With local set, the path gets a leading dot, and the hash is taken of ./local.png rather
    // than of /local.png.
    packageImage("assets/" + util::md5Hex("./local.png") + ".png", picture);
    int done = 0;
    auto loader = make(&done);
    loader->local = true;
    loader->enqueue("/local.png", "t");
    loader->load();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(loader->getBitmapData("t")->getPixel32(0, 0), 0xFF0000FFu);
}

TEST_F(AssetLoaderTest, UrlSuffixes) {
    http.reply("/a.png", 200, pngOf(0xFF112233), "image/png");
    struct Case {
        int version;
        // The stamp takes the place of the version: the last case has version 3 and still sends
        // stamp=. Version 0 adds nothing.
        bool stamp;
        std::string queryPrefix;
    } cases[] = {{3, false, "v=3"}, {0, false, ""}, {3, true, "stamp="}};
    for (const auto& c : cases) {
        int done = 0;
        auto loader = AssetLoader::create(http.url(""), c.stamp);
        loader->addEventListener(AssetLoader::LOAD_COMPLETE, display::Listener([&](display::Event&) { ++done; }));
        loader->assetVersion = c.version;
        loader->enqueue("/a.png", "a");
        loader->load();
        pumpUntil([&] { return done == 1; });
        auto req = http.requests().back();
        EXPECT_EQ(req.path, "/a.png");
        EXPECT_EQ(req.query.rfind(c.queryPrefix, 0), 0u) << req.query;
        // An empty prefix matches any query, so the case without a suffix needs its own check.
        if (c.queryPrefix.empty()) {
            EXPECT_EQ(req.query, "");
        }
        EXPECT_EQ(loader->getBitmapData("a")->getPixel32(1, 1), 0xFF112233u);
    }
}

TEST_F(AssetLoaderTest, SharedCachedUrlIsFetchedOnce) {
    http.reply("/shared.png", 200, pngOf(0xFF445566), "image/png");
    int first = 0, second = 0;
    auto a = make(&first);
    auto b = make(&second);
    a->enqueue("/shared.png", "one", true);
    b->enqueue("/shared.png", "two", true);
    // The first loader already has this URL queued, so the second queues no fetch and counts one
    // notification to wait for.
    EXPECT_EQ(b->get_pendingNotifications(), 1);
    a->load();
    b->load();
    // Unlike an empty loader, one with a notification pending doesn't complete inside load.
    EXPECT_EQ(second, 0);
    pumpUntil([&] { return first == 1 && second == 1; });
    EXPECT_EQ(http.requestCount(), 1u);
    // The shared bitmap is stored under the tag of the loader that fetched it. The second loader
    // therefore finds it as one, while its own tag two gives red and a log line.
    EXPECT_EQ(b->getBitmapData("one")->getPixel32(0, 0), 0xFF445566u);
    util::log::Capture cap;
    EXPECT_EQ(b->getBitmapData("two")->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_TRUE(cap.contains("null bitmap found for tag:two"));

    int third = 0;
    auto c = make(&third);
    c->enqueue("/shared.png", "again", true);
    c->load();
    EXPECT_EQ(third, 1);  // already cached: nothing queued
    EXPECT_EQ(http.requestCount(), 1u);
}

TEST_F(AssetLoaderTest, FailureIsRetriedOnceThenReadsRed) {
    http.reply("/missing.png", 404, "no");
    int done = 0, failed = 0;
    auto loader = make(&done, &failed);
    BuilderState::playOnly = true;
    util::log::Capture cap;
    loader->enqueue("/missing.png", "miss");
    loader->load();
    pumpUntil([&] { return done == 1; });
    // The first try and the retry each send a failure event, but completion comes once, after the
    // last of them.
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(cap.count("retry:miss"), 1u);
    EXPECT_EQ(http.requestCount(), 2u);
    auto red = loader->getBitmapData("miss");
    EXPECT_EQ(red->get_width(), 32);
    EXPECT_EQ(red->getPixel32(31, 31), 0xFFFF0000u);
    EXPECT_FALSE(cap.contains("ASSET FAIL"));  // no alert while play-only

    // The tag has failed once: a later failure under it is not retried, and
    // in the full editor the alert opens 5 s later.
    BuilderState::playOnly = false;
    display::Timer::stopAll();  // no alert an earlier test left pending
    // With the clock set by hand, the time the fetch takes doesn't count towards the alert's
    // delay.
    display::Clock::useManual(0);
    // Alerts pending from earlier failures (the world's captions find no font here) are not this test's.
    display::Timer::stopAll();
    ui::ConnectionAlert::shown().clear();
    int again = 0;
    auto other = make(&again);
    other->enqueue("/missing.png", "miss");
    other->load();
    pumpUntil([&] { return again == 1; });
    // Two requests came from the first loader and one from this one: the failed tag is remembered
    // across loaders.
    EXPECT_EQ(http.requestCount(), 3u);
    EXPECT_TRUE(cap.contains("ASSET FAIL - playonly:false embedded:false"));
    // At 4999 ms the alert must still be closed, and one more millisecond opens it. Advancing the
    // clock fires nothing by itself; fireDue does.
    display::Clock::advance(4999);
    display::Timer::fireDue(display::Clock::getTimer());
    EXPECT_TRUE(ui::ConnectionAlert::shown().empty());
    display::Clock::advance(1);
    display::Timer::fireDue(display::Clock::getTimer());
    EXPECT_EQ(ui::ConnectionAlert::shown(), (std::vector<std::string>{"Game art did not load correctly"}));
    display::Timer::stopAll();
    // The clock is process-wide, so later tests would stand still at 5000 ms without this.
    display::Clock::useSystem();
}

TEST_F(AssetLoaderTest, WaitersOfASharedUrlThatFailsAreReleased) {
    http.reply("/gone.png", 500, "x");
    int first = 0, second = 0;
    auto a = make(&first);
    auto b = make(&second);
    a->enqueue("/gone.png", "g", true);
    b->enqueue("/gone.png", "g", true);
    a->load();
    b->load();
    pumpUntil([&] { return first == 1 && second == 1; });
    EXPECT_EQ(b->getBitmapData("g")->getPixel32(0, 0), 0xFFFF0000u);
    // A waiter left in the static list would never complete, so the failure has to empty it just
    // as a success does.
    EXPECT_TRUE(AssetLoader::waitingLoaders.empty());
}

TEST_F(AssetLoaderTest, OwnBitmapWinsOverTheSharedCache) {
    auto cached = std::make_shared<display::BitmapData>(1, 1, true, 0xFF000001);
    auto own = std::make_shared<display::BitmapData>(1, 1, true, 0xFF000002);
    // The shared cache is keyed by tag, so a loader that never enqueued anything can still read
    // from it, until it has a bitmap of its own under that tag.
    AssetLoader::cachedAssets["t"] = cached;
    int done = 0;
    auto loader = make(&done);
    EXPECT_EQ(loader->getBitmapData("t"), cached);
    (*loader->loaded)["t"] = own;
    EXPECT_EQ(loader->getBitmapData("t"), own);
}

}  // namespace
