/*
 * Puts the windows, buttons, pop-ups and notices of the interface on one stage, saves a picture of
 * them and checks that their texts fit. The single test builds the pieces in turn, aims the two
 * pop-ups at their buttons, and rests the pointer on an icon button until its tooltip shows. The
 * picture is written before the text, direction and colour checks, so it is there to look at when
 * one of those fails.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TextFit.h"
#include "UIFixture.h"
#include "appstate/MainState.h"
#include "display/BitmapData.h"
#include "display/Sprite.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/ConfirmWindow.h"
#include "ui/imageeditor/ColorPicker.h"
#include "ui/ConnectionAlert.h"
#include "ui/CustomButton.h"
#include "ui/Growl.h"
#include "ui/IconButton.h"
#include "ui/PopUp.h"
#include "ui/ToolTip.h"
#include "ui/hud/HUDButton.h"
#include "ui/hud/HUDProgressBar.h"
#include "ui/hud/HUDWindow.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"

namespace {

class UIGallery : public uitest::UITest {};

// A 16 x 16 icon: a white ring on a transparent ground.
std::shared_ptr<display::BitmapData> ringIcon() {
    auto icon = std::make_shared<display::BitmapData>(16, 16, true, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Doubling the coordinates keeps the centre at 7.5 in whole numbers, so d is four
            // times the squared distance and the ring spans radii of about 5.5 to 7.5. In row 7, x
            // = 0 gives 226 and stays clear, x = 1 gives 170 and is painted, and x = 3 gives 82
            // and is clear again.
            int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
            if (d > 120 && d < 225) icon->setPixel32(x, y, 0xFFFFFFFF);
        }
    return icon;
}

TEST_F(UIGallery, EveryPieceOnOneStage) {
    MainState::overlay->addChild(ui::ToolTip::get_tip());

    // The in-game HUD: a window holding a caption, a bar and a button.
    auto hud = ui::hud::HUDWindow::create(root, 20, 20, "");
    hud->setSize(220, 130);
    widgets::Label::create(hud, 12, 10, "Fuel");
    auto bar = ui::hud::HUDProgressBar::create(hud, 12, 34);
    bar->barColor = 0x47AFF8;
    bar->frameColor = 0xE0E0E0;
    bar->setSize(190, 14);
    bar->set_value(0.65);
    ui::hud::HUDButton::create(hud, 12, 66, "Continue");
    auto tinted = ui::hud::HUDButton::create(hud, 110, 66, "Quit");
    tinted->set_color(0xA03030);

    // Buttons of the editors.
    auto right = ui::IconButton::create(root, ringIcon(), 20, 180, "Icon right");
    auto below = ui::IconButton::create(root, ringIcon(), 140, 180, "Below", nullptr, true, 4, 16, 70, 60);
    below->set_labelAlign(ui::IconButtonAlign::LabelBottom);
    auto custom = ui::CustomButton::create(root, 20, 250, "Custom OK", nullptr, 120, 32);

    // A pop-up pointing at its button.
    auto anchor = widgets::PushButton::create(root, 420, 300, "Pop-up target", nullptr, 120, 24);
    auto popUp = ui::PopUp::create(root, 0, 0, "", -1, 180, 110);
    widgets::Label::create(popUp, 10, 10, "A pop-up window");
    frame();
    popUp->set_targetObject(anchor);

    // A confirm window beside a delete button, near the right edge.
    auto del = widgets::PushButton::create(root, 860, 40, "Delete", nullptr, 80, 24);
    auto confirm = ui::ConfirmWindow::create(MainState::overlay, 0, 0);
    frame();
    confirm->set_targetObject(del);

    // A colour field with its picker open above it.
    auto chooser = ui::ColorChooserEnhanced::create(root);
    chooser->move(700, 330);
    frame();
    chooser->showColorPicker();
    chooser->popUp->updateNewSwatch(0xE8A500);

    // The notification, the connection alert and a tooltip.
    auto growl = ui::Growl::create();
    root->addChild(growl);
    growl->set_msg("saving is locked");
    // On a 960 x 640 stage this leaves a 120 x 50 box 10 pixels from the right and bottom edges.
    growl->move(960 - 120 - 10, 640 - 50 - 10);
    auto alert = ui::ConnectionAlert::create("Level load failure");
    alert->move(300, 420);
    ui::ToolTip::addTip(right, "Icon buttons show a tip after half a second");
    // The point lies on the "Icon right" button at (20, 180). The 500 that follows is the
    // tooltip's full waiting time in milliseconds, so a shorter frame would leave the tip out of
    // the picture.
    hs->moveTo(30, 190);
    frame(500);
    ASSERT_TRUE(ui::ToolTip::get_tip()->get_visible());
    frame();
    savePNG("ui_gallery.png");

    // Every fixed box holds its text.
    std::vector<std::shared_ptr<display::DisplayObject>> pieces = {hud,    right,  below, custom,  popUp,
                                                                   anchor, del,    confirm, chooser, growl, alert};
    for (const auto& piece : pieces)
        for (const auto& fault : widgettest::textOutsideItsBox(*piece)) ADD_FAILURE() << fault;

    EXPECT_EQ(popUp->direction, "north");
    // Above the delete button there is no room, as 40 - 100 - 24 is negative, and on its right a
    // window 221 wide would pass the stage edge at 960. That leaves the west side.
    EXPECT_EQ(confirm->direction, "west");
    // (130, 100) is bare window ground: with the panel 20 pixels down, the bar ends at y 88 and
    // the buttons start at 106.
    EXPECT_EQ(rgb(20 + 110, 20 + 80), 0x202020u);
}

}  // namespace
