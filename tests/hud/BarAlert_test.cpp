// The Bar node (value shown capped, passed on limited to the maximum) and the
// Alert node (one window per node, opened for the first "show", answered by
// its button or "hide"), on the headless stage.

#include "HudFixture.h"

#include <cmath>

#include "TextFit.h"

#include "display/TextField.h"
#include "logic/hud/Alert.h"
#include "logic/hud/Bar.h"
#include "ui/hud/HUDButton.h"
#include "ui/hud/HUDProgressBar.h"
#include "ui/hud/HUDWindow.h"

namespace hudtest {
namespace {

using logic::hud::Alert;
using logic::hud::Bar;

// Bars are driven through evaluate() and checked in two ways: by the progress bar's own value and
// by the pixels on the headless stage. shownBar() ends with frame(), since pixels can be read only
// after the pending widgets are drawn and composited.
class BarTest : public HudTest {
protected:
    std::shared_ptr<Bar> shownBar(Json settings = Json::object()) {
        auto r = record(1, 1, std::move(settings));
        auto n = node<Bar>(Bar::PATH, &r);
        cls->refreshUI();
        frame();
        return n;
    }
    // The longest run of the fill colour along the bar's middle row.
    int fill(const Bar& bar, uint32_t rgb) {
        // The scan covers columns 0 to 299, so a bar must end left of 300 to be measured whole. A
        // pixel of another colour sets the run back to 0, so scattered matches don't add up.
        int y = int(bar.comp->get_y() + bar.comp->get_height() / 2), best = 0, run = 0;
        for (int x = 0; x < 300; ++x) {
            run = countNear(x, y, 1, 1, rgb) ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    }
};

TEST_F(BarTest, ShowsTheValueCappedAndPassesItOnLimitedToTheMaximum) {
    auto n = shownBar({{"val", 5}, {"max", 10}, {"barColor", 0x00FF00}, {"frameColor", 0xFFFFFF},
                       {"comp_x", 20}, {"comp_y", 40}});
    struct Case {
        logic::Value in;
        double shown;
        double out;
    };
    // With a maximum of 10, 25 becomes 10 and -3 becomes 0, on the bar and at the output alike. An
    // empty value is sent as a real 0: the fallback of -1 would show up if no value had been
    // passed on.
    for (const auto& c : {Case{25, 10, 10}, Case{-3, 0, 0}, Case{4, 4, 4}, Case{{}, 0, 0}}) {
        n->evaluate(nullptr, 0, c.in, std::string("t"));
        EXPECT_EQ(n->bar()->get_value(), c.shown);
        ASSERT_FALSE(sent(n).empty());
        EXPECT_EQ(sent(n).back().value.value_or(-1), c.out);
        EXPECT_FALSE(sent(n).back().text.has_value());  // text and list are not passed on
    }
    // NaN goes through the limiting unchanged. The fallback of 0 isn't NaN, so a missing value
    // would fail the check.
    n->evaluate(nullptr, 0, std::nan(""), std::nullopt);
    EXPECT_TRUE(std::isnan(sent(n).back().value.value_or(0)));
    EXPECT_EQ(n->get_val(), 5);  // signals never change the setting
}

TEST_F(BarTest, FillFollowsTheValueOnScreen) {
    auto n = shownBar({{"val", 10}, {"max", 10}, {"barColor", 0x00FF00}, {"frameColor", 0xFFFFFF},
                       {"comp_x", 20}, {"comp_y", 40}});
    int full = fill(*n, 0x00FF00);
    EXPECT_NEAR(full, 97, 2);
    n->evaluate(nullptr, 0, 4, std::nullopt);
    frame();
    // Four tenths of 97 is 38.8, so runs of 37 to 40 pixels pass. Without the frame() above, the
    // old fill would still be on the stage.
    EXPECT_NEAR(fill(*n, 0x00FF00), 97 * 0.4, 2);
    EXPECT_GT(countNear(20, 39, 100, 3, 0xFFFFFF), 50);  // the frame's top edge
    savePNG("hud_bar.png");
}

TEST_F(BarTest, SettingsRedrawFromTheSavedValue) {
    auto n = shownBar({{"val", 5}, {"max", 10}});
    n->evaluate(nullptr, 0, 7, std::nullopt);
    n->set_max(3);  // the panel changes the maximum while the bar shows 7
    EXPECT_EQ(n->bar()->get_value(), 3);
    EXPECT_EQ(n->bar()->get_maximum(), 3);
    n->evaluate(nullptr, 0, 2, std::nullopt);
    n->reset(false);
    EXPECT_EQ(n->bar()->get_value(), 2);  // play keeps it
    n->reset(true);
    // The setting is still 5 but the maximum is now 3, so the editor shows 3 and not the 5 of the
    // record.
    EXPECT_EQ(n->bar()->get_value(), 3);  // the editor shows the setting again
}

TEST_F(BarTest, PaletteNodeShowsFiveOfTenInRandomColoursAndRecordsReplaceThem) {
    auto n = node<Bar>(Bar::PATH);
    cls->refreshUI();
    EXPECT_EQ(n->bar()->get_value(), 5);
    EXPECT_EQ(n->bar()->get_maximum(), 10);
    EXPECT_LE(uint32_t(n->get_barColor()), 0xFFFFFFu);
    EXPECT_NE(n->get_barColor(), 0xCCCCCC);
    auto saved = n->data();
    EXPECT_EQ(saved["barColor"], n->get_barColor());
    EXPECT_EQ(saved["val"], 5);
    auto r = record(1, 1, {{"val", 2}, {"max", 4}, {"frameColor", 0x123456}, {"barColor", 0x654321}});
    auto m = node<Bar>(Bar::PATH, &r);
    EXPECT_EQ(m->get_frameColor(), 0x123456);
    EXPECT_EQ(m->get_barColor(), 0x654321);
    EXPECT_EQ(m->bar()->get_value(), 2);
    EXPECT_EQ(m->bar()->barColor, 0x654321u);
}

// Sends "show" back into the alert when "click" reaches it.
struct ReShow : logic::Node {
    std::weak_ptr<Alert> alert;
    int calls = 0;
    void evaluate(const EntityPtr& e, int32_t, logic::Value, const logic::Text&, const logic::List&) override {
        // Counted before the show is sent back, so a refused show can be told from a click that
        // never arrived.
        ++calls;
        if (auto a = alert.lock()) a->evaluate(e, 0, 99, std::nullopt);
    }
};

// Input 0 is "show", input 1 is "hide", and the one output carries the click. shownAlert() builds
// and draws the window, which stays hidden until a show arrives.
class AlertTest : public HudTest {
protected:
    std::shared_ptr<Alert> shownAlert(Json settings = Json::object()) {
        auto r = record(2, 1, std::move(settings));
        auto n = node<Alert>(Alert::PATH, &r);
        cls->refreshUI();
        frame();
        return n;
    }
};

TEST_F(AlertTest, FirstShowWinsAndTheClickGoesToItsObjectWithItsValue) {
    auto a = shownAlert({{"header", "Done"}, {"message", "Well played."}, {"buttonLabel", "OK"}});
    auto objA = place(cls, 0, 0, 1, "A"), objB = place(cls, 0, 0, 2, "B");
    EXPECT_FALSE(a->comp->get_visible());
    a->evaluate(objA, 0, 7, std::nullopt);
    EXPECT_TRUE(a->comp->get_visible());
    EXPECT_TRUE(log->contains("[Alert] evaluate:7"));
    EXPECT_TRUE(log->contains("Alert open"));
    a->evaluate(objB, 0, 3, std::nullopt);  // ignored while open
    frame();
    // A real click on the button where it is on screen.
    auto& b = *a->button();
    // The button sits inside the window, so its middle is turned into stage coordinates before the
    // click.
    auto p = b.localToGlobal(display::Point(b.get_width() / 2, b.get_height() / 2));
    hs->click(p.x, p.y);
    ASSERT_EQ(sent(a).size(), 1u);
    EXPECT_EQ(sent(a)[0].entity, "A");
    EXPECT_EQ(*sent(a)[0].value, 7);
    EXPECT_FALSE(a->comp->get_visible());
    a->close();  // nothing open any more
    EXPECT_TRUE(log->contains("ERROR: Something happened to our entity!"));
    EXPECT_EQ(sent(a).size(), 1u);
}

TEST_F(AlertTest, HideSendsClickForTheHiderAndResetSendsNothing) {
    auto a = shownAlert();
    auto obj = place(cls, 0, 0, 3, "H");
    // A hide sends its click even with no window open, naming the hiding object. This differs from
    // close(), which logs an error and sends nothing when there is no show to answer.
    a->evaluate(obj, 1, 4, std::nullopt);  // "hide" while closed
    EXPECT_TRUE(log->contains("Alert close"));
    ASSERT_EQ(sent(a).size(), 1u);
    EXPECT_EQ(sent(a)[0].entity, "H");
    a->evaluate(obj, 0, 1, std::nullopt);
    // Reset drops the open show without a click, so the count is still the one from the hide
    // above.
    a->reset(false);
    EXPECT_FALSE(a->comp->get_visible());
    EXPECT_EQ(sent(a).size(), 1u);
    EXPECT_TRUE(a->comp->get_mouseEnabled());  // the window keeps the mouse in play too
    a->evaluate(obj, 0, 1, std::nullopt);  // closed again: a new show opens it
    EXPECT_TRUE(a->comp->get_visible());
}

TEST_F(AlertTest, AShowFromTheClicksOwnChainIsIgnored) {
    auto a = shownAlert();
    auto again = std::make_shared<ReShow>();
    again->alert = a;
    again->setup(nullptr, 1, 0);
    auto link = std::make_shared<logic::Link>();
    link->connect(again->inputs[0], a->outputs[0]);
    a->evaluate(nullptr, 0, 1, std::nullopt);
    // The hide sends the click, the click reaches ReShow, and its show with 99 comes back while
    // the alert is still handling the hide. Were it accepted, the window would be open at the end.
    a->evaluate(nullptr, 1, 1, std::nullopt);
    EXPECT_EQ(again->calls, 1);
    EXPECT_FALSE(a->comp->get_visible());
    // This node wasn't made by node(), so the loop over nodes in TearDown doesn't reach it.
    again->cleanup();
}

TEST_F(AlertTest, WindowIsSizedByItsContentCappedByTheViewAndCentred) {
    auto a = shownAlert({{"header", "Title"}, {"message", "A longer message line"}, {"buttonLabel", "OK"}});
    auto& header = *a->headerLabel();
    auto& message = *a->messageLabel();
    // The header counts at twice its own width. The widest of the three, plus 40, is the window's
    // width.
    double w = std::max({std::trunc(header.get_width() * 2), std::trunc(message.get_width()),
                         std::trunc(a->button()->get_width())});
    EXPECT_EQ(a->comp->get_width(), w + 40);
    EXPECT_EQ(a->window()->get_height(), 110);
    EXPECT_EQ(a->comp->get_x(), std::trunc(768 * 0.5 - a->comp->get_width() * 0.5));
    EXPECT_EQ(a->comp->get_y(), std::trunc(320 * 0.5 - a->comp->get_height() * 0.5));
    // Two truncations, not one: with a window of 201 and a button of 61, 100.5 becomes 100 and
    // then 69.5 becomes 69, where a single truncation at the end would give 70.
    EXPECT_EQ(a->button()->get_x(), std::trunc(std::trunc(a->comp->get_width() * 0.5) - a->button()->get_width() * 0.5));

    game::World::get_instance()->set_viewWidth(150);
    a->set_header(std::string("A much longer title"));  // re-laid out and re-centred
    // The width stops at 150 - 40 = 110, which puts the window at 75 - 55 = 20.
    EXPECT_EQ(a->comp->get_width(), 110);
    EXPECT_EQ(a->comp->get_x(), std::trunc(150 * 0.5 - 55));
}

// The packaged game's alerts, each window holding its texts.
TEST_F(AlertTest, TheGamesAlertsHoldTheirTexts) {
    struct Texts {
        const char *header, *message, *button;
    } games[] = {{"Meadow cleared!", "The quarry lies ahead.", "Go on"},
                 {"Quarry cleared!", "The portal leads up to the ridge.", "Go on"},
                 {"Ridge cleared!", "Back to the meadow for more coins.", "Play again"},
                 {"Out of health!", "The beetles won this time.", "Try again"}};
    // Each round closes its alert, so no window of an earlier round is still open. A text that
    // doesn't fit is a non-fatal failure, so the remaining alerts are checked as well.
    for (const auto& t : games) {
        auto a = shownAlert({{"header", t.header}, {"message", t.message}, {"buttonLabel", t.button}});
        a->evaluate(nullptr, 0, 1, std::nullopt);
        frame();
        for (const auto& fault : widgettest::textOutsideItsBox(*a->comp)) ADD_FAILURE() << t.header << ": " << fault;
        a->close();
    }
}

TEST_F(AlertTest, MissingTextsShowTheBuiltInOnesAndColoursApply) {
    auto r = record(2, 1, {{"bgColor", 0x203040}, {"btnColor", 0x3070C0}, {"textColor", 0xF0F0F0}});
    auto a = node<Alert>(Alert::PATH, &r);
    cls->refreshUI();
    EXPECT_EQ(a->headerLabel()->get_text(), "Hello.");
    EXPECT_EQ(a->messageLabel()->get_text(), "Please click the button below.");
    EXPECT_EQ(a->button()->get_label(), "Click Me.");
    EXPECT_EQ(a->button()->get_color(), 0x3070C0u);
    EXPECT_EQ(a->headerLabel()->get_textField()->get_textColor(), 0xF0F0F0u);
    // The built-in texts are only shown: the setting stays null, so a saved record doesn't gain
    // them.
    EXPECT_EQ(a->data()["header"], nullptr);
    a->evaluate(nullptr, 0, 1, std::nullopt);
    frame();
    savePNG("hud_alert.png");
    // The background's green and blue, 48 and 64, are more than 40 away from the stage's black, so
    // bare stage pixels don't count as a match.
    auto c = a->comp->localToGlobal(display::Point(a->comp->get_width() / 2, 60));
    EXPECT_GT(countNear(int(c.x) - 30, int(c.y), 60, 4, 0x203040), 20);  // the window's background
}

TEST_F(AlertTest, AWindowRebuiltWhileOpenIsShownAgain) {
    auto a = shownAlert();
    a->evaluate(nullptr, 0, 5, std::nullopt);
    // Removing the UI takes away the component but not the show being held: the rebuilt window
    // opens without a new show, and its click still carries the 5.
    cls->removeUI();
    cls->refreshUI();
    ASSERT_TRUE(a->comp);
    EXPECT_TRUE(a->comp->get_visible());
    a->close();  // its button
    ASSERT_EQ(sent(a).size(), 1u);
    EXPECT_EQ(*sent(a)[0].value, 5);
}

}  // namespace
}  // namespace hudtest
