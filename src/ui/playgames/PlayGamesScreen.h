#pragma once
// The game browser: one horizontal strip of three pages of game thumbnails
// (at most 27 games) that the user drags sideways; released, it coasts on and
// slows down by friction. It shows either the signed-in user's own games or
// the public games of others.
//
// A thumbnail click counts only while the strip is at rest (`loadable`): a
// drag that moved the strip ignores the click that ends it. An accepted choice
// fades the browser out over 0.8 s and dispatches the page's LoadGameEvent on
// the screen; further choices are ignored, so a double click loads a game once.
//
// The owner adds the screen to the display list, then calls setup() (which
// registers stage listeners); before taking it off it calls cleanup().

#include <cstdint>
#include <memory>
#include <vector>

#include "display/Sprite.h"

namespace display {
class Event;
class MouseEvent;
class Shape;
class Stage;
}  // namespace display

namespace ui::playgames {

class LoadGameEvent;
class PlayGamesPage;

class PlayGamesScreen : public display::Sprite {
public:
    static constexpr int32_t PAGES = 3;

    // mine: the user's own games, else games by others.
    static std::shared_ptr<PlayGamesScreen> create(bool mine);

    std::vector<std::shared_ptr<PlayGamesPage>> pages;
    // At its left end the strip rests at x = -margin.
    int32_t margin = 60;
    // Pixels per 20 ms while dragging; added to x once per coasting frame.
    double velocity = 0;
    double friction = 0.95;
    // x and time (seconds) of the previous sample.
    double startX = 0;
    double startT = 0;
    bool dragging = false;
    // Still dragging frames since this was last cleared; the seventh zeroes the speed.
    int32_t holdFrames = 0;
    // Whether a thumbnail click is accepted.
    bool loadable = true;
    // True once a choice has been accepted: the screen is on its way out.
    bool chosen = false;
    std::shared_ptr<display::Shape> finalPad;

    // padding + n x (padding + thumbsize) over every game of every page.
    int32_t get_loadedWidth() const;
    // The strip's left-most resting place: W - loadedWidth, never right of -margin.
    double leftLimit() const;

    void setup();
    void addPage(int32_t index, bool mine);
    void tick(display::Event& event);
    void onMouseDown(display::MouseEvent& event);
    void onMouseUp(display::MouseEvent& event);
    void loadGame(LoadGameEvent& event);
    void cleanup();

    std::string className() const override { return "PlayGamesScreen"; }

    PlayGamesScreen() = default;

private:
    int32_t gameCount() const;
    static double now();
    std::weak_ptr<display::Stage> _stage;
};

}  // namespace ui::playgames
