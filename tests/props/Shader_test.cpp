/*
 * Checks the node that switches visual effects on and off, from its inputs to the pixels drawn. An
 * effect's type decides how many parameter inputs come before the final "on" and "off", so the
 * index of "on" varies between tests. The mode decides the target: the level's filters, a tile
 * map, the interface layer or single objects. Tests call evaluate() with those indices, then look
 * at the target's filters or the object's tile, the running effect's parameters and the signals
 * sent. Time comes from a manual clock, so delayed and time-based behaviour is exact.
 */
#include "logic/properties/Shader.h"

#include <cmath>

#include "PropsFixture.h"
#include "display/Clock.h"
#include "display/Event.h"
#include "display/Stage.h"
#include "game/World.h"
#include "support/HeadlessStage.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "render/TileRenderSurface.h"
#include "display/Timer.h"
#include "shaders/Shader.h"
#include "shaders/ShaderFilter.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::properties::Shader;

// Adds to the base fixture what effects need: a clock that moves only when told, an interface
// layer to put filters on, and helpers to build a node and look into its running effect.
class ShaderTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        display::Clock::useManual(0);
        level->uiLayer = std::make_shared<display::Sprite>();
    }
    // Timers stop first, so that a rebuild still waiting after a resize cannot fire once the base
    // class has cleaned up the nodes.
    void TearDown() override {
        display::Timer::stopAll();
        display::Clock::useSystem();
        PropsTest::TearDown();
    }
    // Builds a node from a record whose input count fits the type: its parameters plus "on" and
    // "off", so calibration has 3 + 2 = 5 and a type without parameters has 2. The type and mode
    // given here replace any in extra.
    std::shared_ptr<Shader> shaderNode(const std::string& type, int32_t mode, Json extra = Json::object()) {
        auto names = type == "calibration" ? 5 : type == "shockwave" ? 4 : (type == "blur" || type == "threshold" || type == "color shift") ? 3 : 2;
        extra["type"] = type;
        extra["mode"] = mode;
        Json r = record(names, 2, extra);
        return node<Shader>(Shader::PATH, &r);
    }
    // Reads one number of the running effect's parameter. It gives NaN when there is no effect, no
    // such name or no such index; NaN equals nothing, so a comparison then fails instead of
    // crashing.
    static double uniform(const std::shared_ptr<Shader>& n, const char* name, size_t i = 0) {
        auto* p = n->shader ? n->shader->data(name) : nullptr;
        return p && i < p->value.size() ? p->value[i] : std::nan("");
    }
    // True only when this node's filter is the level's single filter, so a leftover beside it
    // counts as a failure too.
    bool levelFiltered(const std::shared_ptr<Shader>& n) const {
        const auto& f = level->get_filters();
        return f.size() == 1 && f[0] == n->shaderFilter;
    }
};

