// One table over every panel kind, bundle panels included: each row sets one
// control as a user does (a click, typing, a pick from a list, the slider's
// track, a colour typed into a chooser, a key press) on the stage, closes the
// pop-up with OK, and checks the node's saved record: exactly the fields the
// row names change, to the values it names, and the links of exactly the ports
// it names are gone (every port of the node was linked before).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "support/CanvasCheck.h"
#include "appstate/Grid.h"
#include "appstate/MainState.h"
#include "assets/Animation.h"
#include "assets/Image.h"
#include "core/EntityClass.h"
#include "display/EventDispatcher.h"
#include "display/BitmapData.h"
#include "display/BitmapTextField.h"
#include "display/Tile.h"
#include "events/SoundSelectEvent.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "logic/PropertyPanels.h"
#include "logic/Workbench.h"
#include "logic/components/Ad.h"
#include "logic/logic/Global.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/GridPreviews.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/behavior/NodeProperties.h"
#include "ui/nodeproperties/SoundEffectProperties.h"
#include "widgets/CheckBox.h"
#include "widgets/AssetLoader.h"
#include "widgets/BitmapLabel.h"
#include "widgets/ColorChooser.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "ui/IconButton.h"
#include "widgets/RadioButton.h"
#include "widgets/Text.h"
#include "widgets/UISlider.h"

