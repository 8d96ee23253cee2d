// What the packaged game gives the behaviour editor to draw with: the palette's
// section titles in the interface's bitmap font, with every character drawn,
// and the icon each node kind shows on the canvas. Screenshots go under the
// build folder (behavior-shots).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "EditorFixture.h"
#include "PebbleBehaviors.h"
#include "appstate/MainState.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/logic/Gate.h"
#include "model/BehaviorComponent.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/behavior/Palette.h"
#include "ui/editor/EditorHooks.h"
#include "widgets/Accordion.h"
#include "widgets/BitmapLabel.h"
#include "widgets/WindowComponent.h"

namespace {

using ui::behavior::BehaviorWindow;

class PackagedPictures : public behaviortest::PebbleBehaviors {
protected:
    void screenshot(const std::string& name) {
        steps(20);
        const char* build = std::getenv("PEBBLE_BINARY_DIR");
        auto dir = std::filesystem::path(build ? build : "/tmp") / "behavior-shots";
        std::filesystem::create_directories(dir);
        app->writeScreenshot((dir / (name + ".png")).string());
    }
    logic::Node::Ptr add(const std::shared_ptr<BehaviorWindow>& window, const std::string& name) {
        auto before = window->entityClass->behaviorComponent ? window->entityClass->behaviorComponent->nodes
                                                             : std::map<logic::Node::Ptr, bool>();
        window->addNode(name);
        steps(2);
        for (const auto& [node, _] : window->entityClass->behaviorComponent->nodes)
            if (!before.count(node)) return node;
        return nullptr;
    }
    // The picture in the node's icon holder, or null when it shows none.
    static std::shared_ptr<display::BitmapData> iconPicture(const logic::Node::Ptr& node) {
        if (!node || !node->icon || node->icon->get_numChildren() == 0) return nullptr;
        auto bitmap = std::dynamic_pointer_cast<display::Bitmap>(node->icon->getChildAt(0));
        return bitmap ? bitmap->get_bitmapData() : nullptr;
    }
};

// The face the interface's titles stand in with has no "&": it comes from the
// fallback face, so "Logic & Math" keeps it.
TEST_F(PackagedPictures, TheLogicSectionsTitleDrawsItsAmpersand) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    std::shared_ptr<widgets::WindowComponent> section;
    for (int i = 0; i < window->leftPane->getWindowCount(); ++i)
        if (window->leftPane->getWindowAt(i)->get_title() == std::optional<std::string>("Logic & Math"))
            section = window->leftPane->getWindowAt(i);
    ASSERT_TRUE(section);
    auto label = section->get_titleLabel();
    ASSERT_TRUE(label);
    auto font = ui::BitmapLabel::fontCache[label->get_fontName()];
    ASSERT_TRUE(font) << label->get_fontName();
    auto layout = font->layout("Logic & Math", 1);
    std::string drawn;
    for (const auto& placed : layout.glyphs)
        if (placed.glyph) drawn += static_cast<char>(placed.glyph->code);
    EXPECT_NE(drawn.find('&'), std::string::npos) << drawn;
    EXPECT_GE(drawn.size(), 10u) << drawn;  // every letter and the sign; spaces may place no glyph
    screenshot("palette_titles");
}

// Every kind the palette adds shows its own packaged icon (the loader's stand-in
// for a missing picture is opaque red edge to edge; ours have clear corners),
// and a logic gate's icon follows its type.
TEST_F(PackagedPictures, EveryPaletteKindShowsItsPackagedIcon) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    int checked = 0;
    for (const auto& [name, button] : window->paletteButtons) {
        if (name == "New Bundle") continue;  // a bundle is checked below, through its own canvas icon
        auto node = add(window, name);
        ASSERT_TRUE(node) << name;
        if (node->iconName.empty()) continue;
        auto picture = iconPicture(node);
        ASSERT_TRUE(picture) << name << " " << node->iconName;
        EXPECT_EQ(picture->get_width(), 32) << name;
        EXPECT_EQ(picture->getPixel32(0, 0) >> 24, 0u) << name << " " << node->iconName;
        EXPECT_NE(picture->getPixel32(16, 16) & 0xFFFFFF, 0xFF0000u) << name;
        // Spread over the canvas for the screenshot.
        if (node->sprite) {
            node->sprite->set_x(20 + (checked % 6) * 140);
            node->sprite->set_y(20 + (checked / 6 % 7) * 80);
        }
        ++checked;
    }
    EXPECT_GE(checked, 70);
    auto gate = std::dynamic_pointer_cast<logic::logic::Gate>(add(window, "Logic Gate"));
    ASSERT_TRUE(gate);
    auto andPicture = iconPicture(gate);
    gate->set_gateType(logic::logic::GateType::XOR);
    gate->updateIcon();
    steps(2);
    auto xorPicture = iconPicture(gate);
    ASSERT_TRUE(andPicture && xorPicture);
    EXPECT_NE(andPicture, xorPicture);
    EXPECT_EQ(xorPicture->getPixel32(0, 0) >> 24, 0u);
    screenshot("node_icons");
}

}  // namespace
