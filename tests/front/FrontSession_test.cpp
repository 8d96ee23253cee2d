// Scripted sessions of the whole program with play-only off: the splash at
// start-up, the home menu behind sign-in and registration against a loopback
// back end, and the release notes when the editor opens.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/NetEngine.h"
#include "display/Stage.h"
#include "support/HttpServer.h"
#include "ui/front/AuthScreen.h"
#include "ui/front/HomeScreen.h"
#include "ui/playgames/PlayGamesScreen.h"
#include "ui/front/ReleaseNotes.h"
#include "ui/front/SplashScreen.h"
#include "display/Surface.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/hud/HUDWindow.h"
#include "widgets/Text.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole program, so the home menu is reached the way a user reaches it: the editor opens
// first and is then left. Clicks aim at where a widget lies on the stage, so a wrong layout makes
// these tests fail along with wrong logic.
class FrontSession : public editortest::Editor {
protected:
    // Locks a weak reference on each call, giving null when no builder lives, so a test must
    // launch or open the program before using it.
    std::shared_ptr<Builder> builder() const { return Builder::instance.lock(); }

    // Opens the editor over the packaged game, then leaves it for the home menu (the home button's click).
    void goHome() {
        open();
        display::Event click("click");
        builder()->goHome(click);
        // A gtest ASSERT returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_TRUE(builder()->homeScreen);
    }

    void clickMiddle(const display::DisplayObject& object) {
        // Bounds are taken in stage coordinates, so the offsets and scales of the parents count,
        // such as the doubled sign-in screen.
        auto r = object.getBounds(app->get_stage().get());
        click(r.x + r.width / 2, r.y + r.height / 2);
    }
    void typeIn(const widgets::InputText& field, const std::string& text) {
        clickMiddle(field);
        // The text goes to the stage, not to the field, so it arrives only if the click before it
        // gave the field the focus.
        stage().handleTextInput(text);
        steps(1);
    }

    void shot(const std::string& name) {
        // Without the variable the pictures go under the working directory.
        const char* dir = std::getenv("PEBBLE_BINARY_DIR");
        fs::path out = fs::path(dir ? dir : ".") / "screenshots";
        fs::create_directories(out);
        EXPECT_TRUE(app->frame().writePNG((out / (name + ".png")).string()));
    }

    // Whether any pixel of the object's on-stage rectangle shows the colour.
    bool shows(const display::DisplayObject& object, uint32_t rgb) {
        auto r = object.getBounds(app->get_stage().get());
        // Start values are truncated and the end is compared as a fraction, so partly covered rows
        // and columns count: y 10.5 with height 4 scans rows 10 to 14. The match is exact apart
        // from alpha, so a widget that is still fading in does not show its colour.
        for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y)
            for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x)
                if ((pixel(x, y) & 0xFFFFFF) == rgb) return true;
        return false;
    }
};

TEST_F(FrontSession, TheSplashCoversLoadingOutsidePlayModeAndGivesWayToTheGame) {
    // A start outside play mode: the world takes the splash as its loading screen.
    auto root = copyPackage([](std::optional<std::string>& config) {
        // Inserting before the last closing tag keeps the new element inside the config root.
        config->insert(config->rfind("</config>"), "<mode>play</mode>\n");
    });
    util::log::Capture cap;
    launch(root, {}, 0);
    auto world = game::World::get_instance();
    ASSERT_TRUE(world->splash);
    auto splash = std::dynamic_pointer_cast<ui::SplashScreen>(world->splash);
    ASSERT_TRUE(splash);
    EXPECT_TRUE(builder()->contains(splash.get()));
    steps(6);
    EXPECT_TRUE(builder()->contains(splash.get()));
    // Dark background, ribbon on it, logo in the middle.
    EXPECT_EQ(pixel(2, 2) & 0xFFFFFF, 0x202020u);
    // The logo is 192 x 48 and centred on 768 x 320, so its corner is at (288, 136); 9 right and 5
    // down, at (297, 141), lies in its first letter.
    EXPECT_EQ(pixel(384 - 96 + 9, 160 - 24 + 5) & 0xFFFFFF, 0xECEFF4u);
    shot("session_splash");
    // The frame limit turns a load that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 600 && !playing(); ++i) app->step();
    ASSERT_TRUE(playing());
    EXPECT_TRUE(splash->complete);
    EXPECT_FALSE(builder()->contains(splash.get()));
    EXPECT_FALSE(world->splash);
    // The canvas is static and shared by splashes, so it has to be released along with the
    // finished one.
    EXPECT_FALSE(ui::SplashScreen::canvas);
    // The game came once the splash had finished.
    auto lines = cap.lines();
    // Gives the index of the first log line holding the text, or the line count when there is
    // none.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return lines.size();
    };
    EXPECT_LT(at("splash screen complete."), at("** Game Loaded **"));
    // A missing "Game Loaded" line would count as the end of the log and satisfy the comparison
    // above, so its presence is checked separately.
    EXPECT_LT(at("** Game Loaded **"), lines.size());
}

