/*
 * Exercises the messages shown over the editor: connection and conflict alerts, the confirm window
 * and the notification box. Connection alerts put themselves on the shared overlay when created,
 * while the notification is added to the root by the test. Frames are then stepped so that layout
 * and drawing take place, and the checks read both object state and rendered pixels. The flash
 * also runs on the shared tween manager, which those frames drive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextFit.h"
#include "UIFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "display/DisplayObjectContainer.h"
#include "game/World.h"
#include "model/BehaviorComponent.h"
#include "server/RESTClientEvent.h"
#include "tween/TweenManager.h"
#include "ui/ConfirmWindow.h"
#include "ui/ConflictAlert.h"
#include "ui/ConnectionAlert.h"
#include "ui/CustomButton.h"
#include "ui/Growl.h"
#include "ui/ToolTip.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace {

class AlertsTest : public uitest::UITest {
protected:
    // The connection alerts on the overlay, bottom first.
    std::vector<std::shared_ptr<ui::ConnectionAlert>> alerts() const {
        // The cast drops whatever else lives on the overlay, so tests can compare the alerts
        // alone.
        std::vector<std::shared_ptr<ui::ConnectionAlert>> list;
        for (int i = 0; i < MainState::overlay->get_numChildren(); ++i)
            if (auto alert = std::dynamic_pointer_cast<ui::ConnectionAlert>(MainState::overlay->getChildAt(i)))
                list.push_back(alert);
        return list;
    }
    // Clicks the middle of the object by its global position, so the parents' offsets count and an
    // object lying on top can take the click instead.
    void clickOn(const std::shared_ptr<display::DisplayObject>& object) {
        auto p = object->localToGlobal(display::Point(object->get_width() * 0.5, object->get_height() * 0.5));
        hs->moveTo(p.x, p.y);
        hs->click(p.x, p.y);
    }
};

TEST_F(AlertsTest, ConnectionAlertIsCentredOnTheOverlayAndOKRemovesOnlyItself) {
    auto first = ui::ConnectionAlert::create("Unable to save level update!");
    auto second = ui::ConnectionAlert::create("Unable to save sprite!");
    frame();
    ASSERT_EQ(alerts().size(), 2u);
    // The centre comes out at 300 + 360 / 2 = 480 and 230 + 180 / 2 = 320.
    EXPECT_EQ(first->get_x(), 300);
    EXPECT_EQ(first->get_y(), 230);
    EXPECT_EQ(first->get_width(), 360);
    EXPECT_EQ(first->get_height(), 180);
    EXPECT_EQ(first->get_okButton()->get_x(), 90);
    EXPECT_EQ(first->get_okButton()->get_parent(), first->get_box());
    EXPECT_TRUE(log->contains("Connection Error. Unable to save level update!"));
    // The dark box starts 20 pixels below the window.
    EXPECT_EQ(rgb(480, 230 + 30), 0x202020u);
    // Ten pixels down is still inside the window but above the box, in the strip that stays black.
    EXPECT_EQ(rgb(480, 230 + 10), 0x000000u);

    // The second alert was added last and covers the first, so it is closed first; only then can a
    // click reach the other OK button.
    clickOn(second->get_okButton());
    EXPECT_EQ(alerts(), std::vector<std::shared_ptr<ui::ConnectionAlert>>{first});
    clickOn(first->get_okButton());
    EXPECT_TRUE(alerts().empty());
    first->close();  // no longer in a container: nothing
}

TEST_F(AlertsTest, FailuresOfTheWorldAndTheBehavioursShowTheirAlert) {
    auto world = game::World::get_instance();
    world->showLoadFailure("Level load failure", nlohmann::ordered_json(), true);
    // The component gets an empty owner pointer: its failure handlers must show their alert
    // without an entity behind them.
    auto behaviors = std::make_shared<model::BehaviorComponent>(std::weak_ptr<core::EntityClass>());
    server::RESTClientEvent failed("RESTClientFailure", nlohmann::ordered_json());
    behaviors->saveFailure(failed);
    behaviors->onVersionCheckFail(failed);
    frame();
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 3u);
    // The alerts stack in the order of the calls, so index 0 is the oldest.
    EXPECT_EQ(shown[0]->get_message(), "Level load failure");
    EXPECT_EQ(shown[1]->get_message(), "Unable to save behaviors!");
    EXPECT_EQ(shown[2]->get_message(), "Unable to verify behavior version!");
    EXPECT_TRUE(shown[2]->get_visible());
    // The point lies 10 pixels inside the right and bottom edges of a window at (300, 230) that is
    // 360 by 180.
    EXPECT_EQ(rgb(650, 400), 0x202020u);
    savePNG("alerts.png");
}

// The fixed windows hold every text their callers give them.
TEST_F(AlertsTest, EveryCallersTextFitsItsWindow) {
    std::vector<std::shared_ptr<display::DisplayObject>> windows;
    for (const char* message :
         {"Unable to save behaviors!", "Unable to verify behavior version!", "Unable to save level update!",
          "Level load failure", "Unable to save sprite!", "Game art did not load correctly", "Unable to save clones",
          "Unable to save settings update", "Unable to save level changes!", "Unable to save changes!"})
        windows.push_back(ui::ConnectionAlert::create(message));
    for (const char* message :
         {"Someone else was updating these behaviors", "Someone else was updating this sprite at the same time"})
        windows.push_back(ui::ConflictAlert::create(message, {"Save MY Changes", "Keep THEIR Changes"}));
    windows.push_back(ui::ConfirmWindow::create(MainState::overlay, 0, 0));
    auto growl = ui::Growl::create();
    root->addChild(growl);
    growl->set_msg("saving is locked");
    windows.push_back(growl);
    frame();
    frame();
    // Faults are added as failures without stopping the loop, so one run lists all the texts that
    // do not fit.
    for (const auto& window : windows)
        for (const auto& fault : widgettest::textOutsideItsBox(*window)) ADD_FAILURE() << fault;
}

TEST_F(AlertsTest, NotificationShowsItsMessageOnlyWhenThereIsOne) {
    auto growl = ui::Growl::create();
    root->addChild(growl);
    // A new notification is visible even without a message. It is an empty text passed to set_msg
    // that hides it, as the end of this test shows.
    EXPECT_TRUE(growl->get_visible());
    EXPECT_EQ(growl->get_width(), 120);
    EXPECT_EQ(growl->get_height(), 50);
    EXPECT_FALSE(growl->get_background()->get_visible());
    EXPECT_TRUE(ui::ToolTip::find(growl));
    EXPECT_TRUE(ui::ToolTip::find(growl)->keep);

    growl->set_msg("saving is locked");
    EXPECT_TRUE(growl->get_visible());
    EXPECT_EQ(growl->label->get_text(), "saving is locked");
    EXPECT_EQ(growl->label->get_x(), 22);
    double h = growl->label->get_height();
    // Centred in the 50 pixel height, moved up by 10 and rounded to a whole pixel. A label 20 high
    // would give floor(25 - 10 - 10 + 0.5) = 5. The height is read back because it depends on the
    // font.
    EXPECT_EQ(growl->label->get_y(), std::floor(50 * 0.5 - h * 0.5 - 10 + 0.5));
    growl->set_msg("");
    EXPECT_FALSE(growl->get_visible());
}

TEST_F(AlertsTest, FlashShowsTheBackgroundWhileItRunsAndHidesItAfter) {
    auto growl = ui::Growl::create();
    growl->set_msg("saving is locked");
    growl->move(700, 500);
    root->addChild(growl);
    frame();
    // Baseline for the later checks: half-way across and 5 pixels above the bottom edge, the
    // notification is black when no flash runs.
    EXPECT_EQ(rgb(700 + 60, 500 + 45), 0x000000u);
    growl->flash();
    EXPECT_EQ(growl->flashes, 1);
    frame(50);
    auto background = growl->get_background();
    EXPECT_TRUE(background->get_visible());
    // Only the red channel is tested: yellow has red in it and black has none, so a half-faded
    // background passes too.
    EXPECT_NE(rgb(700 + 5, 500 + 45) & 0xFF0000, 0u);  // the yellow background shows at the edge
    EXPECT_NE(rgb(700 + 60, 500 + 45), 0x000000u);
    // A second flash restarts the fade; the background hides once the last one has run.
    frame(100);
    growl->flash();
    // Twenty frames of 16 make 320 since the second flash but 470 since the first. Another twenty
    // make 640, by which time the fade must be over.
    for (int i = 0; i < 20; ++i) frame(16);
    EXPECT_TRUE(background->get_visible());
    for (int i = 0; i < 20; ++i) frame(16);
    EXPECT_FALSE(background->get_visible());
    EXPECT_FALSE(tween::TweenManager::instance().isTweening(background));
    EXPECT_EQ(rgb(700 + 60, 500 + 45), 0x000000u);
}

TEST_F(AlertsTest, FlashOfAHiddenNotificationShowsNothing) {
    auto growl = ui::Growl::create();
    growl->move(700, 500);
    root->addChild(growl);
    growl->set_msg("");
    growl->flash();
    frame(50);
    // The background's own flag is set by the flash, but its parent is hidden, so the pixel below
    // stays black.
    EXPECT_TRUE(growl->get_background()->get_visible());
    EXPECT_EQ(rgb(700 + 60, 500 + 45), 0x000000u);
}

}  // namespace
