#pragma once
// Registers the component node kinds with the node factory. The start-up
// hands in the application controller's full-screen switch, which the node
// library cannot reach by itself.

#include "logic/components/FullScreen.h"

namespace logic::components {

class Kinds {
public:
    static void registerAll(FullScreen::Toggle toggleFullscreen = nullptr);
};

}  // namespace logic::components
