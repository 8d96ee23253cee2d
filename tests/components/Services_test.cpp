// Sound effects on the dummy audio driver, full screen, calendar and clock,
// and the leaderboard and advertisement nodes over scripted services.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "assets/SoundLibrary.h"
#include "assets/VantSound.h"
#include "display/Assets.h"
#include "display/SoundChannel.h"
#include "display/SoundMixer.h"
#include "logic/components/FullScreen.h"
#include "logic/components/SoundEffect.h"

namespace comptest {
namespace {

using assets::SoundLibrary;
using assets::SoundState;
using assets::SoundType;
using logic::components::SoundEffect;
namespace fs = std::filesystem;

// A two-second 16-bit mono WAV tone.
std::string toneWav() {
    // Two seconds at 8000 samples a second make 16000 samples of two bytes, so the data part is
    // 32000 bytes and the size in the RIFF header 36 + 32000 = 32036.
    const uint32_t rate = 8000, samples = rate * 2;
    std::string out;
    // WAV numbers are stored with the low byte first. Shifting the bytes out one by one gives that
    // order on any machine: 8000, which is 0x1F40, becomes 40 1F 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    // The format block says plain PCM, then one channel, the sample rate, 16000 bytes a second, 2
    // bytes for each sample and 16 bits.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // The level flips every 10 samples, so one wave takes 20 samples and the tone is a square wave
    // of 400 Hz.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t((i / 10) % 2 ? 3000 : -3000));
    return out;
}

// Each test gets a small asset package of its own in a temporary folder, so sounds are found on
// disk and no network is needed. The sound library, mixer and asset registry are shared by the
// whole process, which is why the tear-down has to clear each of them.
class Sounds : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        // Names ending in .invalid are reserved and do not resolve, so a sound wrongly looked for
        // on the network cannot be found there. The three prefixes differ, which lets a test tell
        // from the full address which kind of sound was asked for.
        SoundLibrary::assetPath = "https://a.invalid/assets/sound/";
        SoundLibrary::audioAssetPath = "https://s3.invalid/lib/";
        SoundLibrary::audioUploadAssetPath = "https://up.invalid";
        BuilderState::bundled = true;
        // The package holds the built-in "boom.ogg" and the legacy "loop.ogg".
        fs::create_directories(root / "manifest");
        std::ofstream(root / "tone.ogg", std::ios::binary) << toneWav();
        nlohmann::json list = nlohmann::json::array();
        // Both entries point to the same tone file. What tells them apart is the id, built by the
        // library's own packagedId from the name and the kind, so the package and the lookup
        // agree.
        for (auto [name, type] : {std::pair{"boom.ogg", SoundType::S3}, std::pair{"loop.ogg", SoundType::Legacy}})
            list.push_back({{"id", SoundLibrary::packagedId(name, type)}, {"path", "tone.ogg"}, {"type", "SOUND"}});
        std::ofstream(root / "manifest" / "default.json") << nlohmann::json{{"name", "default"}, {"assets", list}}.dump();
        // The registry outlives a test, so an earlier library called "default" is dropped before
        // this one is registered.
        display::Assets::reset();
        ASSERT_TRUE(display::Assets::registerLibrary("default", "manifest/default.json", root.string() + "/"));
        hero = makeClass(1, "Hero");
    }
    // The base fixture goes first, then the channels, and the mixer they play on after them. The
    // folder is removed last, once the sounds and assets that came from it are released; the error
    // code keeps a failed removal from throwing.
    void TearDown() override {
        ComponentTest::TearDown();
        display::SoundChannel::resetForTests();
        display::SoundMixer::instance().shutdown();
        SoundLibrary::resetStatics();
        display::Assets::reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::shared_ptr<SoundEffect> effect(Json settings) {
        return node<SoundEffect>(hero, SoundEffect::PATH, record(SoundEffect::PATH, std::move(settings)));
    }
    // at() throws for an address the library has no sound for, so a wrong address fails the test
    // at once and adds no empty entry.
    std::shared_ptr<assets::VantSound> libSound(const std::string& path) {
        return game::World::get_instance()->soundLib->sounds.at(path);
    }
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    fs::path root = fs::temp_directory_path() / ("pebble_fx_" + std::to_string(::getpid()));
    std::shared_ptr<EntityClass> hero;
};

// Volume is given in percent and reaches a channel as a fraction: 40 becomes 0.4, and a signal of
// 50 sets both playing channels to 0.5. The node's own setting stays at 40, because the signal
// changes just what is playing. A signal without a value counts as 0 and silences the channels.
TEST_F(Sounds, PlayTwiceOverlapsOneStopEndsBothAndVolumeReachesThePlayingChannels) {
    auto fx = effect({{"soundName", "boom.ogg"}, {"soundURL", "boom.ogg"}, {"volume", 40}});
    auto a = place(hero, 0, 0, 1, "a");
    auto b = place(hero, 50, 0, 2, "b");
    send(fx, a, 0);
    send(fx, a, 0);
    auto sound = libSound("https://s3.invalid/lib/boom.ogg");
    ASSERT_EQ(sound->state, SoundState::Playing);
    ASSERT_EQ(sound->channels.size(), 2u);
    ASSERT_TRUE(sound->channels[0]);
    EXPECT_DOUBLE_EQ(sound->channels[0]->get_soundTransform().volume, 0.4);
    send(fx, a, 2, 50.0);
    for (auto& c : sound->channels) EXPECT_DOUBLE_EQ(c->get_soundTransform().volume, 0.5);
    EXPECT_EQ(fx->get_volume(), 40);
    send(fx, a, 2, std::nullopt);
    EXPECT_DOUBLE_EQ(sound->channels[0]->get_soundTransform().volume, 0);
    util::log::Capture cap;
    send(fx, b, 1);  // b played nothing
    EXPECT_TRUE(cap.contains("ERROR: unable to stop sound 'null' - channel not found"));
    // One stop ends both overlapping channels, since both were started by a.
    send(fx, a, 1);
    EXPECT_EQ(sound->state, SoundState::Stopped);
    EXPECT_TRUE(sound->channels.empty());
    // The six are two plays, two volume changes and two stops, the failed stop from b included.
    EXPECT_EQ(sent(fx).size(), 6u);  // every signal passes on
}

// The loop has to be loaded first, while the one-shot can play at once. When their object is
// cleaned up, the loop must stop, as nothing would be left to end it, but the one-shot ends by
// itself and may finish.
TEST_F(Sounds, ALoopingSoundWaitsForItsLoadAndStopsWhenItsRunTimeObjectLeaves) {
    auto fx = effect({{"sound", "loop.ogg"}, {"loop", true}});
    auto oneShot = effect({{"soundName", "boom.ogg"}, {"soundURL", "boom.ogg"}});
    auto temp = place(hero, 0, 0, -3, "temp");
    send(fx, temp, 0);
    send(fx, temp, 0);  // still loading: one start when it has loaded
    send(oneShot, temp, 0);
    auto loop = libSound("https://a.invalid/assets/sound/loop.ogg");
    EXPECT_EQ(loop->state, SoundState::Loading);
    // The load completes through poll, so the test has to call it. Fifty rounds of 2 ms limit the
    // wait to about a tenth of a second, and a load that hangs fails the next assertion and does
    // not block the run.
    for (int i = 0; i < 50 && loop->state == SoundState::Loading; ++i) {
        display::Assets::poll();
        usleep(2000);
    }
    ASSERT_EQ(loop->state, SoundState::Playing);
    EXPECT_EQ(loop->channels.size(), 1u);
    auto boom = libSound("https://s3.invalid/lib/boom.ogg");
    EXPECT_EQ(boom->state, SoundState::Playing);
    level->despawn(temp);
    step();  // cleaned up: the loop stops, the one-shot plays out
    EXPECT_EQ(loop->state, SoundState::Stopped);
    EXPECT_EQ(boom->state, SoundState::Playing);
    EXPECT_TRUE(fx->states.empty());
    EXPECT_TRUE(oneShot->states.empty());
}

TEST_F(Sounds, AMissingSoundFailsAndAResetStopsWhatPlays) {
    // This address is not in the package, so there is nothing to play. The object still gets a
    // state in the node.
    auto fx = effect({{"url", "https://example.invalid/nothing.mp3"}});
    auto a = place(hero, 0, 0, 1, "a");
    util::log::Capture cap;
    send(fx, a, 0);
    EXPECT_TRUE(cap.contains("ERROR - native target missing sound asset:https://example.invalid/nothing.mp3"));
    EXPECT_TRUE(cap.contains("Error - cannot play missing sound file"));
    EXPECT_EQ(fx->states.size(), 1u);
    auto boom = effect({{"soundName", "boom.ogg"}, {"soundURL", "boom.ogg"}});
    send(boom, a, 0);
    // A reset is stricter than an object leaving: it stops one-shot sounds as well.
    Node::resetAll(false);
    EXPECT_EQ(libSound("https://s3.invalid/lib/boom.ogg")->state, SoundState::Stopped);
    EXPECT_TRUE(boom->states.empty());
}

// The fields of the record decide the kind. A soundName wins over a url, as the last row shows. A
// name that starts with digits and "u/", such as "42u/drum.mp3", is an upload and its status drops
// that prefix; "fx/drum.mp3" has another prefix and is shown whole. Kinds without a soundName have
// no status text.
TEST_F(Sounds, TheRecordDecidesTheKindAndTheStatus) {
    struct Row {
        Json settings;
        SoundType kind;
        std::string status;
    } rows[] = {
        {Json::object(), SoundType::Unknown, ""},
        {{{"sound", "ding"}}, SoundType::Legacy, ""},
        {{{"url", "https://x.invalid/a.mp3"}}, SoundType::URL, ""},
        {{{"soundName", "42u/drum.mp3"}, {"soundURL", "42u/drum.mp3"}}, SoundType::Upload, "drum.mp3"},
        {{{"soundName", "fx/drum.mp3"}, {"soundURL", "fx/drum.mp3"}}, SoundType::S3, "fx/drum.mp3"},
        {{{"url", "https://x.invalid/a.mp3"}, {"soundName", "drum.mp3"}}, SoundType::S3, "drum.mp3"},
    };
    for (auto& r : rows) {
        auto fx = effect(r.settings);
        EXPECT_EQ(fx->soundType, r.kind) << r.settings.dump();
        EXPECT_EQ(fx->statusText(), r.status) << r.settings.dump();
    }
    // This record is written directly and not through record(), so nothing fills in a volume, and
    // the node takes 0.
    auto noVolume = node<SoundEffect>(hero, SoundEffect::PATH, Json{{"inputCount", 3}, {"outputCount", 3}});
    EXPECT_EQ(noVolume->get_volume(), 0);
}

// When both the start and the ending are wrong, the ending is reported, as the ftp address with
// .wav shows. The start must be in small letters, while the ending may be in capitals and may be
// followed by a query. An empty address gives no error.
TEST_F(Sounds, UrlValidation) {
    struct Row {
        const char* url;
        const char* error;
    } rows[] = {{"ftp://x.invalid/a.mp3", "URL must start with 'http:' or 'https:'."},
                {"https://x.invalid/a.wav", "URL must point to an .MP3 file"},
                {"ftp://x.invalid/a.wav", "URL must point to an .MP3 file"},
                {"HTTP://x.invalid/a.mp3", "URL must start with 'http:' or 'https:'."},
                {"https://x.invalid/A.MP3?x=1", nullptr},
                {"httpfoo.mp3", nullptr},
                {"", nullptr}};
    for (const auto& r : rows) {
        auto fx = effect({{"url", r.url}});
        fx->validate();
        if (r.error) {
            EXPECT_EQ(fx->errorMessage, r.error) << r.url;
        } else {
            EXPECT_FALSE(fx->errorMessage) << r.url;
        }
    }
}

class Services : public ComponentTest {};

TEST_F(Services, FullScreenAsksTheControllerAndReleasesHeldKeys) {
    std::vector<std::string> calls;
    // The hook is static and replaces the real switch of the window. Each call is written as
    // mode/force, with "none" for a part left out: input 0 forces full screen on, input 1 forces
    // it off and input 2 leaves the choice to the receiver.
    logic::components::FullScreen::toggleFullscreen = [&](std::optional<ScaleMode> mode, std::optional<bool> force) {
        calls.push_back((mode ? scaleModeText(*mode) : std::string("none")) + "/" +
                        (force ? (*force ? "true" : "false") : "none"));
    };
    auto cls = makeClass(1, "Hero");
    auto e = place(cls, 0, 0, 1, "e");
    util::log::Capture cap;
    // A stored index with a fraction is cut to a whole number, 2.7 to 2, which is the letterbox
    // mode.
    auto fs2 = node(cls, "logic.components.FullScreen", record("logic.components.FullScreen", {{"smIdx", 2.7}}));
    EXPECT_TRUE(cap.contains("smIdx decoded:2.7"));
    EXPECT_TRUE(cap.contains("smIdx validated:2"));
    // Index 7 names no scale mode, so its request goes out with "none" as the mode but still asks
    // for full screen.
    auto fs7 = node(cls, "logic.components.FullScreen", record("logic.components.FullScreen", {{"smIdx", 7}}));
    send(fs2, e, 0);
    send(fs2, e, 1);
    send(fs2, e, 2);
    send(fs7, e, 0);
    send(fs2, e, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"ScaleMode.Letterbox/true", "none/false", "ScaleMode.Letterbox/none",
                                               "none/true"}));
    // All five signals are logged, but input 5 does not exist and reaches no hook, so there are
    // four calls.
    EXPECT_EQ(cap.count("Full screen called"), 5u);
    EXPECT_TRUE(cap.contains("ERROR: invalid index when entering FullScreen"));
    EXPECT_TRUE(sent(fs2).empty());
    // The hook refers to the local list of calls and would outlive it, so it has to be removed
    // before the test ends.
    logic::components::FullScreen::toggleFullscreen = nullptr;
}

