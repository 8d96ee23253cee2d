/*
 * Puts each kind in one table through the same checks, so a new panel is covered by adding a row.
 * Every test walks the table, builds a node from the row's path, opens it through the fixture's
 * host, looks at the panel and then closes or removes the host. Opening and closing must leave the
 * node's data, the undo steps and the grid previews as they were. The other tests measure width
 * and text fit, and lay the panels out on pages that are saved as pictures.
 */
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

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class AllPanels : public PanelTest {};

// Every kind that has a panel of its own, with the class of that panel and a
// saved record (laid over the kind's own) whose values lie outside what the
// panel's controls can show: beyond a stepper's or slider's limits, finer than
// its decimals, or not among a list's entries.
struct Kind {
    // Handed to the fixture to build the node. The part after the last dot also names the picture
    // saved for some panels.
    const char* path;
    // Compared with className() of the opened panel. Kinds may share a class, as the
    // PlainProperties rows do.
    const char* panelClass;
    // Left at "{}" the second pass lays nothing over the kind's own record and repeats the fresh
    // one, as for Function and Blending.
    const char* outside = "{}";
};
// A value belongs in a row only if the node hands it back unchanged from data(), because the first
// test checks that before it opens the panel. The order of the rows also decides which panels
// share a page in the pictures.
const Kind KINDS[] = {
    {"logic.triggers.Timer", "TimerProperties", R"({"delay": -5, "count": -2})"},
    {"logic.triggers.Once", "OnceProperties", R"({"resetOnLevelStart": true})"},
    {"logic.triggers.InView", "InViewProperties", R"({"buffer": -7})"},
    {"logic.triggers.MouseClick", "MouseClickProperties", R"({"global": true, "rightClick": true})"},
    {"logic.triggers.MouseMove", "MouseMoveProperties", R"({"gameCoords": true})"},
    {"logic.triggers.Keyboard", "KeyboardProperties", R"({"keyCode": 9999, "repeats": true, "delay": 150})"},
    {"logic.triggers.Controller", "ControllerProperties", R"({"controllerId": 0, "buttonId": 22, "repeat": true})"},
    {"logic.triggers.Collision", "CollisionProperties",
     R"({"targetClassId": 999, "targetEntityId": 999, "collisionFilter": 31, "delay": 150})"},
    {"logic.triggers.Proximity", "ProximityProperties",
     R"({"targetClassId": 999, "targetEntityId": 999, "threshold": 2, "once": false, "delay": -3,
         "firstObject": true, "nearestOnly": true, "allObjects": true})"},
    {"logic.triggers.ProximityNape", "ProximityNapeProperties",
     R"({"targetClassId": 999, "targetEntityId": 999, "threshold": 2, "once": false, "delay": -3,
         "firstObject": false, "nearestOnly": true, "allObjects": true, "contains": true, "shape": 5})"},
    {"logic.components.Prox2", "Prox2Properties",
     R"({"targetClassId": 999, "targetEntityId": 999, "threshold": 2, "firstObject": true, "nearestOnly": true,
         "allObjects": false, "contains": true, "shape": 5})"},
    {"logic.logic.Value", "ValueProperties", R"({"startVal": 2.718281828, "tag": "", "roundMode": 9})"},
    {"logic.logic.Random", "RandomProperties", R"({"min": 20, "max": -3})"},
    {"logic.logic.Repeater", "RepeaterProperties", R"({"repeatCount": 2147483647})"},
    {"logic.logic.FlipFlop", "FlipFlopProperties", R"({"loop": false, "initialState": 5})"},
    {"logic.logic.Switch", "SwitchProperties", R"({"_startVal": 1})"},
    {"logic.logic.Gate", "GateProperties", R"({"gateType": "XNOR"})"},
    {"logic.logic.Filter", "FilterProperties", R"({"gateVal": 0.123456789, "mode": "roughly"})"},
    {"logic.logic.Function", "FunctionProperties"},
    {"logic.logic.Ease", "EaseProperties", R"({"duration": 150, "easing": "Wobbly"})"},
    {"logic.logic.Router", "RouterProperties", R"({"mode": 7})"},
    {"logic.logic.Global", "GlobalProperties", R"({"tag": "gone:Number"})"},
    {"logic.logic.Storage", "StorageProperties", R"({"storageKey": null})"},
    {"logic.logic.CloudStorage", "CloudStorageProperties", R"({"storageKey": ""})"},
    {"logic.logic.Expression", "ExpressionProperties",
     R"({"expression": "A+", "params": 9, "tag": ""})"},
    {"logic.data.NumberList", "NumberListProperties", R"({"startVal": [0.123456789, 1e12]})"},
    {"logic.data.TextList", "TextListProperties", R"({"startVal": ["a", ""]})"},
    {"logic.data.TextBlock", "TextBlockProperties", R"({"startVal": "two\nlines"})"},
    {"logic.data.TextCase", "TextCaseProperties", R"({"mode": 7})"},
    {"logic.data.TextCompare", "TextCompareProperties", R"({"mode": 9})"},
    {"logic.data.ListModify", "ListModifyProperties", R"({"mode": 0, "copy": true})"},
    {"logic.data.ListOrder", "ListOrderProperties", R"({"mode": 3, "copy": true, "numSort": true})"},
    {"logic.data.ListEach", "ListEachProperties", R"({"delay": -2.5})"},
    {"logic.multiplayer.SharedValue", "SharedValueProperties", R"({"startVal": 2147483647, "tag": ""})"},
    {"logic.multiplayer.PlayerCount", "PlayerCountProperties", R"({"levelOnly": true})"},
    {"logic.properties.Shader", "ShaderProperties", R"({"mode": 9, "type": "blur", "settings": [1000, 7]})"},
    {"logic.properties.Animation", "AnimationProperties",
     R"({"animationName": "gone", "loop": true, "priority": -3, "lastFrameSticky": true})"},
    {"logic.properties.Flip", "FlipProperties", R"({"vertical": true, "globalAxis": true})"},
    {"logic.properties.Blending", "BlendingProperties"},
    {"logic.properties.Position", "PositionProperties", R"({"pixelUnits": false, "resetVelocity": true})"},
    {"logic.components.View", "ViewProperties",
     R"({"parallax": 150, "scrollX": false, "minLeft": 5, "maxRight": -4, "top": 3, "bottom": -2,
         "repeatBG": true})"},
    {"logic.components.FullScreen", "FullScreenProperties", R"({"smIdx": 9})"},
    {"logic.components.Spawn", "SpawnProperties", R"({"entityClassId": 999, "spawnX": 1000000000, "spawnY": -5})"},
    {"logic.components.Spawn2", "Spawn2Properties", R"({"entityClassId": 999, "spawnX": 1000000000, "spawnY": -5})"},
    {"logic.components.Emitter", "EmitterProperties",
     R"({"entityClassId": 999, "maxAge": 99999, "force": 150, "rotate": true, "angle": 400, "independent": true})"},
    {"logic.components.Attachment", "AttachmentProperties", R"({"entityClassId": 999, "rotate": true})"},
    {"logic.components.Message", "MessageProperties",
     R"({"msg": "", "targetEntityId": 999, "targetClassId": 999, "sendToLastContacted": true, "sendToSelf": true})"},
    {"logic.components.Mailbox", "MailboxProperties", R"({"msg": ""})"},
    {"logic.components.RayCast", "RayCastProperties",
     R"({"targetClassId": 999, "direction": -90, "length": 5, "earlyOut": true})"},
    {"logic.components.Ad", "AdProperties", R"({"gravityMode": "MIDDLE"})"},
    {"logic.components.GameCenter", "GameCenterProperties", R"({"leaderboardID": ""})"},
    {"logic.gameflow.NextLevel", "NextLevelProperties", R"({"levelName": "Next Level"})"},
    {"logic.gameflow.Link", "LinkProperties", R"({"url": null})"},
    {"logic.gameflow.Pause", "PauseProperties", R"({"rwp": true})"},
    {"logic.properties.CustomProperty", "CustomPropertyProperties", R"({"tag": "gone:Text"})"},
    {"logic.hud.Label", "LabelProperties",
     R"({"text": "", "fontName": "gone", "scale": 50, "borderStyle": "Outline",
         "borderColor": -5, "borderSize": 4, "textAlign": "middle", "maxWidth": -10})"},
    {"logic.properties.Extractor", "ExtractorProperties", R"({"targetId": 999, "prop": "gone"})"},
    {"logic.components.SoundEffect", "SoundEffectProperties", R"({"volume": 150, "loop": true})"},
    {"logic.hud.Alert", "AlertProperties",
     R"({"header": null, "message": "", "bgColor": -1, "btnColor": 16777216, "textColor": 2147483647})"},
    {"logic.hud.Bar", "BarProperties", R"({"val": 2147483647, "max": -3, "frameColor": -1, "barColor": 16777216})"},
    {"logic.NodeGroup", "NodeGroupProperties",
     R"({"name": "a bundle name longer than the box takes", "isMenuItem": false})"},
    {"logic.NodeGroupInput", "NodeGroupInputProperties", R"({"tag": null})"},
    {"logic.NodeGroupOutput", "NodeGroupOutputProperties", R"({"tag": ""})"},
    {"logic.triggers.Always", "PlainProperties"},
    {"logic.properties.Scale", "PlainProperties"},
    {"logic.hud.Cursor", "PlainProperties"},
    {"logic.data.ToNumber", "PropertyLayout"},
};

