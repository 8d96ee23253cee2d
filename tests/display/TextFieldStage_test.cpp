// Text fields and network replies on a running stage: focus by click, typing
// through the stage, frames deliver loader events.
#include <gtest/gtest.h>

#include <chrono>

#include "display/Keyboard.h"
#include "display/NetEngine.h"
#include "display/TextField.h"
#include "display/URLLoader.h"
#include "support/HeadlessStage.h"
#include "support/HttpServer.h"

namespace {

using namespace display;

TEST(TextFieldOnStage, ClickFocusesAndTheStageTypesIntoIt) {
    testsupport::HeadlessStage hs(300, 100);
    auto tf = TextField::create();
    tf->set_defaultTextFormat(TextFormat("DejaVu Sans", 16, 0x000000));
    tf->set_type(TextFieldType::INPUT);
    tf->set_border(true);
    tf->set_x(10);
    tf->set_y(10);
    tf->set_width(200);
    tf->set_height(30);
    hs.stage().addChild(tf);
    // Counts one change for "hello" and one for the backspace. The listener is attached before
    // "lost" is sent, so the total of 2 also shows that the unfocused text raised no event.
    int changes = 0;
    tf->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });

    hs.stage().handleTextInput("lost");  // nothing has focus yet
    EXPECT_EQ(tf->get_text(), "");
    // The field spans 10 to 210 across and 10 to 40 down: this click falls inside it, the later
    // one at 250, 80 outside.
    hs.click(50, 20);
    EXPECT_TRUE(tf->hasFocus());
    hs.stage().handleTextInput("hello");
    hs.stage().handleKeyDown(Keyboard::BACKSPACE, 8);
    EXPECT_EQ(tf->get_text(), "hell");
    EXPECT_EQ(changes, 2);
    // Runs a frame so the typed text is in the pixels read below.
    hs.step();
    bool ink = false;
    // The scan starts two pixels inside the field's edges, so its border isn't taken for text. The
    // mask drops the top byte before the comparison.
    for (int x = 12; x < 100; ++x)
        for (int y = 12; y < 38; ++y) ink |= (hs.pixel(x, y) & 0xFFFFFF) < 0x404040;
    EXPECT_TRUE(ink);
    hs.click(250, 80);  // clicking elsewhere takes the focus away
    EXPECT_FALSE(tf->hasFocus());
}

TEST(TextFieldOnStage, WheelScrollsAMultilineField) {
    testsupport::HeadlessStage hs(300, 100);
    auto tf = TextField::create();
    tf->set_multiline(true);
    tf->set_text("1\n2\n3\n4\n5\n6");
    tf->set_height(30);
    hs.stage().addChild(tf);
    // With no room to scroll, the wheel checks below would mean nothing, so the test stops here.
    ASSERT_GT(tf->get_maxScrollV(), 1);
    // The wheel call carries no position, so the pointer must rest on the field first.
    hs.moveTo(10, 10);
    hs.stage().handleMouseWheel(-3);
    EXPECT_EQ(tf->get_scrollV(), 2);
    hs.stage().handleMouseWheel(3);
    EXPECT_EQ(tf->get_scrollV(), 1);
}

TEST(NetworkOnStage, FramesDeliverLoaderEvents) {
    testsupport::HeadlessStage hs;
    test::HttpServer server;
    server.reply("/x", 200, "reply");
    auto loader = std::make_shared<URLLoader>();
    bool done = false;
    loader->addEventListener(Event::COMPLETE, [&](Event&) { done = true; });
    loader->load(URLRequest(server.url("/x")));
    // Loader events arrive while frames are stepped, so the loop keeps stepping; the time limit
    // turns a lost reply into a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) hs.step();
    EXPECT_TRUE(done);
    EXPECT_EQ(loader->data, "reply");
    // The engine is shared by the whole process, so it is reset before the next test uses it.
    NetEngine::instance().reset();
}

}  // namespace
