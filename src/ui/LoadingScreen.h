#pragma once
// A picture that covers a game while it loads (the front screens' splash),
// seen from the world that feeds it: the world raises `totalProgress` once per
// object class to load, sets `currentProgress` as classes arrive, reads
// `complete` and otherwise waits for "complete", which the screen dispatches
// once. The screen itself lives with the front screens; the shell installs
// `factory` and `release` where the program has them. Unset, the world keeps
// its plain "Loading..." window.

#include <cstdint>
#include <functional>
#include <memory>

#include "display/Sprite.h"

namespace ui {

class LoadingScreen : public display::Sprite {
public:
    static constexpr const char* COMPLETE = "complete";

    // Written by the owner at any time.
    int32_t currentProgress = 0;
    int32_t totalProgress = 0;
    // Set (once) when the screen has finished.
    bool complete = false;

    // Makes a screen of the logical stage size (width, height).
    static inline std::function<std::shared_ptr<LoadingScreen>(int32_t width, int32_t height)> factory;
    // Drops what the screens share, once the owner has taken its screen away.
    static inline std::function<void()> release;

    std::string className() const override { return "LoadingScreen"; }
};

}  // namespace ui
