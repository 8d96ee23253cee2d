// The editor grid in a running program: cell maths, the cursor, hover
// selection, the menus, dragging an object into another cell, clone strokes,
// the scale handle, deleting, and the records the back end receives.

#include <gtest/gtest.h>

#include <algorithm>

#include "EditorFixture.h"
#include "assets/Image.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "game/Level.h"
#include "game/World.h"
#include "render/IRenderSurface.h"
#include "logic/hud/Label.h"
#include "ui/editor/EntityWindow.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"

namespace {

using editortest::Editor;

using editortest::emptyCell;
using editortest::firstObject;
using editortest::middleOf;

// Each row fixes the grid size, the world's x offset and the pointer's stage x, then checks two
// results against each other: the cell number from screenToCellPos, and the stage x where
// updateCursorPos puts the cursor frame.
TEST(GridCells, SnappingFollowsTheWorldOffsetAndRoundsDownLeftOfThePhase) {
    // The expected cell is floor((pointerX - worldX) / size) and selectX is worldX + cellX * size.
    // First row: (5 + 40) / 32 gives cell 1, whose left edge is at -40 + 32 = -8. Third row: (4 -
    // 10) / 32 must round down to -1, not towards zero, so the edge is at 10 - 32 = -22. The last
    // two rows pin the boundary: 31 is still cell 0, 32 is cell 1.
    struct Case {
        int size;
        double worldX, pointerX;
        int selectX, cellX;
    } cases[] = {{32, -40, 5, -8, 1}, {48, -40, 10, 8, 1}, {32, 10, 4, -22, -1}, {32, 0, 31, 0, 0}, {32, 0, 32, 32, 1}};
    auto world = game::World::get_instance();
    for (const auto& c : cases) {
        // Grid keeps its state in statics, so each row starts from a reset and no size or position
        // carries over from the row before.
        Grid::resetStatics();
        auto grid = Grid::create(c.size, world);
        world->set_x(c.worldX);
        display::Point p(c.pointerX, 0);
        // The point is converted in place: it goes in as stage pixels and comes out as cell
        // numbers.
        grid->screenToCellPos(p);
        EXPECT_EQ(p.x, c.cellX) << c.size << " " << c.worldX << " " << c.pointerX;
        // updateCursorPos takes no argument and reads the pointer through this hook, so the hook
        // has to be set before the call.
        Builder::stageMouseX = [&] { return c.pointerX; };
        grid->updateCursorPos();
        EXPECT_EQ(grid->selectX, c.selectX) << c.size << " " << c.worldX << " " << c.pointerX;
        EXPECT_EQ(grid->cellX, c.cellX);
        EXPECT_EQ(grid->cursor->get_x(), c.selectX);
    }
    world->set_x(0);
    // The hook refers to an entry of the local table, so it must be cleared before the test
    // returns. The offset and both singletons are put back as well, because the tests after this
    // one share them.
    Builder::stageMouseX = nullptr;
    Grid::resetStatics();
    game::World::resetInstance();
}

// Works on the statics alone, with no program running. Changing the size has to update the half
// size and redraw the frame that was already made.
TEST(GridCells, SizeRedrawsTheFrameAndHalvesAndHideHintRunsOnce) {
    auto grid = Grid::create(32, game::World::get_instance());
    Grid::set_size(16);
    EXPECT_EQ(Grid::halfSize, 8);
    auto bounds = grid->bgOn->getBounds(grid->bgOn);
    EXPECT_NEAR(bounds.width, 16, 1.01);  // a 15 x 15 outline from (1, 1), 1 px line
    // The tolerances accept bounds measured with or without the line's thickness: x may lie
    // between 0 and 1, and the width between 15 and 17.
    EXPECT_NEAR(bounds.x, 0.5, 0.51);
    ASSERT_TRUE(Grid::hint);
    Grid::hideHint();
    EXPECT_FALSE(Grid::hint);
    // The hint is already gone here; a second call must simply do nothing.
    Grid::hideHint();
    // The midpoint goes up: 47 / 32 is 1.47 and gives 32, while 48 / 32 is exactly 1.5 and gives
    // 64.
    EXPECT_EQ(Grid::nearest32(47), 32);
    EXPECT_EQ(Grid::nearest32(48), 64);
    Grid::resetStatics();
    game::World::resetInstance();
}

TEST_F(Editor, HoverShowsTheCursorFrameOverEmptyCellsAndTheCellNumbers) {
    open();
    auto [cx, cy] = emptyCell();
    auto p = cellCentre(cx, cy);
    move(p.x, p.y);
    EXPECT_TRUE(grid()->cursor->get_visible());
    EXPECT_TRUE(grid()->bgOn->get_visible());
    EXPECT_EQ(grid()->posLabel->get_text(), std::to_string(cx) + "/" + std::to_string(cy));
    auto corner = cellOnStage(cx, cy);
    EXPECT_EQ(grid()->selectX, corner.x);
    // The frame's 1 px outline in the theme's cursor colour (an orange over the
    // blue sky: its edge pixels lose most of their blue), nothing inside.
    steps(2);
    // Samples the left edge 12 px below the corner, clear of the frame's top line. The reference
    // pixel is 16 px further right on the same row, so both have the same sky behind them.
    int x = static_cast<int>(corner.x), y = static_cast<int>(corner.y) + 12;
    uint32_t inside = pixel(x + 16, y);
    // The outline may land on either of two neighbouring columns, so the one with less blue counts
    // as the edge.
    uint32_t edge = std::min(pixel(x, y) & 0xFF, pixel(x + 1, y) & 0xFF);
    EXPECT_LT(edge, (inside & 0xFF) - 40) << std::hex << inside;
    grid()->set_enabled(false);
    steps(2);
    // With the grid disabled the frame is gone, and the edge pixels must match the reference blue
    // exactly.
    EXPECT_EQ(std::min(pixel(x, y) & 0xFF, pixel(x + 1, y) & 0xFF), inside & 0xFF);
}

// Follows one object from the click on an empty cell to the two requests. The object's request
// needs the class id from the first reply, so the class has to be created and answered before the
// object is sent.
TEST_F(Editor, CreatingAnObjectSendsTheClassThenTheObjectAndItsSprite) {
    open({"--windowed", "--size", "960x640"});  // room for the class window
    // The two ids differ on purpose: 77 must turn up in the object's request and on the class.
    http.reply("/api/entity_class/new", 200, R"({"id":77,"version":1})", "application/json");
    http.reply("/api/entity/new", 200, R"({"id":501})", "application/json");
    auto [cx, cy] = emptyCell(4, 5);  // below the HUD
    auto p = cellCentre(cx, cy);
    move(p.x, p.y);
    click(p.x, p.y);
    ASSERT_TRUE(grid()->createMenu->get_visible());
    choose(grid()->createMenu, 1);
    auto window = std::dynamic_pointer_cast<ui::EntityWindow>(Grid::currentWindow.lock());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->get_parent());  // the release that chose "Create" leaves it open
    EXPECT_EQ(window->get_title().value_or(""), "New Game Object");
    EXPECT_FALSE(Grid::hint);
    EXPECT_TRUE(window->isNew);
    steps(2);
    typeInto(window->entityName, "Rock 1");
    EXPECT_EQ(window->entity->name, "Rock 1");  // every keystroke reaches the object
    typeInto(window->entityClassName, "Rock");
    screenshot("new-object");
    EXPECT_TRUE(window->get_entityClassDirty());
    EXPECT_TRUE(window->get_parent());  // clicks inside the window leave it open
    EXPECT_TRUE(requestsTo("/api/entity_class/new").empty());  // nothing sent before OK
    clickOn(window->okButton);
    EXPECT_FALSE(window->get_parent());
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/entity/new").empty(); }));
    // Waits until the session is quiet, so that a duplicate request would have arrived before the
    // counts below are checked.
    settle();
    auto classes = requestsTo("/api/entity_class/new");
    ASSERT_EQ(classes.size(), 1u);
    const std::string& q = classes[0].query;
    for (const char* key : {"game_id", "aabb_h", "aabb_w", "aabb_x", "aabb_y", "forward", "parent", "persistence", "bg",
                            "ui", "cols", "name", "replication_policy", "rows", "collisionFilter", "layer", "moves",
                            "friction", "restitution", "density", "collides", "solid", "gravity", "physics_rot",
                            "collider"})
        EXPECT_NE(q.find(std::string("entity_class[") + key + "]="), std::string::npos) << key;
    // The trailing "&" pins the whole value: a longer name that merely starts with "Rock" would
    // not match.
    EXPECT_NE(q.find("entity_class[name]=Rock&"), std::string::npos) << q;
    // Field order matters too: game_id has to come before collider. The loop above has already
    // checked that both are present, since a missing key would give npos and distort the
    // comparison.
    EXPECT_LT(q.find("entity_class[game_id]"), q.find("entity_class[collider]"));
    auto objects = requestsTo("/api/entity/new");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(objects[0].query.find("entity[entity_class_id]=77"), std::string::npos) << objects[0].query;
    EXPECT_NE(objects[0].query.find("entity[name]=Rock%201"), std::string::npos) << objects[0].query;
    EXPECT_EQ(window->entityClass->get_id(), 77);
    EXPECT_FALSE(window->isNew);
    // The new class is filed in the library under the id the server gave it, and the object stands
    // in the cell that was clicked.
    EXPECT_TRUE(game::World::get_instance()->library->byId(77));
    EXPECT_EQ(game::World::get_instance()->get_level()->cellContents(cx, cy), window->entity);
}

