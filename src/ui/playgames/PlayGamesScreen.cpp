/*
 * Puts three pages side by side in one strip and moves it by drag, coasting and friction. setup()
 * hangs the mouse handlers and tick() on the stage; during a drag tick() measures the velocity,
 * and after release it applies that velocity until the strip slows to a stop or meets an end. The
 * limits follow gameCount(), so they widen as the pages' replies arrive. A page's LoadGameEvent
 * gets through loadGame() if the strip is at rest and no game was chosen before.
 */
#include "ui/playgames/PlayGamesScreen.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "display/Clock.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Rectangle.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "tween/DisplayTween.h"
#include "ui/playgames/LoadGameEvent.h"
#include "ui/playgames/PlayGamesPage.h"
#include "util/Log.h"

namespace ui::playgames {

std::shared_ptr<PlayGamesScreen> PlayGamesScreen::create(bool mine) {
    auto screen = std::make_shared<PlayGamesScreen>();
    for (int32_t i = 0; i < PAGES; ++i) screen->addPage(i, mine);
    screen->set_x(-screen->margin);
    screen->finalPad = std::make_shared<display::Shape>();
    auto& g = screen->finalPad->get_graphics();
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, 200, BuilderState::HEIGHT);
    g.endFill();
    screen->finalPad->set_alpha(0.45);
    screen->addChild(screen->finalPad);
    // Directly behind the last page.
    screen->finalPad->set_x(double(PlayGamesPage::calcWidth) * double(screen->pages.size()));
    return screen;
}

void PlayGamesScreen::addPage(int32_t index, bool mine) {
    auto page = PlayGamesPage::create(index, mine);
    // calcWidth is set by PlayGamesPage::create(), so the page has to exist before its position is
    // worked out.
    page->set_x(double(index) * PlayGamesPage::calcWidth);
    addChild(page);
    pages.push_back(page);
    page->addEventListener(LoadGameEvent::LOAD_GAME, std::static_pointer_cast<PlayGamesScreen>(shared_from_this()),
                           &PlayGamesScreen::loadGame);
}

int32_t PlayGamesScreen::gameCount() const {
    int32_t n = 0;
    for (const auto& page : pages) n += page->get_count();
    return n;
}

int32_t PlayGamesScreen::get_loadedWidth() const {
    if (pages.empty()) return 0;
    const auto& first = pages.front();
    return first->padding + gameCount() * (first->padding + first->thumbsize);
}

// With padding 100, thumbsize 300 and 5 games the loaded width is 100 + 5 * 400 = 2100, and a
// stage 1000 wide gives a limit of -1100. With 2 games it is 900, the difference is +100, and the
// limit falls back to -60.
double PlayGamesScreen::leftLimit() const {
    // With too few games to fill the stage the strip's bounds would cross; it
    // then keeps to its resting place at the left end.
    return std::min(double(BuilderState::WIDTH - get_loadedWidth()), double(-margin));
}

double PlayGamesScreen::now() {
    int64_t t = display::Clock::getTimer();
    return t <= 0 ? 0.0 : double(t) / 1000.0;
}

void PlayGamesScreen::setup() {
    auto stage = get_stage();
    if (!stage) {
        LOG("ERROR - game browser set up off the stage");
        return;
    }
    // Kept so that cleanup() can reach the same stage even after the screen has left the display
    // list.
    _stage = stage;
    auto self = std::static_pointer_cast<PlayGamesScreen>(shared_from_this());
    stage->addEventListener(display::MouseEvent::MOUSE_DOWN, self, &PlayGamesScreen::onMouseDown);
    stage->addEventListener(display::MouseEvent::MOUSE_UP, self, &PlayGamesScreen::onMouseUp);
    stage->addEventListener(display::Event::ENTER_FRAME, self, &PlayGamesScreen::tick);
}

// Leaves loadable and velocity alone, so a press without movement on a resting strip still counts
// as a click.
void PlayGamesScreen::onMouseDown(display::MouseEvent&) {
    startX = get_x();
    startT = now();
    double left = leftLimit();
    // x from the left limit to 0, y held.
    startDrag(false, display::Rectangle(left, 0, -left, 0));
    dragging = true;
}

void PlayGamesScreen::onMouseUp(display::MouseEvent&) {
    stopDrag();
    dragging = false;
}

void PlayGamesScreen::tick(display::Event&) {
    int32_t n = gameCount();
    if (n < 2) return;
    if (dragging) {
        double t = now();
        // Moving 10 px in 0.04 s gives dt = 2 and a velocity of 5. A dt of 0 is skipped, as it
        // would divide by zero.
        double dt = (t - startT) * 50;  // in units of 20 ms
        if (dt != 0) {
            double v = (get_x() - startX) / dt;
            if (v != 0) {
                loadable = false;
                velocity = v;
            } else if (holdFrames++ >= 6) {
                holdFrames = 0;
                velocity = 0;
            }
        }
        startX = get_x();
        startT = now();
        return;
    }
    set_x(get_x() + velocity);
    // The drag may go as far right as x = 0, so the first frame after release brings the strip
    // back to -margin.
    if (get_x() > -margin) {
        set_x(-margin);
        velocity = 0;
    } else if (get_x() < leftLimit()) {
        set_x(leftLimit());
        velocity = 0;
    } else {
        // A velocity of 5 drops below 0.1 after 77 such frames, and clicks are accepted again from
        // then on.
        velocity *= friction;
    }
    if (std::fabs(velocity) < 0.1) {
        velocity = 0;
        loadable = true;
    }
}

void PlayGamesScreen::loadGame(LoadGameEvent& event) {
    LOG("load game (screen):", loadable ? "true" : "false");
    if (!loadable) return;
    if (chosen) {
        // The browser is already fading out with the first choice.
        LOG("load game (screen): a game is already loading, ignore ", event.gameId);
        return;
    }
    // Set before dispatching, so a choice that arrives during the dispatch is ignored.
    chosen = true;
    tween::DisplayTween::to(std::static_pointer_cast<PlayGamesScreen>(shared_from_this()), "alpha", 0, 0.8);
    dispatchEvent(event);
}

void PlayGamesScreen::cleanup() {
    auto self = std::static_pointer_cast<PlayGamesScreen>(shared_from_this());
    auto stage = _stage.lock();
    if (!stage) stage = get_stage();
    if (stage) {
        stage->removeEventListener(display::MouseEvent::MOUSE_DOWN, self, &PlayGamesScreen::onMouseDown);
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, self, &PlayGamesScreen::onMouseUp);
    }
    if (dragging) stopDrag();
    dragging = false;
    for (const auto& page : pages) {
        page->removeEventListener(LoadGameEvent::LOAD_GAME, self, &PlayGamesScreen::loadGame);
        page->cleanup();
    }
    if (stage) stage->removeEventListener(display::Event::ENTER_FRAME, self, &PlayGamesScreen::tick);
}

}  // namespace ui::playgames
