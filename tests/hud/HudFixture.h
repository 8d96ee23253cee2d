#pragma once
// HUD nodes on a headless level shown on a headless stage: the level's
// user-interface layer is on the stage, the interface font is made once from
// the Debian font, and a sink joined to every output records what it sends.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelStub.h"
#include "ui/UIState.h"
#include "display/BitmapFont.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/hud/Kinds.h"
#include "logic/hud/Label.h"
#include "model/BehaviorComponent.h"
#include "support/CaptionFont.h"
#include "support/HeadlessStage.h"
#include "support/SignalSink.h"
#include "widgets/BitmapLabel.h"
#include "util/Log.h"
#include "widgets/Component.h"
#include "widgets/Label.h"
#include "widgets/Style.h"

namespace hudtest {

using core::Entity;
using core::EntityClass;
using Json = logic::Node::Json;

using testsupport::Sent;
using testsupport::Sink;

// The interface font made from the Debian font at 28 pixels, cached under
// every name these tests choose, so no label ever loads a font.
inline void ensureFonts() {
    std::string error;
    auto font = testsupport::captionFont(error);
    ASSERT_TRUE(font) << error;
    for (const char* name : {"din_ui", "oduda", "menlo", "DDIN"}) ui::BitmapLabel::fontCache[name] = font;
}

class HudTest : public coretest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        hs = std::make_unique<testsupport::HeadlessStage>(768, 320, 0x000000);
        log = std::make_unique<util::log::Capture>();
        widgets::Component::resetQueue();
        widgets::Label::resetFormat();
        ensureFonts();
        logic::hud::Kinds::registerAll();
        util::UIState::reset();
        level->uiLayer = std::make_shared<display::Sprite>();
        hs->stage().addChild(level->uiLayer);
        game::World::get_instance()->set_viewWidth(768);
        game::World::get_instance()->set_viewHeight(320);
        cls = makeClass(1, "Hud");
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
    }
    void TearDown() override {
        for (auto& n : nodes) n->cleanup();
        nodes.clear();
        sinks.clear();
        if (cls->behaviorComponent) cls->behaviorComponent->cleanup();
        logic::Node::cleanupAll();
        logic::hud::Label::bmLabelCache.clear();
        util::UIState::reset();
        widgets::Component::resetQueue();
        log.reset();
        hs.reset();
        LevelFixture::TearDown();
    }

    template <class Kind = logic::Node>
    std::shared_ptr<Kind> node(const std::string& path, const Json* record = nullptr,
                               const std::shared_ptr<EntityClass>& owner = nullptr) {
        auto n = logic::Node::create(path, owner ? owner : cls, record);
        EXPECT_TRUE(n) << path;
        if (!n) return nullptr;
        nodes.push_back(n);
        sinks[n.get()] = Sink::attachTo(*n);
        return std::dynamic_pointer_cast<Kind>(n);
    }
    std::vector<Sent>& sent(const std::shared_ptr<logic::Node>& n) { return sinks.at(n.get())->sent; }

    static Json record(int32_t nIn, int32_t nOut, const Json& settings = Json::object()) {
        return testsupport::nodeRecord(nIn, nOut, settings);
    }

    // Draws pending widgets and composites one frame.
    void frame() {
        widgets::Component::drawAll();
        hs->step(16);
    }
    // Pixels in the rectangle whose colour is near `rgb` (each channel within 40).
    int countNear(int x0, int y0, int w, int h, uint32_t rgb) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                uint32_t p = hs->pixel(x, y);
                auto near = [&](int shift) {
                    int a = (p >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
                    return a - b < 40 && b - a < 40;
                };
                if (near(16) && near(8) && near(0)) ++n;
            }
        return n;
    }

    std::unique_ptr<testsupport::HeadlessStage> hs;
    std::unique_ptr<util::log::Capture> log;
    std::shared_ptr<EntityClass> cls;
    std::vector<std::shared_ptr<logic::Node>> nodes;
    std::map<logic::Node*, std::shared_ptr<Sink>> sinks;
};

}  // namespace hudtest
