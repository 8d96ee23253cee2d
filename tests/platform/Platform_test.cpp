/*
 * Exercises the platform layer from controller input and key codes to the frame loop, stop signals
 * and the window's pixels. Most tests build a HeadlessStage, drive it with step() or run(), and
 * compare an ordered log or a counter with the expected one. Time there comes from the application
 * clock, so expected frame times are exact numbers. The two tests with a real window go through
 * Application::create and skip when it gives null. PlatformServices is shared by the whole
 * process, so those two reset it once their application is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <vector>

#include "display/Clock.h"
#include "display/Lib.h"
#include "display/Clipboard.h"
#include "display/Mouse.h"
#include "display/PlatformServices.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/Timer.h"
#include "platform/Application.h"
#include "platform/Gamepad.h"
#include "platform/KeyMap.h"
#include "platform/SDLWindow.h"
#include "support/HeadlessStage.h"
#include "util/Log.h"

using namespace platform;
using testsupport::HeadlessStage;

namespace {
// All callbacks write into one list, so comparing it checks the order between different signals as
// well as their values. std::to_string prints a float with six decimals, which is why 0.5f is
// expected as "0.500000".
struct PadWatcher {
    std::vector<std::string> log;
    void onAxis(int axis, float v) { log.push_back("axis" + std::to_string(axis) + "=" + std::to_string(v)); }
    void onDown(int b) { log.push_back("down" + std::to_string(b)); }
    void onGone() { log.push_back("gone"); }
};
}  // namespace

TEST(Gamepads, InjectedPadDeliversCodesAndStaysAnInertHandleAfterRemoval) {
    HeadlessStage hs;
    std::vector<std::shared_ptr<Gamepad>> connected;
    Gamepad::onConnect().add([&](std::shared_ptr<Gamepad> p) { connected.push_back(p); });
    auto pad = Gamepad::connectFake("Test Pad");
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0], pad);
    auto w = std::make_shared<PadWatcher>();
    pad->onAxisMove.add(w, &PadWatcher::onAxis);
    pad->onAxisMove.add(w, &PadWatcher::onAxis);  // same listener: once
    pad->onButtonDown.add(w, &PadWatcher::onDown);
    pad->onDisconnect.add(w, &PadWatcher::onGone);
    // The log expects 1.000000 here, so the raw scale is 32767; dividing by 32768 would print
    // 0.999969. On that scale -32768 comes to about -1.00003, which is why the next value needs
    // its clamp.
    pad->injectRawAxis(0, 32767);
    pad->injectRawAxis(1, -32768);  // clamped to -1
    pad->injectAxis(4, 0.5f);
    pad->injectButton(14, true);
    pad->injectButton(15, true);  // not a controller button
    EXPECT_EQ(Gamepad::devices().size(), 1u);
    pad->disconnect();
    // Passes only if no "down0" follows "gone" in the log.
    pad->injectButton(0, true);  // inert now
    EXPECT_EQ(w->log, (std::vector<std::string>{"axis0=1.000000", "axis1=-1.000000", "axis4=0.500000", "down14", "gone"}));
    EXPECT_FALSE(pad->get_connected());
    EXPECT_TRUE(Gamepad::devices().empty());
    // Nothing is expected of this call except that it can still be made: a listener may be taken
    // off a pad that is already disconnected.
    pad->onButtonDown.remove(w, &PadWatcher::onDown);
}

TEST(Platform, SDLKeysMapToFrameworkCodes) {
    struct Case {
        SDL_Keycode sdl;
        uint32_t code, location;
    };
    // Letters are reported by their upper-case code: SDLK_a is 97 in SDL but 65 here. Both Enter
    // keys share code 13 and differ only in location, so code and location have to be checked
    // together.
    const Case cases[] = {{SDLK_a, 65, 0},        {SDLK_z, 90, 0},        {SDLK_5, 53, 0},      {SDLK_ESCAPE, 27, 0},
                          {SDLK_RETURN, 13, 0},   {SDLK_KP_ENTER, 13, 3}, {SDLK_LEFT, 37, 0},   {SDLK_F12, 123, 0},
                          {SDLK_KP_7, 103, 3},    {SDLK_RCTRL, 17, 2},    {SDLK_LSHIFT, 16, 1}, {SDLK_QUOTE, 222, 0},
                          {SDLK_BACKQUOTE, 192, 0}, {SDLK_PAUSE, 19, 0},  {SDLK_SCROLLLOCK, 145, 0}};
    for (auto& c : cases) {
        EXPECT_EQ(KeyMap::keyCode(c.sdl), c.code) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(KeyMap::keyLocation(c.sdl), c.location) << SDL_GetKeyName(c.sdl);
    }
}

TEST(Platform, WindowArgumentsAreReadAndBadValuesRefused) {
    WindowSettings s;
    std::string err;
    // The unknown "--other" is passed over without failing, and the "--fps" after it is still
    // read.
    EXPECT_TRUE(s.applyArguments({"--size", "960x640", "--fullscreen", "--other", "--fps", "30"}, err));
    EXPECT_EQ(s.width, 960);
    EXPECT_EQ(s.height, 640);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.frameRate, 30);
    // In order: a zero width, a size without its height, a rate that is not a number, and an
    // option with no value after it. Each case gets new settings, so none depends on what an
    // earlier one left behind.
    for (auto bad : std::vector<std::vector<std::string>>{{"--size", "0x5"}, {"--size", "12"}, {"--fps", "nan"}, {"--size"}}) {
        WindowSettings t;
        EXPECT_FALSE(t.applyArguments(bad, err)) << bad[0];
    }
}

TEST(Platform, HeadlessFramesRunTimersThenEnterFrameOnTheManualClock) {
    HeadlessStage hs(32, 16, 0);
    std::vector<std::string> log;
    // The shape is not added to the stage, yet it must hear ENTER_FRAME.
    auto shape = std::make_shared<display::Shape>();
    shape->addEventListener(display::Event::ENTER_FRAME, [&](display::Event&) {
        log.push_back("frame@" + std::to_string(display::Clock::getTimer()));
    });
    // Due at 20 ms, between the frames at 16 and 32, so it runs on the second frame and reads 32
    // there. The log also pins that timers run before ENTER_FRAME within a frame.
    display::Timer::delay([&] { log.push_back("timer@" + std::to_string(display::Clock::getTimer())); }, 20);
    hs.step(16);
    hs.step(16);
    EXPECT_EQ(log, (std::vector<std::string>{"frame@16", "timer@32", "frame@32"}));
    EXPECT_EQ(hs.app().frameCount(), 2);
}

TEST(Platform, ExitIsCancelableAndRunReturnsTheCode) {
    HeadlessStage hs(8, 8);
    bool veto = true;
    int frames = 0;
    hs.app().addEventListener(display::Event::EXITING, [&](display::Event& e) {
        if (veto) e.preventDefault();
    });
    hs.stage().addEventListener(display::Event::ENTER_FRAME, [&](display::Event&) {
        // This request is vetoed, so the loop must carry on and the code 5 must be dropped. Two
        // frames later the veto is lifted and exit(7) goes through, which gives 5 frames and the
        // result 7.
        if (++frames == 3) hs.app().exit(5);
        if (frames == 5) {
            veto = false;
            hs.app().exit(7);
        }
    });
    EXPECT_EQ(hs.app().run(), 7);
    EXPECT_EQ(frames, 5);
}

// A headless run keeps to the frame rate in real time unless told to hurry;
// either way the application clock moves one frame interval per frame.
TEST(Platform, HeadlessRunsArePacedUnlessAFrameCountAsksForSpeed) {
    HeadlessStage hs(8, 8);
    hs.stage().set_frameRate(50);  // 20 ms a frame
    auto t0 = std::chrono::steady_clock::now();
    hs.app().run(10, true);
    auto paced = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(hs.app().frameCount(), 10);
    // Ten frames have nine gaps of 20 ms between them, so 180 ms holds even if the first frame
    // does not wait. There is no upper limit, so a slow machine does not fail the test.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(paced).count(), 180);
    int64_t clockBefore = display::Clock::getTimer();
    hs.app().run(10, false);
    // The frame count adds up over both runs, while the clock is measured from just before the
    // second: 10 frames of 20 ms make 200.
    EXPECT_EQ(hs.app().frameCount(), 20);
    EXPECT_EQ(display::Clock::getTimer() - clockBefore, 200);
}

// A stop signal ends the loop at the start of the next frame with 128 + the
// signal, after telling the "exiting" listeners, who cannot refuse it.
TEST(Platform, AStopSignalEndsTheLoopAtTheNextFrame) {
    // Must come before the raise below, since SIGINT's default action would end the test process.
    Application::stopOnSignals();
    HeadlessStage hs(8, 8);
    int frames = 0, told = 0;
    hs.app().addEventListener(display::Event::EXITING, [&](display::Event& e) {
        ++told;
        e.preventDefault();
    });
    hs.stage().addEventListener(display::Event::ENTER_FRAME, [&](display::Event&) {
        // raise() returns only after the handler has run, so the signal is already pending when
        // this frame finishes, and a fourth must not begin.
        if (++frames == 3) std::raise(SIGINT);
    });
    EXPECT_EQ(hs.app().run(), 128 + SIGINT);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(told, 1);
    // The signal has been used up, so it is not left pending for a later run in this process.
    EXPECT_EQ(Application::pendingSignal(), 0);
}

TEST(Platform, FullScreenSwitchDispatchesFullScreenThenResize) {
    HeadlessStage hs(8, 8);
    std::vector<std::string> log;
    // t is captured by value because it changes with each turn of the loop; both listeners share
    // one log, which shows the order of the two events.
    for (const char* t : {display::Event::FULLSCREEN, display::Event::RESIZE})
        hs.stage().addEventListener(t, [&log, t](display::Event&) { log.push_back(t); });
    hs.stage().set_displayState(display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(display::PlatformServices::current().fullScreen);
    hs.stage().set_displayState(display::StageDisplayState::FULL_SCREEN_INTERACTIVE);  // no change: no events
    EXPECT_EQ(log, (std::vector<std::string>{"fullScreen", "resize"}));
    hs.stage().set_displayState(display::StageDisplayState::NORMAL);
    EXPECT_EQ(hs.stage().get_displayState(), "normal");
}

TEST(Platform, ServicesRecordClipboardCursorAndRefuseNonWebAddresses) {
    HeadlessStage hs(8, 8);
    auto& cb = display::Clipboard::generalClipboard();
    cb.clear();
    EXPECT_TRUE(cb.setData(display::ClipboardFormats::TEXT_FORMAT, "hello"));
    EXPECT_EQ(cb.getData(display::ClipboardFormats::TEXT_FORMAT), "hello");
    display::Mouse::hide();
    EXPECT_FALSE(display::PlatformServices::current().cursorVisible);
    // Has to exist before the refused calls, since it counts the line each of them logs.
    util::log::Capture cap;
    EXPECT_TRUE(display::Lib::navigateToURL("https://example.com/a?b=c"));
    EXPECT_FALSE(display::Lib::navigateToURL("file:///etc/passwd"));
    EXPECT_FALSE(display::Lib::navigateToURL("javascript:alert(1)"));
    // Starts with https, so a check of the scheme alone would let it through; the line break has
    // to be noticed too.
    EXPECT_FALSE(display::Lib::navigateToURL("https://x\n--flag"));
    EXPECT_EQ(display::PlatformServices::current().openedURLs, (std::vector<std::string>{"https://example.com/a?b=c"}));
    EXPECT_EQ(cap.count("refusing to open address"), 3u);
}

// The real window on SDL's dummy video driver (tests run with it): frames are
// presented and the stage size is the window's.
TEST(Platform, SDLWindowOpensAndPresentsFrames) {
    WindowSettings s;
    s.vsync = false;
    auto app = Application::create(s, Application::Mode::Windowed);
    if (!app) GTEST_SKIP() << "no video driver";
    // Only vsync was changed, so the title and the size below are the defaults of WindowSettings.
    EXPECT_EQ(app->get_window().get_title(), "Pebblestorm");
    EXPECT_EQ(app->get_stage()->get_stageWidth(), 768);
    EXPECT_EQ(app->get_stage()->get_stageHeight(), 320);
    app->step();
    app->step();
    EXPECT_EQ(app->frameCount(), 2);
    display::Clipboard::generalClipboard().setData(display::ClipboardFormats::TEXT_FORMAT, "copied");
    EXPECT_EQ(display::Clipboard::generalClipboard().getData(display::ClipboardFormats::TEXT_FORMAT), "copied");
    app.reset();
    display::PlatformServices::reset();
}

// Frames that change in places are presented there only: after a few of them
// the window shows exactly the frame.
TEST(Platform, SDLWindowShowsTheFrameAfterPartialPresents) {
    WindowSettings s;
    s.vsync = false;
    auto app = Application::create(s, Application::Mode::Windowed);
    if (!app) GTEST_SKIP() << "no video driver";
    auto dot = std::make_shared<display::Shape>();
    dot->get_graphics().beginFill(0xFF8800);
    dot->get_graphics().drawCircle(6, 6, 6);
    app->get_stage()->addChild(dot);
    app->step();
    for (int i = 1; i <= 3; ++i) {
        // Each move is 40 pixels across and 7.5 down, so the first and third positions fall on
        // half pixels.
        dot->set_x(40.0 * i);
        dot->set_y(7.5 * i);
        app->step();
        auto regions = app->get_stage()->damagedRegions();
        ASSERT_FALSE(regions.empty());
        // The limit is 24576 pixels. A box round the 12-pixel dot's old and new places is about 52
        // by 20, near 1000, so only a repaint of much of the stage would exceed it.
        EXPECT_LT(regions[0].area(), 768 * 320 / 10);
    }
    const auto& frame = app->frame();
    std::vector<uint32_t> shown(size_t(frame.width()) * frame.height());
    // The cast holds because the application was created in Windowed mode.
    SDL_Window* window = static_cast<SDLWindow&>(app->get_window()).handle();
    // SDL does not let a window surface be used together with a renderer on the same window, so
    // the renderer is looked for first and the surface is read only when there is none.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), frame.width() * 4), 0);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        // The surface may have another pixel format and padded rows, so it is converted into
        // tightly packed ARGB, the layout of the frame it is compared with.
        ASSERT_EQ(SDL_ConvertPixels(frame.width(), frame.height(), surface->format->format, surface->pixels,
                                    surface->pitch, SDL_PIXELFORMAT_ARGB8888, shown.data(), frame.width() * 4),
                  0);
    }
    for (auto& p : shown) p |= 0xFF000000u;  // (a window surface may keep no alpha)
    // The frame's own alpha is not masked, so its pixels must be fully opaque to match.
    EXPECT_EQ(shown, std::vector<uint32_t>(frame.pixels(), frame.pixels() + shown.size()));
    app.reset();
    display::PlatformServices::reset();
}
