/*
 * Checks when the shared tooltip appears and goes, where its bubble sits and what its help button
 * does. ToolTip is driven through static functions and has one tip, which the fixture puts on the
 * overlay before each test. A test registers text for a box, moves the pointer onto it and
 * advances time by passing milliseconds to frame(); 500 is the waiting time. Tips with a help
 * snippet act differently: they are wider, and they hide late so that the pointer can reach them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UIFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "bridge/Bridge.h"
#include "display/Event.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "support/ScriptedBridge.h"
#include "ui/IconButton.h"
#include "ui/ToolTip.h"
#include "widgets/Style.h"

using ui::TipPos;
using ui::ToolTip;

namespace {

class ToolTipTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        MainState::overlay->addChild(ToolTip::get_tip());
    }
    // A 40 x 20 white box at (x, y) on the root.
    std::shared_ptr<display::Sprite> box(double x, double y) {
        auto s = std::make_shared<display::Sprite>();
        s->get_graphics().beginFill(0xFFFFFF);
        s->get_graphics().drawRect(0, 0, 40, 20);
        s->set_x(x);
        s->set_y(y);
        root->addChild(s);
        return s;
    }
    bool shown() { return ToolTip::get_tip()->get_visible(); }
    // The help icon as the loader delivers it (here its red stand-in).
    void deliverHelpIcon() {
        // Tests whose tips carry a snippet call this before registering them, so the icon is there
        // when the help button is needed.
        display::Event done("loadComplete");
        ToolTip::writeIcons(done);
    }
};

TEST_F(ToolTipTest, ShowsOnlyOnceThePointerHasRestedHalfASecond) {
    auto target = box(300, 300);
    ToolTip::addTip(target, "Save the level");
    hs->moveTo(310, 310);
    EXPECT_EQ(ToolTip::get_activeObj(), target);
    frame(300);
    hs->moveTo(312, 310);  // moving restarts the wait
    // 300 + 499 milliseconds have passed since the pointer entered, but only 499 since it last
    // moved, so the tip must still be hidden.
    frame(499);
    EXPECT_FALSE(shown());
    frame(1);
    EXPECT_TRUE(shown());
    hs->moveTo(10, 10);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(ToolTip::get_activeObj());
    // Waiting past the full delay proves that leaving also dropped the timer and did not just hide
    // the tip.
    frame(600);
    EXPECT_FALSE(shown());
}

TEST_F(ToolTipTest, BubbleSitsCentredAboveTheObjectWithItsPointerDown) {
    auto target = box(300, 300);
    ToolTip::addTip(target, "Save");
    hs->moveTo(310, 310);
    frame(500);
    ASSERT_TRUE(shown());
    auto tf = ToolTip::get_textField();
    double tw = std::trunc(tf->get_textWidth());
    double W = tw + 20;
    EXPECT_EQ(ToolTip::get_bubbleWidth(), W);
    // This keeps the middle of the bubble at x 75 of the tip, within a pixel, for any text width:
    // W = 50 gives 50, so the bubble spans 50 to 100.
    EXPECT_EQ(ToolTip::get_bubbleX(), std::trunc((150 - W) * 0.5));
    auto tip = ToolTip::get_tip();
    EXPECT_EQ(tip->get_x(), std::trunc(300 + 20 - std::trunc(tip->get_width() * 0.5)));
    EXPECT_EQ(tip->get_y(), std::trunc(300 - (tf->get_textHeight() + 10)));
    // The pointer's tip, at x 75 of the bubble, touches the object's top.
    double H = std::trunc(tf->get_textHeight()) + 20;
    uint32_t bg = static_cast<uint32_t>(widgets::Style::TOOLTIP_BG) & 0xFFFFFF;
    EXPECT_EQ(rgb(int(tip->get_x() + 75), int(tip->get_y() + H + 3)), bg);
    EXPECT_EQ(rgb(int(tip->get_x() + ToolTip::get_bubbleX() + 4), int(tip->get_y() + H * 0.5)), bg);
}

TEST_F(ToolTipTest, ClickHidesAtOnceAndASnippetDelaysTheHide) {
    deliverHelpIcon();
    auto plain = box(100, 300);
    auto helped = box(400, 300);
    ToolTip::addTip(plain, "Plain");
    ToolTip::addTip(helped, "With help", TipPos::Right, false, std::string("node_help"));
    hs->moveTo(110, 310);
    frame(500);
    ASSERT_TRUE(shown());
    // A tip without a snippet goes on the click itself, with no frame between.
    hs->click(110, 310);
    EXPECT_FALSE(shown());

    hs->moveTo(410, 310);
    frame(500);
    ASSERT_TRUE(shown());
    ASSERT_TRUE(ToolTip::get_helpButton());
    EXPECT_EQ(ToolTip::get_helpButton()->get_parent(), ToolTip::get_tip());
    // The 34 extra pixels make room for the help button beside the text.
    EXPECT_EQ(ToolTip::get_bubbleWidth(), std::trunc(ToolTip::get_textField()->get_textWidth()) + 20 + 34);
    // Right of the object: the bubble's left edge 10 beyond the object's right edge.
    EXPECT_EQ(ToolTip::get_tip()->get_x() + ToolTip::get_bubbleX(), 400 + 40 + 10);
    hs->moveTo(10, 10);
    // Leaving the object starts a second wait of 500 milliseconds, during which the tip stays up;
    // 499 is the last moment before it ends.
    frame(499);
    EXPECT_TRUE(shown());
    frame(1);
    EXPECT_FALSE(shown());
}

TEST_F(ToolTipTest, EnteringTheBubbleKeepsItAndLeavingItHidesIt) {
    deliverHelpIcon();
    auto helped = box(400, 300);
    ToolTip::addTip(helped, "With help", TipPos::Right, false, std::string("node_help"));
    hs->moveTo(410, 310);
    frame(500);
    ASSERT_TRUE(shown());
    auto button = ToolTip::get_helpButton();
    auto inside = button->localToGlobal(display::Point(12, 12));
    // Moving from the object onto the button starts the delayed hide, and entering the bubble must
    // cancel it; 600 milliseconds would otherwise be enough to hide the tip.
    hs->moveTo(inside.x, inside.y);
    frame(600);
    EXPECT_TRUE(shown());
    hs->moveTo(10, 600);
    // Leaving the bubble hides it at once, unlike leaving the object, which waits.
    EXPECT_FALSE(shown());
}

TEST_F(ToolTipTest, HelpAsksTheHostPageOnlyWhenThereIsOne) {
    deliverHelpIcon();
    auto page = std::make_shared<test::ScriptedBridge>();
    bridge::Bridge::install(page);
    auto helped = box(400, 300);
    ToolTip::addTip(helped, "With help", TipPos::Right, false, std::string("node_help"));
    hs->moveTo(410, 310);
    frame(500);
    auto button = ToolTip::get_helpButton();
    auto inside = button->localToGlobal(display::Point(12, 12));
    hs->moveTo(inside.x, inside.y);
    hs->click(inside.x, inside.y);
    EXPECT_FALSE(shown());
    // The size is asserted first because the next line reads element 0, which an empty list would
    // not have.
    ASSERT_EQ(page->callsOf("showSnippet").size(), 1u);
    EXPECT_EQ(page->callsOf("showSnippet")[0].args, bridge::Args{"node_help"});

    // With the page removed, help() still has to hide the tip. It is then called again with no tip
    // showing, and the log must hold the message about the null object.
    bridge::Bridge::install(nullptr);
    hs->moveTo(410, 310);
    frame(500);
    ToolTip::help();
    EXPECT_FALSE(shown());
    ToolTip::help();
    EXPECT_TRUE(log->contains("ERROR - can't show help for null object"));
}

TEST_F(ToolTipTest, ClearedTipsStopShowingAndKeptOnesStay) {
    auto cleared = box(100, 300);
    auto kept = box(300, 300);
    ToolTip::addTip(cleared, "Gone");
    ToolTip::addTip(cleared, "Gone again");  // replaces; listeners stay single
    // The last argument marks the tip as kept, which is what lets it survive clearTips() below.
    ToolTip::addTip(kept, "Kept", std::nullopt, true);
    EXPECT_EQ(ToolTip::find(cleared)->message, "Gone again");
    // Two calls for the same object count as one tip, so there are two in all, not three.
    EXPECT_EQ(ToolTip::count(), 2u);
    // A pending tip of a cleared object is cancelled with it.
    hs->moveTo(110, 310);
    ToolTip::clearTips();
    frame(600);
    EXPECT_FALSE(shown());
    // The pointer is still on the box, so it has to leave before it can enter again. Of the two
    // entries that follow, only one may log the missing tip.
    hs->moveTo(10, 10);
    hs->moveTo(110, 310);
    hs->moveTo(10, 10);
    hs->moveTo(110, 310);
    EXPECT_EQ(log->count("no tooltip found for object:"), 1u);
    hs->moveTo(310, 310);
    frame(500);
    EXPECT_TRUE(shown());
    ToolTip::dumpTips();
    EXPECT_TRUE(log->contains("tip def:Kept"));
    // Only the kept tip is left to list.
    EXPECT_TRUE(log->contains("==== 1 tips ===="));
}

TEST_F(ToolTipTest, CleanupCancelsAPendingTip) {
    auto target = box(300, 300);
    ToolTip::addTip(target, "Later");
    hs->moveTo(310, 310);
    ToolTip::cleanup();
    // 600 milliseconds is longer than the wait, so a timer that outlived cleanup() would show the
    // tip here.
    frame(600);
    EXPECT_FALSE(shown());
}

}  // namespace
