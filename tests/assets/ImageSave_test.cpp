/*
 * Runs an image's save and version check against canned HTTP replies, then compares the requests
 * sent, the events fired and the state left on the image. Tests that expect traffic queue their
 * replies first, call the image, and pump until the awaited events have arrived before looking at
 * anything else. The listeners added in SetUp collect event types in relayed, which is both the
 * wait condition and a result to check. The save permission is static state, so it is granted in
 * SetUp and withdrawn in TearDown.
 */
#include <gtest/gtest.h>

#include "assets/Animation.h"
#include "assets/Image.h"
#include "assets/SpriteSheet.h"
#include "core/Perms.h"
#include "display/BitmapData.h"
#include "events/VersionCheckEvent.h"
#include "game/World.h"
#include "server/BackendFixture.h"
#include "server/RESTClientEvent.h"
#include "ui/ConnectionAlert.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

using assets::Animation;
using assets::Image;
using server::Json;

struct ImageSaveTest : backend::BackendFixture {
    std::shared_ptr<Image> image;
    std::vector<std::string> relayed;

    void SetUp() override {
        BackendFixture::SetUp();
        BuilderState::bundled = false;
        core::Perms::setCanSave(true);
        // This id comes back as game_id in the query of the PNG upload.
        game::World::get_instance()->id = 42;
        ui::ConnectionAlert::shown().clear();
        // The fill is half transparent, so decoding the uploaded PNG also proves that alpha
        // survives the encoding.
        image = std::make_shared<Image>(std::make_shared<display::BitmapData>(2, 2, true, 0x80112233),
                                        std::make_shared<Image::AnimationMap>());
        // Becomes the 9 in the request paths; with 0 the image refuses to save its animations.
        image->entityClassId = 9;
        // One handler serves success and failure, so relayed holds the outcomes in order of
        // arrival.
        auto f = [this](display::Event& e) { relayed.push_back(e.get_type()); };
        image->addEventListener(server::RESTClientEvent::SUCCESS, display::Listener(f));
        image->addEventListener(server::RESTClientEvent::FAILURE, display::Listener(f));
    }
    void TearDown() override {
        core::Perms::setCanSave(false);
        BackendFixture::TearDown();
    }
    const test::RecordedRequest* find(const std::string& path) {
        // Static so that the returned pointer outlives the call. The next call refills the vector
        // and leaves earlier pointers dangling, so finish with one request before looking up
        // another.
        static std::vector<test::RecordedRequest> reqs;
        reqs = http.requests();
        for (const auto& r : reqs)
            if (r.path == path) return &r;
        return nullptr;
    }
};

TEST_F(ImageSaveTest, SendsTheRecordAndTheAtlas) {
    auto walk = std::make_shared<Animation>("walk");
    // These are the places a 2 by 2 grid gives three frames when cell (0, 0) holds the default
    // frame.
    walk->data->frameOffsets = {{1, 0}, {0, 1}, {1, 1}};
    image->insertAnimation(walk);
    image->generateSpriteSheet();
    http.reply("/api/asset_image/9/update_data", 200, R"({"version":12})");
    http.reply("/api/asset_image/9/update_png", 200, R"({"version":13})");
    image->dirty = true;
    image->save();
    // Checked before pumping: save clears the flag itself and does not wait for the replies.
    EXPECT_FALSE(image->dirty);
    pumpUntil([&] { return relayed.size() == 2; });

    auto data = find("/api/asset_image/9/update_data");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->header("Content-Type"), "application/x-www-form-urlencoded");
    // The comparison is made on text, so the order of the JSON keys counts as well as their
    // values.
    EXPECT_EQ(util::urlDecode(data->body),
              R"(asset_image={"animations":[{"delay":5,"offsets":[{"x":1,"y":0},{"x":0,"y":1},{"x":1,"y":1}],"name":"walk"}]})");
    auto png = find("/api/asset_image/9/update_png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->query, "asset_image[game_id]=42&auth_token=null");
    EXPECT_EQ(png->header("Content-Type"), "application/octet-stream");
    auto decoded = display::BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(png->body.data()), png->body.size());
    ASSERT_TRUE(decoded);
    // Pixel (1, 1) is the last one of the 2 by 2 default frame and must still have the fill from
    // SetUp.
    EXPECT_EQ(decoded->getPixel32(1, 1), 0x80112233u);
    EXPECT_TRUE(image->version == 12 || image->version == 13);  // whichever reply came last
    EXPECT_EQ(relayed, (std::vector<std::string>{"RESTClientSuccess", "RESTClientSuccess"}));
}

