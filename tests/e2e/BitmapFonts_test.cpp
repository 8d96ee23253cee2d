// Bitmap fonts come from the package: the glyph sheet under the digest of its
// path, the description under the digest of its whole address. Nothing is
// fetched and every label draws.

#include <gtest/gtest.h>

#include <string>

#include "app/ProgramFixture.h"
#include "display/BitmapTextField.h"
#include "display/Stage.h"
#include "ui/BitmapLabel.h"
#include "util/Log.h"

namespace {

using FontsInProgram = pebbletest::Program;

TEST_F(FontsInProgram, PackagedFontsLoadInsideTheCallWithoutARequest) {
    launch();
    ASSERT_TRUE(playing());
    for (std::string name : {"din_ui", "oduda", "DDIN"}) {
        ui::BitmapLabel::fontCache.erase(name);
        util::log::Capture cap;
        auto label = ui::BitmapLabel::create(app->get_stage(), "Score 42", nullptr, false, 10, 10);
        label->set_fontName(name);
        EXPECT_FALSE(label->loading) << name << ": both files are packaged, so the load ends inside the call";
        EXPECT_TRUE(cap.contains("font xml cache hit:")) << name;
        EXPECT_FALSE(cap.contains("font xml cache miss:")) << name;
        EXPECT_TRUE(cap.contains("font init complete:" + name)) << name;
        ASSERT_TRUE(ui::BitmapLabel::fontCache.count(name)) << name;
        steps(1);
        ASSERT_TRUE(label->bmTextField) << name;
        EXPECT_GT(label->get_width(), 20) << name;
        EXPECT_GT(label->bmTextField->get_tileCount(), 5) << name;
        label->cleanup();
        app->get_stage()->removeChild(label);
    }
    EXPECT_EQ(requestsSent(), 0u);
}

}  // namespace
