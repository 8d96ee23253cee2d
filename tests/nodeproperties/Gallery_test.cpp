#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "ui/behavior/NodeProperties.h"
#include "display/Point.h"
#include "ui/IconButton.h"
#include "widgets/CheckBox.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"

namespace paneltest {
namespace {

class PanelGallery : public PanelTest {
protected:
    void checkGallery(std::span<const char* const> paths, size_t withNotes, const std::string& file);
};

// Several panels side by side, as the pop-up shows them; the picture is saved
// for a look, and a few pixels are checked: every panel's Help button face,
// the ground between panels, and the notes area once it is opened.
TEST_F(PanelGallery, PanelsOnOneStage) {
    const char* paths[] = {"logic.triggers.Timer", "logic.triggers.Keyboard", "logic.logic.Switch",
                           "logic.components.RayCast", "logic.logic.Expression", "logic.components.Emitter",
                           "logic.triggers.Always", "logic.logic.Gate"};
    checkGallery(paths, 6, "nodeproperties_gallery.png");
}

TEST_F(PanelGallery, MorePanelsOnOneStage) {
    const char* paths[] = {"logic.hud.Label", "logic.properties.Shader", "logic.components.View",
                           "logic.components.SoundEffect"};
    checkGallery(paths, 3, "nodeproperties_gallery2.png");
}

TEST_F(PanelGallery, BundlePanelsOnOneStage) {
    const char* paths[] = {"logic.NodeGroup", "logic.NodeGroupInput", "logic.NodeGroupOutput"};
    checkGallery(paths, 1, "nodeproperties_gallery_bundles.png");
}

void PanelGallery::checkGallery(std::span<const char* const> paths, size_t withNotes, const std::string& file) {
    std::vector<std::unique_ptr<PanelHost>> hosts;
    const double columnWidth = 240;
    double x = 10, y = 10, rowHeight = 0;
    for (const char* path : paths) {
        auto host = open(makeNode(path));
        auto& panel = *host->panel;
        // The panels side by side, out of their pop-ups (moved out of sight).
        root->addChild(host->panel);
        host->popup->move(-2000, -2000);
        if (x + panel.get_width() > 950) {
            x = 10;
            y += rowHeight + 20;
            rowHeight = 0;
        }
        panel.move(x, y);
        x += columnWidth;
        rowHeight = std::max(rowHeight, panel.get_height());
        hosts.push_back(std::move(host));
    }
    // The notes area of the plain panel, opened.
    auto& plain = *hosts[withNotes]->panel;
    clickOn(plain.noteButton);
    frame();
    frame();
    savePNG(file);

    const uint32_t ground = rgb(5, 5);
    for (const auto& host : hosts) {
        auto& button = *host->panel->helpButton;
        // Right of the icon, below the caption: the face of the skin.
        display::Point p = button.localToGlobal({button.get_width() - 6, button.get_height() - 5});
        EXPECT_NE(rgb(int(p.x), int(p.y)), ground) << host->panel->className();
    }
    display::Point notes = plain.notes->localToGlobal({20, 40});
    EXPECT_NE(rgb(int(notes.x), int(notes.y)), ground);
}

}  // namespace
}  // namespace paneltest
