#pragma once
// The start menu of a program started without a game (outside play-only
// mode). It first asks the back end whether the token the program holds is
// still valid ("users"/"get_id"); while it is not, it shows the sign-in screen
// (AuthScreen, at twice its size) in place of the menu. Once the user is
// known it fades in a row of three icon buttons over 2 s: "New Game",
// "My Games" and "Play Games".
//
// It carries out none of the menu actions: each button dispatches a plain
// event ("make", "mine", "play") on the home screen, and the application
// controller acts on it. The icon loading and the token check end in either
// order; every order gives the same picture. The controller adds the screen
// to its display list and calls updateLayout on every resize.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Sprite.h"

class AuthScreen;

namespace display {
class Event;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace ui {
class IconButton;
}
namespace util {
class AssetLoader;
}
namespace widgets {
class HBox;
}

class HomeScreen : public display::Sprite {
public:
    static constexpr const char* MAKE = "make";
    static constexpr const char* PLAY = "play";
    static constexpr const char* MINE = "mine";
    static constexpr const char* STATE_MENU = "menu";
    static constexpr const char* STATE_AUTH = "auth";

    static constexpr const char* MAKE_ICON = "/assets/icons/home/make.png";
    static constexpr const char* MINE_ICON = "/assets/icons/home/mine.png";
    static constexpr const char* PLAY_ICON = "/assets/icons/home/play.png";
    // Seconds the menu takes to fade in.
    static constexpr double FADE_SECS = 2;

    // Starts the icon loading and the token check.
    static std::shared_ptr<HomeScreen> create();

    // Null until the icons have loaded.
    std::shared_ptr<ui::IconButton> playBtn;
    std::shared_ptr<ui::IconButton> newBtn;
    std::shared_ptr<ui::IconButton> myBtn;
    std::shared_ptr<util::AssetLoader> loader;
    // The token check while it runs.
    std::shared_ptr<server::RESTClient> checkLoginClient;
    // Null until the icons have loaded.
    std::shared_ptr<widgets::HBox> hBox;
    // Null until first needed; kept hidden after "login".
    std::shared_ptr<AuthScreen> authScreen;
    std::string state = STATE_AUTH;

    // Centres the menu box (24 px left of and 12 px below the stage centre) and the sign-in screen on it.
    void updateLayout();

    void checkLogin();
    void checkLoginOK(server::RESTClientEvent& event);
    void checkLoginFailed(server::RESTClientEvent& event);
    void cleanClient();
    void showAuth();
    void loginOK(display::Event& event);
    void showMenu();
    void addButtons(display::Event& event);
    void makeGames(display::Event& event);
    void myGames(display::Event& event);
    void playGames(display::Event& event);

    std::string className() const override { return "HomeScreen"; }

    HomeScreen();

private:
    void start();
    void onBoxResize(display::Event&) { updateLayout(); }
};