// Calendar sends year, month from 1, day, and weekday with Sunday as 1 and Saturday as 7. Clock
// sends hours, minutes, seconds and the whole seconds since 1970, cutting the milliseconds:
// 1705183199999 gives 1705183199, not the next second.
TEST_F(Services, CalendarAndClockSendTheLocalDateAndTimeInOrder) {
    const char* oldTz = std::getenv("TZ");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    // tzset makes the C library take over the changed zone, so local time equals UTC and the
    // expected values hold on any machine.
    tzset();
    auto cls = makeClass(1, "Hero");
    auto e = place(cls, 0, 0, 1, "e");
    auto cal = node(cls, "logic.components.Calendar");
    auto clock = node(cls, "logic.components.Clock");
    struct Row {
        int64_t ms;
        std::vector<double> date, time;
    } rows[] = {
        {1704585605000, {2024, 1, 7, 1}, {0, 0, 5, 1704585605}},        // Sunday 7 January 2024, 00:00:05
        {1705183199999, {2024, 1, 13, 7}, {21, 59, 59, 1705183199}},    // a Saturday
        {4102444800000, {2100, 1, 1, 6}, {0, 0, 0, 4102444800}},        // past 2038: no wrap
    };
    for (const auto& r : rows) {
        // Both nodes read this one clock, so the date and the time of a row come from the same
        // instant.
        logic::components::Calendar::now = [&] { return r.ms; };
        sent(cal).clear();
        sent(clock).clear();
        send(cal, e, 0);
        send(clock, e, 0);
        ASSERT_EQ(sent(cal).size(), 4u);
        ASSERT_EQ(sent(clock).size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(sent(cal)[i].output, i);
            EXPECT_EQ(sent(cal)[i].value, r.date[i]) << r.ms << " " << i;
            EXPECT_EQ(sent(clock)[i].value, r.time[i]) << r.ms << " " << i;
        }
    }
    // A variable that was not set before is removed again, because an empty TZ is not the same as
    // none.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Stands in for the platform's service and writes down each call in order. Because it reports
// itself as available, the node really calls it.
struct ScriptedGameCenter : logic::components::GameCenterPlatform {
    std::vector<std::string> calls;
    bool available() const override { return true; }
    void initialize() override { calls.push_back("init"); }
    void reportScore(const std::string& id, int32_t score) override {
        calls.push_back("score:" + id + ":" + std::to_string(score));
    }
    void showLeaderboard(const std::string& id) override { calls.push_back("show:" + id); }
};

// Scores lose their fraction towards zero: 12.9 becomes 12 and -3.5 becomes -3. A signal without a
// value is reported as 0, though the log calls it null.
TEST_F(Services, LeaderBoardReportsWholeScoresAndInitialisesOnce) {
    auto service = std::make_shared<ScriptedGameCenter>();
    logic::components::GameCenterPlatform::install(service);
    auto cls = makeClass(1, "Hero");
    auto e = place(cls, 0, 0, 1, "e");
    auto lb = node(cls, "logic.components.GameCenter", record("logic.components.GameCenter", {{"leaderboardID", "hi"}}));
    // A second node is made just to show that the shared service is initialised once: "init"
    // appears a single time in the calls.
    node(cls, "logic.components.GameCenter");
    util::log::Capture cap;
    send(lb, e, 0, 12.9);
    send(lb, e, 0, -3.5);
    send(lb, e, 0, std::nullopt);
    send(lb, e, 1);
    EXPECT_EQ(service->calls,
              (std::vector<std::string>{"init", "score:hi:12", "score:hi:-3", "score:hi:0", "show:hi"}));
    EXPECT_TRUE(cap.contains("Evaluate Leaderboard - new high score:null"));
    EXPECT_EQ(sent(lb).size(), 4u);
    // The desktop form: nothing reported, outputs still fire.
    logic::components::GameCenterPlatform::install(nullptr);
    send(lb, e, 0, 5.0);
    EXPECT_TRUE(cap.contains("game centre not available"));
    EXPECT_EQ(sent(lb).size(), 5u);
}

// Records the calls in order. For a banner it keeps the gravity and leaves out the id, since the
// gravity is what the test wants to see passed on.
struct ScriptedAds : logic::components::AdPlatform {
    std::vector<std::string> calls;
    bool available() const override { return true; }
    void enableTestingAds() override { calls.push_back("test"); }
    void showBanner(const std::string&, const std::string& gravity) override { calls.push_back("banner:" + gravity); }
    void showInterstitial(const std::string&) override { calls.push_back("full"); }
    void hideBanner() override { calls.push_back("hide"); }
};

// Inputs 0 and 2, banner and hide, pass their signal on at once. Input 1 asks for a full-screen
// advertisement and its output waits for the service to report CLOSED. Waiting requests are
// answered newest first: b asked after a, so b gets the first answer.
TEST_F(Services, AdvertisementsPassBannerAndHideAndAnswerACloseForTheNewestRequest) {
    using logic::components::Ad;
    auto service = std::make_shared<ScriptedAds>();
    logic::components::AdPlatform::install(service);
    auto cls = makeClass(1, "Hero");
    auto a = place(cls, 0, 0, 1, "a");
    auto b = place(cls, 10, 0, 2, "b");
    util::log::Capture cap;
    // Records written by hand: a palette node would run the one-time set-up first.
    auto ad = node(cls, Ad::PATH, Json{{"inputCount", 3}, {"outputCount", 3}, {"testMode", true}});
    auto second = node(cls, Ad::PATH,
                       Json{{"inputCount", 3}, {"outputCount", 3}, {"bannerIdIos", "mine"}, {"gravityMode", "BOTTOM"}});
    // The settings belong to the class and not to a node, so two nodes cause one set-up.
    EXPECT_EQ(cap.count("TEST MODE ENABLED"), 1u);  // set up once
    EXPECT_TRUE(cap.contains("Error: GravityMode cannot be null!"));
    EXPECT_EQ(Ad::bannerIdIos, "mine");  // shared: the last record applied
    send(ad, a, 0, 3.0);
    send(ad, a, 2, 5.0);
    ASSERT_EQ(sent(ad).size(), 2u);
    EXPECT_EQ(sent(ad)[0].output, 0);
    EXPECT_EQ(sent(ad)[0].value, v(3));
    EXPECT_EQ(sent(ad)[1].output, 2);
    send(ad, a, 1, 1.0);
    send(second, b, 1, 2.0);
    // The banner was asked for by the node whose record has no gravity, yet it goes to the bottom:
    // the value came from the second record through the shared settings.
    EXPECT_EQ(service->calls, (std::vector<std::string>{"test", "banner:BOTTOM", "hide", "full", "full"}));
    service->onInterstitialEvent("OPENED");
    EXPECT_TRUE(cap.contains("*** Ad event: OPENED ***"));
    // OPENED was just logged. Had it also sent an output, the record of b's node would now hold
    // two signals and not one.
    service->onInterstitialEvent("CLOSED");
    ASSERT_EQ(sent(second).size(), 1u);
    EXPECT_EQ(sent(second)[0].output, 1);
    EXPECT_EQ(sent(second)[0].entity, "b");
    EXPECT_EQ(sent(second)[0].value, v(2));
    service->onInterstitialEvent("CLOSED");  // a's request was kept and is answered now
    ASSERT_EQ(sent(ad).size(), 3u);
    EXPECT_EQ(sent(ad)[2].entity, "a");
    // No request is waiting any more, so a further CLOSED sends nothing and must not fail on the
    // empty queue.
    service->onInterstitialEvent("CLOSED");
    EXPECT_EQ(sent(ad).size(), 3u);
    // A service that never answers does not make the queue grow for ever.
    for (int i = 0; i < 40; ++i) send(ad, a, 1, double(i));
    // Of 40 requests with the values 0 to 39 the oldest are dropped once the limit is reached.
    EXPECT_EQ(Ad::pending.size(), Ad::MAX_PENDING);
    // The front is now 8, so 0 to 7 are gone and the newest requests, up to 39, are kept.
    EXPECT_EQ(Ad::pending.front().value, 8);
}

}  // namespace
}  // namespace comptest
