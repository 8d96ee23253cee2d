/*
 * Extends the UI test base with a scripted backend, packaged icons, and mouse and text input aimed
 * at an object's centre. settle and TearDown both alternate polling the network engine with
 * running a frame, so that answers and screen updates advance together. Set-up runs base, backend,
 * icons; teardown drains requests, clears static state, and then takes down the backend before the
 * base.
 */
#include "FrontFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "appstate/Config.h"
#include "display/DisplayObject.h"
#include "display/NetEngine.h"
#include "display/Stage.h"
#include "model/User.h"
#include "packer/PixelArt.h"
#include "ui/front/ReleaseNotes.h"
#include "ui/front/SplashScreen.h"
#include "util/Codec.h"

namespace fronttest {

void FrontTest::SetUp() {
    UITest::SetUp();
    backend.SetUp();
    for (const char* name : {"home-make", "home-mine", "home-play", "loading-logo"}) packageIcon(name);
}

void FrontTest::TearDown() {
    // Requests still on their way finish first: a client keeps itself alive until its answer.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (display::NetEngine::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        display::NetEngine::instance().poll();
        frame();
    }
    // Static state outlives a test, so it is cleared before the next one.
    ui::ReleaseNotes::resetStatics();
    ui::SplashScreen::cleanup();
    model::User::resetStatics();
    backend.TearDown();
    UITest::TearDown();
}

void FrontTest::packageIcon(const std::string& name) {
    const char* root = std::getenv("PEBBLE_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/content/icons/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    auto art = packer::PixelArt::parse(text.str(), name);
    ASSERT_TRUE(art) << name;
    // A path already under assets/ is its own id; any other becomes assets/, the path's MD5 in
    // hex, and .png.
    std::string id = art->path.rfind("assets/", 0) == 0 ? art->path : "assets/" + util::md5Hex(art->path) + ".png";
    backend.packageImage(id, art->picture);
}

void FrontTest::centreOf(const display::DisplayObject& object, double& x, double& y) const {
    // Stage coordinates, as the mouse uses: x 10 and width 200 give 110.
    auto r = object.getBounds(&hs->stage());
    x = r.x + r.width / 2;
    y = r.y + r.height / 2;
}

void FrontTest::clickOn(const display::DisplayObject& object) {
    double x = 0, y = 0;
    centreOf(object, x, y);
    hs->moveTo(x, y);
    hs->click(x, y);
    frame();
}

void FrontTest::typeInto(const display::DisplayObject& field, const std::string& text) {
    clickOn(field);
    hs->stage().handleTextInput(text);
    frame();
}

bool FrontTest::settle(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        display::NetEngine::instance().poll();
        frame();
    }
    // Asked again, so a condition met in the last frame before the deadline still counts.
    return done();
}

}  // namespace fronttest
