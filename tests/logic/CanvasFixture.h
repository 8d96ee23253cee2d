#pragma once
// Set-up of the behaviour-canvas tests: the editor mode on a headless stage
// with the fake clock, the caption font in the label cache, a node atlas of
// flat colours (one per region, so pixels tell skins and pins apart) in the
// loader's shared cache, the class's canvas in focus and on the stage, and a
// behaviour window whose drag area is on the stage too.

#include <memory>
#include <string>

#include "support/CaptionFont.h"
#include "Fixture.h"
#include "support/HeadlessStage.h"
#include "display/BitmapData.h"
#include "display/Clock.h"
#include "display/Rectangle.h"
#include "display/Stage.h"
#include "display/Timer.h"
#include "logic/NodePopup.h"
#include "widgets/BitmapLabel.h"
#include "widgets/AssetLoader.h"
#include "widgets/SimpleSprite.h"
#include "widgets/Style.h"

namespace logictest {

class CanvasTest : public GraphTest {
protected:
    // Colours of the atlas regions.
    static constexpr uint32_t NORMAL = 0x3060A0;
    static constexpr uint32_t TRIGGER = 0x30A060;
    static constexpr uint32_t ACTIVE = 0xC08020;
    static constexpr uint32_t PIN = 0xE0E0E0;
    static constexpr uint32_t PIN_VALID = 0x00FF00;
    static constexpr uint32_t PIN_ACTIVE = 0xFFFF00;
    static constexpr uint32_t PIN_PENDING = 0xFF00FF;
    static constexpr uint32_t PIN_TEXT = 0x8000FF;
    static constexpr uint32_t PIN_LIST = 0x00FFFF;
    static constexpr uint32_t PIN_TEXT_IN = 0xFF8000;
    static constexpr uint32_t NOTES = 0xFFFFFF;
    static constexpr uint32_t BACKGROUND = 0x101010;

    void SetUp() override {
        GraphTest::SetUp();
        BuilderState::playOnly = false;
        BuilderState::mode = BuilderState::BUILD_MODE;
        std::string error;
        auto font = testsupport::captionFont(error);
        ASSERT_TRUE(font) << error;
        ui::BitmapLabel::fontCache[widgets::Style::BITMAP_FONT] = font;
        util::AssetLoader::cachedUrls[logic::Node::TILEMAP_PATH] = true;
        util::AssetLoader::cachedAssets[logic::Node::ATLAS_TAG] = atlas();
        stage = std::make_unique<testsupport::HeadlessStage>(768, 320, BACKGROUND);
        canvas = ui::Workbench::rootFor(cls);
        cls->workbench = canvas;
        canvas->displayed = true;
        ui::Workbench::push(canvas);
        stage->stage().addChild(canvas->sprite);
        ui::BehaviorWindow::instance = std::make_shared<ui::BehaviorWindow>();
        stage->stage().addChild(ui::BehaviorWindow::instance->dragArea);
    }

    void TearDown() override {
        logic::Link::pendingLink.reset();
        GraphTest::TearDown();
        stage.reset();
        logic::Node::resetViewStatics();
        util::AssetLoader::resetStatics();
        BuilderState::mode = BuilderState::PLAY_MODE;
    }

    static std::shared_ptr<display::BitmapData> atlas() {
        auto a = std::make_shared<display::BitmapData>(184, 116, true, 0);
        auto fill = [&](double x, double y, double w, double h, uint32_t rgb) {
            a->fillRect(display::Rectangle(x, y, w, h), 0xFF000000 | rgb);
        };
        fill(0, 0, 48, 48, NORMAL);
        fill(50, 0, 48, 48, TRIGGER);
        fill(100, 0, 48, 48, ACTIVE);
        const uint32_t pins[] = {PIN, PIN_VALID, PIN_ACTIVE, PIN_PENDING, PIN_TEXT, PIN_LIST, PIN_TEXT_IN};
        for (int i = 0; i < 7; ++i) fill(26.0 * i, 50, 24, 24, pins[i]);
        fill(0, 80, 36, 36, NOTES);
        return a;
    }

    // A probe shown on the canvas at (x, y).
    std::shared_ptr<Probe> shown(const std::string& name, double x, double y, int32_t nIn = 1, int32_t nOut = 1) {
        auto p = probe(name, x, y, nIn, nOut);
        p->addToWorkbench(false);
        p->makeRenderable();
        return p;
    }

    uint32_t pixel(int x, int y) const { return stage->pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<testsupport::HeadlessStage> stage;
    std::shared_ptr<ui::Workbench> canvas;
};

}  // namespace logictest
