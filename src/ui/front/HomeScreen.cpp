/*
 * Runs two things side by side, loading the menu icons and asking the server whether the current
 * token is valid, and shows the menu or the sign-in screen once the answers are in. They may
 * finish in either order. state records what should be shown, and a null hBox means the icons have
 * not arrived; showMenu, showAuth and addButtons each check the other half, so whichever comes
 * last completes the picture. The menu buttons only dispatch events on this screen and leave the
 * action to its listeners.
 */
#include "ui/front/HomeScreen.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "display/Event.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "tween/DisplayTween.h"
#include "ui/IconButton.h"
#include "ui/IconButtonAlign.h"
#include "ui/ToolTip.h"
#include "ui/front/AuthScreen.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/AssetLoader.h"
#include "widgets/HBox.h"

HomeScreen::HomeScreen() = default;

// start calls shared_from_this, so it has to run after make_shared and not in the constructor.
std::shared_ptr<HomeScreen> HomeScreen::create() {
    auto screen = std::make_shared<HomeScreen>();
    screen->start();
    return screen;
}

void HomeScreen::start() {
    auto self = std::static_pointer_cast<HomeScreen>(shared_from_this());
    LOG("home screen created");
    loader = util::AssetLoader::create();
    loader->enqueue(std::string(PLAY_ICON), std::string(PLAY));
    loader->enqueue(std::string(MINE_ICON), std::string(MINE));
    loader->enqueue(std::string(MAKE_ICON), std::string(MAKE));
    loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, self, &HomeScreen::addButtons, false, 0, true);
    // Packaged icons complete inside load: addButtons may run before the check starts.
    loader->load();
    state = STATE_AUTH;
    checkLogin();
}

void HomeScreen::checkLogin() {
    auto self = std::static_pointer_cast<HomeScreen>(shared_from_this());
    auto request = server::requests::usersGetId();
    checkLoginClient = server::RESTClient::create(request);
    // Weak: the screen holds the client, the client must not hold the screen.
    checkLoginClient->addEventListener(server::RESTClientEvent::FAILURE, self, &HomeScreen::checkLoginFailed, false, 0,
                                       true);
    checkLoginClient->addEventListener(server::RESTClientEvent::SUCCESS, self, &HomeScreen::checkLoginOK, false, 0,
                                       true);
    // A reply that arrives during invoke reaches cleanClient, which resets checkLoginClient; the
    // local reference keeps the client alive until invoke returns.
    auto sending = checkLoginClient;
    sending->invoke(request);
}

// A successful request is not yet a valid token: the reply itself must be a number above 0. A
// null, a text or an object leaves id at 0 and leads to the sign-in screen, just as a failed
// request does.
void HomeScreen::checkLoginOK(server::RESTClientEvent& event) {
    auto keep = std::static_pointer_cast<HomeScreen>(shared_from_this());
    int32_t id = 0;
    const auto& reply = event.response;
    if (reply.is_number()) id = util::toInt32Checked(reply.get<double>());
    if (id > 0) {
        LOG("Current auth token OK for user: ", id);
        showMenu();
    } else {
        LOG("Error - No valid auth token, need to authenticate.");
        showAuth();
    }
    cleanClient();
}

void HomeScreen::checkLoginFailed(server::RESTClientEvent&) {
    auto keep = std::static_pointer_cast<HomeScreen>(shared_from_this());
    showAuth();
    cleanClient();
}

// Called from within the client's own event, so a local reference holds the client while the
// member is reset. With no client left it does nothing, which makes a repeated call harmless.
void HomeScreen::cleanClient() {
    if (!checkLoginClient) return;
    auto self = std::static_pointer_cast<HomeScreen>(shared_from_this());
    auto client = checkLoginClient;
    client->cleanup();
    client->removeEventListener(server::RESTClientEvent::FAILURE, self, &HomeScreen::checkLoginFailed);
    client->removeEventListener(server::RESTClientEvent::SUCCESS, self, &HomeScreen::checkLoginOK);
    checkLoginClient.reset();
}

void HomeScreen::showAuth() {
    LOG("Show auth");
    state = STATE_AUTH;
    authScreen = AuthScreen::create();
    authScreen->addEventListener(AuthScreen::LOGIN, std::static_pointer_cast<HomeScreen>(shared_from_this()),
                                 &HomeScreen::loginOK, false, 0, true);
    addChild(authScreen);
    // Until the icons are in, the box it centres on does not exist.
    if (!hBox) authScreen->set_visible(false);
    // The scale is set before updateLayout because the centring uses the scaled size; set
    // afterwards, the screen would grow to the right and down from its old position.
    authScreen->set_scaleX(2);
    authScreen->set_scaleY(2);
    updateLayout();
}

