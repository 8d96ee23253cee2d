/*
 * Builds and tears down the world around each widget test: a headless stage, a log capture and the
 * widget kit's static state put back to a known start. SetUp clears what the previous test left in
 * the statics before it chooses the theme, and TearDown releases objects in the reverse of their
 * dependence.
 */
#include "WidgetFixture.h"

#include <cstdlib>
#include <filesystem>

#include "display/Event.h"
#include "display/Listener.h"
#include "support/CaptionFont.h"
#include "widgets/BitmapLabel.h"
#include "widgets/CheckBox.h"
#include "widgets/Component.h"
#include "widgets/Label.h"
#include "widgets/Slider.h"
#include "widgets/Style.h"

namespace widgettest {

namespace {
// Puts the caption font into the label cache under its lookup name. The ASSERT returns from this
// function on failure, which requires a void return type.
void ensureCaptionFont() {
    std::string error;
    auto font = testsupport::captionFont(error);
    ASSERT_TRUE(font) << error;
    ui::BitmapLabel::fontCache["din_ui"] = font;
}
}  // namespace

void WidgetTest::SetUp() {
    hs = std::make_unique<testsupport::HeadlessStage>(stageWidth, stageHeight, 0x000000);
    log = std::make_unique<util::log::Capture>();
    // The draw queue is static, so widgets queued by an earlier test would otherwise be drawn in
    // this one.
    widgets::Component::resetQueue();
    widgets::Style::resetForTests();
    widgets::Label::resetFormat();
    // Null textures are built anew on next use, so that pictures made under another theme are not
    // reused.
    widgets::CheckBox::buttonBackTex = nullptr;
    widgets::CheckBox::buttonFrontTex = nullptr;
    widgets::Slider::circleKnobTex = nullptr;
    widgets::Style::setStyle("nord-dark");
    ensureCaptionFont();
    // Registered before a test can add its own listener, so widgets are drawn before that listener
    // looks at them.
    hs->stage().addEventListener(display::Event::ENTER_FRAME,
                                 display::Listener([](display::Event&) { widgets::Component::drawAll(); }));
    root = std::make_shared<display::Sprite>();
    hs->stage().addChild(root);
}

void WidgetTest::TearDown() {
    // Emptied first so that no queued draw outlives the widgets; the stage goes last, after root
    // and the log capture.
    widgets::Component::resetQueue();
    root.reset();
    log.reset();
    hs.reset();
}

std::string WidgetTest::savePNG(const std::string& name) const {
    // Falls back to the current directory when the variable is not set.
    const char* dir = std::getenv("PEBBLE_BINARY_DIR");
    std::filesystem::path out = std::filesystem::path(dir ? dir : ".") / "tests" / "widgets" / name;
    std::filesystem::create_directories(out.parent_path());
    EXPECT_TRUE(hs->savePNG(out.string()));
    return out.string();
}

}  // namespace widgettest
