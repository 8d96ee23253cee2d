// What node kinds draw on the canvas besides the base view: the Number's
// value, the on/off icons of Switch and Toggle with the Switch's mark, the
// gate's type picture, a live signal on the links of an output and of a
// bundle's output, retyped pins, and relabelled or removed ports.

#include <gtest/gtest.h>

#include <algorithm>

#include "CanvasFixture.h"
#include "core/Entity.h"
#include "display/BitmapTextField.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "logic/logic/Expression.h"
#include "logic/logic/FlipFlop.h"
#include "logic/logic/Gate.h"
#include "logic/logic/Kinds.h"
#include "logic/logic/Switch.h"
#include "logic/logic/Value.h"
#include "util/Log.h"
#include "widgets/BitmapLabel.h"
#include "widgets/RadioButton.h"
#include "widgets/SlicedRect.h"

namespace logictest {
namespace {

using logic::logic::Expression;
using logic::logic::FlipFlop;
using logic::logic::Gate;
using logic::logic::Switch;
using logic::logic::Value;

class KindViewTest : public CanvasTest {
protected:
    // Icon pictures: the top half and the bottom half in two colours, so a
    // flip shows in pixels.
    static constexpr uint32_t ICON_TOP = 0xFF2020;
    static constexpr uint32_t ICON_BOTTOM = 0x2020FF;

    void SetUp() override {
        CanvasTest::SetUp();
        logic::logic::Kinds::registerAll();
        for (const char* file : {"switch.png", "toggle.png", "AND.png"}) icon(file, ICON_TOP, ICON_BOTTOM);
        icon("XOR.png", 0x20FF20, 0x20FF20);
    }

    static void icon(const std::string& file, uint32_t top, uint32_t bottom) {
        auto b = std::make_shared<display::BitmapData>(20, 20, true, 0);
        b->fillRect(display::Rectangle(0, 0, 20, 10), 0xFF000000 | top);
        b->fillRect(display::Rectangle(0, 10, 20, 10), 0xFF000000 | bottom);
        util::AssetLoader::cachedUrls[std::string(logic::Node::BEHAVIOR_PATH) + file] = true;
        util::AssetLoader::cachedAssets[file] = b;
    }

    // A node of the kind drawn on the canvas at (x, y).
    template <class Kind>
    std::shared_ptr<Kind> drawn(const char* path, double x, double y, const logic::Node::Json* record = nullptr) {
        auto n = std::dynamic_pointer_cast<Kind>(logic::Node::create(path, cls, record));
        EXPECT_TRUE(n) << path;
        n->evalPos = {x, y};
        cls->behaviorComponent->nodes[n] = true;
        n->addToWorkbench(false);
        n->makeRenderable();
        stage->step(0);
        return n;
    }

    std::shared_ptr<core::Entity> object(int32_t id) {
        auto e = core::Entity::create(cls, 0, 0, nullptr, 1);
        e->set_id(id);
        return e;
    }

    // The icon is drawn at alpha 0.8 over the body: its halves tell apart by
    // their strongest channel.
    enum class Channel { Red, Green, Blue };
    Channel strongest(int x, int y) const {
        const uint32_t c = pixel(x, y);
        const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        return r > g && r > b ? Channel::Red : g > b ? Channel::Green : Channel::Blue;
    }