TEST_F(Editor, ASecondSaveWhileTheClassIsBeingCreatedWaitsAndGoesOutAsOneUpdate) {
    open();
    http.reply("/api/entity_class/new", 200, R"({"id":78,"version":1})", "application/json");
    http.reply("/api/entity_class/78/update", 200, R"({"id":78,"version":2})", "application/json");
    auto [cx, cy] = emptyCell();
    // The window takes its position in world pixels, hence cell number times grid size.
    auto window = ui::EntityWindow::buildCreateWindow(grid(), cx * Grid::get_size(), cy * Grid::get_size());
    window->saveChanges();  // the sprite editor opens: "new" goes out
    // Marked dirty again after the first save, so the second one has a class change to send. The
    // test runs no frame between the two saves, so the first reply is still outstanding.
    window->set_entityClassDirty(true);
    window->saveChanges();  // it closes before the reply
    // The update's path contains 78, an id that is known only once the reply to "new" has been
    // handled.
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/entity_class/78/update").empty(); }));
    settle();
    EXPECT_EQ(requestsTo("/api/entity_class/new").size(), 1u);
    EXPECT_EQ(requestsTo("/api/entity_class/78/update").size(), 1u);
    auto level = game::World::get_instance()->get_level();
    int count = 0;
    // Counts by identity, adding one for each map entry that holds this very object; two saves
    // must not leave it under two keys.
    for (const auto& [key, e] : level->entities) count += e == window->entity;
    EXPECT_EQ(count, 1);  // inserted once
}

