#pragma once
// What the front screens and the application controller call in their
// neighbours built elsewhere: the game browser and the tutorial. Each is a hook
// that the neighbour's code installs when it exists; unset, the controller
// keeps the home menu up (no browser opens) and the tutorial is not laid out.

#include <functional>
#include <memory>

namespace display {
class Event;
class Sprite;
}  // namespace display

namespace ui {

struct FrontHooks {
    // The home menu's "mine" and "play": open the game browser on the user's
    // own games or on others'. Unset, the controller opens it itself
    // (setupGameScreen with true or false).
    static inline std::function<void(display::Event&)> showMyGames;
    static inline std::function<void(display::Event&)> showPlayScreen;
    // Makes the game browser on the user's own games (true) or on others'
    // (false); it dispatches "loadGame" carrying the picked game's id.
    static inline std::function<std::shared_ptr<display::Sprite>(bool mine)> makeGameBrowser;
    // Fills a browser once it is on the display list (its setup), and lets it
    // drop its listeners and requests before it is removed (its cleanup).
    static inline std::function<void(const std::shared_ptr<display::Sprite>&)> setupGameBrowser;
    static inline std::function<void(const std::shared_ptr<display::Sprite>&)> cleanupGameBrowser;
    // The browser's "loadGame": the controller loads the picked game.
    static inline std::function<void(display::Event&)> gameSelected;
    // The tutorial lays itself out for the logical stage size (it is made on first use).
    static inline std::function<void()> layoutTutorial;

    static void reset() {
        showMyGames = nullptr;
        showPlayScreen = nullptr;
        makeGameBrowser = nullptr;
        setupGameBrowser = nullptr;
        cleanupGameBrowser = nullptr;
        gameSelected = nullptr;
        layoutTutorial = nullptr;
    }
};

}  // namespace ui