TEST_F(ImageSaveTest, NoAnimationsSendsOnlyThePictureAndDeletionsSendAnEmptyRecord) {
    http.reply("/api/asset_image/9/update_png", 200, "{}");
    http.reply("/api/asset_image/9/update_data", 200, "{}");
    util::log::Capture cap;
    image->save();
    pumpUntil([&] { return relayed.size() == 1; });
    EXPECT_TRUE(cap.contains("no animation data to save"));
    EXPECT_TRUE(cap.contains("save PNG bitmapData w:2"));
    EXPECT_EQ(http.requestCount(), 1u);

    // Without this flag an image that has no animations skips the record, and the deletion would
    // never reach the server.
    image->animDeleted = true;
    image->save();
    // One event from the first save plus two from this one, for the record and the picture.
    pumpUntil([&] { return relayed.size() == 3; });
    auto data = find("/api/asset_image/9/update_data");
    ASSERT_TRUE(data);
    EXPECT_EQ(util::urlDecode(data->body), R"(asset_image={"animations":[]})");
}

TEST_F(ImageSaveTest, RefusalsSendNothing) {
    core::Perms::setCanSave(false);
    util::log::Capture cap;
    image->save();
    EXPECT_TRUE(cap.contains("no permission to update images, skipping..."));

    core::Perms::setCanSave(true);
    image->entityClassId = 0;
    image->insertAnimation(std::make_shared<Animation>("a"));
    image->save();
    EXPECT_TRUE(cap.contains("[ERROR] unable to save animations yet - no entity class id. mark dirty"));
    EXPECT_TRUE(image->dirty);  // kept for the next save
    // Gives a stray request time to show up; without it a count of zero would prove little.
    settle();
    EXPECT_EQ(http.requestCount(), 0u);
    EXPECT_TRUE(ui::ConnectionAlert::shown().empty());
}

TEST_F(ImageSaveTest, FailedSaveAlertsAndRelays) {
    http.reply("/api/asset_image/9/update_png", 500, "{}");
    image->save();
    pumpUntil([&] { return relayed.size() == 1; });
    EXPECT_EQ(relayed[0], "RESTClientFailure");
    EXPECT_EQ(ui::ConnectionAlert::shown(), (std::vector<std::string>{"Unable to save sprite!"}));
    EXPECT_EQ(image->version, 0);
}

TEST_F(ImageSaveTest, VersionCheck) {
    // Any difference from the server's version asks for an update, even an older one (7 against
    // 6). When the check fails, an image with a version (7) asks for an update and one still at 0
    // does not.
    struct Case {
        int mine;
        int status;
        std::string reply;
        bool needsUpdate;
    } cases[] = {{7, 200, "7", false}, {7, 200, "8", true}, {7, 200, "6", true}, {7, 500, "{}", true},
                 {0, 500, "{}", false}};
    for (const auto& c : cases) {
        http.reply("/api/asset_image/9/version", c.status, c.reply);
        image->version = c.mine;
        std::vector<bool> results;
        auto listener = display::Listener([&](display::Event& e) {
            results.push_back(static_cast<events::VersionCheckEvent&>(e).needsUpdate);
        });
        image->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, listener);
        image->checkVersion();
        pumpUntil([&] { return !results.empty(); });
        // The listener refers to this round's results vector, so it has to go before the round
        // ends; otherwise the next check would write into a dead object.
        image->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, listener);
        EXPECT_EQ(results, std::vector<bool>{c.needsUpdate}) << c.mine << " vs " << c.reply;
        EXPECT_EQ(image->version, c.mine);
        // The client is released once the check completes, after a failure too.
        EXPECT_EQ(image->versionRestClient, nullptr);
    }
}

}  // namespace
