// The sprite editor and its browser move the tutorial on at their fixed
// points: Browse, a pack chosen, a picture clicked, the editor closed.

#include <gtest/gtest.h>

#include <chrono>

#include <memory>
#include <vector>

#include "SpriteFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "appstate/MainState.h"
#include "display/Event.h"
#include "display/MouseEvent.h"
#include "display/NetEngine.h"
#include "display/Sprite.h"
#include "ui/CustomButton.h"
#include "ui/editor/EditorHooks.h"
#include "ui/sprites/DrawWindow.h"
#include "ui/sprites/SpriteBrowser.h"
#include "ui/tutorial/Tutorial.h"
#include "widgets/ComboBox.h"
#include "widgets/PushButton.h"

namespace {

class SpriteTutorial : public spritetest::SpriteTest {
protected:
    std::shared_ptr<Grid> grid;

    void SetUp() override {
        SpriteTest::SetUp();
        grid = std::make_shared<Grid>(32);
        BuilderState::grid = grid;
        root->addChild(grid);
        ui::Tutorial::installHooks();
    }
    void TearDown() override {
        ui::Tutorial::resetInstance();
        ui::TutorialHooks::reset();
        grid.reset();
        SpriteTest::TearDown();
    }
};

TEST_F(SpriteTutorial, BrowsingPickingAndClosingLeadFromStepSevenToEleven) {
    cls = makeClass(32, 32, 0xFF336699);
    auto tut = ui::Tutorial::get_instance();
    grid->addChild(tut);
    tut->currentStep = 6;
    auto w = open();
    // The object-class window calls this once the editor is open.
    ui::TutorialHooks::hook("browseSprites");
    ASSERT_EQ(tut->currentStep, 7);
    EXPECT_EQ(tut->get_parent(), MainState::overlay);

    w->browseBtn->set_selected(true);
    w->onBrowse();
    ASSERT_EQ(tut->currentStep, 8);
    auto browser = w->spriteBrowser;
    ASSERT_TRUE(browser);
    display::Event open(display::Event::SELECT);
    browser->category->onDropDown(open);
    browser->category->set_selectedIndex(1);  // "tutorial"
    browser->onCategorySelect();
    ASSERT_EQ(tut->currentStep, 9);
    EXPECT_EQ(tut->currentPointer.text, "Choose block sprite");

    // The pack's pictures come from the loopback server: wait on the clock, not
    // on a number of frames (a still frame costs next to nothing).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (browser->scroller->get_numChildren() <= 1 && std::chrono::steady_clock::now() < deadline) {
        frame();
        display::NetEngine::instance().poll();
    }
    ASSERT_GT(browser->scroller->get_numChildren(), 1);
    std::shared_ptr<display::Sprite> picture;
    for (int i = 0; i < browser->scroller->get_numChildren() && !picture; ++i) {
        auto s = std::dynamic_pointer_cast<display::Sprite>(browser->scroller->getChildAt(i));
        if (s && s->get_numChildren() > 0) picture = s;
    }
    ASSERT_TRUE(picture);
    display::MouseEvent click(display::MouseEvent::CLICK);
    picture->dispatchEvent(click);
    ASSERT_EQ(tut->currentStep, 10);

    closeAndSettle(*w);
    EXPECT_EQ(tut->currentStep, 11);
    EXPECT_EQ(tut->get_parent(), grid);
}

}  // namespace