    // Pixels of the colour inside a rectangle of the stage.
    int count(int x0, int y0, int w, int h, uint32_t rgb) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += pixel(x, y) == rgb;
        return n;
    }
};

TEST_F(KindViewTest, NumberShowsItsStartValueLargeOrSmall) {
    auto n = drawn<Value>(Value::PATH, 90, 32);
    ASSERT_TRUE(n->numberLabel);
    EXPECT_EQ(n->numberLabel->get_text(), "0");
    EXPECT_EQ(n->numberLabel->get_x(), 60);
    struct Case {
        double start;
        const char* text;
        double size, y;
    } cases[] = {
        {12345, "12345", 2, 28}, {-1.25, "-1.25", 2, 28}, {123456, "123456", 1, 38},
        {-12.25, "-12.25", 1, 38}, {1e20, "1e+20", 2, 28}, {0.1, "0.1", 2, 28},
    };
    for (const auto& c : cases) {
        n->set_startVal(c.start);
        EXPECT_EQ(n->numberLabel->get_text(), c.text);
        EXPECT_EQ(n->numberLabel->get_size(), c.size) << c.text;
        EXPECT_EQ(n->numberLabel->get_y(), c.y) << c.text;
    }
    n->set_startVal(7);
    stage->step(0);
    // The digits in the theme's label colour, inside the body.
    EXPECT_GT(count(90, 32, 120, 64, static_cast<uint32_t>(widgets::Style::NODE_LABEL)), 10);
    stage->savePNG("build/canvas_number.png");
}

TEST_F(KindViewTest, NumberShowsTheWatchedObjectsNumberLive) {
    auto n = drawn<Value>(Value::PATH, 90, 32);
    auto a = object(1), b = object(2);
    n->evaluate(a, 0, 5.0, std::nullopt);  // not live
    EXPECT_EQ(n->numberLabel->get_text(), "0");
    BuilderState::live = true;
    ui::BehaviorWindow::instance->watched = a;
    n->evaluate(a, 0, 5.0, std::nullopt);
    EXPECT_EQ(n->numberLabel->get_text(), "5");
    n->evaluate(b, 0, 9.0, std::nullopt);  // not the watched one
    EXPECT_EQ(n->numberLabel->get_text(), "5");
    n->evaluate(a, 2, 2.5, std::nullopt);
    EXPECT_EQ(n->numberLabel->get_text(), "7.5");
    n->reset(false);
    EXPECT_EQ(n->numberLabel->get_text(), "0");
}

TEST_F(KindViewTest, SwitchFlipsItsIconAndSetsItsMark) {
    auto s = drawn<Switch>(Switch::PATH, 90, 32);
    ASSERT_TRUE(s->icon);
    ASSERT_TRUE(s->onBtn);
    EXPECT_FALSE(s->onBtn->get_selected());
    EXPECT_FALSE(s->onBtn->get_enabled());
    EXPECT_EQ(s->onBtn->get_alpha(), 1);
    // The icon's middle is on the body's middle: its top half shows above it.
    const int mid = 32 + logic::Node::HEADER_H + s->bodyHeight / 2;
    EXPECT_EQ(strongest(150, mid - 3), Channel::Red);
    EXPECT_EQ(strongest(150, mid + 3), Channel::Blue);
    s->set_on(true);
    stage->step(0);
    EXPECT_TRUE(s->onBtn->get_selected());
    EXPECT_EQ(s->icon->get_scaleY(), -1);
    EXPECT_EQ(strongest(150, mid - 5), Channel::Blue);
    EXPECT_EQ(strongest(150, mid + 1), Channel::Red);
    stage->savePNG("build/canvas_switch.png");

    // Live: the watched object's "off" shows, another object's does not.
    BuilderState::live = true;
    auto a = object(1), b = object(2);
    ui::BehaviorWindow::instance->watched = a;
    s->evaluate(b, 0, 1.0, std::nullopt);
    EXPECT_TRUE(s->onBtn->get_selected());
    s->evaluate(a, 0, 1.0, std::nullopt);
    EXPECT_FALSE(s->onBtn->get_selected());
    EXPECT_EQ(s->icon->get_scaleY(), 1);
    EXPECT_FALSE(s->get_on());  // the shown state while live
    BuilderState::live = false;
    EXPECT_TRUE(s->get_on());
}

TEST_F(KindViewTest, SwitchPinsTakeTheLookOfTheirNewType) {
    auto s = drawn<Switch>(Switch::PATH, 90, 32);
    s->set_dataType(logic::Port::TEXT);
    EXPECT_EQ(s->inputs[2]->tile->id, logic::Port::rectIdTextNumber);
    EXPECT_EQ(s->outputs[0]->tile->id, logic::Port::rectIdText);
    EXPECT_EQ(s->inputs[0]->tile->id, logic::Port::rectId);
    s->set_dataType(logic::Port::TEXT_LIST);
    EXPECT_EQ(s->outputs[0]->tile->id, logic::Port::rectIdList);
    stage->step(0);
    EXPECT_EQ(pixel(90 + 120 + 6, 32 + static_cast<int>(s->outputs[0]->offset.y) + 2), PIN_LIST);
}

TEST_F(KindViewTest, ToggleIconIsUpsideDownWhileTheObjectIsAtItsFirstOutput) {
    auto t = drawn<FlipFlop>(FlipFlop::PATH, 90, 32);
    BuilderState::live = true;
    auto a = object(1);
    t->evaluate(a, 0, 1.0, std::nullopt);  // next: out2
    EXPECT_EQ(t->icon->get_scaleY(), 1);
    t->evaluate(a, 0, 1.0, std::nullopt);  // back to out1
    EXPECT_EQ(t->icon->get_scaleY(), -1);
    t->reset(true);  // the start output, out1
    EXPECT_EQ(t->icon->get_scaleY(), -1);
    t->initialState = 1;
    t->reset(true);
    EXPECT_EQ(t->icon->get_scaleY(), 1);
}

TEST_F(KindViewTest, GateShowsThePictureOfItsType) {
    auto g = drawn<Gate>(Gate::PATH, 90, 32);
    const int mid = 32 + logic::Node::HEADER_H + g->bodyHeight / 2;
    EXPECT_EQ(strongest(150, mid - 3), Channel::Red);
    g->set_gateType(logic::logic::GateType::XOR);
    stage->step(0);
    EXPECT_EQ(strongest(150, mid - 3), Channel::Green);
    EXPECT_EQ(g->statusText(), "XOR");
    ASSERT_EQ(g->icon->get_numChildren(), 1);
}

TEST_F(KindViewTest, ALiveSignalShowsOnEveryLinkOfTheOutput) {
    BuilderState::live = true;
    display::Clock::set(1000);
    auto a = shown("A", 90, 64);
    auto b = shown("B", 360, 32);
    auto c = shown("C", 360, 128);
    auto ab = join(a, 0, b, 0), ac = join(a, 0, c, 0);
    canvas->renderLinks(false, true);
    struct Case {
        logic::Value value;
        logic::Text text;
        logic::List list;
        const char* shown;
    } cases[] = {
        {4.0, std::nullopt, nullptr, "4"},
        {logic::Value(), std::string("abc"), nullptr, "abc"},
        {logic::Value(), std::nullopt, std::make_shared<std::vector<logic::ListItem>>(4, 1.0), "[4]"},
        {logic::Value(), std::nullopt, nullptr, "null"},
    };
    for (const auto& k : cases) {
        a->evaluate(nullptr, 0, k.value, k.text, k.list);
        for (const auto& link : {ab, ac}) {
            EXPECT_EQ(link->indicatorLabel->get_text(), k.shown);
            EXPECT_TRUE(link->indicator->get_visible());
        }
    }
    EXPECT_EQ(a->outputs[0]->tile->id, logic::Port::rectIdActive);
    EXPECT_EQ(logic::LiveMode::liveLinks.size(), 2u);
    // Every node the signal reached is lit, not only the first.
    stage->step(0);
    EXPECT_EQ(pixel(150, 110), ACTIVE);
    EXPECT_EQ(pixel(420, 150), ACTIVE);
    stage->savePNG("build/canvas_live_signal.png");

    // Another object than the watched one leaves the links alone.
    logic::LiveMode::reset();
    auto watched = object(1);
    ui::BehaviorWindow::instance->watched = watched;
    a->evaluate(object(2), 0, 9.0, std::nullopt);
    EXPECT_TRUE(logic::LiveMode::liveLinks.empty());
    EXPECT_FALSE(ab->indicator->get_visible());
}

TEST_F(KindViewTest, BundleOutputShowsItsSignalOnTheBundlesLinks) {
    BuilderState::live = true;
    auto g = bundle("B");
    g->evalPos = {90, 64};
    g->makeRenderable();
    auto out = inside<logic::NodeGroupOutput>(g);
    // Back on the class's canvas, the editor draws the bundle with its new port.
    canvas->displayed = true;
    g->makeRenderable(true);
    auto after = shown("After", 360, 64);
    auto link = join(g, 0, after, 0);
    canvas->renderLinks(false, true);
    out->evaluate(nullptr, 0, 3.0, std::nullopt, nullptr);
    EXPECT_EQ(link->indicatorLabel->get_text(), "3");
    EXPECT_EQ(logic::LiveMode::liveLinks.size(), 1u);
    EXPECT_EQ(g->outputs[0]->tile->id, logic::Port::rectIdActive);
    // Retyped: the node's pin and the bundle's port take the type's look.
    logic::LiveMode::reset();
    out->set_dataType(logic::Port::TEXT);
    EXPECT_EQ(g->outputs[0]->tile->id, logic::Port::rectIdText);
    EXPECT_EQ(out->inputs[0]->tile->id, logic::Port::rectIdTextNumber);
    // The tag labels the bundle's port, cut to six characters and right-aligned.
    out->set_tag(std::string("results"));
    out->updateGroupLabel();
    auto& label = g->outputs[0]->textField;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->get_text(), "result");
    EXPECT_EQ(label->get_x(), static_cast<int32_t>(g->outputs[0]->offset.x - (label->get_textWidth() + 6)));
}

