#pragma once
// The root of the program's display tree: the application controller, and
// above it the overlay that pop-ups, drop-down lists and tool tips go on so
// that they always lie over the game and the editors.

#include <memory>

#include "appstate/MainState.h"
#include "display/Sprite.h"

class Builder;

// The overlay itself (the topmost layer of the whole display tree) is
// MainState's, so that layers below the shell can reach it.
class Main : public display::Sprite, public MainState {
public:
    // Builds the tree under `main`: the controller first, then the overlay.
    // The controller starts up while it is being added, when `main` is
    // already on the stage.
    static void build(const std::shared_ptr<Main>& main);

    std::shared_ptr<Builder> builder;

    std::string className() const override { return "Main"; }
};