// Each kind is opened twice, first fresh and then with its outside values. A control has to show
// something for a value it cannot hold, such as the Timer's delay of -5, and the test fails if
// closing writes that shown value back to the node.
TEST_F(AllPanels, OpeningAndClosingWithoutTouchingChangesNoSetting) {
    for (const auto& kind : KINDS) {
        for (const bool outside : {false, true}) {
            const auto record = Node::Json::parse(outside ? kind.outside : "{}");
            // The ASSERT checks leave the whole test at the first failure, so later kinds go
            // unchecked; the EXPECT checks carry on with the next kind.
            auto node = makeWith(kind.path, record);
            ASSERT_TRUE(node) << kind.path;
            const std::string what = std::string(kind.path) + (outside ? " " + record.dump() : std::string(" fresh"));
            // The record really holds those values (the kind keeps them as saved).
            const auto held = node->data();
            // A key missing from the data reads as null here, so a saved null, like the Storage
            // row's storageKey, matches whether the node writes the key or leaves it out.
            for (const auto& [key, value] : record.items())
                EXPECT_EQ(held.value(key, Node::Json()), value) << what << " does not keep " << key;
            // Counted before the panel opens, so that a step recorded by opening, by the frame or
            // by closing all show up in the comparison below.
            const auto steps = undoSteps();
            auto host = open(node);
            ASSERT_TRUE(host->panel) << what;
            EXPECT_EQ(host->panel->className(), kind.panelClass) << what;
            frame();
            host->close();
            // changed compares the node before and after the visit; both records are printed on
            // failure so the setting that moved can be found.
            EXPECT_FALSE(host->changed) << what << "\nbefore " << host->before.dump() << "\nafter  "
                                        << node->data().dump();
            EXPECT_EQ(undoSteps(), steps) << what;
            // Whatever a panel previewed on the grid is gone once it closed.
            EXPECT_EQ(Grid::get_proximitySize(), 0) << what;
            // The previews are shared by all panels rather than owned by one, so a leftover from
            // this kind would also be seen by the kinds after it.
            EXPECT_FALSE(ui::GridPreviews::get_scrollArea()) << what;
            EXPECT_EQ(ui::GridPreviews::get_rayLength(), 0) << what;
        }
    }
}