namespace paneltest {
namespace {

using Json = logic::Node::Json;

// What the user does to one control, found by its caption, by the label
// before it, or as "#n", the n-th control of its sort.
enum class Do {
    // Caption match among check boxes, radio buttons and push buttons together; `perform` clicks
    // the first one that `find` returns.
    Click,   // a check box, radio button or push button
    // A "#n" name here counts steppers, input fields and text areas in one sequence, so "#2" in
    // the View rows is the third typing target of whatever class.
    Type,    // into a stepper, input field or text area
    Pick,    // the row `text` of a combo box's list
    Slide,   // the slider's track at `at` (0 the minimum, 1 the maximum)
    Colour,  // six hex digits typed into a colour chooser
    Key,     // the key with code `at` pressed on the stage
    Reply,   // the sound picker answers with the sound named `text`
};
// An aggregate, so a row can leave out trailing members: {Do::Click, "loop"} gets an empty `text`
// and `at` 0. The pointers refer to string literals, which live as long as the program, so a step
// can be copied freely.
struct Step {
    Do what;
    // Left empty for Key and Reply: those two go to the stage and to `soundPicker`, and `perform`
    // looks up no control for them.
    const char* control;
    const char* text = "";
    // Shared by two kinds of step. For Slide it is a position along the track; for Key it is a
    // whole key code that `perform` casts to uint32_t, as in {Do::Key, "", "", 65}, where the two
    // empty strings are needed to reach this member.
    double at = 0;
};
// `subject` turns `path` and `record` into a node, `applyRow` plays `steps`, and the first test
// compares the outcome with `writes` and `drops`. Both comparisons are exact, so a row with
// `writes` "{}" claims that no field changes, that no link beyond `drops` is cut and that the host
// reports no change. For example, picking "Number" on a fresh Switch is such a row.
struct Row {
    // Also collected by the first test, which requires at least one row for each path that
    // PropertyPanels lists. A new panel kind therefore needs a row here before that test passes.
    const char* path;
    // Played in order, and later steps may rely on earlier ones: in the Global row, picking "Add
    // New Name" has to come before typing into "Name". An empty list opens the panel and presses
    // OK, which must leave the record as it was.
    std::vector<Step> steps;
    // The saved fields that change, with their values after closing.
    const char* writes;
    // Laid over the palette record first.
    const char* record = "{}";
    // The ports ("in:name", "out:name", "bundle in:name") left without links.
    const char* drops = "";
};

// The three placed objects, the classes and the names the rows refer to.
constexpr int32_t COIN = 102, GOLD = 501, SILVER = 502;

// Rows with a record give the other controls of the panel values they cannot
// show: those stay as saved while a neighbour is set.
const Row ROWS[] = {
    // Triggers.
    {"logic.triggers.Timer", {{Do::Type, "Delay (1/10th of a second):", "2.5"}}, R"({"delay": 2.5})"},
    {"logic.triggers.Timer", {{Do::Type, "Repeat:", "3.7"}}, R"({"count": 3})", R"({"delay": -5})"},
    {"logic.triggers.Timer", {{Do::Click, "Repeat Forever"}}, R"({"count": 0})"},
    {"logic.triggers.Timer", {{Do::Click, "Repeat Forever"}}, R"({"count": 1})", R"({"count": 0})"},
    {"logic.triggers.Once", {{Do::Click, "Reset on level start"}}, R"({"resetOnLevelStart": true})"},
    {"logic.triggers.InView", {{Do::Type, "view buffer pixels:", "12.9"}}, R"({"buffer": 12})"},
    {"logic.triggers.MouseClick", {{Do::Click, "rightClick"}}, R"({"rightClick": true})"},
    {"logic.triggers.MouseClick", {{Do::Click, "leftClick"}}, R"({"rightClick": false})", R"({"rightClick": true})"},
    {"logic.triggers.MouseClick", {{Do::Click, "capture clicks anywhere"}}, R"({"global": true})"},
    {"logic.triggers.MouseMove", {{Do::Click, "Use game coordinates"}}, R"({"gameCoords": true})"},
    {"logic.triggers.MouseMove", {{Do::Click, "Use screen coordinates"}}, R"({"gameCoords": false})",
     R"({"gameCoords": true})"},
    {"logic.triggers.Keyboard", {{Do::Click, "Change Key"}, {Do::Key, "", "", 65}}, R"({"keyCode": 65})"},
    {"logic.triggers.Keyboard", {{Do::Click, "Activate on any key"}}, R"({"keyCode": -1})"},
    {"logic.triggers.Keyboard", {{Do::Click, "Repeating"}}, R"({"repeats": true})", R"({"delay": 150})"},
    {"logic.triggers.Keyboard", {{Do::Type, "Delay:", "7.6"}}, R"({"delay": 7})", R"({"repeats": true})"},
    {"logic.triggers.Controller", {{Do::Type, "Controller:", "3"}}, R"({"controllerId": 3, "name": "Controller 3"})"},
    {"logic.triggers.Controller", {{Do::Pick, "Output:", "B Button"}}, R"({"buttonId": 7, "outputCount": 2})", "{}",
     "out:up"},
    {"logic.triggers.Controller", {{Do::Click, "Repeating"}}, R"({"repeat": true})", R"({"buttonId": 6})"},
    // From a button to a stick: the "up" port goes with its link, "down" becomes "out".
    {"logic.triggers.Controller", {{Do::Pick, "Output:", "Left Stick Y"}}, R"({"buttonId": 1, "outputCount": 1})",
     R"({"buttonId": 7, "outputCount": 2})"},
    {"logic.triggers.Collision", {{Do::Pick, "#0", "coin"}}, R"({"targetClassId": 102})"},
    {"logic.triggers.Collision", {{Do::Pick, "#0", "coin"}, {Do::Pick, "#1", "gold"}},
     R"({"targetClassId": 102, "targetEntityId": 501, "collideWithEntity": true})"},
    {"logic.triggers.Collision", {{Do::Click, "Top"}}, R"({"collisionFilter": 14})",
     R"({"delay": 150, "targetClassId": 999, "targetEntityId": 999})"},
    {"logic.triggers.Collision", {{Do::Click, "Bottom"}}, R"({"collisionFilter": 13})"},
    {"logic.triggers.Collision", {{Do::Click, "Left"}}, R"({"collisionFilter": 11})"},
    {"logic.triggers.Collision", {{Do::Click, "Right"}}, R"({"collisionFilter": 7})"},
    {"logic.triggers.Collision", {{Do::Type, "Repeat Delay", "5"}}, R"({"delay": 5})"},
    {"logic.triggers.Proximity", {{Do::Pick, "#0", "coin"}, {Do::Pick, "#1", "silver"}},
     R"({"targetClassId": 102, "targetEntityId": 502})"},
    {"logic.triggers.Proximity", {{Do::Type, "Distance:", "64"}}, R"({"threshold": 64})"},
    {"logic.triggers.Proximity", {{Do::Click, "Output closest object found"}},
     R"({"nearestOnly": true, "firstObject": false})"},
    {"logic.triggers.Proximity", {{Do::Click, "Output all objects found"}},
     R"({"allObjects": true, "firstObject": false})"},
    {"logic.triggers.Proximity", {{Do::Click, "Output first object found"}},
     R"({"firstObject": true, "nearestOnly": false})", R"({"firstObject": false, "nearestOnly": true})"},
    {"logic.triggers.Proximity", {{Do::Click, "Only trigger once"}}, R"({"once": false})",
     R"({"delay": -3, "threshold": 2, "targetEntityId": 999})"},
    {"logic.triggers.Proximity", {{Do::Type, "Repeat Delay:", "4"}}, R"({"delay": 4})", R"({"once": false})"},
    {"logic.triggers.ProximityNape", {{Do::Pick, "#0", "coin"}}, R"({"targetClassId": 102})"},
    {"logic.triggers.ProximityNape", {{Do::Type, "Distance:", "40"}}, R"({"threshold": 40})"},
    {"logic.triggers.ProximityNape", {{Do::Pick, "Shape:", "Box"}}, R"({"shape": 1})"},
    {"logic.triggers.ProximityNape", {{Do::Click, "Output closest object found"}},
     R"({"nearestOnly": true, "firstObject": false})"},
    {"logic.triggers.ProximityNape", {{Do::Click, "Output all objects found"}},
     R"({"allObjects": true, "firstObject": false})"},
    {"logic.triggers.ProximityNape", {{Do::Click, "Only trigger once"}}, R"({"once": false})"},
    {"logic.triggers.ProximityNape", {{Do::Click, "Contains targets completely"}}, R"({"contains": true})"},
    {"logic.triggers.ProximityNape", {{Do::Type, "Repeat Delay:", "6"}}, R"({"delay": 6})", R"({"once": false})"},
    {"logic.components.Prox2", {{Do::Pick, "#0", "coin"}, {Do::Pick, "#1", "gold"}},
     R"({"targetClassId": 102, "targetEntityId": 501})"},
    {"logic.components.Prox2", {{Do::Type, "Distance:", "48"}}, R"({"threshold": 48})"},
    {"logic.components.Prox2", {{Do::Pick, "Shape:", "Box"}}, R"({"shape": 1})"},
    {"logic.components.Prox2", {{Do::Click, "Output closest object found"}},
     R"({"nearestOnly": true, "firstObject": false})"},
    {"logic.components.Prox2", {{Do::Click, "Output all objects found"}},
     R"({"allObjects": true, "firstObject": false})"},
    {"logic.components.Prox2", {{Do::Click, "Contains targets completely"}}, R"({"contains": true})"},
    // Logic and data.
    {"logic.logic.Value", {{Do::Type, "Label:", "score"}}, R"({"tag": "score"})"},
    // A stepper keeps its four decimals from its first drawing after the
    // typing, which comes in the frame before the click on OK.
    {"logic.logic.Value", {{Do::Type, "Current value:", "2.71828"}}, R"({"startVal": 2.7183})"},
    // The new mode rounds the start value as the panel closes.
    {"logic.logic.Value", {{Do::Pick, "#0", "Round down"}}, R"({"roundMode": 4, "startVal": 2})",
     R"({"startVal": 2.7})"},
    {"logic.logic.Random", {{Do::Type, "Min value:", "3.9"}}, R"({"min": 3})"},
    {"logic.logic.Random", {{Do::Type, "Max value:", "-2.9"}}, R"({"max": -2})"},
    {"logic.logic.Repeater", {{Do::Type, "Repeat count", "4"}}, R"({"repeatCount": 4})"},
    {"logic.logic.FlipFlop", {{Do::Click, "loop"}}, R"({"loop": false})", R"({"initialState": 5})"},
    {"logic.logic.FlipFlop", {{Do::Click, "Start at 2"}}, R"({"initialState": 1})"},
    {"logic.logic.FlipFlop", {{Do::Click, "Start at 1"}}, R"({"initialState": 0})", R"({"initialState": 1})"},
    {"logic.logic.Switch", {{Do::Click, "on"}}, R"({"_startVal": 1})"},
    {"logic.logic.Switch", {{Do::Click, "off"}}, R"({"_startVal": 0})", R"({"_startVal": 1})"},
    {"logic.logic.Switch", {{Do::Pick, "Type:", "Text List"}}, R"({"dataType": 4})", "{}", "in:in out:out"},
    {"logic.logic.Switch", {{Do::Pick, "Type:", "Number"}}, R"({"dataType": 2})", R"({"dataType": 1})",
     "in:in out:out"},
    {"logic.logic.Switch", {{Do::Pick, "Type:", "Number"}}, "{}"},
    {"logic.logic.Gate", {{Do::Click, "OR"}}, R"({"gateType": "OR"})"},
    {"logic.logic.Gate", {{Do::Click, "NAND"}}, R"({"gateType": "NAND"})"},
    {"logic.logic.Gate", {{Do::Click, "NOR"}}, R"({"gateType": "NOR"})"},
    {"logic.logic.Gate", {{Do::Click, "XOR"}}, R"({"gateType": "XOR"})"},
    {"logic.logic.Gate", {{Do::Click, "XNOR"}}, R"({"gateType": "XNOR"})"},
    {"logic.logic.Gate", {{Do::Click, "AND"}}, R"({"gateType": "AND"})", R"({"gateType": "OR"})"},
    {"logic.logic.Filter", {{Do::Pick, "#0", "less than"}}, R"({"mode": "less than"})"},
    {"logic.logic.Filter", {{Do::Type, "#0", "0.12345"}}, R"({"gateVal": 0.1235})"},
    {"logic.logic.Function", {{Do::Pick, "#0", "Cosine"}}, R"({"mode": "Cosine"})"},
    {"logic.logic.Ease", {{Do::Pick, "#0", "Bounce"}}, R"({"easing": "Bounce"})"},
    {"logic.logic.Ease", {{Do::Slide, "duration", "", 0}}, R"({"duration": 2})"},
    {"logic.logic.Router", {{Do::Click, "Randomize next route"}}, R"({"mode": 2})"},
    {"logic.logic.Router", {{Do::Click, "Always increment route"}}, R"({"mode": 1})"},
    {"logic.logic.Router", {{Do::Click, "Select specific route"}}, R"({"mode": 0})", R"({"mode": 1})"},
    {"logic.logic.Router", {{Do::Type, "Available Routes:", "5"}}, R"({"routes": 5, "outputCount": 5})", "{}",
     "out:out3 out:out4 out:out5"},
    // Fewer routes: the body shrinks with its outputs.
    {"logic.logic.Router", {{Do::Type, "Available Routes:", "2"}}, R"({"routes": 2, "outputCount": 2})",
     R"({"routes": 5, "outputCount": 5})"},
    {"logic.logic.Global", {{Do::Pick, "Name:", "name"}}, R"({"tag": "name:Text", "dataType": 1})", "{}",
     "in:+ in:set out:out"},
    {"logic.logic.Global", {{Do::Pick, "Name:", "score"}}, R"({"tag": "score:Number"})"},
    {"logic.logic.Global",
     {{Do::Pick, "Name:", "Add New Name"}, {Do::Type, "Name", "lives"}, {Do::Pick, "Type:", "Text"},
      {Do::Click, "OK"}},
     R"({"tag": "lives:Text", "dataType": 1})"},
    {"logic.logic.Storage", {{Do::Type, "Name:", "best"}}, R"({"storageKey": "best"})"},
    {"logic.logic.Storage", {{Do::Pick, "Type:", "Text List"}}, R"({"dataType": 4, "name": "Save Text List"})", "{}",
     "in:save out:done"},
    {"logic.logic.Storage", {{Do::Pick, "Type:", "Number"}}, "{}"},
    {"logic.logic.CloudStorage", {{Do::Type, "Name:", "high"}}, R"({"storageKey": "high"})"},
    {"logic.logic.CloudStorage", {{Do::Pick, "Type:", "Text"}}, R"({"dataType": 1})", "{}", "in:set out:set out:get"},
    {"logic.logic.Expression", {{Do::Type, "Label:", "sum"}}, R"({"tag": "sum"})"},
    {"logic.logic.Expression", {{Do::Type, "Inputs:", "3"}}, R"({"params": 3, "inputCount": 4})", "{}", "in:C"},
    {"logic.logic.Expression", {{Do::Type, "A:", "2.7"}}, R"({"default0": 2})"},
    {"logic.logic.Expression", {{Do::Type, "B:", "-4.2"}}, R"({"default1": -4})"},
    {"logic.logic.Expression", {{Do::Type, "C:", "3"}}, R"({"default2": 3})",
     R"({"params": 6, "inputCount": 7})"},
    {"logic.logic.Expression", {{Do::Type, "D:", "4"}}, R"({"default3": 4})",
     R"({"params": 6, "inputCount": 7})"},
    {"logic.logic.Expression", {{Do::Type, "E:", "5"}}, R"({"default4": 5})",
     R"({"params": 6, "inputCount": 7})"},
    {"logic.logic.Expression", {{Do::Type, "F:", "6"}}, R"({"default5": 6})",
     R"({"params": 6, "inputCount": 7})"},
    {"logic.logic.Expression", {{Do::Type, "out =", "A*B"}}, R"({"expression": "A*B"})"},
    {"logic.data.NumberList", {{Do::Type, "#0", "5"}, {Do::Click, "Add"}}, R"({"startVal": [5]})"},
    {"logic.data.NumberList", {{Do::Click, "Remove Selected Item"}}, R"({"startVal": [2]})", R"({"startVal": [1, 2]})"},
    {"logic.data.TextList", {{Do::Type, "#0", "hi"}, {Do::Click, "Add"}}, R"({"startVal": ["hi"]})"},
    {"logic.data.TextList", {{Do::Click, "Remove Selected Item"}}, R"({"startVal": ["b"]})", R"({"startVal": ["a", "b"]})"},
    {"logic.data.TextBlock", {{Do::Type, "#0", "hello"}}, R"({"startVal": "hello"})"},
    {"logic.data.TextCase", {{Do::Click, "Lowercase"}}, R"({"mode": 1})"},
    {"logic.data.TextCase", {{Do::Click, "Uppercase"}}, R"({"mode": 0})", R"({"mode": 1})"},
    {"logic.data.TextCase", {{Do::Click, "Uppercase first letter"}}, R"({"mode": 2})"},
    {"logic.data.TextCompare", {{Do::Type, "A:", "abc"}}, R"({"hsv": "abc"})"},
    {"logic.data.TextCompare", {{Do::Click, "A contains B"}}, R"({"mode": 1})"},
    {"logic.data.TextCompare", {{Do::Click, "A is equal to B"}}, R"({"mode": 0})", R"({"mode": 1})"},
    {"logic.data.TextCompare", {{Do::Click, "B contains A"}}, R"({"mode": 3})"},
    {"logic.data.TextCompare", {{Do::Click, "A starts with B"}}, R"({"mode": 2})"},
    {"logic.data.ListModify", {{Do::Click, "Remove from list"}}, R"({"mode": 2})"},
    {"logic.data.ListModify", {{Do::Click, "Insert into list"}}, R"({"mode": 1})", R"({"mode": 2})"},
    {"logic.data.ListModify", {{Do::Click, "Replace item in list"}}, R"({"mode": 3})"},
    {"logic.data.ListModify", {{Do::Click, "Copy before modifying"}}, R"({"copy": true})"},
    {"logic.data.ListOrder", {{Do::Click, "Reverse List"}}, R"({"mode": 2})"},
    {"logic.data.ListOrder", {{Do::Click, "Sort List"}}, R"({"mode": 1})", R"({"mode": 2})"},
    {"logic.data.ListOrder", {{Do::Click, "Shuffle List"}}, R"({"mode": 3})"},
    {"logic.data.ListOrder", {{Do::Click, "Copy before modifying"}}, R"({"copy": true})"},
    {"logic.data.ListOrder", {{Do::Click, "Sort text as numbers"}}, R"({"numSort": true})"},
    {"logic.data.ListEach", {{Do::Type, "Delay (1/10th of a second):", "3"}}, R"({"delay": 3})"},
    // Multiplayer.
    {"logic.multiplayer.SharedValue", {{Do::Type, "Label:", "lives"}}, R"({"tag": "lives"})"},
    {"logic.multiplayer.SharedValue", {{Do::Type, "Current value:", "7.9"}}, R"({"startVal": 7})"},
    {"logic.multiplayer.PlayerCount", {{Do::Click, "Current level only"}}, R"({"levelOnly": true})"},
    // Properties.
    // Another count of parameters makes the node build its inputs anew.
    {"logic.properties.Shader", {{Do::Pick, "#0", "blur"}}, R"({"type": "blur", "settings": [256], "inputCount": 3})",
     "{}", "in:on in:off in:focus"},
    {"logic.properties.Shader", {{Do::Click, "everything"}}, R"({"mode": 1})", R"({"mode": 2})"},
    {"logic.properties.Shader", {{Do::Click, "game layer"}}, R"({"mode": 2})"},
    {"logic.properties.Shader", {{Do::Click, "background layer"}}, R"({"mode": 3})"},
    {"logic.properties.Shader", {{Do::Click, "user interface layer"}}, R"({"mode": 4})"},
    {"logic.properties.Shader", {{Do::Click, "this object only"}}, R"({"mode": 5})"},
    {"logic.properties.Shader", {{Do::Click, "labels only"}}, R"({"mode": 6})"},
    {"logic.properties.Shader", {{Do::Type, "Scanlines:", "200"}}, R"({"settings": [200, 99]})",
     R"({"settings": [100, 99]})"},
    {"logic.properties.Shader", {{Do::Type, "Curve:", "9"}}, R"({"settings": [100, 9]})"},
    {"logic.properties.Animation", {{Do::Pick, "#0", "walk"}}, R"({"animationName": "walk"})"},
    {"logic.properties.Animation", {{Do::Click, "Loop animation"}}, R"({"loop": true})"},
    {"logic.properties.Animation", {{Do::Click, "Stay on last frame when done"}}, R"({"lastFrameSticky": true})"},
    {"logic.properties.Animation", {{Do::Type, "Priority:", "2.9"}}, R"({"priority": 2})"},
    {"logic.properties.Flip", {{Do::Click, "vertical"}}, R"({"vertical": true})"},
    {"logic.properties.Flip", {{Do::Click, "lock flip axis"}}, R"({"globalAxis": true})"},
    {"logic.properties.Blending", {}, "{}"},
    {"logic.properties.Position", {{Do::Click, "use grid"}}, R"({"pixelUnits": false})"},
    {"logic.properties.Position", {{Do::Click, "use pixels"}}, R"({"pixelUnits": true})", R"({"pixelUnits": false})"},
    {"logic.properties.Position", {{Do::Click, "Reset speed on update"}}, R"({"resetVelocity": true})"},
    {"logic.properties.CustomProperty", {{Do::Pick, "Name:", "hp"}}, R"({"tag": "hp:Number"})"},
    {"logic.properties.CustomProperty", {{Do::Pick, "Name:", "nick"}}, R"({"tag": "nick:Text"})", "{}",
     "in:+ in:set out:out"},
    {"logic.properties.CustomProperty",
     {{Do::Pick, "Name:", "Add New Name"}, {Do::Type, "Name", "armour"}, {Do::Click, "OK"}},
     R"({"tag": "armour:Number"})"},
    {"logic.properties.Extractor", {{Do::Pick, "#2", "y"}}, R"({"prop": "y"})"},
    {"logic.properties.Extractor", {{Do::Pick, "#2", "name"}}, R"({"prop": "name"})", "{}", "out:value"},
    {"logic.properties.Extractor", {{Do::Click, "From Other Object"}, {Do::Pick, "#0", "coin"}, {Do::Pick, "#1", "gold"}},
     R"({"targetId": 501})"},
    {"logic.properties.Extractor", {{Do::Click, "From This Object"}}, R"({"targetId": 0, "prop": "x"})",
     R"({"targetId": 501, "prop": "rotation"})"},
    // Components.
    {"logic.components.View", {{Do::Click, "Autoscroll X"}}, R"({"scrollX": false})",
     R"({"minLeft": 5, "parallax": 150})"},
    {"logic.components.View", {{Do::Click, "Autoscroll Y"}}, R"({"scrollY": false})"},
    {"logic.components.View", {{Do::Type, "#0", "-2"}}, R"({"minLeft": -2})"},
    {"logic.components.View", {{Do::Type, "#1", "30"}}, R"({"maxRight": 30})"},
    {"logic.components.View", {{Do::Type, "#2", "12"}}, R"({"bottom": 12})"},
    {"logic.components.View", {{Do::Type, "#3", "-1"}}, R"({"top": -1})"},
    {"logic.components.View", {{Do::Slide, "Parallax", "", 0}}, R"({"parallax": 0})"},
    {"logic.components.View", {{Do::Click, "Background repeats"}}, R"({"repeatBG": true})"},
    {"logic.components.FullScreen", {{Do::Click, "Letterbox"}}, R"({"smIdx": 2})"},
    {"logic.components.FullScreen", {{Do::Click, "Expand"}}, R"({"smIdx": 4})"},
    {"logic.components.FullScreen", {{Do::Click, "Stretch"}}, R"({"smIdx": 3})"},
    {"logic.components.FullScreen", {{Do::Click, "Zoom"}}, R"({"smIdx": 1})"},
    {"logic.components.FullScreen", {{Do::Click, "None"}}, R"({"smIdx": 0})", R"({"smIdx": 2})"},
    {"logic.components.Spawn", {{Do::Pick, "#0", "coin"}}, R"({"entityClassId": 102})"},
    {"logic.components.Spawn", {{Do::Type, "#0", "5"}}, R"({"spawnX": 5})"},
    {"logic.components.Spawn", {{Do::Type, "#1", "-7"}}, R"({"spawnY": -7})"},
    {"logic.components.Spawn2", {{Do::Pick, "#0", "coin"}}, R"({"entityClassId": 102})"},
    {"logic.components.Spawn2", {{Do::Type, "Spawn X:", "5"}}, R"({"spawnX": 5})"},
    {"logic.components.Spawn2", {{Do::Type, "Spawn Y:", "-7"}}, R"({"spawnY": -7})"},
    {"logic.components.Emitter", {{Do::Pick, "#0", "coin"}}, R"({"entityClassId": 102})"},
    {"logic.components.Emitter", {{Do::Click, "Angle is independent"}}, R"({"independent": true})",
     R"({"force": 150, "angle": 400})"},
    {"logic.components.Emitter", {{Do::Click, "Rotate objects"}}, R"({"rotate": true})"},
    {"logic.components.Emitter", {{Do::Click, "Don't expire objects"}}, R"({"maxAge": 999999})"},
    {"logic.components.Emitter", {{Do::Type, "Expire After:", "50"}}, R"({"maxAge": 50})"},
    {"logic.components.Emitter", {{Do::Type, "Emit Force:", "3.5"}}, R"({"force": 3.5})"},
    {"logic.components.Emitter", {{Do::Type, "Emit Angle:", "90"}}, R"({"angle": 90})"},
    {"logic.components.Emitter", {{Do::Click, "Angle is independent"}}, R"({"independent": true})"},
    {"logic.components.Attachment", {{Do::Pick, "#0", "coin"}}, R"({"entityClassId": 102})"},
    {"logic.components.Attachment", {{Do::Click, "Match Orientation"}}, R"({"rotate": true})"},
    {"logic.components.Message", {{Do::Type, "#0", "Go"}}, R"({"msg": "Go"})"},
    {"logic.components.Message", {{Do::Click, "Send to myself"}}, R"({"sendToSelf": true})",
     R"({"targetClassId": 999, "targetEntityId": 999})"},
    {"logic.components.Message", {{Do::Click, "Send to last contacted object"}}, R"({"sendToLastContacted": true})"},
    {"logic.components.Message", {{Do::Click, "Send to all attached objects"}}, R"({"sendToAttached": true})"},
    {"logic.components.Message", {{Do::Click, "Reply to last Message"}}, R"({"sendReply": true})"},
    {"logic.components.Message",
     {{Do::Click, "Choose objects to send to"}, {Do::Pick, "#0", "coin"}, {Do::Pick, "#1", "gold"}},
     R"({"sendToSelf": false, "targetClassId": 102, "targetEntityId": 501, "sendToEntity": true})",
     R"({"sendToSelf": true})"},
    {"logic.components.Mailbox", {{Do::Type, "#0", "Inbox"}}, R"({"msg": "Inbox"})"},
    {"logic.components.RayCast", {{Do::Pick, "#0", "coin"}}, R"({"targetClassId": 102})"},
    {"logic.components.RayCast", {{Do::Type, "ray angle", "90"}}, R"({"direction": 90})"},
    {"logic.components.RayCast", {{Do::Type, "ray length", "64"}}, R"({"length": 64})"},
    {"logic.components.RayCast", {{Do::Click, "Stop at first object"}}, R"({"earlyOut": true})",
     R"({"direction": -90, "length": 5, "targetClassId": 999})"},
    {"logic.components.Ad", {{Do::Type, "iOS App ID:", "a"}}, R"({"appIdIos": "a"})"},
    {"logic.components.Ad", {{Do::Type, "iOS Banner ID:", "b"}}, R"({"bannerIdIos": "b"})"},
    {"logic.components.Ad", {{Do::Type, "iOS Interstitial ID:", "c"}}, R"({"interstitialIdIos": "c"})"},
    {"logic.components.Ad", {{Do::Type, "Android App ID:", "d"}}, R"({"appIdAndroid": "d"})"},
    {"logic.components.Ad", {{Do::Type, "Android Banner ID:", "e"}}, R"({"bannerIdAndroid": "e"})"},
    {"logic.components.Ad", {{Do::Type, "Android Interstitial ID:", "f"}}, R"({"interstitialIdAndroid": "f"})"},
    {"logic.components.Ad", {{Do::Pick, "#0", "BOTTOM"}}, R"({"gravityMode": "BOTTOM"})"},
    {"logic.components.Ad", {{Do::Click, "test mode"}}, R"({"testMode": false})"},
    {"logic.components.GameCenter", {{Do::Type, "Leaderboard ID", "top10"}}, R"({"leaderboardID": "top10"})"},
    {"logic.components.SoundEffect", {{Do::Type, "Choose sound OR .mp3 URL:", "https://a.invalid/b.mp3"}},
     R"({"url": "https://a.invalid/b.mp3"})"},
    {"logic.components.SoundEffect", {{Do::Click, "Choose Sound"}, {Do::Reply, "", "u/boing"}},
     R"({"soundName": "u/boing", "soundURL": "https://sounds.invalid/u/boing.mp3"})"},
    {"logic.components.SoundEffect", {{Do::Click, "Loop"}}, R"({"loop": true})", R"({"volume": 150})"},
    {"logic.components.SoundEffect", {{Do::Slide, "Volume", "", 0}}, R"({"volume": 0})"},
    // Game flow.
    {"logic.gameflow.NextLevel", {{Do::Pick, "#0", "Two"}}, R"({"levelName": "Two"})"},
    {"logic.gameflow.NextLevel", {{Do::Pick, "#0", "Restart Current"}}, R"({"levelName": "Restart Current"})"},
    {"logic.gameflow.Link", {{Do::Type, "#0", "example.com"}}, R"({"url": "http://example.com"})"},
    {"logic.gameflow.Pause", {{Do::Click, "Don't pause this object"}}, R"({"rwp": true})"},
    // Interface.
    {"logic.hud.Label", {{Do::Type, "#0", "Hi"}}, R"({"text": "Hi"})"},
    {"logic.hud.Label", {{Do::Colour, "#0", "FF0000"}}, R"({"textColor": 16711680})"},
    {"logic.hud.Label", {{Do::Pick, "#0", "acidic"}}, R"({"fontName": "acidic"})"},
    {"logic.hud.Label", {{Do::Slide, "size", "", 0}}, R"({"scale": 1})"},
    {"logic.hud.Label", {{Do::Click, "Center"}}, R"({"textAlign": "center"})"},
    {"logic.hud.Label", {{Do::Click, "Right"}}, R"({"textAlign": "right"})"},
    {"logic.hud.Label", {{Do::Click, "Left"}}, R"({"textAlign": "left"})", R"({"textAlign": "right"})"},
    {"logic.hud.Label", {{Do::Click, "None"}}, R"({"borderStyle": "None"})", R"({"borderStyle": "Shadow"})"},
    {"logic.hud.Label", {{Do::Click, "Shadow"}}, R"({"borderStyle": "Shadow"})"},
    {"logic.hud.Label", {{Do::Click, "Outline"}}, R"({"borderStyle": "Outline", "borderSize": 1})"},
    {"logic.hud.Label", {{Do::Colour, "#1", "00FF00"}}, R"({"borderColor": 65280})", R"({"borderStyle": "Shadow"})"},
    {"logic.hud.Label", {{Do::Slide, "weight", "", 1}}, R"({"borderSize": 4})", R"({"borderStyle": "Shadow"})"},
    {"logic.hud.Label", {{Do::Type, "max width:", "120"}}, R"({"maxWidth": 120})"},
    {"logic.hud.Alert", {{Do::Type, "#0", "T"}}, R"({"header": "T"})", R"({"bgColor": -1})"},
    {"logic.hud.Alert", {{Do::Type, "#1", "M"}}, R"({"message": "M"})"},
    {"logic.hud.Alert", {{Do::Type, "#2", "B"}}, R"({"buttonLabel": "B"})"},
    {"logic.hud.Alert", {{Do::Colour, "Background:", "010203"}}, R"({"bgColor": 66051})"},
    {"logic.hud.Alert", {{Do::Colour, "Button:", "040506"}}, R"({"btnColor": 263430})"},
    {"logic.hud.Alert", {{Do::Colour, "Text:", "070809"}}, R"({"textColor": 460809})"},
    {"logic.hud.Bar", {{Do::Type, "Current value:", "3"}}, R"({"val": 3})", R"({"max": 2147483647})"},
    {"logic.hud.Bar", {{Do::Type, "Max value:", "20"}}, R"({"max": 20})"},
    {"logic.hud.Bar", {{Do::Colour, "Frame:", "0A0B0C"}}, R"({"frameColor": 658188})"},
    {"logic.hud.Bar", {{Do::Colour, "Bar:", "0D0E0F"}}, R"({"barColor": 855567})"},
    // Bundles.
    {"logic.NodeGroup", {{Do::Type, "Label:", "Jump"}}, R"({"name": "Jump"})"},
    {"logic.NodeGroup", {{Do::Click, "add to menu"}}, R"({"isMenuItem": true})"},
    {"logic.NodeGroup", {{Do::Type, "Label:", "Hop"}, {Do::Click, "Open Bundle"}}, R"({"name": "Hop"})"},
    {"logic.NodeGroupInput", {{Do::Type, "Label:", "speed"}}, R"({"tag": "speed"})"},
    {"logic.NodeGroupInput", {{Do::Pick, "Type:", "Text"}}, R"({"dataType": 1})", "{}", "out:out bundle in:input"},
    {"logic.NodeGroupInput", {{Do::Pick, "Type:", "Number"}}, "{}"},
    {"logic.NodeGroupOutput", {{Do::Type, "Label:", "result"}}, R"({"tag": "result"})"},
    {"logic.NodeGroupOutput", {{Do::Pick, "Type:", "Text List"}}, R"({"dataType": 4})", "{}",
     "in:out bundle out:output"},
    {"logic.NodeGroupOutput", {{Do::Pick, "Type:", "Number"}}, "{}"},
    // Kinds without settings of their own.
    {"logic.triggers.Always", {}, "{}"},
    {"logic.triggers.Shake", {}, "{}"},
    {"logic.logic.DeviceCheck", {}, "{}"},
    {"logic.multiplayer.PlayerCheck", {}, "{}"},
    {"logic.gameflow.FrameRate", {}, "{}"},
    {"logic.gameflow.RestartGame", {}, "{}"},
    {"logic.components.ExitGame", {}, "{}"},
    {"logic.components.Clock", {}, "{}"},
    {"logic.components.Calendar", {}, "{}"},
    {"logic.components.Destroyer", {}, "{}"},
    {"logic.components.PointAt", {}, "{}"},
    {"logic.components.Motor", {}, "{}"},
    {"logic.components.Impulse", {}, "{}"},
    {"logic.properties.Scale", {}, "{}"},
    {"logic.properties.Physics", {}, "{}"},
    {"logic.properties.Alpha", {}, "{}"},
    {"logic.properties.Colors", {}, "{}"},
    {"logic.properties.Material", {}, "{}"},
    {"logic.properties.Rotation", {}, "{}"},
    {"logic.properties.Enabled", {}, "{}"},
    {"logic.hud.Cursor", {}, "{}"},
    {"logic.data.ToNumber", {}, "{}"},
};

// Fixture for the table and for the single cases after it. A table test calls `openEditor` once
// and then, for each row, resets `bundle`, builds the node with `subject`, draws it, links its
// ports with `linkEveryPort`, plays the row with `applyRow` and finishes with `clearRow`.
// `bundle`, `probe`, `bundleProbe` and `inEditor` carry state between these calls, so leaving a
// call out or swapping two of them lets one row leak into the next.
class EveryControl : public PanelTest {
protected:
    // Builds the world that the rows name: the class "coin" with two placed objects, the level
    // "Two", the animation "walk", two custom properties and two global names. Renaming any of
    // these breaks the Pick steps that look for the text.
    void SetUp() override {
        // Goes first because the lines below build on `cls` and `level`, which this class does not
        // create itself.
        PanelTest::SetUp();
        ui::GridPreviews::reset();
        auto world = game::World::get_instance();
        world->set_viewWidth(768);
        world->set_viewHeight(320);
        library = std::make_shared<game::Library>();
        world->library = library;
        library->insert(cls);
        // The ids appear a second time as plain numbers inside the JSON text of the rows (102, 501
        // and 502). The compiler cannot tie the two together, so a change to the constants has to
        // be repeated there.
        auto coin = makeClass(COIN, "coin");
        library->insert(coin);
        // Both objects belong to the class "coin", which is why rows pick "coin" in the first list
        // and then "gold" or "silver" in the second.
        for (auto [id, name] : {std::pair{GOLD, "gold"}, std::pair{SILVER, "silver"}}) {
            auto e = place(coin, id, name);
            // Stored under the object's own `key`, not under the id passed to `place`.
            level->entities[e->key] = e;
        }
        // Gives the NextLevel panel a second level to choose; its row picks "Two" and expects that
        // name in `levelName`.
        auto two = std::make_shared<game::Level>(8);
        two->set_name("Two");
        world->levels.push_back(two);
        // Added before any panel opens, so that the Animation row finds "walk" in the list.
        cls->get_image()->addAnimation(std::make_shared<assets::Animation>("walk"));
        cls->get_image()->addAnimation(std::make_shared<assets::Animation>("idle"));
        // Each entry is a name and a type joined by a colon, the form a row later expects in
        // `tag`. Picking "hp" keeps the links of the node, while picking "nick" makes it Text and
        // cuts the links at "+", "set" and "out".
        cls->behaviorComponent->customProps = {"hp:Number", "nick:Text"};
        // Objects kept across levels: the Once panel offers its check box.
        cls->persistence = "global";
        // Tags two Global nodes so that their names are there for the Global rows to pick. The
        // type follows the name: choosing "name" is expected to save "name:Text" with `dataType`
        // 1, whereas choosing "score" changes the tag alone.
        for (const char* tag : {"score:Number", "name:Text"}) makeNode(logic::logic::Global::PATH)->set_tag(std::string(tag));
        // Saved before the next line overwrites it, since the opener is a static member shared by
        // the whole test program and `TearDown` has to put it back.
        realPicker = ui::nodeproperties::SoundEffectProperties::openSoundPicker;
        // Ignores its argument and hands the panel this fixture's `soundPicker`, on which a Reply
        // step later dispatches the answer. The lambda captures `this`, so it must not stay
        // installed once the fixture is destroyed.
        ui::nodeproperties::SoundEffectProperties::openSoundPicker = [this](const auto&) { return soundPicker; };
    }
    // GoogleTest makes a new fixture object for each test, but static state outlives it. Whatever
    // a row left in the previews, the Ad settings, the bundles, the bundle library or the
    // workbench stack is cleared here so that the next test does not start from it.
    void TearDown() override {
        // Removes the lambda that points at this fixture while the fixture still exists.
        ui::nodeproperties::SoundEffectProperties::openSoundPicker = realPicker;
        ui::GridPreviews::reset();
        logic::components::Ad::resetStatics();
        PanelTest::TearDown();
        logic::NodeGroup::resetStatics();
        logic::NodeGroupLibrary::resetStatics();
        ui::Workbench::resetStatics();
    }

    // The node of the row: bundle inputs and outputs inside a bundle of their own.
    Node::Ptr subject(const Row& row) {
        // The parsed record reaches the node only through `makeWith`. The rows for the three
        // bundle paths go other ways and all leave their record at "{}".
        const auto fields = Json::parse(row.record);
        const std::string path = row.path;
        // Inputs and outputs of a bundle need a bundle around them, so they fall through to the
        // code below; the other kinds return from inside this block.
        if (path != logic::NodeGroupInput::PATH && path != logic::NodeGroupOutput::PATH) {
            // For a row about the bundle itself, the returned node and `bundle` are the same
            // object. `linkEveryPort` and `unlinked` compare the two pointers to recognise this
            // case.
            if (path == logic::NodeGroup::PATH) bundle = makeBundle();
            return path == logic::NodeGroup::PATH ? bundle : makeWith(path, fields);
        }
        // Made on the bundle's open canvas, as the editor makes them, which ties them to a port of it.
        bundle = makeBundle();
        // Set by `openEditor`. The table tests take this branch; the test of the deleted output
        // creates its window directly and takes the one below.
        if (inEditor) {
            // The bundle opened in the editor: its canvas is the one shown.
            draw(bundle);
            // Makes the bundle's inner canvas the one in focus before the node is made, so the
            // node lands inside the bundle. `clearRow` zooms out again; without that, the next
            // row's node would be placed inside this bundle.
            bundle->zoomIn();
            frame();
            // Has to follow `zoomIn`: made any earlier, the node would belong to the outer canvas
            // and get no port on the bundle.
            auto node = makeNode(path);
            draw(node);
            return node;
        }
        // The inner canvas is pushed just for the call to `makeNode` and popped straight after, so
        // the node is created in the bundle's context while the canvas on top of the stack is the
        // same as before.
        ui::Workbench::push(bundle->childWorkbench);
        auto node = makeNode(path);
        ui::Workbench::pop();
        node->addToWorkbench(true);
        node->makeRenderable();
        return node;
    }

    // The behaviour editor open on the class, the node atlas cached as after
    // its first drawing (a node is drawn at once when it asks).
    std::shared_ptr<ui::behavior::BehaviorWindow> openEditor() {
        // Both cache entries are set before the window is created, so the atlas counts as loaded
        // from the window's first frame on. The bitmap is blank, which is enough because the tests
        // here compare tile ids, not pixels.
        util::AssetLoader::cachedUrls[logic::Node::TILEMAP_PATH] = true;
        util::AssetLoader::cachedAssets[logic::Node::ATLAS_TAG] =
            std::make_shared<display::BitmapData>(256, 256, true, 0);
        // The caller has to keep the returned window for the length of the test and call `cancel`
        // on it at the end.
        auto window = ui::behavior::BehaviorWindow::create(root, cls, nullptr);
        frame();
        // From here on, `subject` opens bundles on screen and `linkEveryPort` places the probes on
        // a canvas. Nothing sets it back, and the next test starts with a new fixture and false.
        inEditor = true;
        return window;
    }
    bool inEditor = false;

    // Shown on the canvas in focus, as the palette shows a new node.
    static void draw(const Node::Ptr& node) {
        // Accepts null and does nothing, so callers need no check of their own.
        if (!node) return;
        // `workbench` is a weak pointer, and an empty lock means the node is on no canvas yet. A
        // node that `subject` already put on a bundle's canvas therefore stays there when the test
        // calls `draw` on it again.
        if (!node->workbench.lock()) node->addToWorkbench(false);
        // Skipped when the node is already drawn, which makes a second `draw` of the same node
        // harmless to its picture.
        if (!node->get_renderable()) node->makeRenderable();
    }

    // The row's nodes leave the canvas, which keeps only a few at a time.
    void clearRow(const Node::Ptr& node) {
        // Counterpart of `zoomIn` in `subject`. It runs for any row that has a bundle, including
        // the rows about the bundle itself, where a step such as "Open Bundle" may have opened it.
        if (bundle) bundle->zoomOut();
        // The list may hold null entries, and it holds the same object twice when the row's node
        // is the bundle, so `cleanup` then runs twice on it.
        for (const auto& n : {node, Node::Ptr(bundle), probe, bundleProbe})
            if (n) n->cleanup();
        // `linkEveryPort` fills the probes only for rows that need them. A pointer left over from
        // this row would still be looked at by `shown` and cleaned up again in a later row.
        // `bundle` is not released here; the tests do that at the top of each pass.
        probe.reset();
        bundleProbe.reset();
    }

    // The row's node, its bundle and the probes, each as its model says.
    ::testing::AssertionResult shown(const Node::Ptr& node) const {
        // Stops at the first node whose drawing differs from its model and returns that result
        // unchanged, so its message reaches the test's output. Null entries and nodes already
        // cleaned up are passed over.
        for (const auto& n : {node, Node::Ptr(bundle), probe, bundleProbe})
            if (n && !n->cleanedUp)
                if (auto r = testsupport::canvasShows(n); !r) return r;
        return ::testing::AssertionSuccess();
    }

    // Leaves the bundle on the canvas in focus but not yet drawn; the caller calls `draw` or
    // `makeRenderable` when the picture matters.
    std::shared_ptr<logic::NodeGroup> makeBundle() {
        auto g = std::dynamic_pointer_cast<logic::NodeGroup>(makeNode(logic::NodeGroup::PATH));
        // A known starting name that differs from the ones the rows type. The rows expecting
        // "Jump" or "Hop" would prove nothing if the bundle already had that name.
        g->name = "Bundle";
        g->initGroup();
        g->addToWorkbench(false);
        return g;
    }

    // One link at every port of the node (and of its bundle), to and from a probe.
    // In the editor each probe stands on the canvas of the node it is linked
    // to, as links join nodes of one canvas.
    void linkEveryPort(const Node::Ptr& node) {
        // Both probes stay null in this case, and `unlinked` leaves such a node out in the same
        // way, so it reports an empty set that matches the empty `drops` of these rows.
        if (node == bundle) return;  // a bundle of its own has no ports yet
        // One probe serves a whole node: its output 0 feeds each input, and its input 0 takes each
        // output. Those two pins can therefore carry several links at once.
        probe = makeNode("logic.data.ToNumber");
        // A second probe is needed because the bundle stands on the outer canvas while its input
        // or output node stands on the inner one, and a link cannot cross from one to the other.
        if (bundle && node != bundle) bundleProbe = makeNode("logic.data.ToNumber");
        for (const auto& n : {node, Node::Ptr(bundle)}) {
            if (!n || (n == bundle && node == bundle)) continue;
            const auto& p = n == node ? probe : bundleProbe;
            // Puts the probe on the very canvas that holds `n`, not on the one in focus. With a
            // bundle open, the focus is on the inner canvas, which would be wrong for the bundle's
            // own probe.
            if (auto canvas = n->workbench.lock(); canvas && inEditor) {
                canvas->addNode(p);
                p->makeRenderable();
            }
            // `connect` takes the receiving input first and the sending output second, whichever
            // side the probe is on. The local pointer to the link is gone after the statement; the
            // checks later read the links from the ports.
            for (const auto& in : n->inputs) std::make_shared<logic::Link>()->connect(in, p->outputs.at(0));
            for (const auto& out : n->outputs) std::make_shared<logic::Link>()->connect(p->inputs.at(0), out);
        }
        // Drawn as a link the user drops on a pin is.
        for (const auto& canvas : ui::Workbench::stack()) canvas->renderLinks(false, true);
    }

    // The ports left without a link, as "in:name", "out:name", "bundle in:name".
    std::set<std::string> unlinked(const Node::Ptr& node) const {
        // A set, so the order of the ports does not matter when it is compared with `words`. Two
        // ports that come out with the same text count as one entry.
        std::set<std::string> names;
        for (const auto& n : {node, Node::Ptr(bundle)}) {
            // A node that is its own bundle was never linked, so its ports would all show up here
            // as cut; it is skipped to keep the result empty.
            if (!n || (n == bundle && node == bundle)) continue;
            // The prefix keeps a bundle's port apart from a port of the node inside it. When a
            // bundle input becomes Text, for example, the result holds "out:out" for the node and
            // "bundle in:input" for the bundle.
            const std::string who = n == node ? "" : "bundle ";
            // Goes through pointers to the two lists, so one body serves inputs and outputs
            // without copying either of them.
            for (const auto* ports : {&n->inputs, &n->outputs})
                for (const auto& p : *ports)
                    if (p->links.empty()) {
                        // A bundle port is named by its label once it is drawn.
                        const std::string label = p->textField ? p->textField->get_text() : std::to_string(p->index);
                        // `flow` true marks an input. The port's own name wins, and the label
                        // found above is used only when the name is absent. An output named "up"
                        // with no links gives "out:up", the entry the Controller row expects after
                        // picking "B Button".
                        names.insert(who + (p->flow ? "in:" : "out:") + p->name.value_or(label));
                    }
        }
        return names;
    }

    // Splits at white space but keeps "bundle" together with the word after it. From "out:out
    // bundle in:input" the first pass inserts "out:out"; the second reads "bundle", then
    // "in:input", and inserts "bundle in:input". An empty text gives an empty set, meaning no port
    // lost its links.
    static std::set<std::string> words(const std::string& text) {
        std::set<std::string> out;
        std::istringstream in(text);
        for (std::string w; in >> w;) {
            if (w == "bundle" && in >> w) w = "bundle " + w;
            out.insert(w);
        }
        return out;
    }

    // The control named `name` ("#n": the n-th) among those `fits` accepts, in
    // the panel, else in a pop-up on the overlay.
    template <class Fits>
    static std::shared_ptr<display::DisplayObject> find(const PanelHost& host, const std::string& name, Fits fits) {
        // The panel is searched in full before the overlay. A control in a pop-up is reached only
        // when the panel has no match, so a caption used in both places means the one in the
        // panel. Null means neither had it, and most callers turn that into a test failure.
        for (const auto& root : {std::shared_ptr<display::DisplayObject>(host.panel),
                                 std::shared_ptr<display::DisplayObject>(MainState::overlay)}) {
            // "#2" gives 2, and a plain caption gives -1, which selects the comparison by name.
            // The count is set anew for each root, so it does not run on from the panel into the
            // overlay. A "#" followed by something other than a number makes `std::stoi` throw.
            int skip = name.size() > 1 && name[0] == '#' ? std::stoi(name.substr(1)) : -1;
            // `fits` is tested first, so controls of other sorts do not use up the count. For
            // "#1", the first fitting control compares 1 with 0 and lowers the count to 0; the
            // second compares 0 with 0 and is returned. Returning at once matters: the count is -1
            // by then and would otherwise switch the search to captions.
            for (const auto& c : controlsIn(root))
                if (fits(c.widget) && (skip < 0 ? c.name == name : skip-- == 0)) return c.widget;
        }
        return nullptr;
    }
    template <class... W>
    static auto oneOf() {
        // Folds one cast per listed class with "or", so an object passes if it is of any of those
        // classes or derived from one. A null pointer fails all the casts and is refused.
        return [](const std::shared_ptr<display::DisplayObject>& o) {
            return ((std::dynamic_pointer_cast<W>(o) != nullptr) || ...);
        };
    }

    // Opens the node's panel, takes the row's steps on the stage and closes it
    // with a click on its OK button; null when a step failed.
    std::unique_ptr<PanelHost> applyRow(const Row& row, const Node::Ptr& node) {
        // The host is returned to the caller because the tests still need its `changed` flag after
        // the panel has closed.
        auto host = open(node);
        // An EXPECT followed by an explicit return, because GoogleTest's ASSERT macros return
        // without a value and cannot be used in a function that returns one.
        EXPECT_TRUE(host->panel);
        if (!host->panel) return nullptr;
        for (const auto& step : row.steps) {
            perform(*host, step);
            // An ASSERT or FAIL inside `perform` leaves only `perform`. This check stops the row
            // as well, so the remaining steps do not act on a panel in the wrong state. It sees
            // any fatal failure of the running test, not just one from the last step.
            if (HasFatalFailure()) return nullptr;
        }
        // A failure here is recorded but not fatal, and the host is still returned, so the
        // caller's checks on the record run as well.
        EXPECT_TRUE(host->clickOk()) << "the OK button did not close the panel";
        // Gives the stage another frame after the panel has closed, before the tests compare the
        // canvas with the model.
        frame();
        return host;
    }

    // Returns void so that the fatal GoogleTest macros can be used. They end this function only;
    // `applyRow` looks for the failure afterwards.
    void perform(PanelHost& host, const Step& step) {
        const std::string name = step.control;
        switch (step.what) {
            case Do::Click: {
                // The three widget classes share one search, so a row need not say which of them
                // it means: "loop" and "OK" are looked up the same way.
                auto target = find(host, name, oneOf<widgets::CheckBox, widgets::RadioButton, widgets::PushButton>());
                ASSERT_TRUE(target) << "nothing to click named " << name;
                clickOn(target);
                break;
            }
            case Do::Type: {
                auto target = find(host, name, oneOf<widgets::NumericStepper, widgets::InputText, widgets::Text>());
                // The class of the target picks the `typeInto` overload. When `find` returned
                // null, all three casts give null too and the chain ends in FAIL.
                if (auto stepper = std::dynamic_pointer_cast<widgets::NumericStepper>(target)) typeInto(stepper, step.text);
                else if (auto input = std::dynamic_pointer_cast<widgets::InputText>(target)) typeInto(input, step.text);
                else if (auto area = std::dynamic_pointer_cast<widgets::Text>(target)) typeInto(area, step.text);
                else FAIL() << "nothing to type into named " << name;
                break;
            }
            case Do::Pick:
                // The list is searched by the text of its entry, not by position. A "#n" name
                // counts combo boxes alone, so in the Filter rows "#0" means the list for Pick and
                // the typing target for Type.
                pick(std::dynamic_pointer_cast<widgets::ComboBox>(find(host, name, oneOf<widgets::ComboBox>())),
                     step.text);
                break;
            case Do::Slide:
                // The ends of the track stand for the slider's own limits, not for 0 and 1: in the
                // Label rows, `at` 0 on "size" saves `scale` 1 and `at` 1 on "weight" saves
                // `borderSize` 4.
                slide(std::dynamic_pointer_cast<widgets::UISlider>(find(host, name, oneOf<widgets::UISlider>())),
                      step.at);
                break;
            case Do::Colour: {
                auto chooser =
                    std::dynamic_pointer_cast<widgets::ColorChooser>(find(host, name, oneOf<widgets::ColorChooser>()));
                ASSERT_TRUE(chooser) << "no colour chooser named " << name;
                // The digits go into the chooser's own text field. They are read as one
                // hexadecimal number but saved as a decimal one: "010203" is 1 * 65536 + 2 * 256 +
                // 3 = 66051, the value the Alert row expects for `bgColor`.
                typeInto(chooser->get_input(), step.text);
                break;
            }
            case Do::Key:
                // The same code is passed for both arguments, and no key release follows. In the
                // Keyboard row the click on "Change Key" has to come first, so that the panel is
                // waiting when 65 arrives.
                hs->stage().handleKeyDown(static_cast<uint32_t>(step.at), static_cast<uint32_t>(step.at));
                frame();
                break;
            case Do::Reply: {
                // Builds the address from the sound's name, so one `text` supplies both values the
                // row expects, `soundName` and `soundURL`.
                events::SoundSelectEvent picked(step.text, std::string("https://sounds.invalid/") + step.text + ".mp3");
                // Dispatched on the same object that the replaced opener returned. The "Choose
                // Sound" click has to come first, because the panel gets hold of this object only
                // through that opener.
                soundPicker->dispatchEvent(picked);
                frame();
                break;
            }
        }
    }

    // The same object that `SetUp` hands to the world, not a copy, so classes inserted through
    // this pointer are visible there too.
    std::shared_ptr<game::Library> library;
    // Set by `subject` only for the three bundle paths, so tests that loop over rows reset it
    // before each one. A bundle left from the row before would otherwise be linked and reported as
    // if it belonged to the current node.
    std::shared_ptr<logic::NodeGroup> bundle;
    // The far end of the links at the row's node; null before `linkEveryPort` runs and for rows
    // about a bundle itself.
    Node::Ptr probe;
    // The same for the bundle's ports, used only when the row's node sits inside a bundle.
    Node::Ptr bundleProbe;
    // Made anew with each fixture, so listeners that a panel added in one test are gone in the
    // next.
    std::shared_ptr<display::EventDispatcher> soundPicker = std::make_shared<display::EventDispatcher>();
    ui::nodeproperties::SoundEffectProperties::PickerOpener realPicker;
};

// Labels a failure with its row, since one test body covers them all. The first Random row reads
// "logic.logic.Random | Min value: 3.9". `at` is left out, so a Slide step shows its control but
// not the position.
std::string describe(const Row& row) {
    std::string text = row.path;
    for (const auto& s : row.steps) text += std::string(" | ") + s.control + " " + s.text;
    return text;
}

// Each node is drawn on the open editor's canvas, every port linked, and
// after OK the canvas shows what the node now is.
TEST_F(EveryControl, EachControlWritesItsFieldAndATypeChangeDropsItsLinks) {
    auto window = openEditor();
    ASSERT_TRUE(window);
    // Filled in the loop and checked once after it, which turns a panel kind without a row into a
    // failure.
    std::set<std::string> kinds;
    for (const auto& row : ROWS) {
        SCOPED_TRACE(describe(row));
        // Has to come before `subject`, which leaves an old bundle in place when the new row does
        // not need one.
        bundle.reset();
        // A new node for each row, so rows do not build on each other. The four Collision rows
        // show it: Top, Bottom, Left and Right save 14, 13, 11 and 7, which is 15 less 1, 2, 4 or
        // 8, one bit cleared each time.
        auto node = subject(row);
        ASSERT_TRUE(node);
        draw(node);
        kinds.insert(row.path);
        // Comes after the drawing, as the links are drawn between pins that must already be there,
        // and before the panel opens, so that each port has a link to lose.
        linkEveryPort(node);
        // Shows that the canvas was right to begin with, so a mismatch after OK can be put down to
        // the panel.
        EXPECT_TRUE(shown(node)) << "before the panel opened";
        // Taken after linking, so that nothing the links may do to the record is counted as the
        // panel's work.
        const Json before = node->data();
        auto host = applyRow(row, node);
        // The failure is already recorded at this point; the return ends the whole test, not just
        // this row.
        if (!host) return;
        EXPECT_TRUE(shown(node));
        const Json after = node->data();
        const Json writes = Json::parse(row.writes);
        for (const auto& [key, value] : writes.items()) {
            // Guards against a row that proves nothing because the node held the value from the
            // start. It is also why rows that set a default, such as "Uppercase" on TextCase,
            // first lay the other value over the record.
            EXPECT_NE(before.value(key, Json()), value) << key << " held that value already";
            // A key that is absent from the record reads as null, so a misspelled field name in a
            // row fails here instead of passing unnoticed.
            EXPECT_EQ(after.value(key, Json()), value) << key;
        }
        // The opposite direction: each saved field the row does not name must equal its earlier
        // value. In the Timer row that types 3.7 into "Repeat:", `count` becomes 3 while the odd
        // `delay` of -5 has to survive. A field that is new in the record is compared with null
        // and fails as well.
        for (const auto& [key, value] : after.items())
            if (!writes.contains(key)) EXPECT_EQ(value, before.value(key, Json())) << key << " changed too";
        // Equality of sets, so a link cut without need fails just like one wrongly kept. A row
        // without `drops` demands that all links are still there.
        EXPECT_EQ(unlinked(node), words(row.drops));
        // "{}" parses to an empty object, so for rows that change nothing the host has to report
        // false.
        EXPECT_EQ(host->changed, !writes.empty());
        // Runs last in the pass, as the checks above still read the ports and the drawings of
        // these nodes.
        clearRow(node);
    }
    // Every kind with a panel of its own, the bundle panels among them.
    for (const auto& path : logic::PropertyPanels::paths()) EXPECT_TRUE(kinds.count(path)) << "no row for " << path;
    // Closes the editor while the fixture's world still exists; `TearDown` runs only after this.
    window->cancel();
}

// "Activate on any key" makes the outputs Text: their pins take the Text look,
// the link into a Number input goes and is no longer drawn, the one into a
// Text input stays.
TEST_F(EveryControl, AnyKeyRetypesThePinsAndTheCanvasDropsTheCutLink) {
    auto window = openEditor();
    ASSERT_TRUE(window);
    auto keyboard = makeNode("logic.triggers.Keyboard");
    auto number = makeNode("logic.logic.Value");
    // Kept in the fixture's member although this test calls neither `linkEveryPort` nor
    // `clearRow`; here it is simply the node with the Text input.
    probe = makeNode("logic.data.ToNumber");
    for (const auto& n : {keyboard, number, probe}) draw(n);
    number->moveTo(300, 0);
    probe->moveTo(300, 120);
    // Two different outputs are used, so that after the change one link has to go and the other
    // has to stay on the same node.
    std::make_shared<logic::Link>()->connect(number->inputs.at(0), keyboard->outputs.at(0));
    std::make_shared<logic::Link>()->connect(probe->inputs.at(0), keyboard->outputs.at(1));
    // Has to come before the first `canvasShows`, which compares the drawn links with the model.
    ui::Workbench::get_inFocus()->renderLinks(false, true);
    ASSERT_TRUE(testsupport::canvasShows(keyboard));
    // The row is built on the spot. Its empty `writes` is never parsed, because `applyRow` reads
    // only the steps, and the temporary lives until the call has returned.
    auto host = applyRow({"logic.triggers.Keyboard", {{Do::Click, "Activate on any key"}}, ""}, keyboard);
    ASSERT_TRUE(host);
    // Output 0 led into the Number input of the Value node, which does not take Text, so this link
    // is the one that goes.
    EXPECT_TRUE(keyboard->outputs[0]->links.empty());
    EXPECT_EQ(keyboard->outputs[1]->links.size(), 1u);
    // Fatal, because the next line reads through the pointer.
    ASSERT_TRUE(keyboard->outputs[0]->tile);
    EXPECT_EQ(keyboard->outputs[0]->tile->id, logic::Port::rectIdText);
    // All three nodes are checked, since the removed link also had an end at `number` and the kept
    // one has an end at `probe`.
    for (const auto& n : {keyboard, number, probe}) EXPECT_TRUE(testsupport::canvasShows(n));
    window->cancel();
}

// Each row again, in the behaviour editor: after OK the editor's Undo button
// brings back the node's whole saved record and the status it showed, and its
// Redo button the record and status the panel left.
TEST_F(EveryControl, UndoAndRedoButtonsBringBackTheWholeRecordAndTheStatus) {
    auto window = openEditor();
    ASSERT_TRUE(window && window->undo && window->redo);
    // A reference to the history object itself, so `histIdx` is read afresh in each check as the
    // buttons move it.
    const auto& history = *cls->behaviorComponent->history;
    // Reads the label at the moment of the call, so the same lambda serves for the message after
    // Undo and the one after Redo.
    auto message = [] { return ui::behavior::BehaviorWindow::_runningEntityLabel->get_text(); };
    for (const auto& row : ROWS) {
        SCOPED_TRACE(describe(row));
        bundle.reset();
        auto node = subject(row);
        ASSERT_TRUE(node);
        draw(node);
        linkEveryPort(node);
        const Json before = node->data();
        // The status is compared separately because the record does not contain this text as such;
        // Undo has to bring back both.
        const std::string statusBefore = node->statusText();
        auto host = applyRow(row, node);
        if (!host) return;
        const Json after = node->data();
        const std::string statusAfter = node->statusText();
        // A row such as picking "Number" on a node that is already Number leaves nothing to undo.
        // Pressing Undo then would act on the entry of some earlier row, so the row is cleared and
        // skipped.
        if (!host->changed) {
            clearRow(node);
            continue;
        }
        // 0 means that no step has been undone. Each pass ends with Redo back at 0, so this holds
        // again when the next row begins. It is fatal because the counts below rest on it.
        ASSERT_EQ(history.histIdx, 0);
        ASSERT_TRUE(window->undo->get_enabled());
        clickOn(window->undo);
        EXPECT_EQ(history.histIdx, 1);
        // The message carries the name from the earlier record, and after Redo the one from the
        // later record. The two differ where the panel changes `name`: the Controller row that
        // types 3 expects "Redo update Controller 3 settings" but not that name after Undo.
        EXPECT_EQ(message(), "Undo update " + before.value("name", std::string()) + " settings");
        // Compares the two records as whole texts, so a field that appeared or vanished fails as
        // well as one with a wrong value.
        EXPECT_EQ(node->data().dump(), before.dump());
        EXPECT_EQ(node->statusText(), statusBefore);
        // The record alone could be right while the canvas still shows the panel's result, so the
        // node, its bundle and the probes are compared with their drawings too.
        EXPECT_TRUE(shown(node)) << "after Undo";
        // Checked after Undo, which is what gives Redo something to do; clicking a disabled button
        // would leave the state unchanged and make the later failures hard to read.
        ASSERT_TRUE(window->redo->get_enabled());
        clickOn(window->redo);
        EXPECT_EQ(history.histIdx, 0);
        EXPECT_EQ(message(), "Redo update " + after.value("name", std::string()) + " settings");
        // Redo has to reach the same record the panel left, not merely one that contains the row's
        // fields.
        EXPECT_EQ(node->data().dump(), after.dump());
        EXPECT_EQ(node->statusText(), statusAfter);
        EXPECT_TRUE(shown(node)) << "after Redo";
        // Needed here as well as in the skipped case above, so that both ways out of the pass
        // leave the canvas empty of this row's nodes.
        clearRow(node);
    }
    window->cancel();
}

// A Text bundle output deleted with its panel's Delete button, then brought
// back by the Undo button: the bundle, drawn on the open canvas, gets its port
// again with the output's type and shows the pin of that type.
TEST_F(EveryControl, UndoOfADeletedBundleOutputShowsItsPortInTheLookOfItsType) {
    // The node atlas cached, as after the editor's first drawing: a node is
    // drawn again at once when it asks.
    util::AssetLoader::cachedUrls[logic::Node::TILEMAP_PATH] = true;
    util::AssetLoader::cachedAssets[logic::Node::ATLAS_TAG] = std::make_shared<display::BitmapData>(256, 256, true, 0);
    // Created directly, not through `openEditor`, so `inEditor` stays false. `subject` then makes
    // the output without zooming in, and the bundle remains on the canvas in view, where its port
    // can be checked.
    auto window = ui::behavior::BehaviorWindow::create(root, cls, nullptr);
    ASSERT_TRUE(window && window->undo);
    frame();
    // `subject` uses the path and the record, and the step is played by hand below; the "{}" in
    // `writes` is not compared with anything in this test.
    const Row row{logic::NodeGroupOutput::PATH, {{Do::Pick, "Type:", "Text"}}, "{}"};
    auto output = subject(row);
    ASSERT_TRUE(output && bundle);
    // `subject` put the bundle on the canvas but drew only the output node, so without this line
    // the bundle's port would have no tile to check.
    bundle->makeRenderable(true);
    auto host = open(output);
    perform(*host, row.steps.front());
    // Pressed directly on the pop-up, as the panel is driven here without `applyRow`.
    clickOn(host->popup->okBtn);
    // The one output node inside the bundle stands for exactly one port on its outside. Fatal,
    // because the lines below index the list.
    ASSERT_EQ(bundle->outputs.size(), 1u);
    ASSERT_TRUE(bundle->outputs[0]->tile);
    // The type was chosen on the node inside the bundle, and the port outside has to follow it,
    // including its look.
    EXPECT_EQ(bundle->outputs[0]->tile->id, logic::Port::rectIdText);

    // A second panel on the same node. The right-hand side is evaluated first, so the new host
    // exists before the assignment lets go of the old one.
    host = open(output);
    clickOn(host->popup->deleteBtn);
    // Either outcome counts as deleted: the port has left the list, or it is still there but
    // marked as cleaned up.
    EXPECT_TRUE(bundle->outputs.empty() || bundle->outputs[0]->cleanedUp);
    clickOn(window->undo);
    // One frame for the canvas to take up the restored nodes before their tiles are read.
    frame();
    EXPECT_EQ(ui::behavior::BehaviorWindow::_runningEntityLabel->get_text(), "Undo delete behaviors");
    ASSERT_FALSE(bundle->outputs.empty());
    // The last entry, not the first, because the deleted port may still stand in front of the
    // restored one, as the check after the deletion allows.
    const auto& port = bundle->outputs.back();
    // Checks the model first and the tile after it, which tells a port restored with the wrong
    // type from one that has the right type but the wrong picture.
    EXPECT_EQ(port->dataType, logic::Port::TEXT);
    ASSERT_TRUE(port->tile);
    EXPECT_EQ(port->tile->id, logic::Port::rectIdText);
    window->cancel();
}

}  // namespace
}  // namespace paneltest
