/*
 * Tests single sounds (playing, stopping, volume, load events) and the library that finds, caches
 * and lists them. The sounds are generated in memory or written into a temporary asset package, so
 * no audio files are needed. A sound moves from Loading to Ready or Failed, and then between
 * Playing and Stopped; the library looks in its own cache first and in the package next. Channels,
 * mixer, library and configuration are shared by the process, so the fixture sets them up and
 * takes them down around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "appstate/BuilderState.h"
#include "assets/SoundLibrary.h"
#include "assets/VantSound.h"
#include "display/Assets.h"
#include "display/FrameServices.h"
#include "display/IOErrorEvent.h"
#include "display/Sound.h"
#include "display/SoundChannel.h"
#include "display/SoundMixer.h"
#include "display/SoundTransform.h"
#include "events/AudioEvent.h"
#include "server/BackendFixture.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

using assets::SoundLibrary;
using assets::SoundState;
using assets::SoundType;
using assets::VantSound;
namespace fs = std::filesystem;

// A two-second 16-bit mono WAV tone: long enough to still play while a test looks.
std::string toneWav() {
    // Two seconds at 8000 Hz make 16000 samples, or 32000 bytes of data.
    const uint32_t rate = 8000, samples = rate * 2;
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    out += "RIFF";
    // The RIFF size leaves out its own field and the tag before it: 36 header bytes plus 32000 of
    // data give 32036.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    // The format chunk is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame and bits per sample. Bytes per second and per frame must agree with the
    // others: 8000 * 2 and 1 * 2.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // A square wave that flips every 10 samples, which is 400 Hz. The cast keeps the two's
    // complement bits of -3000.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 10) % 2 ? 3000 : -3000));
    return out;
}

struct SoundTest : backend::BackendFixture {
    // The process id keeps test runs in parallel from sharing a directory.
    fs::path root = fs::temp_directory_path() / ("pebble_sounds_" + std::to_string(::getpid()));

    void SetUp() override {
        BackendFixture::SetUp();
        // Comes after the base SetUp, since services() is the fixture's own. The other hosts end
        // in the reserved .invalid name, so a request to them cannot reach a real server.
        util::Config::loadText("<c><servicesURL>" + services() +
                               "</servicesURL><assetURL>https://a.invalid</assetURL>"
                               "<audioAssetURL>https://s3.invalid/lib</audioAssetURL>"
                               "<audioUploadURL>https://up.invalid</audioUploadURL></c>");
    }
    void TearDown() override {
        // Channels go before the mixer that plays them, and the files go last.
        display::SoundChannel::resetForTests();
        display::SoundMixer::instance().shutdown();
        SoundLibrary::resetStatics();
        // With an error code remove_all does not throw, whatever state the directory is in.
        std::error_code ec;
        fs::remove_all(root, ec);
        BackendFixture::TearDown();
    }
    // A package holding one sound file under the asset id.
    void packageSound(const std::string& id) {
        fs::create_directories(root / "manifest");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the package is registered. Its content is WAV in spite of the name.
        std::ofstream(root / "tone.ogg", std::ios::binary) << toneWav();
        nlohmann::json manifest = {{"name", "default"},
                                   {"assets", {{{"id", id}, {"path", "tone.ogg"}, {"type", "SOUND"}}}}};
        std::ofstream(root / "manifest" / "default.json") << manifest.dump();
        display::Assets::reset();
        // ASSERT leaves just this helper, not the calling test, which would carry on without a
        // package.
        ASSERT_TRUE(display::Assets::registerLibrary("default", "manifest/default.json", root.string() + "/"));
    }
    // Skips the library and loading by setting the state by hand. The sound is null if decoding
    // fails, which is why the first test checks it.
    std::shared_ptr<VantSound> readySound() {
        std::string error;
        auto s = VantSound::create();
        s->sound = display::Sound::fromBytes(toneWav(), error);
        s->state = SoundState::Ready;
        return s;
    }
};

TEST_F(SoundTest, PlayStopAndVolumeActOnEveryChannel) {
    auto s = readySound();
    ASSERT_TRUE(s->sound);
    s->play(false, nullptr);
    display::SoundTransform quiet(0.25);
    s->play(true, &quiet);
    EXPECT_EQ(s->state, SoundState::Playing);
    // A second play does not replace the first; each one adds a channel, and volume and stop then
    // act on both.
    ASSERT_EQ(s->channels.size(), 2u);
    s->volume(0.5);
    for (auto& c : s->channels) EXPECT_EQ(c->get_soundTransform().volume, 0.5);
    s->stop();
    EXPECT_EQ(s->state, SoundState::Stopped);
    EXPECT_TRUE(s->channels.empty());
    util::log::Capture cap;
    s->stop();
    EXPECT_TRUE(cap.contains("sound not playing, won't stop"));
    s->play(false, nullptr);  // a stopped sound plays again
    EXPECT_EQ(s->state, SoundState::Playing);
    EXPECT_EQ(s->toString(), "[VantSound]");
}

TEST_F(SoundTest, FinishedChannelsArePruned) {
    auto s = readySound();
    s->play(false, nullptr);
    // Stopping the channel directly leaves it in the sound's list. The next play drops it before
    // adding its own, so the count is 1 and not 2.
    s->channels[0]->stop();  // ended on its own, as far as the sound knows
    s->play(false, nullptr);
    EXPECT_EQ(s->channels.size(), 1u);
}

TEST_F(SoundTest, RefusedPlaysAndLoadEvents) {
    struct Case {
        SoundState state;
        const char* line;
    } cases[] = {{SoundState::Failed, "Error - cannot play missing sound file"},
                 {SoundState::Loading, "Error - cannot play sound until load is complete"}};
    for (const auto& c : cases) {
        auto s = readySound();
        s->state = c.state;
        util::log::Capture cap;
        s->play(false, nullptr);
        EXPECT_TRUE(cap.contains(c.line));
        EXPECT_TRUE(s->channels.empty());
        // A refused play must leave the state alone, or a sound that is still loading would look
        // as if it had started.
        EXPECT_EQ(s->state, c.state);
    }
    auto s = readySound();
    int loaded = 0;
    // The lambda holds the sound by reference; a copy of the shared pointer would make the sound
    // own itself and never be freed.
    s->addEventListener(events::AudioEvent::SOUND_LOADED, display::Listener([&](display::Event& e) {
        EXPECT_EQ(static_cast<events::AudioEvent&>(e).vSound, s);
        ++loaded;
    }));
    s->onLoad(nullptr);
    EXPECT_EQ(s->state, SoundState::Ready);
    EXPECT_EQ(loaded, 1);
    display::IOErrorEvent err(display::IOErrorEvent::IO_ERROR, false, false, "gone");
    s->state = SoundState::Loading;
    s->onError(err);
    EXPECT_EQ(s->state, SoundState::Failed);
    EXPECT_EQ(loaded, 2);  // waiters are released
}

TEST_F(SoundTest, LocationsAndPackagedNames) {
    BuilderState::playOnly = true;
    SoundLibrary lib;
    util::log::Capture cap;
    lib.init();
    EXPECT_TRUE(cap.contains("Skip sound list loading, no editor available"));
    EXPECT_EQ(http.requestCount(), 0u);
    // The S3 base is joined as it is, while the upload and legacy bases add a slash of their own,
    // hence the double slash for a path that already starts with one. URL and unknown types return
    // the path unchanged, and the unknown one also logs an error.
    struct Case {
        SoundType type;
        std::string location;
    } cases[] = {
        {SoundType::S3, "https://s3.invalid/lib/effects/alert/alert.ogg.mp3"},
        {SoundType::Upload, "https://up.invalid//effects/alert/alert.ogg.mp3"},
        {SoundType::Legacy, "https://a.invalid/assets/sound//effects/alert/alert.ogg.mp3"},
        {SoundType::URL, "/effects/alert/alert.ogg.mp3"},
        {SoundType::Unknown, "/effects/alert/alert.ogg.mp3"},
    };
    for (const auto& c : cases) EXPECT_EQ(SoundLibrary::pathTo("/effects/alert/alert.ogg.mp3", c.type), c.location);
    EXPECT_TRUE(cap.contains("ERROR! cannot find path to unknown sound type"));

    // No slash is put between base and name, so "lib" and "boom.ogg" run together. The packaged id
    // is a hash of this exact text, so a change to the joining would make packaged sounds
    // impossible to find.
    EXPECT_EQ(SoundLibrary::hashSource("boom.ogg", SoundType::S3), "https://s3.invalid/libboom.ogg");
    // The http inside the path, though not at its start, is enough to leave out the base.
    EXPECT_EQ(SoundLibrary::hashSource("cdn/http-stuff/a.ogg", SoundType::S3), "cdn/http-stuff/a.ogg");
    std::string id = SoundLibrary::packagedId("boom.ogg", SoundType::S3);
    EXPECT_EQ(id, "assets/" + util::md5Hex("https://s3.invalid/libboom.ogg") + ".mp3.ogg");
}

TEST_F(SoundTest, GetTakesSoundsFromThePackageOnce) {
    BuilderState::playOnly = true;
    SoundLibrary lib;
    lib.init();
    packageSound(SoundLibrary::packagedId("boom.ogg", SoundType::S3));
    util::log::Capture cap;
    auto effect = lib.get("boom.ogg", false, SoundType::S3);
    EXPECT_EQ(effect->state, SoundState::Ready);
    EXPECT_EQ(lib.get("boom.ogg", false, SoundType::S3), effect);
    // One hit for two calls: the second is answered from the library's own cache without asking
    // the package.
    EXPECT_EQ(cap.count("SOUND ASSET CACHE HIT:"), 1u);

    auto missing = lib.get("nope.ogg", false, SoundType::S3);
    EXPECT_EQ(missing->state, SoundState::Failed);
    EXPECT_TRUE(cap.contains("SOUND ASSET CACHE MISS:"));
    EXPECT_TRUE(cap.contains("ERROR - native target missing sound asset:nope.ogg"));

    lib.unloadAll();
    // effect still holds the old sound, so its address cannot be reused and a different pointer
    // really means a new object.
    EXPECT_NE(lib.get("boom.ogg", false, SoundType::S3), effect);
}

TEST_F(SoundTest, MusicArrivesOnALaterFrame) {
    BuilderState::playOnly = true;
    SoundLibrary lib;
    lib.init();
    packageSound(SoundLibrary::packagedId("song.ogg", SoundType::S3));
    auto music = lib.get("song.ogg", true, SoundType::S3);
    // Music is returned while still loading, which leaves time to attach the listener before a
    // frame is stepped.
    EXPECT_EQ(music->state, SoundState::Loading);
    int loaded = 0;
    music->addEventListener(events::AudioEvent::SOUND_LOADED, display::Listener([&](display::Event&) { ++loaded; }));
    // The limit of 100 frames turns a missing event into a failed check, not an endless loop.
    for (int i = 0; i < 100 && loaded == 0; ++i) display::FrameServices::step();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(music->state, SoundState::Ready);
    music->play(true, nullptr);
    EXPECT_EQ(music->channels.size(), 1u);
}

TEST_F(SoundTest, SoundListIsAskedUntilItArrives) {
    http.reply("/api/asset_sound/list", 500, "down");
    auto lib = std::make_shared<SoundLibrary>();
    lib->init();
    pumpUntil([&] { return http.requestCount() == 1; });
    // The count shows that the request went out, not that its failure was handled; settling covers
    // the rest.
    settle();
    EXPECT_TRUE(lib->available.empty());
    http.reply("/api/asset_sound/list", 200, R"(["a.ogg", 7])");
    // The list is still empty after the failure, so init asks again. Once it is filled, a further
    // init sends nothing and the count stays at 2.
    lib->init();
    pumpUntil([&] { return lib->available.size() == 2; });
    // Entries that are not strings are kept as their JSON text, so the number 7 becomes "7".
    EXPECT_EQ(lib->available, (std::vector<std::string>{"a.ogg", "7"}));
    lib->init();
    settle();
    EXPECT_EQ(http.requestCount(), 2u);
}

TEST_F(SoundTest, PreviewRefusesLocalFiles) {
    auto lib = std::make_shared<SoundLibrary>();
    util::log::Capture cap;
    // Even with the URL type a path on the local disk is refused, and no preview sound is created.
    lib->preview("/etc/passwd", SoundType::URL);
    EXPECT_EQ(lib->previewSound, nullptr);
    EXPECT_TRUE(cap.contains("Unable to preview file:"));
}

}  // namespace