// Three saves of one window: a server error, a reply with id 0, then a good reply. The object goes
// into the level at the first save, and the retries must not insert it again.
TEST_F(Editor, AFailedClassSaveShowsTheAlertAndTheNextOkSendsAgain) {
    open();
    http.reply("/api/entity_class/new", 500, "oops");
    auto [cx, cy] = emptyCell();
    auto window = ui::EntityWindow::buildCreateWindow(grid(), cx * Grid::get_size(), cy * Grid::get_size());
    auto level = game::World::get_instance()->get_level();
    // The object's entries in the level's cell index: inserted once, a
    // one-cell object is listed twice (its origin, then the cells it covers).
    auto entries = [&] {
        // Looks through the whole foreground index instead of one cell, so a stray entry elsewhere
        // is counted as well. A second insertion would show up as more than 2.
        long n = 0;
        for (const auto& [x, column] : level->spaceMap[game::Level::MAP_FG])
            for (const auto& [y, list] : column) n += std::count(list.begin(), list.end(), window->entity);
        return n;
    };
    window->saveChanges();
    ASSERT_TRUE(pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); }));
    EXPECT_EQ(ui::ConnectionAlert::shown().back(), "Unable to save changes!");
    // The class stays dirty after the failure; this is what makes the next save send it again.
    EXPECT_TRUE(window->get_entityClassDirty());
    EXPECT_EQ(entries(), 2);
    // A reply without a usable id creates no class either.
    http.reply("/api/entity_class/new", 200, R"({"id":0})", "application/json");
    util::log::Capture cap;
    window->saveChanges();
    // Waits for the log line rather than the request, because the server records a request before
    // the client has handled its reply.
    ASSERT_TRUE(pumpUntil([&] { return cap.contains("Got invalid entity class id from server:"); }));
    EXPECT_EQ(entries(), 2);
    http.reply("/api/entity_class/new", 200, R"({"id":79,"version":1})", "application/json");
    window->saveChanges();
    ASSERT_TRUE(pumpUntil([&] { return window->entityClass->get_id() == 79; }));
    EXPECT_EQ(requestsTo("/api/entity_class/new").size(), 3u);
    EXPECT_EQ(entries(), 2);
    // Taken out of the level, the object leaves no ghost in its cell.
    level->removeEntity(window->entity);
    EXPECT_EQ(entries(), 0);
}