TEST_F(ShaderTest, TheTypeShapesTheInputs) {
    struct Case {
        const char* type;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {"blur", {"focus", "on", "off"}},
        {"color shift", {"shift", "on", "off"}},
        {"threshold", {"limit", "on", "off"}},
        {"calibration", {"brite", "contr", "sat", "on", "off"}},
        {"shockwave", {"xpos", "ypos", "on", "off"}},
        {"invert", {"on", "off"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto n = node<Shader>(Shader::PATH);
        auto source = node<Shader>(Shader::PATH);
        auto link = std::make_shared<logic::Link>();
        // A new node has two inputs. Only "invert" in the table keeps that number, so only there
        // does this link survive the change of type.
        link->connect(n->inputs[0], source->outputs[0]);
        n->set_type(c.type);
        ASSERT_EQ(n->inputs.size(), c.inputs.size());
        for (size_t i = 0; i < c.inputs.size(); ++i) EXPECT_EQ(*n->inputs[i]->name, c.inputs[i]);
        // Links go only when the number of inputs changes.
        EXPECT_EQ(n->inputs[0]->links.size(), c.inputs.size() == 2 ? 1u : 0u);
        EXPECT_EQ(n->statusText(), c.type);
        EXPECT_EQ(n->outputs.size(), 2u);
    }
    auto n = shaderNode("blur", 1, {{"settings", {100}}});
    n->set_type("blur");
    EXPECT_EQ(n->settings, std::vector<double>{100});  // the same type keeps them
}

TEST_F(ShaderTest, OnAndOffPutTheEffectOnTheTargetAndTakeItOff) {
    struct Case {
        int32_t mode;
        bool onLevel, onUi;
    };
    // Mode 1 filters the whole level; modes 4 and 6 both filter the interface layer and leave the
    // level's own list empty.
    for (const auto& c : {Case{1, true, false}, Case{4, false, true}, Case{6, false, true}}) {
        SCOPED_TRACE(c.mode);
        auto n = shaderNode("invert", c.mode);
        auto e = place(cls);
        // An "invert" node has no parameters, so input 0 is "on" and 1 is "off". The value is
        // passed on, the text is not.
        n->evaluate(e, 0, v(3), "t", nullptr);
        ASSERT_TRUE(n->shaderFilter);
        EXPECT_EQ(level->get_filters().size(), c.onLevel ? 1u : 0u);
        ASSERT_EQ(level->uiLayer->get_filters().size(), c.onUi ? 1u : 0u);
        if (c.onUi) {
            EXPECT_EQ(level->uiLayer->get_filters()[0], n->shaderFilter);
        }
        EXPECT_EQ(n->shader->className(), "Invert");
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].output, 0);
        EXPECT_EQ(sent(n)[0].value, v(3));
        EXPECT_FALSE(sent(n)[0].text);
        n->evaluate(e, 1, v(4), std::nullopt, nullptr);
        EXPECT_TRUE(level->get_filters().empty());
        EXPECT_TRUE(level->uiLayer->get_filters().empty());
        EXPECT_EQ(sent(n).back().output, 1);
        EXPECT_FALSE(n->shaderFilter);
        // Off for good: a new type does not bring it back.
        n->set_type("grayscale");
        EXPECT_TRUE(level->get_filters().empty());
    }
}

// Modes 2 to 4 put the effect on one of the renderer's three tile maps (the
// interface mode also on the level's interface layer): only that layer's
// objects draw changed.
TEST_F(ShaderTest, LayerModesChangeOnlyTheirLayerInTheFrame) {
    testsupport::HeadlessStage hs(120, 40, 0xFFFFFF);
    auto world = game::World::get_instance();
    world->_viewWidth = 120;  // the tile maps take the view's size
    world->_viewHeight = 40;
    auto tiles = render::TileRenderSurface::create();
    level->renderSurface = tiles;
    hs.stage().addChild(tiles);
    // One green object per display layer: background, game, interface.
    const char* layerNames[] = {"background", "game", "interface"};
    std::shared_ptr<Entity> objects[3];
    for (int layer = 0; layer < 3; ++layer) {
        objects[layer] = place(cls, 40 * layer + 4, 4, layer + 1, layerNames[layer]);
        tiles->insert(objects[layer], layer, true);
    }
    // Draws a frame before reading, so it can be called straight after a change. The point read is
    // 16 pixels right of and below the object's position: object 1 stands at x 44 and is read at x
    // 60.
    auto drawnGreen = [&](int layer) {
        hs.step();
        uint32_t c = hs.pixel(40 * layer + 20, 20);
        return c == 0xFF00FF00;
    };
    // Reads the last frame without drawing, so hs.step() must come first. Inverting flips the
    // three colour channels and keeps alpha: 0xFF00FF00 becomes 0xFFFF00FF.
    auto drawnInverted = [&](int layer) { return hs.pixel(40 * layer + 20, 20) == 0xFFFF00FF; };
    // Makes sure that all three objects are visible and green beforehand; otherwise the later
    // checks would prove nothing about the effect.
    for (int layer = 0; layer < 3; ++layer) ASSERT_TRUE(drawnGreen(layer)) << layerNames[layer];

    struct Case {
        int32_t mode;
        int inverted;  // the one layer drawn changed
        std::shared_ptr<display::Tilemap> map;
    };
    const Case cases[] = {{Shader::MODE_FG, 1, tiles->tilemapFG},
                          {Shader::MODE_BG, 0, tiles->tilemapBG},
                          {Shader::MODE_UI, 2, tiles->tilemapUI}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto n = shaderNode("invert", c.mode);
        // The background object sends every signal, whichever layer is expected to change: the
        // mode picks the target, not the sender.
        n->evaluate(objects[0], 0, v(1), std::nullopt, nullptr);
        ASSERT_TRUE(n->shaderFilter);
        ASSERT_EQ(c.map->get_filters().size(), 1u);
        EXPECT_EQ(c.map->get_filters()[0], n->shaderFilter);
        EXPECT_TRUE(level->get_filters().empty());
        EXPECT_EQ(level->uiLayer->get_filters().size(), c.mode == Shader::MODE_UI ? 1u : 0u);
        hs.step();
        if (c.mode == Shader::MODE_FG) hs.savePNG("build/props_shader_layers.png");
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_EQ(drawnInverted(layer), layer == c.inverted) << layerNames[layer];

        n->evaluate(objects[0], 1, v(1), std::nullopt, nullptr);
        // All three maps are checked, not just the one in use, so that a filter left on a wrong
        // layer shows up.
        for (const auto& map : {tiles->tilemapBG, tiles->tilemapFG, tiles->tilemapUI})
            EXPECT_TRUE(map->get_filters().empty());
        EXPECT_TRUE(level->uiLayer->get_filters().empty());
        for (int layer = 0; layer < 3; ++layer) EXPECT_TRUE(drawnGreen(layer)) << layerNames[layer];
    }

    // Moving a running effect to another layer takes it off the first one.
    auto n = shaderNode("invert", Shader::MODE_BG);
    n->evaluate(objects[0], 0, v(1), std::nullopt, nullptr);
    n->set_mode(Shader::MODE_FG);
    EXPECT_TRUE(tiles->tilemapBG->get_filters().empty());
    EXPECT_EQ(tiles->tilemapFG->get_filters().size(), 1u);
    hs.step();
    EXPECT_TRUE(drawnInverted(1));
    EXPECT_FALSE(drawnInverted(0));
    // Cleaned up while the tile maps still exist. The fixture still holds the node and calls
    // cleanup() again in TearDown, so a second call must do no harm.
    n->cleanup();
    hs.stage().removeChild(tiles);
    tiles->cleanup();
}

