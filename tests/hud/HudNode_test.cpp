// The HUD node base (component lifecycle with the class, saved position,
// dragging in the editor) and the Cursor node.

#include "HudFixture.h"

#include "appstate/BuilderState.h"
#include "display/PlatformServices.h"
#include "logic/hud/Cursor.h"
#include "widgets/BitmapLabel.h"

namespace hudtest {
namespace {

using logic::hud::Cursor;
using logic::hud::Label;

// Whether the component exists is read from three places: the node, the layer's children and the
// label cache. They have to change together at each insert and removal, and cleanup() also takes
// the node out of the class's UI elements.
TEST_F(HudTest, ComponentFollowsTheClassThroughInsertRemoveAndLevelChange) {
    // Loaded before any level: no component yet.
    game::World::get_instance()->currentLevel = nullptr;
    auto r = record(4, 4);
    auto n = node<Label>(Label::PATH, &r);
    EXPECT_FALSE(n->compOK());
    game::World::get_instance()->currentLevel = level;

    struct Step {
        const char* what;
        bool shown;
    };
    auto check = [&](const Step& s) {
        EXPECT_EQ(n->compOK(), s.shown) << s.what;
        EXPECT_EQ(level->uiLayer->get_numChildren(), s.shown ? 1 : 0) << s.what;
        EXPECT_EQ(Label::bmLabelCache.size(), s.shown ? 1u : 0u) << s.what;
    };
    cls->refreshUI();  // first object inserted
    check({"insert A", true});
    // Kept to tell sharing from rebuilding: the second insert must give this same component, the
    // insert after the removal a new one.
    auto first = n->comp;
    cls->refreshUI();  // second object: the one component is shared
    check({"insert B", true});
    EXPECT_EQ(n->comp, first);
    cls->removeUI();  // any removal hides the class's HUD
    check({"remove A", false});
    cls->refreshUI();
    check({"insert C", true});
    EXPECT_NE(n->comp, first);  // rebuilt from the settings
    n->cleanup();
    EXPECT_EQ(level->uiLayer->get_numChildren(), 0);
    EXPECT_EQ(cls->uiElements.count(std::static_pointer_cast<logic::hud::UINode>(n)), 0u);
}

TEST_F(HudTest, RecordWritesTheComponentPositionOrTheSavedOne) {
    game::World::get_instance()->currentLevel = nullptr;
    auto r = record(4, 4, {{"comp_x", 12.9}, {"comp_y", -3.5}});
    auto n = node<Label>(Label::PATH, &r);
    // Fractions are cut towards zero: 12.9 gives 12 and -3.5 gives -3, where rounding down would
    // give -4.
    EXPECT_EQ(n->comp_x, 12);
    EXPECT_EQ(n->comp_y, -3);
    auto saved = n->data();
    EXPECT_TRUE(saved["comp_x"].is_number_integer());
    EXPECT_EQ(saved["comp_x"], 12);
    game::World::get_instance()->currentLevel = level;
    cls->refreshUI();
    // Once there is a component, the record takes its live position instead of the saved 12.
    n->comp->set_x(55);
    EXPECT_EQ(n->data()["comp_x"], 55);
    // Bad numbers in a record never reach the integer fields.
    auto bad = record(4, 4, {{"comp_x", 1e300}, {"comp_y", "x"}});
    auto m = node<Label>(Label::PATH, &bad);
    // A number too large for the field stops at the largest 32-bit integer, and a text counts as
    // 0.
    EXPECT_EQ(m->comp_x, 2147483647);
    EXPECT_EQ(m->comp_y, 0);
}

TEST_F(HudTest, LegacyGamesShiftTheSavedPosition) {
    game::World::get_instance()->vantrelVersion = 1;
    auto r = record(4, 4, {{"comp_x", 400}, {"comp_y", 300}});
    auto n = node<Label>(Label::PATH, &r);
    cls->refreshUI();
    // 10 and 5 cells of 32 pixels (the fixture's legacy offsets).
    EXPECT_EQ(n->comp->get_x(), 80);
    EXPECT_EQ(n->comp->get_y(), 140);
    // The component stands at 400 - 320 = 80, yet the record keeps 400. Writing 80 would shift the
    // label by another 320 pixels after each save and load.
    EXPECT_EQ(n->data()["comp_x"], 400);
    game::World::get_instance()->vantrelVersion = 2;
}

TEST_F(HudTest, DraggingInTheEditorStoresWholePixelsAndSavesOnlyWhenMoved) {
    auto r = record(4, 4, {{"text", "DRAG"}, {"comp_x", 100}, {"comp_y", 100}});
    auto n = node<Label>(Label::PATH, &r);
    cls->refreshUI();
    // The editor reset and the drawing come before the first press: the label must accept the
    // mouse and have a size for a press at its middle to hit it.
    n->reset(true);
    frame();
    BuilderState::mode = BuilderState::BUILD_MODE;
    double w = n->comp->get_width(), h = n->comp->get_height();
    ASSERT_GT(w, 0);
    double px = 100 + w / 2, py = 100 + h / 2;

    // A save shows up here as the log line about missing permission, so its absence means that no
    // save was tried. The startPos set by the press is left in place.
    hs->stage().handleMouseDown(px, py, 0);  // press and release without moving
    hs->stage().handleMouseUp(px, py, 0);
    EXPECT_FALSE(log->contains("no permission to update class"));
    EXPECT_TRUE(n->startPos.has_value());

    hs->stage().handleMouseDown(px, py, 0);
    hs->stage().handleMouseMove(px - 87.3, py + 20.6);
    hs->stage().handleMouseUp(px - 87.3, py + 20.6, 0);
    // The move has fractions, 87.3 left and 20.6 down. On release the component itself is put on
    // whole pixels, so the screen and the saved position agree, and startPos is cleared.
    EXPECT_EQ(n->comp_x, static_cast<int32_t>(std::trunc(n->comp->get_x())));
    EXPECT_NE(n->comp_x, 100);
    EXPECT_EQ(n->comp->get_x(), n->comp_x);
    EXPECT_EQ(log->count("no permission to update class"), 1u);  // one save
    EXPECT_FALSE(n->startPos.has_value());
}

TEST_F(HudTest, PressesInPlayOnlyLog) {
    auto r = record(4, 4, {{"text", "PLAY"}, {"comp_x", 100}, {"comp_y", 100}});
    auto n = node<Label>(Label::PATH, &r);
    cls->refreshUI();
    frame();
    BuilderState::mode = BuilderState::PLAY_MODE;
    display::MouseEvent press(display::MouseEvent::MOUSE_DOWN);
    // Called directly, so the outcome doesn't depend on the press hitting the label.
    n->onMouseDownComp(press);
    EXPECT_TRUE(log->contains("ui node mouse down:"));
    EXPECT_FALSE(n->startPos.has_value());
    n->reset(false);  // and in play the label lets clicks through
    EXPECT_FALSE(n->comp->get_mouseEnabled());
    EXPECT_FALSE(n->comp->get_mouseChildren());
}

TEST_F(HudTest, CenterUsesTheWorldView) {
    auto r = record(4, 4, {{"text", "MID"}});
    auto n = node<Label>(Label::PATH, &r);
    cls->refreshUI();
    frame();
    // center() works from the label's size, so the label is drawn first. A width of 51 would give
    // 384 - 25.5 = 358.5, cut to 358.
    n->center();
    EXPECT_EQ(n->comp->get_x(), std::trunc(768 * 0.5 - n->comp->get_width() * 0.5));
    EXPECT_EQ(n->comp->get_y(), std::trunc(320 * 0.5 - n->comp->get_height() * 0.5));
}

TEST_F(HudTest, CursorOnAndOffAreNotCountedAndResetShowsThePointer) {
    auto& services = display::PlatformServices::current();
    auto c = node<Cursor>(Cursor::PATH);
    auto other = node<Cursor>(Cursor::PATH, nullptr, makeClass(2, "Other"));
    struct Step {
        std::shared_ptr<Cursor> node;
        int32_t input;
        bool visible;
    };
    // Input 0 shows the pointer and input 1 hides it. After two hides a single show is enough, and
    // in the last step another node undoes the first one's hide, so the state belongs to neither
    // node.
    for (const auto& s : {Step{c, 1, false}, Step{c, 1, false}, Step{c, 0, true}, Step{c, 1, false},
                          Step{other, 0, true}}) {
        s.node->evaluate(nullptr, s.input, 1, std::nullopt);
        EXPECT_EQ(services.cursorVisible, s.visible);
        EXPECT_EQ(util::UIState::cursorVisible, s.visible);
    }
    c->evaluate(nullptr, 1, 1, std::nullopt);
    logic::Node::resetAll(true);  // the editor opens
    EXPECT_TRUE(services.cursorVisible);
    EXPECT_TRUE(log->contains("** RESET CURSOR **"));
    c->evaluate(nullptr, 5, 1, std::nullopt);
    EXPECT_TRUE(log->contains("Invalid index in Cursor:5"));
}

TEST_F(HudTest, CursorPassesSignalsOnUnchanged) {
    auto c = node<Cursor>(Cursor::PATH);
    auto list = std::make_shared<std::vector<logic::ListItem>>(std::vector<logic::ListItem>{1.0});
    c->evaluate(nullptr, 0, 4, std::string("x"), list);
    c->evaluate(nullptr, 1, 5, std::nullopt, nullptr);
    ASSERT_EQ(sent(c).size(), 2u);
    EXPECT_EQ(sent(c)[0].output, 0);
    EXPECT_EQ(sent(c)[0].text, std::string("x"));
    EXPECT_EQ(sent(c)[0].list, list);
    EXPECT_EQ(sent(c)[1].output, 1);
    EXPECT_EQ(*sent(c)[1].value, 5);
}

TEST_F(HudTest, ToggleCursorIgnoresRepeatsAndPlatformsWithoutAPointer) {
    auto& services = display::PlatformServices::current();
    services.supportsCursor = false;
    util::UIState::toggleCursor(false);
    EXPECT_TRUE(util::UIState::cursorVisible);
    EXPECT_TRUE(services.cursorVisible);
    services.supportsCursor = true;
    services.cursorVisible = false;  // someone else hid it: a repeat of "shown" changes nothing
    // The request is compared with UIState's own flag, still true here, and not with the
    // platform's, so nothing is passed on.
    util::UIState::toggleCursor(true);
    EXPECT_FALSE(services.cursorVisible);
}

TEST_F(HudTest, FontPickerListsPixelFontsFirstInReverse) {
    auto items = util::UIState::fontPickerItems();
    ASSERT_EQ(items.size(), 89u);
    EXPECT_EQ(items.front(), "zombie");
    // The first group fills indices 0 to 50, which is 51 names from zombie back to 04b09. The
    // other 38 run from woodennickel back to acidic.
    EXPECT_EQ(items[50], "04b09");
    EXPECT_EQ(items[51], "woodennickel");
    EXPECT_EQ(items.back(), "acidic");
    // Each name offered must also pass the label's own name check, or choosing it would be
    // refused.
    for (const auto& f : items) EXPECT_TRUE(Label::safeFontName(f)) << f;
}

}  // namespace
}  // namespace hudtest
