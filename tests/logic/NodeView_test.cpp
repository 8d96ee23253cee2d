/*
 * Checks how a node is drawn and laid out: body, pins, skins, title, status line, balloons and
 * flashing. Nodes are put on the canvas with addToWorkbench and then makeRenderable, either here
 * or through the fixture's helper, and are judged by their layout fields or by pixels of the
 * rendered stage. A change of skin shows in a pixel only after a step of the stage. Most tests
 * look for the fixture's flat skin colours, while the last one loads the packaged atlas in their
 * place.
 */
#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "display/BitmapTextField.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "widgets/SlicedRect.h"

namespace logictest {
namespace {

// Counts the link changes the view reports.
class Counting : public Probe {
public:
    using Probe::Probe;
    // Values in the order they were reported, so a test can tell how often and when a change came.
    std::vector<int32_t> changes;
    void onLinkChanged(const std::shared_ptr<logic::Link>&, int32_t change) override { changes.push_back(change); }
};

using NodeViewTest = CanvasTest;

TEST_F(NodeViewTest, BodyPinsAndSkinsShowAtTheirPlaces) {
    // The body covers x 100 to 220 and y 60 to 124, and the sample points are chosen around those
    // edges. The input pin's tile starts at 100 - 16 = 84, so x = 80 is just outside it.
    auto a = shown("A", 100, 60);
    ASSERT_TRUE(a->get_renderable());
    stage->step();
    // Body 120 x (20 + 40 + 4), pins half size outside its left and right edges.
    const double y = a->inputs[0]->offset.y;
    EXPECT_EQ(y, 20 + 15);  // s = (40 - 2 x 6) / 2 + 1
    EXPECT_EQ(a->outputs[0]->offset.x, 122);
    // This local struct hides the Probe node class for the rest of the test body.
    struct Probe {
        int x, y;
        uint32_t rgb;
    } points[] = {
        {160, 110, NORMAL},                      // body
        {94, 60 + int(y) + 2, PIN},              // input pin
        {226, 60 + int(y) + 2, PIN},             // output pin
        {160, 60 + 64 + 3, BACKGROUND},          // below the body
        {80, 60 + int(y) + 2, BACKGROUND},       // left of the input pin
    };
    for (const auto& p : points) EXPECT_EQ(pixel(p.x, p.y), p.rgb) << p.x << "," << p.y;
    EXPECT_EQ(a->blockHeight(), 64);
    EXPECT_EQ(canvas->inputPorts.size(), 1u);
    EXPECT_EQ(canvas->outputPorts.size(), 1u);

    a->indicateSelected(true);
    stage->step();
    EXPECT_EQ(pixel(160, 110), ACTIVE);
    a->indicateSelected(false);
    stage->step();
    EXPECT_EQ(pixel(160, 110), NORMAL);
    stage->savePNG("build/canvas_node.png");
}

// A trigger has its own skin unless skipTriggerRender is set. Selecting and deselecting must
// return to the skin the node had before, not simply to the normal one.
TEST_F(NodeViewTest, TriggerSkinUnlessSkipped) {
    for (bool skip : {false, true}) {
        auto t = probe("T", 300, 100);
        t->isTrigger = true;
        t->skipTriggerRender = skip;
        t->addToWorkbench(false);
        t->makeRenderable();
        stage->step();
        EXPECT_EQ(pixel(360, 150), skip ? NORMAL : TRIGGER) << skip;
        t->indicateSelected(true);
        t->indicateSelected(false);
        stage->step();
        EXPECT_EQ(pixel(360, 150), skip ? NORMAL : TRIGGER) << skip;
        // Both rounds use the same spot, so the first node has to go before the second is drawn
        // there.
        t->cleanup();
    }
}

// The free height is shared among one gap more than there are ports, plus 1.0 for up to 8 ports
// and 0.25 in the case of 9. For 8 ports in 120 that is 24 / 9 + 1 = 3.67, for 9 in 132 it is 24 /
// 10 + 0.25 = 2.65. A body height of 0 gives a negative spacing, -5.
TEST_F(NodeViewTest, PortSpacingDependsOnTheirNumber) {
    struct Case {
        int32_t inputs;
        int32_t bodyHeight;
        double spacing;
    } cases[] = {
        {8, 120, (120 - 8 * 12.0) / 9 + 1.0},
        {9, 132, (132 - 9 * 12.0) / 10 + 0.25},
        {1, 0, (0 - 12.0) / 2 + 1.0},
    };
    for (const auto& c : cases) {
        auto n = probe("N", 0, 0, c.inputs, 1);
        n->bodyHeight = c.bodyHeight;
        EXPECT_DOUBLE_EQ(n->getInputPadding(), c.spacing) << c.inputs;
        n->addToWorkbench(false);
        n->makeRenderable();
        // Offsets are cut to whole pixels below the 20 pixel title row. With 8 ports the second
        // pin is at 2 x 3.67 + 12 = 19.33, so 20 + 19 = 39.
        for (int32_t i = 0; i < c.inputs; ++i)
            EXPECT_EQ(n->inputs[i]->offset.y, 20 + int32_t((i + 1) * c.spacing + i * 12)) << c.inputs << " " << i;
        EXPECT_EQ(n->inputs[0]->offset.x, -16);
        n->cleanup();
    }
}

// Line breaks and carriage returns each become a space, and the text is cut to 19 characters. A
// shown status adds 20 to the body's height, 64 to 84, and an empty string takes it away again.
TEST_F(NodeViewTest, StatusLineIsOneShortLine) {
    auto a = shown("A", 100, 60);
    ASSERT_TRUE(a->statusLabel);
    EXPECT_FALSE(a->statusLabel->get_visible());
    struct Case {
        std::string status;
        std::string shown;
    } cases[] = {
        {"one\ntwo\r", "one two "},
        {std::string(30, 'x'), std::string(19, 'x')},
        {"ok", "ok"},
    };
    for (const auto& c : cases) {
        a->set_status(c.status);
        EXPECT_EQ(a->statusLabel->get_text(), c.shown);
        EXPECT_TRUE(a->statusLabel->get_visible());
        EXPECT_EQ(a->slicedRect->height, 64 + 20);
        EXPECT_EQ(a->statusLabel->get_y(), 40 + 20);
    }
    a->set_status(std::string());
    EXPECT_EQ(a->slicedRect->height, 64);
    // No status keeps the last text and does not lay out.
    a->set_status("kept");
    a->set_status(std::nullopt);
    EXPECT_EQ(a->statusLabel->get_text(), "kept");
}

TEST_F(NodeViewTest, ForcedRenderLaysOutAgainWithoutNewParts) {
    // The node is built by hand because its class is Counting, so the test also does the set-up,
    // naming and registration. The link is joined before the node is rendered.
    auto c = std::make_shared<Counting>(cls);
    c->setup(nullptr, 1, 1);
    c->name = "C";
    cls->behaviorComponent->nodes[c] = true;
    auto src = shown("S", 0, 0);
    join(src, 0, c, 0);
    c->addToWorkbench(false);
    c->makeRenderable();
    EXPECT_EQ(c->changes, (std::vector<int32_t>{1, 0}));
    const int tiles = c->slicedRect->tilemap->get_numTiles();
    const int texts = c->fontTilemap->get_numTiles();
    auto title = c->nameTF;
    auto pin = c->inputs[0]->tile;
    // A second plain call changes nothing. The forced one reports the link once more with 0, but
    // reuses tiles, title and pins, so the tile counts and pointers stay the same.
    c->makeRenderable();  // refused
    c->makeRenderable(true);
    EXPECT_EQ(c->changes, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(c->slicedRect->tilemap->get_numTiles(), tiles);
    EXPECT_EQ(c->fontTilemap->get_numTiles(), texts);
    EXPECT_EQ(c->nameTF, title);
    EXPECT_EQ(c->inputs[0]->tile, pin);
    // One input of S and one of C: the forced render did not register C's pin twice.
    EXPECT_EQ(canvas->inputPorts.size(), 2u);
}

TEST_F(NodeViewTest, NotesBalloonOpensFromTheRecordAndErrorsShowInTheirs) {
    Probe::Json rec = {{"inputCount", 1}, {"outputCount", 1}, {"name", "Noted"}, {"x", 10}, {"y", 10},
                       {"id", "n1"},      {"notes", "hello"}, {"n_o", 1}};
    // The record has both notes and n_o = 1, so the balloon opens during rendering without a
    // click. Removing the notes drops the balloon but only hides the icon, which is still there to
    // be asked.
    auto n = Probe::make(cls, &rec);
    n->addToWorkbench(false);
    n->makeRenderable();
    ASSERT_TRUE(n->notesPopup);
    EXPECT_TRUE(n->notesPopup->shown);
    ASSERT_TRUE(n->notesIcon);
    EXPECT_TRUE(n->notesIcon->visible);
    n->set_notes(std::nullopt);
    EXPECT_FALSE(n->notesPopup);
    EXPECT_FALSE(n->notesIcon->visible);

    ASSERT_TRUE(n->errorPopup);
    EXPECT_FALSE(n->errorPopup->shown);
    n->displayErrors("broken");
    EXPECT_TRUE(n->errorPopup->shown);
    EXPECT_EQ(n->errorPopup->text, "broken");
    // Without an argument displayErrors goes by the stored errorMessage, so clearing that first
    // makes the call hide the balloon.
    n->errorMessage.reset();
    n->displayErrors();
    EXPECT_FALSE(n->errorPopup->shown);
}

// A tag takes the name's place in the title and turns the text colour on. An empty tag brings back
// the name and turns the colour off, so the name itself is never overwritten.
TEST_F(NodeViewTest, TagTitlesTheNodeInTheActiveColour) {
    auto a = shown("Adder", 0, 0);
    EXPECT_EQ(a->nameTF->get_text(), "Adder");
    a->set_tag(std::string("sum"));
    EXPECT_EQ(a->nameTF->get_text(), "sum");
    EXPECT_TRUE(a->nameTF->get_useTextColor());
    EXPECT_EQ(a->nameTF->get_textColor(), static_cast<uint32_t>(widgets::Style::ACTIVE));
    a->set_tag(std::string());
    EXPECT_EQ(a->nameTF->get_text(), "Adder");
    EXPECT_FALSE(a->nameTF->get_useTextColor());
}

// Counting from 6 down to 0 gives seven skins, normal on even counts and active on odd ones, and
// ends at -1. step(0) draws the current skin without moving time, then step(128) brings on the
// next.
TEST_F(NodeViewTest, FlickerFlashesSevenSteps128MsApart) {
    auto a = shown("A", 100, 60);
    stage->step();
    a->flickers = 6;
    a->flicker();
    std::vector<uint32_t> seen;
    for (int i = 0; i < 7; ++i) {
        stage->step(0);
        seen.push_back(pixel(160, 110));
        stage->step(128);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{NORMAL, ACTIVE, NORMAL, ACTIVE, NORMAL, ACTIVE, NORMAL}));
    EXPECT_EQ(a->flickers, -1);

    // No steps left: the resting skin once, nothing scheduled.
    a->indicateSelected(true);
    a->flickers = 0;
    a->flicker();
    stage->step(1000);
    EXPECT_EQ(pixel(160, 110), NORMAL);
    EXPECT_EQ(a->flickers, -1);
}

// The palette has five colours, and the sixth call returns the first again. The position is kept
// between calls, so the test relies on starting at the first colour.
TEST_F(NodeViewTest, PaletteCyclesInOrder) {
    const uint32_t expected[] = {0x84A3B2, 0xBACFC3, 0xD9E0BC, 0xF0CE67, 0xE0A45E, 0x84A3B2};
    for (uint32_t c : expected) EXPECT_EQ(logic::Node::get_nextColor(), c);
}

TEST_F(NodeViewTest, PlayOnlyDrawsNothing) {
    auto a = shown("A", 100, 60);
    // Set only after the node is drawn, so the test shows that later updates leave the layout and
    // the error balloon alone. The flag is shared state and is put back at the end.
    BuilderState::playOnly = true;
    a->set_status("grown");
    EXPECT_EQ(a->slicedRect->height, 64);
    a->displayErrors("nope");
    EXPECT_FALSE(a->errorPopup->shown);
    BuilderState::playOnly = false;
}

}  // namespace
}  // namespace logictest

