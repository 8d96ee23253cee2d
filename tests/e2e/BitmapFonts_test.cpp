// Bitmap fonts come from the package: the glyph sheet under the digest of its
// path, the description under the digest of its whole address. Nothing is
// fetched and every label draws.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "display/BitmapTextField.h"
#include "display/Stage.h"
#include "widgets/BitmapLabel.h"
#include "util/Log.h"

namespace {

using FontsInProgram = pebbletest::Program;

TEST_F(FontsInProgram, PackagedFontsLoadInsideTheCallWithoutARequest) {
    launch();
    ASSERT_TRUE(playing());
    for (std::string name : {"din_ui", "oduda", "DDIN"}) {
        // The font cache is shared by the labels, so a font already in it has to be dropped for
        // set_fontName to load it again and log the lines checked below.
        ui::BitmapLabel::fontCache.erase(name);
        // A new capture in each round keeps one font's lines from satisfying the checks of the
        // next.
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
        // The text has seven characters besides the space; a bound of 5 shows that glyphs were
        // placed without fixing their exact number.
        EXPECT_GT(label->bmTextField->get_tileCount(), 5) << name;
        label->cleanup();
        app->get_stage()->removeChild(label);
    }
    EXPECT_EQ(requestsSent(), 0u);
}

TEST_F(FontsInProgram, EveryOfferedFontIsPackagedAndDraws) {
    launch();
    ASSERT_TRUE(playing());
    auto stage = app->get_stage();
    std::vector<std::shared_ptr<ui::BitmapLabel>> labels;
    std::vector<std::string> names = ui::BitmapLabel::fontNames();
    // The two iterators come from separate calls, which is valid only while moreFontNames returns
    // a reference to one container.
    names.insert(names.end(), ui::BitmapLabel::moreFontNames().begin(), ui::BitmapLabel::moreFontNames().end());
    util::log::Capture cap;
    for (size_t i = 0; i < names.size(); ++i) {
        // Five columns 150 apart and rows 18 apart: label 7 lands in column 2, row 1, at x 305, y
        // 22. From label 90 on, the rows start again at the top and overlap the first ones.
        auto label = ui::BitmapLabel::create(stage, names[i], nullptr, false, 5 + 150 * double(i % 5),
                                             4 + 18 * double(i / 5 % 18));
        label->set_fontName(names[i]);
        label->set_color(0xFFFFFF);
        label->set_borderStyle(ui::BitmapLabel::BORDER_STYLE_SHADOW);
        label->set_borderColor(0x000000);
        labels.push_back(label);
    }
    steps(1);
    EXPECT_FALSE(cap.contains("font xml cache miss:"));
    for (auto& label : labels) {
        ASSERT_TRUE(label->bmTextField) << label->get_fontName();
        EXPECT_GT(label->bmTextField->get_tileCount(), 2) << label->get_fontName();
    }
    // The picture is written only when the variable is set, and before the cleanup below takes the
    // labels off the stage.
    if (const char* dir = std::getenv("PEBBLE_BINARY_DIR"))
        app->frame().writePNG(std::string(dir) + "/tests/e2e/offered-fonts.png");
    for (auto& label : labels) {
        label->cleanup();
        stage->removeChild(label);
    }
    EXPECT_EQ(requestsSent(), 0u);
}

}  // namespace
