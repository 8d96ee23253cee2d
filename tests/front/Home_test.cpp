/*
 * Drives a HomeScreen on its own, without the builder, against a loopback back end. The screen
 * asks /api/users/get_id whether its token is valid: a positive id leads to STATE_MENU and a
 * fading button box, and other answers lead to STATE_AUTH and the sign-in form. The reply must
 * therefore be scripted before open(), and a test has to settle until the state or form is there
 * before it touches the widgets. Button clicks come back as events, which the fixture gathers in
 * one list in the order they were raised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FrontFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "ui/IconButton.h"
#include "ui/front/AuthScreen.h"
#include "ui/front/HomeScreen.h"
#include "util/Log.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/PushButton.h"

namespace {

class HomeTest : public fronttest::FrontTest {
protected:
    std::shared_ptr<HomeScreen> home;
    std::vector<std::string> events;

    // Listeners are attached before the screen joins the stage, so no event can slip past the
    // list. A further call replaces the held screen but does not take the old one off the stage.
    std::shared_ptr<HomeScreen> open() {
        home = HomeScreen::create();
        for (const char* type : {HomeScreen::MAKE, HomeScreen::MINE, HomeScreen::PLAY})
            home->addEventListener(type, display::Listener([this](display::Event& e) { events.push_back(e.get_type()); }));
        root->addChild(home);
        return home;
    }
    void TearDown() override {
        // The screen is released before the base fixture takes down what it was built on.
        home.reset();
        FrontTest::TearDown();
    }
};

TEST_F(HomeTest, AValidTokenFadesTheMenuInOverTwoSeconds) {
    backend.setToken("tok");
    // The fraction is cut off, so 3.7 is accepted as user 3.
    backend.http.reply("/api/users/get_id", 200, "3.7", "application/json");
    util::log::Capture cap;
    open();
    // Packaged icons arrive inside construction: the box exists before the check answers.
    ASSERT_TRUE(home->hBox);
    EXPECT_FALSE(home->hBox->get_visible());
    ASSERT_TRUE(settle([&] { return home->state == HomeScreen::STATE_MENU; }));
    EXPECT_TRUE(cap.contains("Current auth token OK for user: 3"));
    EXPECT_FALSE(home->authScreen);
    EXPECT_TRUE(home->hBox->get_visible());
    EXPECT_LT(home->hBox->get_alpha(), 0.2);
    // 60 frames of 16 ms are 960 ms, about half of the fade. The 80 that follow bring it to 2240
    // ms, past the two seconds, so alpha must then be exactly 1.
    for (int i = 0; i < 60; ++i) frame(16);
    EXPECT_GT(home->hBox->get_alpha(), 0.2);
    EXPECT_LT(home->hBox->get_alpha(), 1);
    for (int i = 0; i < 80; ++i) frame(16);
    EXPECT_DOUBLE_EQ(home->hBox->get_alpha(), 1);
    EXPECT_TRUE(backend.http.requests()[0].query.find("auth_token=tok") != std::string::npos);
    EXPECT_FALSE(cap.contains("tok\n"));
    savePNG("home_menu.png");
}

TEST_F(HomeTest, NoValidTokenShowsTheSignInScreenAtTwiceItsSize) {
    struct Case {
        int status;
        std::string body;
    } cases[] = {{200, "0"}, {200, "-4"}, {200, "\"abc\""}, {500, "oops"}};
    for (const auto& c : cases) {
        backend.http.reply("/api/users/get_id", c.status, c.body, "application/json");
        open();
        ASSERT_TRUE(settle([&] { return home->authScreen != nullptr; })) << c.body;
        EXPECT_EQ(home->state, HomeScreen::STATE_AUTH);
        EXPECT_TRUE(home->authScreen->get_visible());
        EXPECT_EQ(home->authScreen->get_scaleX(), 2);
        EXPECT_FALSE(home->hBox->get_visible());
        // The client of the check is dropped once it has answered.
        EXPECT_FALSE(home->checkLoginClient);
        // Takes this screen off the stage before the next round, which would otherwise add a
        // second one beside it.
        root->removeChild(home);
    }
}

TEST_F(HomeTest, SigningInHidesTheSignInScreenAndShowsTheMenu) {
    backend.http.reply("/api/users/get_id", 200, "0", "application/json");
    backend.http.reply("/api/users/sign_in.json", 200, R"({"user":{"id":9,"authentication_token":"t"}})",
                       "application/json");
    open();
    ASSERT_TRUE(settle([&] { return home->authScreen != nullptr; }));
    frame();
    savePNG("home_sign_in.png");
    home->authScreen->loginEmail->set_text("a@b.c");
    home->authScreen->loginPass->set_text("pw");
    frame();
    clickOn(*home->authScreen->loginSubmit);
    ASSERT_TRUE(settle([&] { return home->state == HomeScreen::STATE_MENU; }));
    // The form is hidden but kept, so its pointer stays valid after signing in.
    EXPECT_FALSE(home->authScreen->get_visible());
    EXPECT_TRUE(home->hBox->get_visible());
}

TEST_F(HomeTest, TheMenuBoxSitsLeftOfAndBelowTheStageCentre) {
    backend.http.reply("/api/users/get_id", 200, "42", "application/json");
    open();
    ASSERT_TRUE(settle([&] { return home->state == HomeScreen::STATE_MENU; }));
    frame();
    double w = home->hBox->get_width(), h = home->hBox->get_height();
    ASSERT_GT(w, 0);
    // A box 300 wide would give 330 - 24 = 306 on the 960 wide stage.
    EXPECT_EQ(home->get_x(), std::trunc((960 - w) * 0.5) - 24);
    EXPECT_EQ(home->get_y(), std::trunc((640 - h) * 0.5) + 12);
    // The offset truncates toward zero when the box is wider than the stage.
    BuilderState::WIDTH = static_cast<int32_t>(w) - 25;
    home->updateLayout();
    EXPECT_EQ(home->get_x(), -12 - 24);
}

TEST_F(HomeTest, EachButtonRaisesItsEventOnce) {
    backend.http.reply("/api/users/get_id", 200, "42", "application/json");
    open();
    ASSERT_TRUE(settle([&] { return home->state == HomeScreen::STATE_MENU; }));
    // 130 frames of 16 ms are 2080 ms, so the fade is over before the clicks.
    for (int i = 0; i < 130; ++i) frame(16);
    ASSERT_TRUE(home->newBtn && home->myBtn && home->playBtn);
    EXPECT_EQ(home->newBtn->get_label(), "New Game");
    EXPECT_EQ(home->myBtn->get_label(), "My Games");
    EXPECT_EQ(home->playBtn->get_label(), "Play Games");
    EXPECT_LT(home->newBtn->get_x(), home->myBtn->get_x());
    EXPECT_LT(home->myBtn->get_x(), home->playBtn->get_x());
    clickOn(*home->myBtn);
    // Comparing the whole list also catches an event raised twice or by the wrong button.
    EXPECT_EQ(events, (std::vector<std::string>{"mine"}));
    clickOn(*home->newBtn);
    clickOn(*home->playBtn);
    EXPECT_EQ(events, (std::vector<std::string>{"mine", "make", "play"}));
}

TEST_F(HomeTest, ATokenCheckThatFailsBeforeTheIconsShowsSignInOnceTheyArrive) {
    // Icons that are not packaged come from the asset server, later than the check.
    backend.clearPackage();
    // The asset URL is the bare server root, so the icon request arrives at the very path that is
    // held below.
    util::Config::loadText("<config><servicesURL>" + backend.services() + "</servicesURL><assetURL>" +
                           backend.http.url("") + "</assetURL></config>");
    backend.http.reply("/api/users/get_id", 500, "");
    backend.http.hold("/assets/icons/home/play.png");
    open();
    ASSERT_TRUE(settle([&] { return home->authScreen != nullptr; }));
    // One icon still on its way is enough to keep the box from being built, and the sign-in form
    // stays hidden until then.
    EXPECT_FALSE(home->hBox);
    EXPECT_FALSE(home->authScreen->get_visible());
    util::log::Capture cap;
    home->updateLayout();  // a resize before the icons only logs
    EXPECT_TRUE(cap.contains("Update layout state:auth"));
    backend.http.stop();  // the held icon request ends
}

}  // namespace