#include <fstream>
#include <sstream>

#include "packer/PixelArt.h"

namespace logictest {
namespace {

TEST_F(NodeViewTest, PackagedAtlasDrawsNodesWithLabels) {
    std::ifstream in("content/icons/node_map.txt");
    ASSERT_TRUE(in) << "run from the source tree";
    std::stringstream text;
    text << in.rdbuf();
    auto art = packer::PixelArt::parse(text.str(), "node_map.txt");
    ASSERT_TRUE(art);
    EXPECT_EQ(art->path, logic::Node::TILEMAP_PATH);
    ASSERT_EQ(art->width, 184);
    ASSERT_EQ(art->height, 116);
    // The picture has to be in the cache before the nodes are made, so that they are drawn from
    // it.
    util::AssetLoader::cachedAssets[logic::Node::ATLAS_TAG] = art->picture;
    auto a = probe("Timer", 90, 64, 2, 1);
    a->isTrigger = true;
    a->inputs[0]->name = "start";
    a->inputs[1]->name = "stop";
    a->outputs[0]->name = "out";
    a->set_notes(std::string("note"));
    a->addToWorkbench(false);
    a->makeRenderable();
    a->set_status("3.5 s");
    auto b = shown("Number", 360, 96);
    b->inputs[0]->name = "in";
    // shown() has already rendered this node, so a plain call would be refused and the new port
    // name would not be laid out.
    b->makeRenderable(true);
    b->set_tag(std::string("speed"));
    auto link = join(a, 0, b, 0);
    canvas->renderLinks(false, true);
    link->indicateNumber(1);
    stage->step();
    // Inside the bodies: the trigger and normal skins' fill colours.
    EXPECT_EQ(pixel(90 + 60, 64 + 52), 0x2E3B36u);
    EXPECT_EQ(pixel(360 + 100, 96 + 52), 0x2E3440u);
    stage->savePNG("build/canvas_atlas.png");
}

}  // namespace
}  // namespace logictest