// Asked to draw again through the base's interface, as the canvas, the
// behaviour window and the history ask every node, a drawn Bundle Output is
// laid out again (unless told false, it forces), and a Bundle Input never is.
TEST_F(KindViewTest, ADrawnBundleOutputAskedToDrawAgainIsLaidOutAgain) {
    auto g = bundle("B");
    g->makeRenderable();
    auto out = inside<logic::NodeGroupOutput>(g);
    auto in = inside<logic::NodeGroupInput>(g, 60);
    ASSERT_TRUE(out->get_renderable() && in->get_renderable());
    const auto& pin = out->inputs.at(0)->tile;
    ASSERT_TRUE(pin);
    const double rest = pin->y;
    pin->y = rest + 7;  // out of place, as a layout not run again leaves it
    util::log::Capture cap;
    logic::Node& output = *out;
    output.makeRenderable();
    EXPECT_FALSE(cap.contains("make renderable skip"));
    EXPECT_EQ(pin->y, rest);
    pin->y = rest + 7;
    output.makeRenderable(false);
    EXPECT_TRUE(cap.contains("make renderable skip"));
    EXPECT_EQ(pin->y, rest + 7);
    cap.clear();
    logic::Node& input = *in;
    input.makeRenderable(true);
    EXPECT_TRUE(cap.contains("make renderable skip"));
}