TEST_F(Editor, DraggingTheSelectedObjectDropsItIntoTheCellUnderThePointerAndSavesIt) {
    open();
    http.reply("/api/entity/new", 200, R"({"id":900})", "application/json");
    auto entity = firstObject();
    ASSERT_TRUE(entity);
    // Read before the drag, because the reply to a first save may give the object a new id, and
    // the request path depends on the old one.
    int id = entity->get_id();
    auto from = middleOf(entity);
    move(from.x, from.y, 2);
    ASSERT_EQ(grid()->selectedEntity, entity);
    EXPECT_EQ(entity->imageWrapper->get_filters().size(), 1u);  // the glow
    press(from.x, from.y);
    move(from.x + 10, from.y);  // below the threshold: nothing yet
    EXPECT_FALSE(grid()->draggingTile);
    util::log::Capture cap;
    move(from.x + 20, from.y);  // exactly the threshold starts the drag
    ASSERT_TRUE(grid()->draggingTile);
    // Aims two cells right and one down from the cell under the pointer now that the drag has
    // begun.
    auto target = cellCentre(grid()->cellX + 2, grid()->cellY + 1);
    move(target.x, target.y);
    // Read back from the grid after the move, so the log line, the level and the request are all
    // compared with the cell the grid itself chose.
    int cellX = grid()->cellX, cellY = grid()->cellY;
    release(target.x, target.y);
    EXPECT_FALSE(grid()->draggingTile);
    EXPECT_TRUE(cap.contains("DROP TILE into cell: " + std::to_string(cellX) + "," + std::to_string(cellY)));
    EXPECT_EQ(game::World::get_instance()->get_level()->cellContents(cellX, cellY), entity);
    // An object the server already knows has a positive id and is updated; any other is created.
    std::string path = id > 0 ? "/api/entity/" + std::to_string(id) + "/update" : "/api/entity/new";
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo(path).empty(); }));
    auto q = requestsTo(path)[0].query;
    EXPECT_NE(q.find("entity[grid_pos_x]=" + std::to_string(cellX)), std::string::npos) << q;
    EXPECT_NE(q.find("entity[grid_pos_y]=" + std::to_string(cellY)), std::string::npos) << q;
}

// Here 20 px still counts as a click and 21 px scrolls, unlike dragging an object, which already
// starts at 20.
TEST_F(Editor, APressOnEmptyGroundScrollsOnlyPastTheThresholdAndThenOpensNoMenu) {
    open();
    auto [cx, cy] = emptyCell(1, 2);
    auto p = cellCentre(cx, cy);
    move(p.x, p.y);
    press(p.x, p.y);
    move(p.x + 20, p.y);
    release(p.x + 20, p.y);  // 20 px: a click
    EXPECT_TRUE(grid()->createMenu->get_visible());
    // The menu from the first gesture is closed, so that finding it hidden after the second one
    // proves something.
    grid()->createMenu->hide();
    double wx = game::World::get_instance()->get_x();
    press(p.x, p.y);
    // The first move crosses the threshold and the second carries on, so there is travel left to
    // scroll by.
    move(p.x + 21, p.y);
    move(p.x + 40, p.y);
    release(p.x + 40, p.y);
    EXPECT_FALSE(grid()->createMenu->get_visible());
    EXPECT_NE(game::World::get_instance()->get_x(), wx);
    // The tool bar's strip takes no edits.
    double bottom = Builder::HEIGHT - 10;
    move(p.x, bottom);
    click(p.x, bottom);
    EXPECT_FALSE(grid()->createMenu->get_visible());
    EXPECT_FALSE(grid()->editMenu->get_visible());
}

