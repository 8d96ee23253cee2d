#pragma once
// Widget tests of the common interface pieces: a 960 x 640 headless stage (the
// logical start size) with the kit's theme and caption font, the overlay on the
// stage above the root, and every static these pieces keep put back afterwards.

#include <memory>

#include "WidgetFixture.h"

namespace uitest {

class UITest : public widgettest::WidgetTest {
protected:
    UITest() {
        stageWidth = 960;
        stageHeight = 640;
    }
    void SetUp() override;
    void TearDown() override;

    // Runs frames until `done` or `limit` frames.
    template <class F>
    bool frameUntil(F done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
};

}  // namespace uitest
