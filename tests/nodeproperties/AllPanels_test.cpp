#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "TextFit.h"
#include "ui/behavior/NodeProperties.h"
#include "appstate/Grid.h"
#include "display/Point.h"
#include "ui/IconButton.h"
#include "ui/GridPreviews.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"

namespace paneltest {
namespace {

class AllPanels : public PanelTest {};

// Every kind that has a panel of its own, with the class of that panel.
struct Kind {
    const char* path;
    const char* panelClass;
};
const Kind KINDS[] = {
    {"logic.triggers.Timer", "TimerProperties"},
    {"logic.triggers.Once", "OnceProperties"},
    {"logic.triggers.InView", "InViewProperties"},
    {"logic.triggers.MouseClick", "MouseClickProperties"},
    {"logic.triggers.MouseMove", "MouseMoveProperties"},
    {"logic.triggers.Keyboard", "KeyboardProperties"},
    {"logic.triggers.Controller", "ControllerProperties"},
    {"logic.triggers.Collision", "CollisionProperties"},
    {"logic.triggers.Proximity", "ProximityProperties"},
    {"logic.triggers.ProximityNape", "ProximityNapeProperties"},
    {"logic.components.Prox2", "Prox2Properties"},
    {"logic.logic.Value", "ValueProperties"},
    {"logic.logic.Random", "RandomProperties"},
    {"logic.logic.Repeater", "RepeaterProperties"},
    {"logic.logic.FlipFlop", "FlipFlopProperties"},
    {"logic.logic.Switch", "SwitchProperties"},
    {"logic.logic.Gate", "GateProperties"},
    {"logic.logic.Filter", "FilterProperties"},
    {"logic.logic.Function", "FunctionProperties"},
    {"logic.logic.Ease", "EaseProperties"},
    {"logic.logic.Router", "RouterProperties"},
    {"logic.logic.Global", "GlobalProperties"},
    {"logic.logic.Storage", "StorageProperties"},
    {"logic.logic.CloudStorage", "CloudStorageProperties"},
    {"logic.logic.Expression", "ExpressionProperties"},
    {"logic.data.NumberList", "NumberListProperties"},
    {"logic.data.TextList", "TextListProperties"},
    {"logic.data.TextBlock", "TextBlockProperties"},
    {"logic.data.TextCase", "TextCaseProperties"},
    {"logic.data.TextCompare", "TextCompareProperties"},
    {"logic.data.ListModify", "ListModifyProperties"},
    {"logic.data.ListOrder", "ListOrderProperties"},
    {"logic.data.ListEach", "ListEachProperties"},
    {"logic.multiplayer.SharedValue", "SharedValueProperties"},
    {"logic.multiplayer.PlayerCount", "PlayerCountProperties"},
    {"logic.properties.Shader", "ShaderProperties"},
    {"logic.properties.Animation", "AnimationProperties"},
    {"logic.properties.Flip", "FlipProperties"},
    {"logic.properties.Blending", "BlendingProperties"},
    {"logic.properties.Position", "PositionProperties"},
    {"logic.components.View", "ViewProperties"},
    {"logic.components.FullScreen", "FullScreenProperties"},
    {"logic.components.Spawn", "SpawnProperties"},
    {"logic.components.Spawn2", "Spawn2Properties"},
    {"logic.components.Emitter", "EmitterProperties"},
    {"logic.components.Attachment", "AttachmentProperties"},
    {"logic.components.Message", "MessageProperties"},
    {"logic.components.Mailbox", "MailboxProperties"},
    {"logic.components.RayCast", "RayCastProperties"},
    {"logic.components.Ad", "AdProperties"},
    {"logic.components.GameCenter", "GameCenterProperties"},
    {"logic.gameflow.NextLevel", "NextLevelProperties"},
    {"logic.gameflow.Link", "LinkProperties"},
    {"logic.gameflow.Pause", "PauseProperties"},
    {"logic.properties.CustomProperty", "CustomPropertyProperties"},
    {"logic.hud.Label", "LabelProperties"},
    {"logic.properties.Extractor", "ExtractorProperties"},
    {"logic.components.SoundEffect", "SoundEffectProperties"},
    {"logic.hud.Alert", "AlertProperties"},
    {"logic.hud.Bar", "BarProperties"},
    {"logic.triggers.Always", "PlainProperties"},
    {"logic.properties.Scale", "PlainProperties"},
    {"logic.hud.Cursor", "PlainProperties"},
    {"logic.data.ToNumber", "PropertyLayout"},
};

TEST_F(AllPanels, OpeningAndClosingWithoutTouchingChangesNoSetting) {
    for (const auto& kind : KINDS) {
        auto node = makeNode(kind.path);
        ASSERT_TRUE(node) << kind.path;
        auto host = open(node);
        ASSERT_TRUE(host->panel) << kind.path;
        EXPECT_EQ(host->panel->className(), kind.panelClass) << kind.path;
        frame();
        host->close();
        EXPECT_FALSE(host->changed) << kind.path << "\nbefore " << host->before.dump() << "\nafter  "
                                    << node->data().dump();
        // Whatever a panel previewed on the grid is gone once it closed.
        EXPECT_EQ(Grid::get_proximitySize(), 0) << kind.path;
        EXPECT_FALSE(ui::GridPreviews::get_scrollArea()) << kind.path;
        EXPECT_EQ(ui::GridPreviews::get_rayLength(), 0) << kind.path;
    }
}

TEST_F(AllPanels, EveryPanelIsAtLeastTheButtonRowWideAndEndsWithIt) {
    for (const auto& kind : KINDS) {
        auto host = open(makeNode(kind.path));
        auto& panel = *host->panel;
        frame();
        EXPECT_GE(panel.vBox->get_width(), 190) << kind.path;
        int n = panel.vBox->get_numChildren();
        ASSERT_GE(n, 2) << kind.path;
        EXPECT_EQ(panel.vBox->getChildAt(n - 1), panel.notes) << kind.path;
        host->remove();
    }
}

// Every label, field and button caption of every panel holds its text in the
// interface face, inside the pop-up that shows it.
TEST_F(AllPanels, EveryPanelHoldsItsTexts) {
    for (const auto& kind : KINDS) {
        auto host = open(makeNode(kind.path));
        frame();
        // Measured within the pop-up that shows the panel: its box is what the user sees.
        for (const auto& fault : widgettest::textOutsideItsBox(*host->popup)) ADD_FAILURE() << kind.path << ": " << fault;
        // The panels whose captions had to widen, saved for a look.
        const std::string path = kind.path;
        for (const char* shown : {"Timer", "SoundEffect", "Prox2", "Ad", "Animation", "Emitter", "RayCast"})
            if (path.substr(path.rfind('.') + 1) == shown) savePNG(std::string("panel_") + shown + ".png");
        host->remove();
    }
}

// Every panel on pages of the stage, side by side as the pop-up shows them;
// each page is saved for a look, and every panel's Help button face shows
// (nothing drawn over it, nothing off the page).
TEST_F(AllPanels, EveryPanelInPictures) {
    // The panel was moved out of its pop-up onto the page: deleting the node
    // closes the pop-up only, so the panel leaves the page here.
    auto takeOff = [this](PanelHost& host) {
        if (host.panel->get_parent() == root) root->removeChild(host.panel);
        host.remove();
    };
    const size_t count = std::size(KINDS);
    size_t i = 0;
    for (int page = 0; i < count; ++page) {
        std::vector<std::unique_ptr<PanelHost>> hosts;
        double x = 10, y = 10, rowHeight = 0;
        for (; i < count; ++i) {
            auto host = open(makeNode(KINDS[i].path));
            auto& panel = *host->panel;
            // The panels side by side, out of their pop-ups (moved out of sight).
            root->addChild(host->panel);
            host->popup->move(-2000, -2000);
            frame();
            if (x + panel.get_width() > 950) {
                x = 10;
                y += rowHeight + 20;
                rowHeight = 0;
            }
            if (y + panel.get_height() > 630 && !hosts.empty()) {
                takeOff(*host);
                break;
            }
            panel.move(x, y);
            x += std::max(240.0, panel.get_width() + 20);
            rowHeight = std::max(rowHeight, panel.get_height());
            hosts.push_back(std::move(host));
        }
        frame();
        frame();
        savePNG("nodeproperties_all_" + std::to_string(page) + ".png");
        const uint32_t ground = rgb(2, 636);
        for (const auto& host : hosts) {
            auto& button = *host->panel->helpButton;
            display::Point p = button.localToGlobal({button.get_width() - 6, button.get_height() - 5});
            EXPECT_NE(rgb(int(p.x), int(p.y)), ground) << host->panel->className();
            takeOff(*host);
        }
    }
}

}  // namespace
}  // namespace paneltest