TEST_F(ShaderTest, TheLastNodeSwitchedOnWinsAndAnyOffClearsTheLevel) {
    auto a = shaderNode("invert", 1);
    auto b = shaderNode("grayscale", 1);
    auto e = place(cls);
    a->evaluate(e, 0, v(1), std::nullopt, nullptr);
    b->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(levelFiltered(b));
    // Node a's own effect was already replaced, yet its "off" removes b's: switching off empties
    // the level's list without asking whose filter is in it.
    a->evaluate(e, 1, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(level->get_filters().empty());
}

// In mode 5 the effect sits on the tile of the object that sent "on", and shadedEntities lists the
// objects to renew on a resize. An object leaves that list by sending "off" or by being cleaned
// up.
TEST_F(ShaderTest, PerObjectEffectsFollowEachObject) {
    auto n = shaderNode("invert", 5);
    auto a = place(cls, 0, 0, 1, "a");
    auto b = place(cls, 0, 0, -2, "b");
    n->evaluate(a, 0, v(1), std::nullopt, nullptr);
    n->evaluate(b, 0, v(1), std::nullopt, nullptr);
    ASSERT_TRUE(a->tile->shader);  // each "on" builds a new effect; a keeps its own
    // n->shader is the effect built last, which is b's; a's tile holds the earlier one.
    EXPECT_EQ(b->tile->shader, n->shader);
    EXPECT_EQ(n->shadedEntities.size(), 2u);
    EXPECT_EQ(b->nodeRefs->size(), 1u);  // a run-time object tells the node when it goes
    EXPECT_TRUE(level->get_filters().empty());

    n->evaluate(a, 1, v(1), std::nullopt, nullptr);
    EXPECT_FALSE(a->tile->shader);
    EXPECT_TRUE(b->tile->shader);
    EXPECT_EQ(n->shadedEntities.size(), 1u);

    // Per-object effects are renewed within this call, unlike a global effect, which comes back
    // only after a timer.
    n->resizeHandler();  // re-applied only to the objects still on
    EXPECT_FALSE(a->tile->shader);
    EXPECT_EQ(b->tile->shader, n->shader);

    // Cleaning up the object must also take it off the node's list, or a later resize would reach
    // for an object that is gone.
    b->cleanup();
    EXPECT_TRUE(n->shadedEntities.empty());

    util::log::Capture cap;
    // A per-object effect has nothing to attach to without an object, so the node only logs a
    // warning.
    n->evaluate(nullptr, 0, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("Warning - unable "));
}

TEST_F(ShaderTest, ChangingTheModeMovesARunningEffect) {
    auto n = shaderNode("invert", 1);
    auto e = place(cls);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    // A running global effect moves to the new target at once, with no new "on" signal.
    n->set_mode(6);
    EXPECT_TRUE(level->get_filters().empty());
    EXPECT_EQ(level->uiLayer->get_filters().size(), 1u);
    n->set_mode(5);
    EXPECT_TRUE(level->uiLayer->get_filters().empty());
    EXPECT_FALSE(e->tile->shader);  // nothing until an object sends "on"
}

TEST_F(ShaderTest, ParameterInputsChangeTheRunningEffect) {
    auto thresh = shaderNode("threshold", 1);
    auto e = place(cls);
    // "limit" is input 0 here, so "on" is input 1.
    thresh->evaluate(e, 1, v(1), std::nullopt, nullptr);
    EXPECT_DOUBLE_EQ(uniform(thresh, "thresh"), 0.5);
    // The input counts in hundredths: 80 reaches the running effect as 0.8, while runtimeSettings
    // keeps the 80.
    thresh->evaluate(e, 0, v(80), std::nullopt, nullptr);
    EXPECT_DOUBLE_EQ(uniform(thresh, "thresh"), 0.8);
    EXPECT_EQ(thresh->runtimeSettings[0], 80);
    // The one signal comes from "on"; the parameter sent after it added none.
    EXPECT_EQ(sent(thresh).size(), 1u);  // parameter inputs fire nothing

    auto dots = shaderNode("dot screen", 1);
    dots->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_NEAR(uniform(dots, "scale"), M_PI / 3, 1e-12);

    auto blur = shaderNode("blur", 3);
    // A parameter that arrives before "on" starts nothing, but it is kept and used when the effect
    // starts.
    blur->evaluate(e, 0, v(64), std::nullopt, nullptr);
    EXPECT_FALSE(blur->shaderFilter);
    blur->evaluate(e, 1, v(1), std::nullopt, nullptr);
    EXPECT_DOUBLE_EQ(uniform(blur, "textureSize"), 64);

    auto wave = shaderNode("shockwave", 1, {{"settings", {480, 320, 10, 0.8, 1}}});
    wave->evaluate(e, 2, v(1), std::nullopt, nullptr);
    double before = uniform(wave, "center");
    // Unlike the threshold's limit, a new xpos leaves the wave already running where it is; only
    // the next "on" starts one at 0.
    wave->evaluate(e, 0, v(0), std::nullopt, nullptr);
    EXPECT_DOUBLE_EQ(uniform(wave, "center"), before);  // until the next "on"
    wave->evaluate(e, 2, v(1), std::nullopt, nullptr);
    EXPECT_DOUBLE_EQ(uniform(wave, "center"), 0);

    auto cal = shaderNode("calibration", 1);
    // Written straight to the node, as no input would do it. After applySettings() the running
    // effect shows the second number as its contrast, and the runtime copy equals the settings.
    cal->settings = {0.3, 2, 0.5};
    cal->evaluate(e, 3, v(1), std::nullopt, nullptr);
    cal->applySettings();
    EXPECT_DOUBLE_EQ(uniform(cal, "contrast"), 2);
    EXPECT_EQ(cal->runtimeSettings, cal->settings);
}

TEST_F(ShaderTest, TheEffectsTimeRunsFromTheLastOnOrOff) {
    auto n = shaderNode("wavy", 1);
    auto e = place(cls);
    display::Clock::set(4000);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    // The clock counts milliseconds and the tick is given seconds: switched on at 4000 and ticked
    // at 6.5, the effect is 6.5 - 4 = 2.5 seconds old.
    n->trigger(e, 6.5);
    EXPECT_DOUBLE_EQ(uniform(n, "uTime"), 2.5);
    EXPECT_TRUE(n->get_active());
    EXPECT_TRUE(n->isTrigger);
}

TEST_F(ShaderTest, ResetTakesEveryEffectOffAndRestoresTheSettings) {
    auto global = shaderNode("threshold", 6, {{"settings", {20}}});
    auto object = shaderNode("invert", 5);
    auto e = place(cls);
    // No node put this filter on the level; the reset has to clear it all the same.
    level->set_filters({std::make_shared<shaders::ShaderFilter>()});
    global->evaluate(e, 1, v(1), std::nullopt, nullptr);
    // Changes only the runtime copy to 70, so the reset has something to restore: the saved 20
    // must come back.
    global->evaluate(e, 0, v(70), std::nullopt, nullptr);
    object->evaluate(e, 0, v(1), std::nullopt, nullptr);
    logic::Node::resetAll(true);
    EXPECT_TRUE(level->get_filters().empty());
    EXPECT_TRUE(level->uiLayer->get_filters().empty());
    EXPECT_FALSE(e->tile->shader);
    EXPECT_FALSE(global->shaderFilter);
    EXPECT_EQ(global->runtimeSettings, std::vector<double>{20});
}

TEST_F(ShaderTest, AResizeRebuildsAGlobalEffectShortlyAfter) {
    auto n = shaderNode("invert", 1);
    auto e = place(cls);
    {
        // With nothing running, a resize must only log and not start an effect.
        util::log::Capture cap;
        n->resizeHandler();
        EXPECT_TRUE(cap.contains("no shader running, ignore..."));
    }
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    auto first = n->shader;
    // The filter comes off at once and the rebuild waits for a timer, so until that fires the
    // level has no filter.
    n->resizeHandler();
    EXPECT_TRUE(level->get_filters().empty());
    // The manual clock does not move by itself: time has to pass and the due timers have to be
    // fired by hand for the rebuild to happen.
    display::Clock::advance(2);
    display::Timer::fireDue(display::Clock::getTimer());
    EXPECT_TRUE(levelFiltered(n));
    // The old effect must not be reused; the resize builds a new one.
    EXPECT_NE(n->shader, first);
}

TEST_F(ShaderTest, TheStagesResizeReachesARunningEffect) {
    testsupport::HeadlessStage hs(64, 32);
    auto world = game::World::get_instance();
    hs.stage().addChild(world);
    auto n = shaderNode("invert", 1);
    auto e = place(cls);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    util::log::Capture cap;
    display::Event resize(display::Event::RESIZE);
    hs.stage().dispatchEvent(resize);
    EXPECT_TRUE(cap.contains("add and remove global shader"));
    // After cleanup the node must no longer react to the stage. The fresh capture below hears only
    // the second resize, so messages from the first cannot confuse the check.
    n->cleanup();
    util::log::Capture after;
    hs.stage().dispatchEvent(resize);
    EXPECT_FALSE(after.contains("--- resize shader ---"));
    // The world is shared between tests, so it is taken off before this test's stage goes away.
    hs.stage().removeChild(world);
}

TEST_F(ShaderTest, SettingsFromRecordsOrDefaults) {
    {
        util::log::Capture cap;
        auto palette = node<Shader>(Shader::PATH);
        EXPECT_EQ(palette->get_type(), "retro tv");
        EXPECT_EQ(palette->get_mode(), 1);
        // Without a record the node logs the lack of settings and uses the type's defaults; the
        // second number, 6, reaches the effect as "curve" below.
        EXPECT_EQ(palette->settings, (std::vector<double>{100, 6}));
        EXPECT_EQ(palette->runtimeSettings, palette->settings);
        EXPECT_TRUE(cap.contains("NO SHADER SETTINGS."));
        palette->evaluate(place(cls), 0, v(1), std::nullopt, nullptr);
        EXPECT_DOUBLE_EQ(uniform(palette, "curve"), 6);
    }
    auto saved = shaderNode("hexagon", 2, {{"settings", {9}}});
    EXPECT_EQ(saved->settings, std::vector<double>{9});
    Json out = saved->data();
    EXPECT_EQ(out["type"], "hexagon");
    EXPECT_EQ(out["mode"], 2);
    EXPECT_EQ(out["settings"], Json::array({9.0}));

    util::log::Capture cap;
    // The node is still created with an unknown type; switching it on must end in a logged error
    // and no filter, not in a crash.
    auto bad = shaderNode("sparkle", 7);
    bad->evaluate(place(cls), 0, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("Error - unknown shader type:sparkle, abort!"));
    EXPECT_FALSE(bad->shaderFilter);
}

}  // namespace
}  // namespace propstest
