// The Label node on a headless level: what it shows, fades and moves, what it
// passes on, what it saves, and how a reset puts it back.

#include "HudFixture.h"

#include "display/BitmapTextField.h"
#include "widgets/BitmapLabel.h"

namespace hudtest {
namespace {

using logic::hud::Label;

// Signals go in through evaluate(), and the results are read from the widget, the saved record,
// the outputs or the pixels. Settings and display are separate: a signal changes only what is
// shown, and a reset copies the settings back.
class LabelTest : public HudTest {
protected:
    std::shared_ptr<Label> shownLabel(Json settings = Json::object()) {
        auto r = record(4, 4, std::move(settings));
        auto n = node<Label>(Label::PATH, &r);
        cls->refreshUI();
        frame();
        return n;
    }
};

TEST_F(LabelTest, ValueInputShowsTextsListsAndNumbers) {
    auto n = shownLabel({{"text", "Score"}});
    auto list = std::make_shared<std::vector<logic::ListItem>>(
        std::vector<logic::ListItem>{1.0, 2.0, 3.0});
    struct Case {
        logic::Value value;
        logic::Text text;
        logic::List list;
        std::string shown;
    };
    // Text goes before the value: 1 with "Score" shows Score. A list is joined by commas when
    // there is neither, an empty list gives an empty text, and "null" appears when all three are
    // missing.
    for (const auto& c : {Case{42, std::nullopt, nullptr, "42"}, Case{0.1, std::nullopt, nullptr, "0.1"},
                          Case{1, std::string("Score"), nullptr, "Score"}, Case{{}, std::nullopt, list, "1,2,3"},
                          Case{{}, std::nullopt, nullptr, "null"},
                          Case{{}, std::nullopt, std::make_shared<std::vector<logic::ListItem>>(), ""}}) {
        n->evaluate(nullptr, 0, c.value, c.text, c.list);
        EXPECT_EQ(n->label()->get_text(), c.shown);
    }
    EXPECT_EQ(n->get_text(), "Score");  // the saved text is kept
}

TEST_F(LabelTest, EverySignalLeavesByTheOutputOfItsIndexUnchanged) {
    auto n = shownLabel();
    auto list = std::make_shared<std::vector<logic::ListItem>>(std::vector<logic::ListItem>{std::string("a")});
    // 7.5 has to leave as 7.5 by each output, although the label itself uses a cut or rounded form
    // of it for alpha and x.
    for (int32_t i = 0; i < 4; ++i) n->evaluate(nullptr, i, 7.5, std::string("t"), list);
    ASSERT_EQ(sent(n).size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent(n)[i].output, i);
        EXPECT_EQ(*sent(n)[i].value, 7.5);
        EXPECT_EQ(sent(n)[i].text, std::string("t"));
        EXPECT_EQ(sent(n)[i].list, list);
    }
}

TEST_F(LabelTest, SignalsWithoutAComponentStillPassOn) {
    auto r = record(4, 4);
    level->uiLayer = nullptr;
    // Without a level the node gets no component to write to. The signal still has to go on, or
    // the nodes behind the label would get nothing.
    game::World::get_instance()->currentLevel = nullptr;
    auto n = node<Label>(Label::PATH, &r);
    EXPECT_FALSE(n->compOK());
    n->evaluate(nullptr, 0, 3, std::nullopt);
    ASSERT_EQ(sent(n).size(), 1u);
    game::World::get_instance()->currentLevel = level;
}

TEST_F(LabelTest, AlphaIsAPercentCappedAt100WithNoLowerLimit) {
    auto n = shownLabel();
    // The percent is cut to a whole number first and then divided: 99.9 becomes 99 and gives 0.99.
    // 250 stops at 1, while -20 goes through as -0.2.
    for (auto [in, alpha] : {std::pair{50.0, 0.5}, {250.0, 1.0}, {99.9, 0.99}, {-20.0, -0.2}}) {
        n->evaluate(nullptr, 1, in, std::nullopt);
        EXPECT_DOUBLE_EQ(n->label()->bmTextField->get_alpha(), alpha) << in;
    }
}

TEST_F(LabelTest, XMovesToWholePixelsAndYPutsTheFirstLinesMiddleThere) {
    auto n = shownLabel();
    n->evaluate(nullptr, 2, 40.6, std::nullopt);
    EXPECT_EQ(n->comp->get_x(), 41);
    n->evaluate(nullptr, 3, 100, std::nullopt);
    const auto& field = *n->label()->bmTextField;
    // Half the line height at the label's size, cut to whole pixels. At a size of 0.5, a line
    // height of 33 would give 8.25, so 8, and input 100 would put the label at 92.
    double half = std::trunc(field.get_font()->data().lineHeight * field.get_size() * 0.5);
    EXPECT_GT(half, 0);
    EXPECT_EQ(n->comp->get_y(), 100 - half);
    EXPECT_EQ(n->comp_x, 0);  // signals never change the saved position
    EXPECT_EQ(n->comp_y, 0);
}

TEST_F(LabelTest, SizeRuleFollowsTheFont) {
    auto r = record(4, 4, {{"fontName", "menlo"}, {"scale", 10}});
    auto n = node<Label>(Label::PATH, &r);
    // The size is the scale times a factor that depends on the font: 10 * 0.2 = 2 for menlo and 10
    // * 0.05 = 0.5 for oduda. A font change has to resize a label that already has its component.
    EXPECT_DOUBLE_EQ(n->scaleFactor(), 0.2);
    n->set_fontName(std::string("oduda"));
    EXPECT_DOUBLE_EQ(n->scaleFactor(), 0.05);
    cls->refreshUI();
    EXPECT_DOUBLE_EQ(n->label()->get_size(), 0.5);
    n->set_fontName(std::string("menlo"));
    EXPECT_DOUBLE_EQ(n->label()->get_size(), 2.0);
    EXPECT_EQ(n->label()->get_fontName(), "menlo");
}

TEST_F(LabelTest, FontNamesThatCouldLeaveTheFontFolderAreRefused) {
    auto r = record(4, 4, {{"fontName", "../../etc/passwd"}});
    auto n = node<Label>(Label::PATH, &r);
    // A refused name leaves the default font in place, not an empty name.
    EXPECT_EQ(n->get_fontName(), std::string("oduda"));
    EXPECT_TRUE(log->contains("ERROR - refused font name:"));
    EXPECT_TRUE(Label::safeFontName("04b09"));
    EXPECT_FALSE(Label::safeFontName("a/b"));
    EXPECT_FALSE(Label::safeFontName(""));
}

TEST_F(LabelTest, RecordRoundTripKeepsSettingsAndWritesColourWithoutAlpha) {
    auto n = node<Label>(Label::PATH);
    // The random colour may have bits set above the lower 24. Those are dropped on saving, so
    // 0xFF123456 would be written as 0x123456.
    uint32_t random = n->get_textColor();
    auto saved = n->data();
    EXPECT_EQ(saved["textColor"].get<uint32_t>(), random & 0xFFFFFF);
    EXPECT_LE(saved["textColor"].get<uint32_t>(), 0xFFFFFFu);
    EXPECT_EQ(saved["text"], "Label");
    EXPECT_EQ(saved["fontName"], "oduda");
    EXPECT_EQ(saved["scale"], 10);
    EXPECT_EQ(saved["textAlign"], "left");
    EXPECT_EQ(saved["version"], 1);
    EXPECT_EQ(saved["comp_x"], 0);

    Json settings = {{"text", "Hi"}, {"textColor", 0x123456}, {"fontName", "DDIN"}, {"scale", 7},
                     {"borderStyle", "Outline"}, {"borderColor", 255}, {"borderSize", 2}, {"textAlign", "center"},
                     {"maxWidth", 90}, {"version", 2}, {"comp_x", 100}, {"comp_y", 40}};
    auto r = record(4, 4, settings);
    auto m = node<Label>(Label::PATH, &r);
    auto back = m->data();
    for (auto& [k, v] : settings.items()) EXPECT_EQ(back[k], v) << k;
    // The version decides the type of the first output: 2 makes it text, while the palette node,
    // at version 1, has a number there.
    EXPECT_EQ(m->outputs[0]->dataType, logic::Port::TEXT);  // version 2
    EXPECT_EQ(n->outputs[0]->dataType, logic::Port::NUMBER);
}

TEST_F(LabelTest, OldRecordsWithoutScaleOrFontKeepTheDefaults) {
    auto r = record(4, 4, {{"text", "old"}});
    auto n = node<Label>(Label::PATH, &r);
    EXPECT_EQ(n->get_scale(), 10);
    EXPECT_EQ(n->get_fontName(), std::string("oduda"));
}

TEST_F(LabelTest, ComponentStandsAtTheSavedPositionAndShowsPixels) {
    auto n = shownLabel({{"text", "8888"}, {"textColor", 0xFF0000}, {"comp_x", 100}, {"comp_y", 40}});
    ASSERT_TRUE(n->compOK());
    EXPECT_EQ(n->comp->get_parent(), level->uiLayer);
    EXPECT_EQ(n->comp->get_x(), 100);
    EXPECT_EQ(n->comp->get_y(), 40);
    EXPECT_GT(countNear(100, 40, 60, 20, 0xFF0000), 10);
    // Red must be present at the saved position and absent near the origin, so a label drawn at 0,
    // 0 would fail.
    EXPECT_EQ(countNear(0, 0, 90, 30, 0xFF0000), 0);
    ASSERT_EQ(Label::bmLabelCache.size(), 1u);
    EXPECT_EQ(Label::bmLabelCache[0], n->label());
}

TEST_F(LabelTest, ResetShowsTheSavedTextAtFullOpacityAndPosition) {
    auto n = shownLabel({{"text", "Score"}, {"comp_x", 30}, {"comp_y", 20}});
    auto e = place(cls, 0, 0, 5, "hero");
    n->evaluate(e, 0, 12, std::nullopt);
    n->evaluate(e, 1, 20, std::nullopt);
    n->evaluate(e, 2, 300, std::nullopt);
    // Text, alpha and x have each been moved off their settings by a signal, and this one reset
    // brings all three back.
    n->reset(false);
    EXPECT_EQ(n->label()->get_text(), "Score");
    EXPECT_EQ(n->label()->bmTextField->get_alpha(), 1);
    EXPECT_EQ(n->comp->get_x(), 30);
    EXPECT_EQ(n->comp->get_y(), 20);
    EXPECT_FALSE(n->comp->get_mouseEnabled());  // clicks go through in play
    n->reset(true);
    EXPECT_TRUE(n->comp->get_mouseEnabled());
}

TEST_F(LabelTest, AlphaBeforeTheFontIsThereWaitsForIt) {
    auto r = record(4, 4);
    auto n = node<Label>(Label::PATH, &r);
    cls->refreshUI();
    // The test fonts are cached, so no real wait occurs: the pending value is set by hand, and the
    // callback then applies it to the field.
    n->pendingAlpha = 0.3;  // as if "alpha" came while the font loaded
    n->fontReadyCallback();
    EXPECT_DOUBLE_EQ(n->label()->bmTextField->get_alpha(), 0.3);
}

}  // namespace
}  // namespace hudtest
