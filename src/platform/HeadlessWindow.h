#pragma once
// No window: frames are kept in memory, input comes only from the test.

#include "platform/Window.h"

namespace platform {

class HeadlessWindow : public Window {
public:
    bool isHeadless() const override { return true; }
    bool pollEvents(display::Stage&) override { return true; }
    void present(const display::Surface&) override { ++_presented; }
    int presentedFrames() const { return _presented; }

private:
    int _presented = 0;
};

}  // namespace platform
