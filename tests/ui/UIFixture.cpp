#include "UIFixture.h"

#include "app/Builder.h"
#include "app/Main.h"
#include "bridge/Bridge.h"
#include "display/NetEngine.h"
#include "display/Sprite.h"
#include "display/Timer.h"
#include "game/World.h"
#include "tween/TweenManager.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/ConnectionAlert.h"
#include "ui/imageeditor/ColorPicker.h"
#include "ui/imageeditor/Swatch.h"
#include "ui/Grid.h"
#include "ui/ToolTip.h"
#include "util/AssetLoader.h"

namespace uitest {

void UITest::SetUp() {
    WidgetTest::SetUp();
    Builder::resetStatics();
    Grid::resetSize();
    Main::overlay = std::make_shared<display::Sprite>();
    hs->stage().addChild(Main::overlay);
    ui::ConnectionAlert::shown().clear();
}

void UITest::TearDown() {
    ui::ToolTip::resetStatics();
    ui::ColorChooserEnhanced::resetStatics();
    ui::imageeditor::ColorPicker::resetStatics();
    ui::imageeditor::Swatch::resetStatics();
    Grid::currentWindow.reset();
    tween::TweenManager::instance().reset();
    display::Timer::stopAll();
    game::World::resetInstance();
    util::AssetLoader::resetStatics();
    display::NetEngine::instance().reset();
    bridge::Bridge::install(nullptr);
    Main::overlay.reset();
    Builder::resetStatics();
    WidgetTest::TearDown();
}

}  // namespace uitest