// The sign-in screen is only hidden by showMenu; it stays a child and authScreen keeps pointing to
// it.
void HomeScreen::loginOK(display::Event&) {
    LOG("Login OK, hide auth and show menu");
    if (authScreen)
        authScreen->removeEventListener(AuthScreen::LOGIN, std::static_pointer_cast<HomeScreen>(shared_from_this()),
                                        &HomeScreen::loginOK);
    showMenu();
}

// May run twice. If the token check ends before the icons are in, the first call merely records
// STATE_MENU and hides the sign-in screen, and addButtons calls again once the box exists. The box
// is made visible at alpha 0 and laid out before the fade, so it does not flash up at full
// strength.
void HomeScreen::showMenu() {
    LOG("Show menu state:", state);
    state = STATE_MENU;
    if (authScreen) authScreen->set_visible(false);
    if (hBox) {
        hBox->set_visible(true);
        hBox->set_alpha(0);
    }
    updateLayout();
    if (hBox) tween::DisplayTween::to(hBox, "alpha", 1, FADE_SECS);
}

void HomeScreen::addButtons(display::Event&) {
    auto self = std::static_pointer_cast<HomeScreen>(shared_from_this());
    std::weak_ptr<HomeScreen> weak = self;
    LOG("add buttons state:", state);
    if (hBox) return;  // one batch of icons, one box
    hBox = widgets::HBox::create(self, 0, 0);
    // Hidden until showMenu reveals it, but already needed: the sign-in screen is centred on this
    // box.
    hBox->set_visible(false);
    // The callback holds the screen weakly, since the screen owns the box and its buttons. The tag
    // is the name under which start queued the icon, so the two must agree.
    auto button = [&](const char* tag, const std::string& label, void (HomeScreen::*handler)(display::Event&),
                      const std::string& tip) {
        auto b = ui::IconButton::create(hBox, loader->getBitmapData(tag), 0, 0, label,
                                        [weak, handler](display::Event& e) {
                                            if (auto me = weak.lock()) (me.get()->*handler)(e);
                                        },
                                        false);
        ui::ToolTip::addTip(b, tip, std::nullopt, false);
        return b;
    };
    newBtn = button(MAKE, "New Game", &HomeScreen::makeGames, "Create a new game");
    myBtn = button(MINE, "My Games", &HomeScreen::myGames, "My game library");
    playBtn = button(PLAY, "Play Games", &HomeScreen::playGames, "Play games made by others");
    for (const auto& b : {newBtn, myBtn, playBtn}) {
        b->set_labelAlign(ui::IconButtonAlign::LabelBottom);
        b->labelOffset = 24;
    }
    // The box knows its width only after its first layout pass.
    hBox->addEventListener(display::Event::RESIZE, self, &HomeScreen::onBoxResize, false, 0, true);
    // Reveals a sign-in screen that showAuth hid for want of a box, or keeps it hidden if the menu
    // is due.
    if (authScreen) authScreen->set_visible(state == STATE_AUTH);
    updateLayout();
    if (state == STATE_MENU) showMenu();
}

// The sign-in screen and the box are both children, so moving this screen carries them together.
// On a stage 900 by 600, a box of 300 by 100 gives x = 300 - 24 = 276 and y = 250 + 12 = 262.
// Without a box nothing moves.
void HomeScreen::updateLayout() {
    LOG("Update layout state:", state);
    if (authScreen) authScreen->updateLayout(hBox);
    if (!hBox) return;
    set_x(std::trunc((BuilderState::WIDTH - hBox->get_width()) * 0.5) - 24);
    set_y(std::trunc((BuilderState::HEIGHT - hBox->get_height()) * 0.5) + 12);
}

// The button's click ends here, and a fresh event without data goes out from the screen itself, so
// listeners need not know the buttons. myGames and playGames work alike; their event types are the
// same constants that tag the icons.
void HomeScreen::makeGames(display::Event&) {
    display::Event e(MAKE);
    dispatchEvent(e);
}

void HomeScreen::myGames(display::Event&) {
    display::Event e(MINE);
    dispatchEvent(e);
}

void HomeScreen::playGames(display::Event&) {
    display::Event e(PLAY);
    dispatchEvent(e);
}
