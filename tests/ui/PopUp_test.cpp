/*
 * Checks where pop-ups place themselves around a target, how they draw, and what closing or
 * answering them does. Placement tests give a pop-up a target rectangle and read position,
 * direction and arrow at once; drawing tests read pixels after a frame. For the confirm and
 * conflict windows, the fixture records events by type and clicks the real buttons through the
 * stage. That list is never emptied within a test, so later checks include the earlier answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "game/World.h"
#include "ui/ConfirmWindow.h"
#include "ui/ConflictAlert.h"
#include "ui/PopUp.h"
#include "widgets/NineSlice.h"
#include "widgets/Panel.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"

using ui::PopUp;

namespace {

class PopUpTest : public uitest::UITest {
protected:
    // Clicks the middle of a widget through the stage.
    void clickOn(const std::shared_ptr<display::DisplayObject>& object) {
        // The middle is turned into stage coordinates, so the click also lands on buttons nested
        // inside a window. The pointer moves there first, as it would before a real click.
        auto p = object->localToGlobal(display::Point(object->get_width() * 0.5, object->get_height() * 0.5));
        hs->moveTo(p.x, p.y);
        hs->click(p.x, p.y);
    }
    std::vector<std::string> events;
    void record(display::EventDispatcher& source, const std::vector<std::string>& types) {
        for (const auto& type : types)
            source.addEventListener(type, display::Listener([this](display::Event& e) { events.push_back(e.get_type()); }));
    }
};

// One row of the placement table: the target and options go in, and the position, direction and
// arrow shift are expected out. The width is not listed because the test uses 100 throughout.
struct Placement {
    const char* name;
    display::Rectangle target;
    double height;
    bool enableSouth;
    bool northOnly;
    double x, y;
    const char* direction;
    // How far the arrow moves along its side when the pop-up was pushed back onto the stage and is
    // no longer centred on the target.
    double dx, dy;
};

// The arrow's apex lands on the middle of the target's edge facing the pop-up.
display::Point facingEdge(const display::Rectangle& t, const std::string& direction) {
    if (direction == "south") return {t.x + t.width * 0.5, t.y + t.height};
    if (direction == "east") return {t.x + t.width, t.y + t.height * 0.5};
    if (direction == "west") return {t.x, t.y + t.height * 0.5};
    // "north" ends up here: the pop-up is above, so the arrow points at the target's top edge.
    return {t.x + t.width * 0.5, t.y};
}

TEST_F(PopUpTest, PlacesItselfBesideTheTargetAndKeepsTheArrowOnIt) {
    const Placement cases[] = {
        {"room above", {430, 300, 100, 40}, 100, true, false, 430, 176, "north", 0, 0},
        {"near the top", {430, 50, 100, 40}, 100, true, false, 554, 20, "east", 0, 0},
        {"near the top right", {900, 50, 40, 40}, 100, true, false, 776, 20, "west", 0, 0},
        {"side, clamped at the bottom", {10, 600, 40, 30}, 100, true, false, 74, 540, "east", 0, 25},
        {"top left, room below", {10, 10, 40, 30}, 100, true, false, 0, 44, "south", -20, 0},
        {"top left, no room below", {10, 10, 40, 30}, 600, true, false, 74, 0, "east", 0, -275},
        {"south off: no top clamp", {10, 10, 40, 30}, 600, false, false, 74, -275, "east", 0, 0},
        {"north only", {10, 10, 40, 30}, 100, true, true, -20, -114, "north", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto popUp = PopUp::create(root, 0, 0, "");
        popUp->setSize(100, c.height);
        // Size and options are set before the target, since the position is read right after
        // set_targetRect() with no frame between.
        popUp->enableSouth = c.enableSouth;
        popUp->northOnly = c.northOnly;
        popUp->set_targetRect(c.target);
        EXPECT_EQ(popUp->get_x(), c.x);
        EXPECT_EQ(popUp->get_y(), c.y);
        EXPECT_EQ(popUp->direction, c.direction);
        EXPECT_EQ(popUp->get_arrowShiftX(), c.dx);
        EXPECT_EQ(popUp->get_arrowShiftY(), c.dy);
        // The apex is relative to the pop-up, so its position is added before comparing with a
        // point on the stage.
        auto apex = popUp->get_arrowApex();
        EXPECT_EQ(display::Point(apex.x + popUp->get_x(), apex.y + popUp->get_y()),
                  facingEdge(c.target, c.direction));
        popUp->close();
    }
}

TEST_F(PopUpTest, DrawsItsBodyAndArrowAndHidesItsTitle) {
    auto popUp = PopUp::create(root, 0, 0, "Title", -1, 200, 120);
    popUp->set_targetRect(display::Rectangle(380, 400, 200, 40));
    frame();
    EXPECT_EQ(popUp->get_x(), 380);
    // 400 - 120 - 24 = 256. The body ends at 376 and the arrow fills the 24 pixels down to its
    // apex at (480, 400).
    EXPECT_EQ(popUp->get_y(), 256);
    uint32_t arrow = static_cast<uint32_t>(widgets::Style::BACKGROUND) & 0xFFFFFF;
    EXPECT_EQ(rgb(480, 390), arrow);
    // Only 4 pixels above the apex the arrow is narrow, so a point 10 pixels to the side is
    // already outside it.
    EXPECT_EQ(rgb(470, 396), 0x000000u);
    // The body runs from y 20 to the height; the title bar is not shown.
    EXPECT_EQ(rgb(480, 256 + 10), 0x000000u);
    EXPECT_EQ(rgb(480, 256 + 60), static_cast<uint32_t>(widgets::Style::darkSlices->color) & 0xFFFFFF);
    EXPECT_FALSE(popUp->get_titleBar()->get_parent());
}

TEST_F(PopUpTest, DensityTwoAimsAtTheObjectsHalvedPosition) {
    BuilderState::screenDensity = 2;
    auto object = std::make_shared<display::Sprite>();
    object->get_graphics().beginFill(0xFFFFFF);
    object->get_graphics().drawRect(0, 0, 40, 20);
    object->set_x(200);
    object->set_y(100);
    root->addChild(object);
    auto popUp = PopUp::create(root, 0, 0, "");
    popUp->set_targetObject(object);
    ASSERT_TRUE(popUp->get_target());
    // Only the position is halved; the 40 x 20 size stays as it is.
    EXPECT_EQ(*popUp->get_target(), display::Rectangle(100, 50, 40, 20));
}

TEST_F(PopUpTest, CloseRemovesItAndGivesTheWorldTheFocus) {
    auto popUp = PopUp::create(root, 0, 0, "");
    popUp->close();
    EXPECT_FALSE(popUp->get_parent());
    EXPECT_FALSE(hs->stage().get_stageFocusRect());
    // Closing hands the keyboard focus to the world, so that keys go to the game again.
    EXPECT_EQ(hs->stage().get_focus(), game::World::get_instance());
    popUp->close();  // in no container: nothing
    root->addChild(popUp);
    EXPECT_EQ(popUp->get_parent(), root);
}

TEST_F(PopUpTest, ConfirmWindowAnswersOnceAndClosesOnce) {
    auto window = ui::ConfirmWindow::create(root, 0, 0);
    record(*window, {ui::ConfirmWindow::CONFIRM, ui::ConfirmWindow::CANCEL});
    frame();
    EXPECT_EQ(window->get_width(), 221);
    EXPECT_EQ(window->get_height(), 100);
    EXPECT_TRUE(window->isOpen);
    window->set_targetRect(display::Rectangle(400, 400, 40, 20));
    EXPECT_EQ(window->direction, "north");
    // 400 - 110.5 + 20 = 309.5, cut to 309.
    EXPECT_EQ(window->get_x(), int(400 - 221 * 0.5 + 20));
    frame();
    clickOn(window->deleteButton);
    EXPECT_EQ(events, (std::vector<std::string>{"confirm"}));
    EXPECT_FALSE(window->get_parent());
    EXPECT_FALSE(window->isOpen);
    root->addChild(window);
    // The window was put back by hand, but isOpen is already false, so this second close() leaves
    // it in its container.
    window->close();  // already closed once: stays
    EXPECT_EQ(window->get_parent(), root);

    auto second = ui::ConfirmWindow::create(root, 0, 0);
    record(*second, {ui::ConfirmWindow::CONFIRM, ui::ConfirmWindow::CANCEL});
    second->set_targetRect(display::Rectangle(400, 400, 40, 20));
    // Both windows report into the same list, so the first is taken off the stage before the
    // second is clicked.
    root->removeChild(window);
    frame();
    clickOn(second->cancelButton);
    EXPECT_EQ(events, (std::vector<std::string>{"confirm", "cancel"}));
    EXPECT_FALSE(second->get_parent());
}

TEST_F(PopUpTest, ConflictAlertIsCentredOnTheStageAndItsButtonsAnswerByPlace) {
    auto alert = ui::ConflictAlert::create("Someone else was updating these behaviors",
                                           {"Keep THEIR Changes", "Save MY Changes"});
    record(*alert, {ui::ConflictAlert::CONFLICT_OVERWRITE, ui::ConflictAlert::CONFLICT_REVERT});
    EXPECT_EQ(alert->get_parent(), MainState::overlay);
    // Plain centring of 360 x 155 on 960 x 640 would give (300, 242.5). The alert sits 48 further
    // left and up, cut to whole pixels.
    EXPECT_EQ(alert->get_x(), 252);
    EXPECT_EQ(alert->get_y(), 194);
    EXPECT_EQ(alert->get_width(), 360);
    EXPECT_EQ(alert->get_height(), 155);
    frame();
    clickOn(alert->saveButton);
    EXPECT_EQ(events, (std::vector<std::string>{"conflictOverwrite"}));
    EXPECT_TRUE(log->contains("conflict resolved - save update"));
    EXPECT_FALSE(alert->get_parent());

    // With no labels given, both buttons must still exist and answer: the event depends on which
    // button is clicked, not on its text.
    auto bare = ui::ConflictAlert::create("", {});
    record(*bare, {ui::ConflictAlert::CONFLICT_OVERWRITE, ui::ConflictAlert::CONFLICT_REVERT});
    frame();
    EXPECT_EQ(bare->revertButton->get_label(), "");
    clickOn(bare->revertButton);
    EXPECT_EQ(events, (std::vector<std::string>{"conflictOverwrite", "conflictRevert"}));
    EXPECT_TRUE(log->contains("conflict resolved - cancel update"));
}

class DenseStage : public PopUpTest {
protected:
    // Google Test runs the constructor before SetUp(), so the larger size is in place by the time
    // the fixture sets up.
    DenseStage() {
        stageWidth = 1920;
        stageHeight = 1280;
    }
};

TEST_F(DenseStage, ConflictAlertDividesTheStageByTheDensity) {
    BuilderState::screenDensity = 2;
    auto alert = ui::ConflictAlert::create("m", {"a", "b"});
    // 1920 x 1280 at density 2 counts as 960 x 640, hence the same position as on the normal
    // stage.
    EXPECT_EQ(alert->get_x(), 252);
    EXPECT_EQ(alert->get_y(), 194);
}

}  // namespace