TEST_F(FrontSession, AFailedLoadUnderTheSplashShowsItsMessage) {
    http.reply("/api/game/5/fetch", 500, "");
    auto root = copyPackage([&](std::optional<std::string>& config) {
        config->insert(config->rfind("</config>"), "<mode>play</mode>\n<gameId>5</gameId>\n");
        // The replaced range runs from the opening tag up to the closing tag, which stays, so the
        // new text carries only an opening tag.
        auto from = config->find("<servicesURL>"), to = config->find("</servicesURL>");
        config->replace(from, to - from, "<servicesURL>" + http.url("/api"));
    });
    launch(root, {}, 0);
    auto world = game::World::get_instance();
    ASSERT_TRUE(world->splash);
    // This copy keeps the splash alive after the world lets go of it, so the pointer passed to
    // contains() below stays valid.
    auto splash = world->splash;
    // The load can fail while start-up is still under way, so both must be over before the windows
    // are looked at.
    ASSERT_TRUE(pumpUntil([&] { return world->loadFailure.has_value() && Builder::startupComplete; }));
    // The splash would hide the message: the plain window carries it instead.
    EXPECT_FALSE(builder()->contains(splash.get()));
    ASSERT_TRUE(world->loadingWindow);
    EXPECT_TRUE(builder()->contains(world->loadingWindow.get()));
    EXPECT_EQ(world->loadingWindow->get_title().value_or(""), *world->loadFailure);
    // The title must be a real message and not the text of an ordinary load, which the comparison
    // above would not notice.
    EXPECT_NE(*world->loadFailure, "Loading...");
}

TEST_F(FrontSession, GoingHomeTwiceKeepsOneMenu) {
    // A positive id counts as a valid token, so no sign-in is needed here.
    http.reply("/api/users/get_id", 200, "12", "application/json");
    goHome();
    // Holding the first screen also keeps its address from being reused, so the inequality below
    // really means that a new screen was built.
    auto first = builder()->homeScreen;
    display::Event click("click");
    builder()->goHome(click);
    ASSERT_TRUE(builder()->homeScreen);
    EXPECT_NE(builder()->homeScreen, first);
    EXPECT_FALSE(builder()->contains(first.get()));
}