TEST_F(KindViewTest, BundleInputRetypesAndLabelsTheBundlesPort) {
    auto g = bundle("B");
    g->makeRenderable();
    auto in = inside<logic::NodeGroupInput>(g);
    canvas->displayed = true;
    g->makeRenderable(true);
    in->set_dataType(logic::Port::NUMBER_LIST);
    EXPECT_EQ(in->outputs[0]->tile->id, logic::Port::rectIdList);
    ASSERT_TRUE(g->inputs[0]->tile);
    EXPECT_EQ(g->inputs[0]->tile->id, logic::Port::rectIdList);
    in->set_tag(std::string("speedy!"));
    in->syncState();
    EXPECT_EQ(g->inputs[0]->textField->get_text(), "speedy");
    // The bundle's panel renames it: the title follows.
    g->updateName("Mover");
    EXPECT_EQ(g->nameTF->get_text(), "Mover");
    // Removed with its node, the port leaves no pin behind on the bundle.
    const int tiles = g->slicedRect->tilemap->get_numTiles();
    in->cleanup();
    EXPECT_TRUE(g->inputs.empty());
    EXPECT_EQ(g->slicedRect->tilemap->get_numTiles(), tiles - 1);
    EXPECT_EQ(std::count(canvas->inputPorts.begin(), canvas->inputPorts.end(), nullptr), 0);
}

TEST_F(KindViewTest, ExpressionInputsFollowTheirCountOnTheCanvas) {
    logic::Node::Json rec = {{"inputCount", 3}, {"outputCount", 1}, {"expression", "A+B"}};
    auto e = drawn<Expression>(Expression::PATH, 90, 32, &rec);
    EXPECT_EQ(e->statusText(), "A+B");
    ASSERT_EQ(e->inputs.size(), 3u);
    const size_t pinsBefore = canvas->inputPorts.size();
    e->set_params(4);
    ASSERT_EQ(e->inputs.size(), 5u);
    for (const auto& p : e->inputs) ASSERT_TRUE(p->tile && p->textField);
    EXPECT_EQ(e->inputs[2]->textField->get_text(), "C");
    EXPECT_EQ(e->inputs[4]->textField->get_text(), "eval");
    EXPECT_EQ(canvas->inputPorts.size(), pinsBefore + 2);
    auto dropped = e->inputs[3];
    e->set_params(1);
    ASSERT_EQ(e->inputs.size(), 2u);
    EXPECT_EQ(e->inputs[1]->textField->get_text(), "eval");
    EXPECT_FALSE(dropped->tile);
    EXPECT_EQ(canvas->inputPorts.size(), pinsBefore - 1);
    EXPECT_EQ(e->slicedRect->tilemap->get_numTiles(), 9 + 1 + 2 + 1);  // body, notes, pins
    // A formula that does not compile shows its message in the error balloon.
    e->set_expression(std::string("A * + "));
    ASSERT_TRUE(e->errorPopup);
    EXPECT_TRUE(e->errorPopup->shown);
    EXPECT_EQ(e->errorPopup->text, "Unknown error:EUnexpected(+)");
    e->set_expression(std::string("A"));
    EXPECT_FALSE(e->errorPopup->shown);
    EXPECT_EQ(e->statusText(), "A");
}

}  // namespace
}  // namespace logictest
