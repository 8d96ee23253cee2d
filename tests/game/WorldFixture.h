#pragma once
// A world against packaged replies and a loopback back end: game records are
// packaged under the URL the world asks for, class sprites come from a fake
// image loader that answers at once or on demand, and every registry a load
// touches is put back around each test. The clock is manual.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/BitmapData.h"
#include "display/Clock.h"
#include "display/Event.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "server/BackendFixture.h"
#include "messages/MessageClasses.h"
#include "server/RestUrl.h"
#include "ui/ConnectionAlert.h"
#include "appstate/Grid.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "util/TagRegistry.h"

namespace worldtest {

using Json = nlohmann::ordered_json;

// A level whose loading, unloading and frames are counted instead of done.
struct CountingLevel : game::Level {
    using game::Level::Level;
    int loads = 0;
    int unloads = 0;
    int rebuilds = 0;
    std::vector<double> frames;
    std::function<void()> onThink;

    void load() override { ++loads; }
    void unload() override {
        ++unloads;
        _loaded = false;
    }
    void think(double t) override {
        frames.push_back(t);
        if (onThink) onThink();
    }
    void buildBG() override { ++rebuilds; }
    // What a level does when its objects are complete.
    void finishLoading() {
        _loaded = true;
        display::Event loaded(LOADED);
        dispatchEvent(loaded);
    }
};

struct WorldFixture : backend::BackendFixture {
    std::shared_ptr<game::World> world;
    // Sprite loads waiting to be answered (when `deferImages` is set).
    std::vector<std::function<void()>> pendingImages;
    bool deferImages = false;

    static void resetStatics() {
        game::World::resetInstance();
        game::Level::globals.clear();
        util::TagRegistry::resetInstance();
        core::Perms::reset();
        core::EntityClass::imageLoader = nullptr;
        core::Entity::legacyOffsetX = 10;
        core::Entity::legacyOffsetY = 5;
        util::AssetLoader::resetStatics();
        Grid::resetSize();
        Grid::set_editingLayer(1);
        ui::ConnectionAlert::shown().clear();
        display::Clock::useSystem();
    }

    void SetUp() override {
        // Before the first serializer (the network registry's) fixes the class list.
        server::MessageClasses::registerAll();
        resetStatics();
        BackendFixture::SetUp();
        BuilderState::mode = BuilderState::PLAY_MODE;
        display::Clock::useManual(0);
        world = game::World::get_instance();
        core::EntityClass::imageLoader = [this](const std::string&, int32_t,
                                                std::function<void(std::shared_ptr<display::BitmapData>)> done) {
            auto answer = [done] { done(std::make_shared<display::BitmapData>(32, 32, true, 0xFF336699)); };
            if (deferImages) pendingImages.push_back(answer);
            else answer();
        };
        packageText(server::packagedReplyId(services() + "/asset_sound/list?auth_token=null"), "[]");
    }

    void TearDown() override {
        world.reset();
        BackendFixture::TearDown();
        resetStatics();
        BuilderState::resetStatics();
    }

    std::string url(const std::string& path) const { return services() + path + "?auth_token=null"; }

    // Packages the reply of the game fetch for this game record, and an empty
    // object list for each of its levels and for the stand-alone level.
    void packageGame(int32_t gameId, const Json& game) {
        packageText(server::packagedReplyId(url("/game/" + std::to_string(gameId) + "/fetch")),
                    Json{{"game", game}}.dump());
        if (game.contains("levels") && game["levels"].is_array())
            for (const auto& level : game["levels"]) packageLevel(level.value("id", 0), "[]");
        packageLevel(0, "[]");
    }

    void packageLevel(int32_t levelId, const std::string& reply) {
        std::string path = levelId > 0 ? "/entity/" + std::to_string(levelId) + "/for_level" : "/entity/for_level";
        packageText(server::packagedReplyId(url(path)), reply);
    }

    static Json classRecord(int32_t id, const std::string& name, int32_t parent = 0) {
        Json r = {{"id", id}, {"name", name}, {"collides", true}, {"solid", true}};
        if (parent) r["parent"] = parent;
        return r;
    }

    static Json levelRecord(int32_t id, const std::string& name, int32_t ordinal, uint32_t color = 0xFFFFFF) {
        return {{"id", id}, {"name", name}, {"bg_color", color}, {"ordinal", ordinal}};
    }

    static Json gameRecord(int32_t id, const Json& classes, const Json& levels) {
        return {{"gridSize", 32}, {"id", id},       {"name", "Test Game"},      {"width", 30},
                {"height", 20},   {"gravityY", 10}, {"vantrel_version", 2},     {"version", 5},
                {"entity_classes", classes},        {"levels", levels}};
    }

    std::shared_ptr<CountingLevel> countingLevel(int32_t id = 1, int32_t ordinal = 1) {
        auto level = std::make_shared<CountingLevel>(Json{{"id", id}, {"name", "L" + std::to_string(id)},
                                                          {"ordinal", ordinal}});
        return level;
    }

    void frameAt(int64_t ms) {
        display::Clock::set(ms);
        display::Event e(display::Event::ENTER_FRAME);
        world->think(e);
    }
};

}  // namespace worldtest
