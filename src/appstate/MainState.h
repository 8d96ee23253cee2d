#pragma once
// The program's overlay: the topmost layer of the whole display tree, that
// pop-ups, drop-down lists and tool tips go on so that they always lie over
// the game and the editors. The root sprite (app/Main.h) derives from this and
// sets it when it builds the tree.

#include <memory>

namespace display {
class Sprite;
}

struct MainState {
    static std::shared_ptr<display::Sprite> overlay;
};
