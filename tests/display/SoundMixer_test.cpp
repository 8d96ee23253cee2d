/*
 * Tests the mixer singleton on audio files: decoding, playing, stopping and reporting ends. A play
 * returns a handle made of a channel and a generation; channels are reused, so the generation is
 * what tells an old play from the one that now has its slot. Ends are collected by polling
 * `takeFinished()`, which hands over each end once. The last test swaps in a missing library and
 * then restores the installed one.
 */
#include "display/SoundMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "util/Log.h"

namespace {

using display::SoundMixer;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SoundMixerTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test of this fixture runs on a closed mixer;
    // `TearDown` still runs.
    void SetUp() override { ASSERT_TRUE(mixer.ensureOpen()); }
    void TearDown() override { mixer.shutdown(); }
    SoundMixer& mixer = SoundMixer::instance();
};

TEST_F(SoundMixerTest, DecodesOggAndReportsTheEndOnce) {
    std::string error;
    auto chunk = mixer.decode(readFile("tests/display/data/tone.ogg"), error);
    ASSERT_TRUE(chunk) << error;
    EXPECT_NEAR(chunk->lengthMs(), 150, 15);
    auto h = mixer.play(chunk, 0, 0, 1, 0);
    ASSERT_TRUE(h.valid());
    std::vector<SoundMixer::Handle> done;
    // The dummy driver consumes samples in real time: wait, bounded.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done.empty() && std::chrono::steady_clock::now() < deadline) done = mixer.takeFinished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].channel, h.channel);
    EXPECT_EQ(done[0].generation, h.generation);
    EXPECT_TRUE(mixer.takeFinished().empty());
}

TEST_F(SoundMixerTest, StaleHandleCannotStopTheNewOccupant) {
    std::string error;
    auto chunk = mixer.decode(readFile("tests/display/data/long.ogg"), error);
    ASSERT_TRUE(chunk) << error;
    auto first = mixer.play(chunk, 0, 0, 1, 0);
    mixer.stop(first);
    auto second = mixer.play(chunk, 0, 0, 1, 0);
    ASSERT_EQ(second.channel, first.channel);  // the slot is reused
    mixer.stop(first);
    mixer.setTransform(first, 0, 1);
    EXPECT_TRUE(mixer.isPlaying(second));
    EXPECT_FALSE(mixer.isCurrent(first));
    // A stopped play is listed as finished too; the second one is absent because it is still
    // playing.
    auto finished = mixer.takeFinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].generation, first.generation);
}

TEST_F(SoundMixerTest, GarbageIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(mixer.decode("not a sound at all", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(mixer.decode("", error));
}

TEST_F(SoundMixerTest, StartPastTheEndPlaysNothing) {
    std::string error;
    auto chunk = mixer.decode(readFile("tests/display/data/tone.ogg"), error);
    ASSERT_TRUE(chunk);
    // The tone lasts about 150 ms: a start at 10000 lies past its end and yields an invalid
    // handle, while 50 lies inside it.
    EXPECT_FALSE(mixer.play(chunk, 10000, 0, 1, 0).valid());
    EXPECT_TRUE(mixer.play(chunk, 50, 0, 1, 0).valid());
}

// Without the mixer library the program runs on silently: nothing decodes or
// plays, the log says why once, and naming the library again brings sound back.
TEST(SoundMixerLibraryTest, MissingMixerLibraryLeavesSoundSilent) {
    SoundMixer& mixer = SoundMixer::instance();
    // This test has no fixture, so it closes the mixer itself before naming another library, and
    // again at the end.
    mixer.shutdown();
    const std::string installed = SoundMixer::libraryFile();
    mixer.setLibraryFile("libpebble-missing-mixer.so.0");
    util::log::Capture log;
    EXPECT_FALSE(mixer.ensureOpen());
    std::string error;
    EXPECT_FALSE(mixer.decode(readFile("tests/display/data/tone.ogg"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(mixer.play(nullptr, 0, 0, 1, 0).valid());
    EXPECT_EQ(mixer.playingCount(), 0);
    EXPECT_TRUE(mixer.takeFinished().empty());
    mixer.shutdown();
    EXPECT_EQ(log.count("sound unavailable, sounds stay silent: cannot load libpebble-missing-mixer.so.0"), 1u);

    // The singleton outlives this test, so the installed library has to be named again for later
    // ones.
    mixer.setLibraryFile(installed);
    ASSERT_TRUE(mixer.ensureOpen());
    auto chunk = mixer.decode(readFile("tests/display/data/tone.ogg"), error);
    ASSERT_TRUE(chunk) << error;
    EXPECT_TRUE(mixer.play(chunk, 0, 0, 1, 0).valid());
    mixer.shutdown();
}

}  // namespace