TEST_F(Editor, ACloneStrokePaintsEmptyCellsAndSavesThemInOneRequest) {
    open();
    http.reply("/api/entity/clone", 200, R"({"ids":[11,12]})", "application/json");
    auto entity = firstObject();
    ASSERT_TRUE(entity);
    ASSERT_TRUE(openEditMenu(entity));
    choose(grid()->editMenu, 3);
    ASSERT_EQ(grid()->get_clone(), entity->entityClass);
    EXPECT_TRUE(grid()->cursorChild);
    ASSERT_TRUE(Grid::toolbar->okBtn);
    EXPECT_EQ(Grid::toolbar->toolBox->getChildAt(1), Grid::toolbar->okBtn);
    auto cell = emptyCell(1, 2);
    // Copied into plain ints because the lambda further down captures them, which structured
    // bindings do not allow before C++20.
    int cx = cell.first, cy = cell.second;
    // emptyCell looks for three free cells side by side, which is the room this stroke needs.
    auto a = cellCentre(cx, cy), b = cellCentre(cx + 1, cy), c = cellCentre(cx + 2, cy);
    move(a.x, a.y);
    press(a.x, a.y);
    move(b.x, b.y);
    move(a.x, a.y);  // the same cell twice makes one clone
    move(c.x, c.y);
    release(c.x, c.y);
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/entity/clone").empty(); }));
    auto r = requestsTo("/api/entity/clone")[0];
    EXPECT_EQ(r.method, "POST");
    // Positions are "x/y" pairs joined by commas in stroke order, with "/" sent as %2F and "," as
    // %2C. Starting at cell 1/2 the text is 1%2F2%2C2%2F2%2C3%2F2.
    std::string positions = std::to_string(cx) + "%2F" + std::to_string(cy) + "%2C" + std::to_string(cx + 1) + "%2F" +
                            std::to_string(cy) + "%2C" + std::to_string(cx + 2) + "%2F" + std::to_string(cy);
    EXPECT_NE(r.body.find("positions=" + positions), std::string::npos) << r.body;
    auto level = game::World::get_instance()->get_level();
    // The clones stand in the level before the reply, so the wait is for the id, not for the
    // object. Ids are handed out in stroke order: 11 to the first cell, 12 to the second.
    ASSERT_TRUE(pumpUntil([&] { return level->cellContents(cx, cy) && level->cellContents(cx, cy)->get_id() == 11; }));
    EXPECT_EQ(level->cellContents(cx + 1, cy)->get_id(), 12);
    EXPECT_LT(level->cellContents(cx + 2, cy)->get_id(), 1);  // fewer ids than clones: the last keeps none
    // Done Cloning puts the Library button back and the plain cursor.
    Grid::toolbar->doneCloning();
    EXPECT_FALSE(grid()->get_clone());
    EXPECT_FALSE(grid()->cursorChild);
    EXPECT_EQ(Grid::toolbar->toolBox->getChildAt(1), Grid::toolbar->libraryBtn);
}

TEST_F(Editor, AFailedCloneSaveEndsCloneModeWithTheAlert) {
    open();
    http.reply("/api/entity/clone", 500, "down");
    auto entity = firstObject();
    ASSERT_TRUE(entity);
    // Enters clone mode directly, setting the class on the grid and then switching the tool bar,
    // instead of going through the edit menu.
    grid()->set_clone(entity->entityClass);
    Grid::toolbar->showDoneCloning();
    auto [cx, cy] = emptyCell(1, 2);
    auto a = cellCentre(cx, cy);
    move(a.x, a.y);
    click(a.x, a.y);
    ASSERT_TRUE(pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); }));
    EXPECT_EQ(ui::ConnectionAlert::shown().back(), "Unable to save clones");
    EXPECT_FALSE(grid()->get_clone());
    EXPECT_TRUE(grid()->returningFromUIClick);
}

TEST_F(Editor, BackspaceDeletesTheSelectionOnlyInEditModeWithNoWindowOpen) {
    open();
    auto entity = firstObject();
    ASSERT_TRUE(entity);
    int id = entity->get_id();
    auto from = middleOf(entity);
    move(from.x, from.y, 2);
    ASSERT_EQ(grid()->selectedEntity, entity);
    util::log::Capture cap;
    // Key code 8 is Backspace. The hover above is enough to select the object; no click is needed.
    stage().handleKeyDown(8, 0);
    steps(2);
    EXPECT_FALSE(grid()->selectedEntity);
    EXPECT_FALSE(entity->imageWrapper);
    // A destroy request is expected only for an object with a positive id, one the server has a
    // record of.
    if (id > 0) {
        ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/entity/" + std::to_string(id) + "/destroy").empty(); }));
    }
    stage().handleKeyDown(8, 0);
    EXPECT_TRUE(cap.contains("no entity is selected, nothing to delete..."));
}