TEST_F(AllPanels, EveryPanelIsAtLeastTheButtonRowWideAndEndsWithIt) {
    for (const auto& kind : KINDS) {
        auto host = open(makeNode(kind.path));
        auto& panel = *host->panel;
        frame();
        // 190 is the width of a panel that holds nothing but the button row, as the base tests
        // measure it.
        EXPECT_GE(panel.vBox->get_width(), 190) << kind.path;
        int n = panel.vBox->get_numChildren();
        // The button row and the notes area are there in any panel, so fewer than two children
        // means the base layout was not built. Stopping here also keeps the index n - 1 below
        // valid.
        ASSERT_GE(n, 2) << kind.path;
        EXPECT_EQ(panel.vBox->getChildAt(n - 1), panel.notes) << kind.path;
        // Takes the node away instead of closing with OK, since nothing about saving is checked
        // here.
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
        // The whole last segment is compared, so "Ad" picks logic.components.Ad but not
        // logic.properties.Shader. The picture has to be taken before the host is removed, while
        // the pop-up is still on the stage.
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
        // Used both for a panel that did not fit and for the panels of a finished page. The parent
        // is checked first, so a panel that has already left the root is not removed a second
        // time.
        if (host.panel->get_parent() == root) root->removeChild(host.panel);
        host.remove();
    };
    const size_t count = std::size(KINDS);
    // Lives outside the page loop and is not advanced when a page is full, so the kind that did
    // not fit is opened again as the first one of the next page.
    size_t i = 0;
    for (int page = 0; i < count; ++page) {
        // Keeps the hosts of the current page, and with them their panels, until the picture is
        // saved and the pixels are read.
        std::vector<std::unique_ptr<PanelHost>> hosts;
        double x = 10, y = 10, rowHeight = 0;
        for (; i < count; ++i) {
            auto host = open(makeNode(KINDS[i].path));
            auto& panel = *host->panel;
            // The panels side by side, out of their pop-ups (moved out of sight).
            root->addChild(host->panel);
            host->popup->move(-2000, -2000);
            // Has to run before the size is used below, so that the panel is measured after it has
            // been laid out in its new place.
            frame();
            // Starts a new row when the right edge would pass 950. With x at 730 a panel 230 wide
            // would end at 960, so it goes to x = 10; if the row began at y = 10 and its tallest
            // panel is 120 high, the new row begins at 10 + 120 + 20 = 150.
            if (x + panel.get_width() > 950) {
                x = 10;
                y += rowHeight + 20;
                rowHeight = 0;
            }
            // A page that is still empty takes its panel however tall it is. Without that
            // condition a panel higher than the page would be taken off and opened again on every
            // page, and the loop would never end.
            if (y + panel.get_height() > 630 && !hosts.empty()) {
                takeOff(*host);
                break;
            }
            panel.move(x, y);
            // Columns are at least 240 apart: a panel 190 wide moves x on by 240, one 300 wide by
            // 320.
            x += std::max(240.0, panel.get_width() + 20);
            rowHeight = std::max(rowHeight, panel.get_height());
            hosts.push_back(std::move(host));
        }
        // Drawn after the last panel was placed, so the picture and the pixels read below show the
        // final positions.
        frame();
        frame();
        savePNG("nodeproperties_all_" + std::to_string(page) + ".png");
        // Sampled left of the first column, which starts at x = 10, and below the 630 limit for
        // panels, so it gives the bare colour of the page.
        const uint32_t ground = rgb(2, 636);
        for (const auto& host : hosts) {
            auto& button = *host->panel->helpButton;
            // A point just inside the lower right corner of the button: on a button 60 by 22 it is
            // (54, 17), then turned into page coordinates. It must differ from the ground for the
            // button to count as showing.
            display::Point p = button.localToGlobal({button.get_width() - 6, button.get_height() - 5});
            EXPECT_NE(rgb(int(p.x), int(p.y)), ground) << host->panel->className();
            // Only after its pixel was read; once all are taken off, the next page starts on an
            // empty root.
            takeOff(*host);
        }
    }
}

}  // namespace
}  // namespace paneltest