TEST_F(FrontSession, ThePlayOnlyProgramShowsNoSplashAndNoHomeMenu) {
    launch();
    ASSERT_TRUE(playing());
    EXPECT_FALSE(game::World::get_instance()->splash);
    ASSERT_TRUE(Builder::playOnly);
    display::Event click("click");
    builder()->goHome(click);
    EXPECT_FALSE(builder()->homeScreen);
    // Not even the token check of the home menu may go out.
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(FrontSession, SignInFromTheHomeMenu) {
    // An id of 0 means that nobody is signed in, which leads to the sign-in form.
    http.reply("/api/users/get_id", 200, "0", "application/json");
    http.reply("/api/users/sign_in.json", 200, R"({"user":{"id":31,"authentication_token":"tok-31-secret"}})",
               "application/json");
    // Capturing starts before the first request, so the two secrecy checks at the end cover the
    // log of the whole session.
    util::log::Capture cap;
    goHome();
    auto home = builder()->homeScreen;
    EXPECT_FALSE(builder()->contains(game::World::get_instance().get()));
    // The auth screen can exist while still hidden, so existence alone is not enough to start
    // clicking.
    ASSERT_TRUE(pumpUntil([&] { return home->authScreen && home->authScreen->get_visible(); }));
    steps(2);
    auto auth = home->authScreen;
    EXPECT_TRUE(auth->loginForm->get_visible());
    shot("session_sign_in");
    // Clears whatever the fields start with, so that the typed text is all they hold.
    auth->loginEmail->set_text("");
    auth->loginPass->set_text("");
    typeIn(*auth->loginEmail, "ana@example.org");
    typeIn(*auth->loginPass, "s3cret-pw");
    EXPECT_EQ(auth->loginEmail->get_text(), "ana@example.org");
    EXPECT_EQ(auth->loginPass->get_text(), "s3cret-pw");
    clickMiddle(*auth->loginSubmit);
    ASSERT_TRUE(pumpUntil([&] { return home->state == HomeScreen::STATE_MENU; }));
    EXPECT_EQ(model::User::id, 31);
    ASSERT_EQ(requestsTo("/api/users/sign_in.json").size(), 1u);
    // The body is form-encoded: the brackets become %5B and %5D, and the at sign %40. Taking the
    // last request also requires that nothing else is sent between signing in and showing the
    // menu.
    EXPECT_EQ(http.requests().back().body, "user%5Bemail%5D=ana%40example.org&user%5Bpassword%5D=s3cret-pw");
    // The menu fades in over two seconds.
    steps(150);
    EXPECT_FALSE(auth->get_visible());
    EXPECT_DOUBLE_EQ(home->hBox->get_alpha(), 1);
    EXPECT_TRUE(shows(*home->newBtn, 0xA3BE8C));  // the plus of "New Game"
    shot("session_home_menu");
    EXPECT_FALSE(cap.contains("s3cret-pw"));
    EXPECT_FALSE(cap.contains("tok-31-secret"));
}

TEST_F(FrontSession, TheMenuOpensTheGameBrowserAndANewGameThroughTheController) {
    http.reply("/api/users/get_id", 200, "12", "application/json");
    // The reply is held back so that the new game stays pending and the home menu remains up for
    // the next click.
    http.hold("/api/game/new");
    goHome();
    auto home = builder()->homeScreen;
    ASSERT_TRUE(pumpUntil([&] { return home->state == HomeScreen::STATE_MENU; }));
    steps(150);
    // A resize lays out the menu.
    builder()->resizeHandler();
    // The box is centred on the 768 wide stage with the half pixel cut off, then moved 24 to the
    // left.
    EXPECT_EQ(home->get_x(), std::trunc((768 - home->hBox->get_width()) * 0.5) - 24);

    clickMiddle(*home->newBtn);
    EXPECT_TRUE(builder()->newGameClient);
    EXPECT_TRUE(pumpUntil([&] { return requestsTo("/api/game/new").size() == 1; }));
    // Drops the pending new-game request before the menu is used again.
    builder()->cleanClient();

    clickMiddle(*home->myBtn);
    EXPECT_FALSE(builder()->homeScreen);
    EXPECT_FALSE(builder()->contains(home.get()));
    auto browser = builder()->playScreen;
    ASSERT_TRUE(browser);
    EXPECT_TRUE(builder()->contains(browser.get()));
    // A higher child index is drawn later, so the home button stays on top of the browser and can
    // be clicked.
    EXPECT_GT(builder()->getChildIndex(builder()->homeButton), builder()->getChildIndex(browser));
    builder()->toggleMenu(true);  // back home: the browser goes
    EXPECT_FALSE(builder()->playScreen);
    EXPECT_FALSE(builder()->contains(browser.get()));
    ASSERT_TRUE(builder()->homeScreen);
    // The held new-game request is still open on the server; stopping it ends that request.
    http.stop();
}

TEST_F(FrontSession, RegisterFromTheHomeMenu) {
    http.reply("/api/users/get_id", 200, "0", "application/json");
    http.reply("/api/users.json", 200, R"({"user":{"id":32,"authentication_token":"t32"}})", "application/json");
    // Registering is followed by a sign-in, so this second reply is needed for the menu to appear.
    http.reply("/api/users/sign_in.json", 200, R"({"user":{"id":32,"authentication_token":"t32"}})",
               "application/json");
    goHome();
    auto home = builder()->homeScreen;
    ASSERT_TRUE(pumpUntil([&] { return home->authScreen && home->authScreen->get_visible(); }));
    steps(2);
    auto auth = home->authScreen;
    clickMiddle(*auth->switchToReg);
    ASSERT_TRUE(auth->regForm->get_visible());
    typeIn(*auth->regUser, "ana");
    typeIn(*auth->regEmail, "ana@example.org");
    typeIn(*auth->regPass, "pw-9");
    typeIn(*auth->regConfirm, "pw-9");
    EXPECT_EQ(auth->regUser->get_text(), "ana");
    EXPECT_TRUE(auth->regPass->get_password());
    shot("session_register");
    clickMiddle(*auth->regSubmit);
    ASSERT_TRUE(pumpUntil([&] { return home->state == HomeScreen::STATE_MENU; }));
    EXPECT_EQ(requestsTo("/api/users.json").size(), 1u);
    // One click on the button gives exactly one registration and one sign-in.
    EXPECT_EQ(requestsTo("/api/users/sign_in.json").size(), 1u);
    EXPECT_EQ(model::User::id, 32);
}

TEST_F(FrontSession, TheReleaseNotesFollowTheEditorForAUserBehindThisBuild) {
    http.reply("/api/release_notes/3144.json", 200,
               R"({"version":3144,"date":"2026-12-01","prev":3100,"notes":"Welcome back.","updates":["Front screens"],"bugfixes":["Fewer crashes"]})",
               "application/json");
    http.reply("/api/users/3144/update_latest_version", 200, "{}", "application/json");
    open();  // as a guest: no notes
    EXPECT_FALSE(ui::ReleaseNotes::shown);
    // Leaves build mode, because the version check runs on entering it and the user must be set
    // before the next entry.
    builder()->toggleMode();
    model::User::id = 5;
    // 3000 is below this build's 3144, so the user counts as out of date.
    model::User::last_client_version = 3000;
    util::log::Capture cap;
    builder()->toggleMode();
    ASSERT_EQ(Builder::mode, Builder::BUILD_MODE);
    EXPECT_TRUE(cap.contains("check version out of date, display release notes"));
    // 60 frames make one second, half of the 2000 ms wait before the window opens.
    steps(60);  // a second: not yet
    EXPECT_FALSE(ui::ReleaseNotes::open);
    ASSERT_TRUE(pumpUntil([] { return ui::ReleaseNotes::open; }));
    auto notes = builder()->rn;
    ASSERT_TRUE(notes);
    // The grid is switched off while the window is up, and closing the window must switch it on
    // again.
    EXPECT_FALSE(Grid::instance->get_enabled());
    // The window opens before its record has arrived, so the text can be read only after the fetch
    // ends.
    ASSERT_TRUE(pumpUntil([&] { return !notes->fetching; }));
    steps(2);
    EXPECT_EQ(notes->textArea->get_text(),
              "Welcome back.\n\n====== UPDATES ======\n\n* Front screens\n\n\n====== BUG FIXES ======\n\n* Fewer crashes\n\n");
    shot("session_release_notes");
    // The whole window, "OK" included, lies on the 768 x 320 stage.
    auto r = notes->getBounds(app->get_stage().get());
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.y + r.height, 320);
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, 768);
    clickMiddle(*notes->okBtn);
    EXPECT_FALSE(ui::ReleaseNotes::open);
    EXPECT_TRUE(Grid::instance->get_enabled());
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/users/3144/update_latest_version").size() == 1; }));
    // Once per run.
    builder()->toggleMode();
    builder()->toggleMode();
    // 150 frames are 2.5 seconds, longer than the wait, so a second window would have opened by
    // now.
    steps(150);
    EXPECT_FALSE(ui::ReleaseNotes::open);
    EXPECT_EQ(requestsTo("/api/release_notes/3144.json").size(), 1u);
}

TEST_F(FrontSession, ReleaseNotesWaitingWhenPlayStartsAreNotShown) {
    open();
    builder()->toggleMode();
    model::User::id = 5;
    util::log::Capture cap;
    builder()->toggleMode();
    builder()->toggleMode();  // back to play before the 2000 ms are up
    // Lets the whole wait run out in play mode. The log line below shows that the window came due
    // and was refused, not that it was never planned.
    steps(150);
    EXPECT_FALSE(ui::ReleaseNotes::open);
    EXPECT_TRUE(cap.contains("Don't open while playing"));
}

}  // namespace
