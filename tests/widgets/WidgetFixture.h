#pragma once
// A headless stage for widget tests: the "nord-dark" theme, the bitmap caption
// font generated from the Debian DIN face, every once-per-run picture of the
// kit rebuilt, the draw pass run first in each frame, and a root sprite on the
// stage that widgets hang in.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/Sprite.h"
#include "support/HeadlessStage.h"
#include "util/Log.h"

namespace widgettest {

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame: draw pass, enterFrame listeners, composite.
    void frame(int64_t ms = 16) { hs->step(ms); }
    uint32_t rgb(int x, int y) const { return hs->pixel(x, y) & 0xFFFFFF; }
    // Writes the frame under the build folder and returns its path.
    std::string savePNG(const std::string& name) const;

    // Stage size; a test class may change it in its constructor.
    int stageWidth = 400;
    int stageHeight = 300;
    std::unique_ptr<testsupport::HeadlessStage> hs;
    std::shared_ptr<display::Sprite> root;
    std::unique_ptr<util::log::Capture> log;
};

}  // namespace widgettest
