/*
 * Puts the shared static state of the interface code into a known condition before each test and
 * clears it afterwards. The base fixture is set up first, since the overlay goes on its stage, and
 * torn down last, once the statics here have been reset.
 */
#include "UIFixture.h"

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "bridge/Bridge.h"
#include "display/NetEngine.h"
#include "display/Sprite.h"
#include "display/Timer.h"
#include "game/World.h"
#include "tween/TweenManager.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/ConnectionAlert.h"
#include "ui/imageeditor/ColorPicker.h"
#include "appstate/Grid.h"
#include "ui/ToolTip.h"
#include "widgets/AssetLoader.h"

namespace uitest {

void UITest::SetUp() {
    WidgetTest::SetUp();
    BuilderState::resetStatics();
    // As in the program, a closed pop-up gives the world the focus.
    BuilderState::gameFocus = []() -> std::shared_ptr<display::InteractiveObject> { return game::World::get_instance(); };
    Grid::resetSize();
    MainState::overlay = std::make_shared<display::Sprite>();
    hs->stage().addChild(MainState::overlay);
    // Cleared here and not in TearDown, so alerts left by an earlier test are dropped before this
    // one starts.
    ui::ConnectionAlert::shown().clear();
}

void UITest::TearDown() {
    ui::ToolTip::resetStatics();
    ui::ColorChooserEnhanced::resetStatics();
    ui::imageeditor::ColorPicker::recentColors().clear();
    Grid::currentWindow.reset();
    tween::TweenManager::instance().reset();
    display::Timer::stopAll();
    game::World::resetInstance();
    util::AssetLoader::resetStatics();
    display::NetEngine::instance().reset();
    bridge::Bridge::install(nullptr);
    MainState::overlay.reset();
    BuilderState::resetStatics();
    WidgetTest::TearDown();
}

}  // namespace uitest
