/*
 * Drives the sign-in and registration forms of the auth screen against a scripted HTTP backend. A
 * typical case scripts replies by path, fills in fields, sends a form, and then pumps frames with
 * settle until a button is enabled again or a LOGIN event has been counted. After that it compares
 * the recorded requests, the message shown, the static user id and the captured log. Replies have
 * to be scripted before the form is sent, and a log capture has to exist before the action whose
 * lines it should hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrontFixture.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "display/TextField.h"
#include "game/World.h"
#include "model/User.h"
#include "ui/front/AuthScreen.h"
#include "ui/front/LoginWindow.h"
#include "util/Log.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"

namespace {

// The token is distinctive text, so finding it in the log can only mean that the token itself was
// written.
const char* const SIGNED_IN = R"({"user":{"id":77,"authentication_token":"tok-SECRET-9"}})";

// Puts a new AuthScreen on the fixture's root for each test and counts its LOGIN events in logins.
class AuthTest : public fronttest::FrontTest {
protected:
    std::shared_ptr<AuthScreen> screen;
    int logins = 0;

    void SetUp() override {
        FrontTest::SetUp();
        screen = AuthScreen::create();
        screen->addEventListener(AuthScreen::LOGIN, display::Listener([this](display::Event&) { ++logins; }));
        root->addChild(screen);
        frame();
    }
    void TearDown() override {
        // The test's own reference goes first; the base then drains open requests and takes the
        // backend down.
        screen.reset();
        FrontTest::TearDown();
    }
    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        // The comparison adds 1 for an exact path match and 0 otherwise, so requests to other
        // endpoints are left out.
        for (const auto& r : backend.http.requests()) n += r.path == path;
        return n;
    }
};

TEST_F(AuthTest, SignInPostsTheFormAndKeepsTheUserAndTokenWithoutLoggingThem) {
    backend.http.reply("/api/users/sign_in.json", 200, SIGNED_IN, "application/json");
    util::log::Capture cap;
    screen->loginEmail->set_text("ana@example.org");
    screen->loginPass->set_text("hunter2&x");
    frame();
    clickOn(*screen->loginSubmit);
    // The button is already off after the click's own frame, before settle has begun to wait for
    // the answer.
    EXPECT_FALSE(screen->loginSubmit->get_enabled());
    ASSERT_TRUE(settle([&] { return logins > 0; }));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(model::User::id, 77);
    EXPECT_EQ(game::World::get_instance()->user->authToken.value_or(""), "tok-SECRET-9");
    ASSERT_EQ(requestsTo("/api/users/sign_in.json"), 1u);
    auto r = backend.http.requests().back();
    EXPECT_EQ(r.method, "POST");
    // In the form encoding [ and ] become %5B and %5D and @ becomes %40. The & inside the password
    // becomes %26, as a bare one would start a new field.
    EXPECT_EQ(r.body, "user%5Bemail%5D=ana%40example.org&user%5Bpassword%5D=hunter2%26x");
    EXPECT_TRUE(cap.contains("Login OK. user77"));
    EXPECT_FALSE(cap.contains("hunter2"));
    EXPECT_FALSE(cap.contains("tok-SECRET-9"));
    EXPECT_EQ(screen->loginError->get_text(), "");
    EXPECT_FALSE(screen->loginSubmit->get_enabled());  // the screen is about to go
}

TEST_F(AuthTest, ARefusedSignInSaysSoAndEnablesTheButtonAgain) {
    struct Case {
        int status;
        std::string body;
    } cases[] = {
        {401, R"({"error":"Invalid email or password."})"},
        {200, "not json"},
        {200, R"({"user":{"name":"no id"}})"},  // a reply without the user is no sign-in
    };
    // Status 200 alone is not enough: text that is not JSON and a user without an id both count as
    // refusals. One screen serves all the cases, so logins and the user id must still be zero
    // after each.
    for (const auto& c : cases) {
        backend.http.reply("/api/users/sign_in.json", c.status, c.body, "application/json");
        util::log::Capture cap;
        screen->login();
        // The wait relies on the button being off while the request is out; its coming back on
        // marks the answer.
        ASSERT_TRUE(settle([&] { return screen->loginSubmit->get_enabled(); })) << c.body;
        EXPECT_EQ(screen->loginError->get_text(), "Login attempt failed.");
        EXPECT_TRUE(cap.contains("Login Failed."));
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(model::User::id, 0);
    }
}

TEST_F(AuthTest, CredentialsGoOnlyToHttpsOrThisMachine) {
    struct Case {
        std::string url;
        bool safe;
    } cases[] = {
        {"https://api.pebblestorm.invalid", true},  {"HTTPS://api.example.org/v1", true},
        {"http://127.0.0.1:8080/api", true},         {"http://localhost/api", true},
        {"http://[::1]:9000", true},                 {"http://api.example.org", false},
        {"http://127.0.0.1.evil.org/api", false},    {"http://localhost@evil.org", false},
        {"ftp://127.0.0.1", false},                  {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AuthScreen::safeForCredentials(c.url), c.safe) << c.url;

    // A plain http address on another host, so both forms must give up locally: the usual failure
    // messages, buttons enabled, and no request recorded.
    backend.setServices("http://api.example.org");
    util::log::Capture cap;
    screen->login();
    // Equal passwords get registration past the mismatch check, so that the service address is
    // what stops it.
    screen->regPass->set_text("x");
    screen->regConfirm->set_text("x");
    screen->registerUser();
    backend.settle();
    EXPECT_EQ(backend.http.requestCount(), 0u);
    EXPECT_EQ(screen->loginError->get_text(), "Login attempt failed.");
    EXPECT_EQ(screen->regError->get_text(), "Register attempt failed.");
    EXPECT_TRUE(screen->loginSubmit->get_enabled());
    EXPECT_TRUE(screen->regSubmit->get_enabled());
    EXPECT_TRUE(cap.contains("sign-in refused"));
}

TEST_F(AuthTest, RegistrationFieldsClearTheirPlaceholderAndPasswordsMaskOnClick) {
    screen->showReg();
    frame();
    clickOn(*screen->regUser);
    EXPECT_EQ(screen->regUser->get_text(), "");
    screen->regUser->set_text("ana");
    clickOn(*screen->regUser);
    // A click clears only the placeholder; text entered since then survives a second click.
    EXPECT_EQ(screen->regUser->get_text(), "ana");
    // The registration password starts unmasked with its placeholder readable. The click below
    // turns masking on even though the typed text is kept, so masking does not depend on clearing.
    EXPECT_FALSE(screen->regPass->get_password());
    screen->regPass->set_text("typed");
    clickOn(*screen->regPass);
    EXPECT_EQ(screen->regPass->get_text(), "typed");
    EXPECT_TRUE(screen->regPass->get_password());
    clickOn(*screen->regConfirm);
    EXPECT_EQ(screen->regConfirm->get_text(), "");
    EXPECT_TRUE(screen->regConfirm->get_password());
    // The sign-in form has no such handlers.
    screen->showLogin();
    frame();
    clickOn(*screen->loginEmail);
    EXPECT_EQ(screen->loginEmail->get_text(), "email");
    // This field is masked although nothing has clicked it, unlike the registration ones.
    EXPECT_TRUE(screen->loginPass->get_password());
}

TEST_F(AuthTest, MismatchedPasswordsSendNothing) {
    screen->showReg();
    screen->registerUser();  // "password" against "confirm password"
    EXPECT_EQ(screen->regError->get_text(), "Passwords do not match");
    // The mismatch is found before anything is sent, so the button can be checked without waiting
    // for an answer.
    EXPECT_TRUE(screen->regSubmit->get_enabled());
    backend.settle();
    EXPECT_EQ(backend.http.requestCount(), 0u);
}

// One click leads to two requests: the account is created, then the same address and password go
// to the sign-in. The user id ends as 77, from the sign-in reply, and not as 78, from the
// registration reply.
TEST_F(AuthTest, RegistrationSignsInWithTheSameAddressAndPassword) {
    backend.http.reply("/api/users.json", 200, R"({"user":{"id":78,"authentication_token":"t2"}})", "application/json");
    backend.http.reply("/api/users/sign_in.json", 200, SIGNED_IN, "application/json");
    screen->showReg();
    screen->regUser->set_text("ana");
    screen->regEmail->set_text("ana@example.org");
    screen->regPass->set_text("pw1");
    screen->regConfirm->set_text("pw1");
    util::log::Capture cap;
    clickOn(*screen->regSubmit);
    ASSERT_TRUE(settle([&] { return logins > 0; }));
    // An ASSERT, because the indexing of reqs below would run past the end if a request were
    // lacking.
    ASSERT_EQ(backend.http.requestCount(), 2u);
    auto reqs = backend.http.requests();
    EXPECT_EQ(reqs[0].path, "/api/users.json");
    EXPECT_EQ(reqs[0].body,
              "user%5Busername%5D=ana&user%5Bemail%5D=ana%40example.org&user%5Bpassword%5D=pw1&user%5Bpassword_confirm%5D=pw1");
    EXPECT_EQ(reqs[1].path, "/api/users/sign_in.json");
    EXPECT_EQ(reqs[1].body, "user%5Bemail%5D=ana%40example.org&user%5Bpassword%5D=pw1");
    EXPECT_TRUE(cap.contains("Register OK. user78"));
    // The address has also been carried over into the sign-in form.
    EXPECT_EQ(screen->loginEmail->get_text(), "ana@example.org");
    EXPECT_EQ(model::User::id, 77);
}

TEST_F(AuthTest, ARegistrationRefusalShowsTheLastFieldsFirstMessage) {
    struct Case {
        int status;
        std::string body;
        std::string shown;
    } cases[] = {
        {422, R"({"errors":{"email":["has already been taken","is odd"]}})", "email has already been taken"},
        {422, R"({"errors":{"username":["is too short"],"password":["is too weak"]}})", "password is too weak"},
        {500, "", "Register attempt failed."},
    };
    // The message is the field's name followed by its text. Only the first text of a field is
    // used, so "is odd" is not shown. With username and password both listed, the later one in the
    // reply wins, giving "password is too weak". An empty body falls back to the general message.
    for (const auto& c : cases) {
        backend.http.reply("/api/users.json", c.status, c.body, "application/json");
        screen->regPass->set_text("a");
        screen->regConfirm->set_text("a");
        util::log::Capture cap;
        screen->registerUser();
        ASSERT_TRUE(settle([&] { return screen->regSubmit->get_enabled(); }));
        EXPECT_EQ(screen->regError->get_text(), c.shown);
        EXPECT_TRUE(cap.contains("Register Failed."));
    }
}

TEST_F(AuthTest, ASignInFailingAfterRegistrationShowsTheSignInFormWithItsMessage) {
    backend.http.reply("/api/users.json", 200, R"({"user":{"id":78,"authentication_token":"t2"}})", "application/json");
    backend.http.reply("/api/users/sign_in.json", 401, "{}", "application/json");
    screen->showReg();
    screen->regPass->set_text("pw");
    screen->regConfirm->set_text("pw");
    screen->registerUser();
    // Both conditions are needed: the sign-in button is also enabled before any sign-in goes out,
    // so the count of 2 shows that it was sent and the button that it was answered.
    ASSERT_TRUE(settle([&] { return backend.http.requestCount() == 2 && screen->loginSubmit->get_enabled(); }));
    EXPECT_TRUE(screen->loginForm->get_visible());
    EXPECT_FALSE(screen->regForm->get_visible());
    EXPECT_EQ(screen->loginError->get_text(), "Login attempt failed.");
    EXPECT_EQ(logins, 0);
}

TEST_F(AuthTest, ASignInStillOutWhenTheRegistrationIsSentReportsItsOwnAnswer) {
    // The sign-in gets no answer until the release below, which keeps it open while the
    // registration is sent and refused.
    backend.http.hold("/api/users/sign_in.json");
    backend.http.reply("/api/users.json", 422, R"({"errors":{"email":["has already been taken"]}})",
                       "application/json");
    clickOn(*screen->loginSubmit);
    // Waits for the sign-in to reach the backend, so that it is certainly the earlier of the two
    // requests.
    ASSERT_TRUE(settle([&] { return requestsTo("/api/users/sign_in.json") == 1; }));
    clickOn(*screen->switchToReg);
    ASSERT_TRUE(screen->regForm->get_visible());
    // The click inside typeInto clears the placeholder, so the field then holds just "pw".
    typeInto(*screen->regPass, "pw");
    typeInto(*screen->regConfirm, "pw");
    clickOn(*screen->regSubmit);
    ASSERT_TRUE(settle([&] { return screen->regSubmit->get_enabled(); }));
    EXPECT_EQ(screen->regError->get_text(), "email has already been taken");
    EXPECT_FALSE(screen->loginSubmit->get_enabled());  // the sign-in has not answered yet
    // The sign-in answers last, refused: its own form hears of it.
    backend.http.release("/api/users/sign_in.json", {401, R"({"error":"Invalid email or password."})",
                                                     "application/json"});
    ASSERT_TRUE(settle([&] { return screen->loginSubmit->get_enabled(); }));
    EXPECT_EQ(screen->loginError->get_text(), "Login attempt failed.");
    // The late sign-in answer must leave the registration form's message as it was.
    EXPECT_EQ(screen->regError->get_text(), "email has already been taken");
    EXPECT_EQ(logins, 0);
}

// This build keeps no settings, so what the screen remembers is what it hands
// to them: the address, as each form is sent; never the password.
TEST_F(AuthTest, SendingEitherFormRemembersTheAddressAndNeverThePassword) {
    backend.http.reply("/api/users/sign_in.json", 401, R"({"error":"no"})", "application/json");
    backend.http.reply("/api/users.json", 422, R"({"errors":{"email":["taken"]}})", "application/json");
    // Selects the whole text of the field (ctrl+A) and types over it.
    auto retype = [&](const display::DisplayObject& field, const std::string& text) {
        // Clicking a sign-in field does not clear it, so plain typing would mix with the
        // placeholder; selecting everything first makes the new text replace it.
        clickOn(field);
        hs->stage().setModifiers(true, false, false);
        hs->stage().handleKeyDown(65, 'a');
        hs->stage().handleKeyUp(65, 'a');
        // Ctrl is released before the text arrives, so the text is not entered with a modifier
        // held.
        hs->stage().setModifiers(false, false, false);
        hs->stage().handleTextInput(text);
        frame();
    };
    {
        // A new screen asks for the address sent last time; none is kept.
        util::log::Capture cap;
        auto fresh = AuthScreen::create();
        EXPECT_TRUE(cap.contains("read setting:email"));
        EXPECT_EQ(fresh->loginEmail->get_text(), "email");
    }
    // Starts after the extra screen's block has ended, so the counts below cover only what this
    // screen sends.
    util::log::Capture cap;
    retype(*screen->loginEmail, "ana@example.org");
    retype(*screen->loginPass, "hunter2");
    ASSERT_EQ(screen->loginEmail->get_text(), "ana@example.org");
    EXPECT_FALSE(cap.contains("write setting:"));  // typing alone remembers nothing
    clickOn(*screen->loginSubmit);
    // Checked before settle, so the write belongs to the sending and does not wait for a
    // successful answer.
    EXPECT_EQ(cap.count("write setting:email"), 1u);
    ASSERT_TRUE(settle([&] { return screen->loginSubmit->get_enabled(); }));

    clickOn(*screen->switchToReg);
    ASSERT_TRUE(screen->regForm->get_visible());
    typeInto(*screen->regEmail, "bo@example.org");
    typeInto(*screen->regPass, "pw9");
    typeInto(*screen->regConfirm, "pw9");
    clickOn(*screen->regSubmit);
    EXPECT_EQ(cap.count("write setting:email"), 2u);
    ASSERT_TRUE(settle([&] { return screen->regSubmit->get_enabled(); }));
    // No other setting, and no address or password in the log.
    EXPECT_EQ(cap.count("write setting:"), 2u);
    for (const char* secret : {"ana@example.org", "hunter2", "bo@example.org", "pw9"})
        EXPECT_FALSE(cap.contains(secret)) << secret;
    // One request from each form: a refused registration is not followed by a sign-in.
    EXPECT_EQ(backend.http.requestCount(), 2u);
}

TEST_F(AuthTest, UpdateLayoutCentresTheScaledScreenOnItsTarget) {
    auto target = std::make_shared<display::Sprite>();
    target->get_graphics().beginFill(0);
    // An odd width can leave half a pixel, which is cut off: a screen 200 wide would give (311 -
    // 200) * 0.5 = 55.5, and so x = 55.
    target->get_graphics().drawRect(0, 0, 311, 60);
    target->get_graphics().endFill();
    screen->set_scaleX(2);
    screen->set_scaleY(2);
    // Read after the scale is set, because the centring has to use the scaled size.
    double w = screen->get_width(), h = screen->get_height();
    screen->updateLayout(target);
    EXPECT_EQ(screen->get_x(), std::trunc((311 - w) * 0.5));
    EXPECT_EQ(screen->get_y(), std::trunc((60 - h) * 0.5));
    // With no target the screen stays where the previous call put it.
    screen->updateLayout(nullptr);
    EXPECT_EQ(screen->get_x(), std::trunc((311 - w) * 0.5));
}

}  // namespace

namespace {

// The fixture has put its AuthScreen on the same root, so the request count covers both: the click
// may set off neither the window nor the screen.
TEST_F(AuthTest, TheLoginWindowOnlyLaysOutItsForm) {
    auto window = ui::LoginWindow::create(root, 10, 10);
    frame();
    EXPECT_EQ(window->get_width(), 200);
    EXPECT_EQ(window->get_height(), 200);
    EXPECT_TRUE(window->pass->get_password());
    EXPECT_EQ(window->submit->get_label(), "Log In");
    EXPECT_EQ(window->user->get_text(), "");
    clickOn(*window->submit);  // no handler: nothing happens
    EXPECT_EQ(backend.http.requestCount(), 0u);
}

}  // namespace