TEST_F(Editor, TheScaleHandleScalesBySnappedCellsAndSavesOnRelease) {
    open();
    http.reply("/api/entity/new", 200, R"({"id":901})", "application/json");
    auto entity = firstObject();
    ASSERT_TRUE(entity);
    ASSERT_TRUE(openEditMenu(entity));
    choose(grid()->editMenu, 0);  // Edit: the class window and the handle
    ASSERT_TRUE(grid()->scaleHandle->get_visible());
    auto h = grid()->scaleHandle->localToGlobal(display::Point(6, 6));
    // Size and scale are noted before the drag, as the expected result is computed from them.
    double width = entity->get_image()->get_width();
    double scale = entity->currentScale.x;
    press(h.x, h.y);
    ASSERT_TRUE(grid()->scalePoint);
    // The size grows by twice the travel: 4 px short of one more cell snaps to it.
    double travel = Grid::get_size() / 2.0 - 2;
    move(h.x + travel, h.y);
    EXPECT_NEAR(entity->currentScale.x, scale * (width + Grid::get_size()) / width, 1e-6);
    release(h.x + travel, h.y);
    EXPECT_FALSE(grid()->scalePoint);
    // Releasing the handle ends the drag and clears the dirty mark, and the save goes out without
    // an OK in the window.
    EXPECT_FALSE(grid()->scaleDirty);
    int id = entity->get_id();
    std::string path = id > 0 ? "/api/entity/" + std::to_string(id) + "/update" : "/api/entity/new";
    EXPECT_TRUE(pumpUntil([&] { return !requestsTo(path).empty(); }));
}

TEST_F(Editor, DraggingAHudComponentHidesTheCellCursorUntilItIsDropped) {
    // Has to exist before open(), because the HUD nodes log their line while the program starts.
    util::log::Capture cap;
    open();
    EXPECT_TRUE(cap.contains("flashui"));  // each HUD node made says so
    // A label shown on the level's user-interface layer (the HUD's score).
    std::shared_ptr<logic::hud::UINode> node;
    for (const auto& cls : game::World::get_instance()->library->get_allFG())
        for (const auto& [n, shown] : cls->uiElements)
            if (shown && std::dynamic_pointer_cast<logic::hud::Label>(n) && n->comp && n->comp->get_stage() &&
                n->comp->get_visible() && n->comp->get_width() > 8 && !node)
                node = n;
    ASSERT_TRUE(node);
    auto bounds = node->comp->getBounds(nullptr);
    double x = bounds.x + bounds.width / 2, y = bounds.y + bounds.height / 2;
    move(x, y);
    ASSERT_TRUE(grid()->cursor->get_visible());
    press(x, y);
    EXPECT_FALSE(grid()->cursor->get_visible());
    move(x + 30, y + 20);
    EXPECT_FALSE(grid()->cursor->get_visible());
    release(x + 30, y + 20);
    EXPECT_TRUE(grid()->cursor->get_visible());
    // The release belongs to the component's drag and must not count as a click on the ground.
    EXPECT_FALSE(grid()->createMenu->get_visible());
}

TEST_F(Editor, TheEditMenusDeleteDestroysTheObjectAndItsCancelOnlyDeselects) {
    open();
    auto entity = firstObject();
    ASSERT_TRUE(entity);
    ASSERT_TRUE(openEditMenu(entity));
    choose(grid()->editMenu, 1);  // Cancel
    // Cancel and Delete both clear the selection; what tells them apart is the picture's wrapper,
    // which stays after Cancel and is gone after Delete.
    EXPECT_FALSE(grid()->selectedEntity);
    EXPECT_TRUE(entity->imageWrapper);
    EXPECT_FALSE(grid()->createMenu->get_visible());  // the choosing release opens nothing
    move(middleOf(entity).x, Builder::HEIGHT - 10);  // out of the object and back onto it
    ASSERT_TRUE(openEditMenu(entity));
    choose(grid()->editMenu, 2);  // Delete
    EXPECT_FALSE(grid()->selectedEntity);
    EXPECT_FALSE(entity->imageWrapper);
    if (int id = entity->get_id(); id > 0)
        EXPECT_TRUE(pumpUntil([&] { return !requestsTo("/api/entity/" + std::to_string(id) + "/destroy").empty(); }));
}

}  // namespace
