// How often the object-class window acts, in a running editor: a new object
// joins the level once however often the window saves before the back end
// has created its class, and "OK" saves once however often it is clicked.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "EditorFixture.h"
#include "display/MouseEvent.h"
#include "display/Tile.h"
#include "display/TileContainer.h"
#include "render/TileRenderSurface.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/editor/EntityWindow.h"
#include "ui/behavior/BehaviorWindow.h"
#include "widgets/InputText.h"

namespace {

using editortest::Editor;

class ClassWindowSaves : public Editor {
protected:
    void SetUp() override {
        Editor::SetUp();
        open({"--windowed", "--size", "960x640"});
    }
    // How often the level's renderer holds the object: its tile among the
    // tiles of the layers, and its picture among the sprites of edit mode.
    struct Held {
        long tiles = 0, pictures = 0;
        bool operator==(const Held&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Held& h) {
            return out << h.tiles << " tiles, " << h.pictures << " pictures";
        }
    };
    static Held heldByRenderer(const std::shared_ptr<core::Entity>& entity) {
        Held held;
        auto level = game::World::get_instance()->get_level();
        auto surface = std::dynamic_pointer_cast<render::TileRenderSurface>(level->renderSurface);
        if (!surface) return {-1, -1};
        std::function<void(const std::shared_ptr<display::TileContainer>&)> tiles =
            [&](const std::shared_ptr<display::TileContainer>& c) {
                for (int i = 0; c && i < c->get_numTiles(); ++i) {
                    auto t = c->getTileAt(i);
                    held.tiles += t == entity->tile;
                    tiles(std::dynamic_pointer_cast<display::TileContainer>(t));
                }
            };
        for (const auto& layer : {surface->bgLayer, surface->fgLayer, surface->uiLayer}) tiles(layer);
        std::function<void(const std::shared_ptr<display::DisplayObject>&)> pictures =
            [&](const std::shared_ptr<display::DisplayObject>& o) {
                held.pictures += o && o == entity->imageWrapper;
                if (auto c = std::dynamic_pointer_cast<display::DisplayObjectContainer>(o))
                    for (int i = 0; i < c->get_numChildren(); ++i) pictures(c->getChildAt(i));
            };
        for (const auto& layer : surface->spriteLayers) pictures(layer);
        return held;
    }
    // The object's entries in the cell index of the game layer; an object of
    // one cell is listed twice (its origin, then the cell it covers).
    static long cellEntries(const std::shared_ptr<core::Entity>& entity) {
        auto level = game::World::get_instance()->get_level();
        long n = 0;
        for (const auto& [x, column] : level->spaceMap[game::Level::MAP_FG])
            for (const auto& [y, list] : column) n += std::count(list.begin(), list.end(), entity);
        return n;
    }
    // Clicks an empty cell and chooses "new object" while the back end holds
    // the class's creation; the answers to its later saves are ready.
    std::shared_ptr<ui::EntityWindow> openNewObjectWindow(int classId, int objectId) {
        http.hold("/api/entity_class/new");
        http.reply("/api/entity_class/" + std::to_string(classId) + "/update", 200,
                   "{\"id\":" + std::to_string(classId) + ",\"version\":2}", "application/json");
        http.reply("/api/entity/new", 200, "{\"id\":" + std::to_string(objectId) + "}", "application/json");
        auto [cx, cy] = editortest::emptyCell(4, 5);
        auto p = cellCentre(cx, cy);
        move(p.x, p.y);
        click(p.x, p.y);
        EXPECT_TRUE(grid()->createMenu->get_visible());
        choose(grid()->createMenu, 1);
        return std::dynamic_pointer_cast<ui::EntityWindow>(Grid::currentWindow.lock());
    }
    static long inLevel(const std::shared_ptr<core::Entity>& entity) {
        auto level = game::World::get_instance()->get_level();
        long n = 0;
        for (const auto& [key, e] : level->entities) n += e == entity;
        return n;
    }
};

TEST_F(ClassWindowSaves, ANewObjectJoinsTheLevelOnceThoughTheWindowSavesThriceBeforeItsClassExists) {
    // The back end takes its time to create the class.
    auto window = openNewObjectWindow(80, 801);
    ASSERT_TRUE(window && window->isNew);
    util::log::Capture cap;
    auto entity = window->entity;
    std::shared_ptr<core::IPhysics> body;
    // Saves 1 and 2: each opening of the behaviour window saves first; the
    // first puts the object into the level and sends "new".
    for (int opening = 0; opening < 2; ++opening) {
        clickOn(window->behaviorsButton);
        auto behaviors = std::dynamic_pointer_cast<ui::behavior::BehaviorWindow>(window->behaviorWin);
        ASSERT_TRUE(behaviors);
        ASSERT_TRUE(pumpUntil([&] { return behaviors->get_built(); }));
        EXPECT_EQ(inLevel(entity), 1);
        EXPECT_EQ(heldByRenderer(entity), (Held{1, 1}));
        if (opening == 0) body = entity->physics;
        clickOn(behaviors->okBtn);
        ASSERT_FALSE(window->behaviorWin);
        ASSERT_TRUE(window->get_visible());
    }
    // Save 3: the window's OK. The class is still being created.
    ASSERT_TRUE(window->isNew);
    clickOn(window->okButton);
    EXPECT_FALSE(window->get_parent());
    EXPECT_EQ(inLevel(entity), 1);
    EXPECT_EQ(cellEntries(entity), 2);
    EXPECT_EQ(heldByRenderer(entity), (Held{1, 1}));
    EXPECT_EQ(entity->physics, body) << "the object's body was built again";
    EXPECT_FALSE(cap.contains("already in the")) << "the object was inserted again";
    // The class arrives: one "new", one update after it.
    http.release("/api/entity_class/new", {200, R"({"id":80,"version":1})", "application/json"});
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/entity_class/80/update").empty(); }));
    settle();
    EXPECT_EQ(requestsTo("/api/entity_class/new").size(), 1u);
    EXPECT_EQ(requestsTo("/api/entity_class/80/update").size(), 1u);
    EXPECT_EQ(requestsTo("/api/entity/new").size(), 1u);
    EXPECT_EQ(heldByRenderer(entity), (Held{1, 1}));
}

TEST_F(ClassWindowSaves, OkClickedTwiceSavesOnce) {
    auto window = openNewObjectWindow(81, 811);
    ASSERT_TRUE(window && window->isNew);
    typeInto(window->entityClassName, "Boulder");
    // The second click of a quick double click: once the window has gone the
    // stage sends it elsewhere, so it is delivered to the button as a click that
    // arrives late, after the window began closing.
    auto button = window->okButton;
    clickOn(button);
    EXPECT_FALSE(window->get_parent());
    display::MouseEvent late(display::MouseEvent::CLICK);
    button->dispatchEvent(late);
    steps(2);
    // "new" is on its way: a second save would be sent as an update after it.
    http.release("/api/entity_class/new", {200, R"({"id":81,"version":1})", "application/json"});
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/entity/new").empty(); }));
    settle();
    EXPECT_EQ(requestsTo("/api/entity_class/new").size(), 1u);
    EXPECT_TRUE(requestsTo("/api/entity_class/81/update").empty()) << "OK saved twice";
    EXPECT_EQ(requestsTo("/api/entity/new").size(), 1u);
    EXPECT_EQ(window->entityClass->get_name(), "Boulder");
}

}  // namespace
