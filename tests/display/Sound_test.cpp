/*
 * Tests sounds and their channels on top of the mixer and the frame loop. A sound is made from
 * bytes or loaded by URL; `play()` returns a channel, or null when it cannot play. Completion and
 * load events arrive while `FrameServices::step()` runs, so tests step until the event or a
 * deadline. Channels, mixer and network engine are process-wide state, cleared after each test.
 */
#include "display/Sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "display/FrameServices.h"
#include "display/NetEngine.h"
#include "support/HttpServer.h"

namespace {

using namespace display;

std::string soundReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SoundTest : public ::testing::Test {
protected:
    void TearDown() override {
        SoundChannel::resetForTests();
        SoundMixer::instance().shutdown();
        NetEngine::instance().reset();
    }
    // The dummy audio driver plays in real time: step frames until done (bounded).
    static bool stepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) FrameServices::step();
        // Asked once more after the loop, so a condition met by the last step counts even when the
        // deadline has passed.
        return done();
    }
};

TEST_F(SoundTest, OggPlaysAndCompletesOnTheFrameLoop) {
    std::string error;
    auto sound = Sound::fromBytes(soundReadFile("tests/display/data/tone.ogg"), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_NEAR(sound->get_length(), 150, 15);
    int completes = 0;
    {
        auto channel = sound->play();
        ASSERT_TRUE(channel);
        // The counter sits outside the block because the listener runs after `channel` has gone
        // out of scope.
        channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completes; });
    }  // nobody holds the channel: it still reports its end
    EXPECT_EQ(completes, 0);
    ASSERT_TRUE(stepUntil([&] { return completes > 0; }));
    // One further frame would expose a second report, and by then the ended channel must no longer
    // be tracked.
    FrameServices::step();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(SoundChannel::trackedCount(), 0u);
}

TEST_F(SoundTest, StaleChannelCannotStopANewerSound) {
    std::string error;
    auto sound = Sound::fromBytes(soundReadFile("tests/display/data/long.ogg"), error);
    ASSERT_TRUE(sound) << error;
    auto old = sound->play();
    ASSERT_TRUE(old);
    int oldCompletes = 0;
    old->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++oldCompletes; });
    old->stop();
    auto fresh = sound->play(0, 0);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->handle().channel, old->handle().channel);  // same mixer slot
    old->stop();
    // Both calls go through the old channel; the new sound, on the same mixer slot, must keep
    // playing at volume 1.
    old->set_soundTransform(SoundTransform(0, -1));
    EXPECT_TRUE(fresh->isPlaying());
    EXPECT_DOUBLE_EQ(fresh->get_soundTransform().volume, 1);
    FrameServices::step();
    EXPECT_EQ(oldCompletes, 0);  // stopped channels do not report completion
    fresh->stop();
    EXPECT_FALSE(fresh->isPlaying());
}

TEST_F(SoundTest, LoadsByUrlAndReportsBadData) {
    test::HttpServer server;
    server.reply("/a.ogg", 200, soundReadFile("tests/display/data/tone.ogg"), "audio/ogg");
    server.reply("/bad.ogg", 200, "not audio", "audio/ogg");
    auto good = std::make_shared<Sound>();
    auto bad = std::make_shared<Sound>();
    std::vector<std::string> goodEvents, badEvents;
    for (const char* t : {"complete", "ioError"}) {
        good->addEventListener(t, [&](Event& e) { goodEvents.push_back(e.get_type()); });
        bad->addEventListener(t, [&](Event& e) { badEvents.push_back(e.get_type()); });
    }
    good->load(URLRequest(server.url("/a.ogg")));
    bad->load(URLRequest(server.url("/bad.ogg")));
    EXPECT_TRUE(goodEvents.empty());
    ASSERT_TRUE(stepUntil([&] { return !goodEvents.empty() && !badEvents.empty(); }));
    EXPECT_EQ(goodEvents, std::vector<std::string>{"complete"});
    EXPECT_EQ(badEvents, std::vector<std::string>{"ioError"});
    EXPECT_TRUE(good->isLoaded());
    // Bytes that did not decode leave the sound with nothing to play, so `play()` gives null.
    EXPECT_FALSE(bad->play());
}

TEST_F(SoundTest, EveryChannelBusyGivesNull) {
    std::string error;
    auto sound = Sound::fromBytes(soundReadFile("tests/display/data/long.ogg"), error);
    ASSERT_TRUE(sound);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    // A large repeat count keeps the early channels busy while the later ones start, so the extra
    // `play()` finds no free slot.
    for (int i = 0; i < SoundMixer::CHANNELS; ++i) channels.push_back(sound->play(0, 999999));
    for (const auto& c : channels) EXPECT_TRUE(c);
    EXPECT_FALSE(sound->play());
}

}  // namespace
