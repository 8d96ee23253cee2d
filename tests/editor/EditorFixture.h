#pragma once
// A level-editor session: the program runs headless over the packaged game,
// with play-only off and the right to save, switched into edit mode; saves go
// to a recording back end on loopback. Pointer and keys are injected at stage
// coordinates through the stage's real hit testing and event flow.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/NetEngine.h"
#include "display/Stage.h"
#include "game/Library.h"
#include "widgets/BitmapLabel.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"
#include "support/HttpServer.h"
#include "ui/ConnectionAlert.h"
#include "ui/editor/Grid.h"
#include "ui/editor/Toolbar.h"
#include "util/Log.h"
#include "assets/Image.h"
#include "game/Level.h"
#include "game/World.h"
#include "widgets/WheelMenu.h"

namespace editortest {

// The stage point at the middle of an object's picture.
inline display::Point middleOf(const std::shared_ptr<core::Entity>& e) {
    auto image = e->get_image();
    return image->localToGlobal(display::Point(image->get_width() / image->get_scaleX() / 2,
                                               image->get_height() / image->get_scaleY() / 2));
}

// The first object of the layer (0 background, 1 game, 2 user interface) with
// a picture at least 8 px wide whose middle the pointer reaches: in edit mode
// the HUD's captions take the pointer over the objects under their letters.
inline std::shared_ptr<core::Entity> firstObject(int layerMap = 1) {
    auto level = game::World::get_instance()->get_level();
    const auto& map = layerMap == 0 ? level->bgEntities : (layerMap == 2 ? level->uiEntities : level->entities);
    for (const auto& [key, e] : map) {
        if (!e || !e->get_image() || !e->imageWrapper || e->get_image()->get_width() < 8) continue;
        auto stage = e->get_image()->get_stage();
        auto p = middleOf(e);
        auto target = stage ? stage->inputTargetAt(p.x, p.y) : nullptr;
        const display::DisplayObject* hit = target.get();
        if (hit == e->get_image().get() || hit == e->imageWrapper.get()) return e;
    }
    return nullptr;
}

// A cell that is empty in the game layer, near the top left of the view.
inline std::pair<int, int> emptyCell(int fromX = 1, int fromY = 1) {
    auto level = game::World::get_instance()->get_level();
    for (int y = fromY; y < fromY + 6; ++y)
        for (int x = fromX; x < fromX + 12; ++x)
            if (!level->cellContents(x, y) && !level->cellContents(x + 1, y) && !level->cellContents(x + 2, y))
                return {x, y};
    return {fromX, fromY};
}


class Editor : public pebbletest::Program {
protected:
    test::HttpServer http;

    // The push button labelled `label` under `root` (itself included), if any.
    static std::shared_ptr<widgets::PushButton> buttonIn(const std::shared_ptr<display::DisplayObject>& root,
                                                         const std::string& label) {
        if (auto b = std::dynamic_pointer_cast<widgets::PushButton>(root); b && b->get_label() == label) return b;
        auto box = std::dynamic_pointer_cast<display::DisplayObjectContainer>(root);
        for (int i = 0; box && i < box->get_numChildren(); ++i)
            if (auto found = buttonIn(box->getChildAt(i), label)) return found;
        return nullptr;
    }

    void TearDown() override {
        // Saves still on their way finish first: a client that never hears
        // back would keep its loader (and itself) alive past the test.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (app && display::NetEngine::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            display::NetEngine::instance().poll();
            app->step();
        }
        ui::ConnectionAlert::shown().clear();
        pebbletest::Program::TearDown();
    }

    // Launches with play-only off and saving allowed; the back end (and the
    // web site) are the loopback server.
    void launchEditable(std::vector<std::string> args = {}) {
        // Labels take their text format from the theme of the first label
        // made: start as the program does, not from an earlier test's label.
        widgets::Label::resetFormat();
        launch(pebbletest::packageDir(), args);
        ASSERT_TRUE(playing());
        Builder::playOnly = false;
        core::Perms::setCanSave(true);
        // The package's configuration, with the back end on loopback.
        std::ifstream in(pebbletest::packageDir() / util::Config::FILE);
        std::string config((std::istreambuf_iterator<char>(in)), {});
        for (const auto& [key, path] : {std::pair<std::string, std::string>{"servicesURL", "/api"}, {"siteURL", ""}}) {
            auto from = config.find("<" + key + ">"), to = config.find("</" + key + ">");
            ASSERT_NE(from, std::string::npos) << key;
            config.replace(from, to - from, "<" + key + ">" + http.url(path));
        }
        util::Config::loadText(config);
    }

    // Launches, then opens the editor (edit mode) with saving allowed.
    void open(std::vector<std::string> args = {}) {
        launchEditable(args);
        Builder::instance.lock()->toggleMode();
        steps(30);
        ASSERT_EQ(Builder::mode, Builder::BUILD_MODE);
        ASSERT_TRUE(grid()->get_enabled());
    }

    static std::shared_ptr<Grid> grid() { return Grid::instance; }
    display::Stage& stage() { return *app->get_stage(); }

    void move(double x, double y, int frames = 1) {
        stage().handleMouseMove(x, y);
        steps(frames);
    }
    void press(double x, double y) {
        stage().handleMouseMove(x, y);
        stage().handleMouseDown(x, y);
        steps(1);
    }
    void release(double x, double y) {
        stage().handleMouseMove(x, y);
        stage().handleMouseUp(x, y);
        steps(1);
    }
    void click(double x, double y) {
        press(x, y);
        release(x, y);
    }
    // A click in the middle of the object.
    void clickOn(const std::shared_ptr<display::DisplayObject>& object) {
        auto bounds = object->getBounds(nullptr);
        double x = bounds.x + bounds.width / 2, y = bounds.y + bounds.height / 2;
        move(x, y);
        click(x, y);
        steps(2);
    }
    // Where screenshot() writes, under the build folder.
    std::string shotFolder = "editor-shots";
    // Writes the frame as a PNG under the build folder (to look at by hand).
    void screenshot(const std::string& name) {
        steps(20);
        auto dir = std::filesystem::path(std::getenv("PEBBLE_BINARY_DIR") ? std::getenv("PEBBLE_BINARY_DIR") : "/tmp") /
                   shotFolder;
        std::filesystem::create_directories(dir);
        app->writeScreenshot((dir / (name + ".png")).string());
    }
    // Hovers the object (the grid selects it) and clicks it: true when the
    // edit menu opened for it.
    bool openEditMenu(const std::shared_ptr<core::Entity>& entity) {
        auto p = middleOf(entity);
        move(p.x, p.y, 2);
        if (grid()->selectedEntity != entity) return false;
        click(p.x, p.y);
        return grid()->editMenu->get_visible();
    }
    // Clicks into a text input, selects all of it (ctrl+A) and types the text.
    void typeInto(const std::shared_ptr<display::DisplayObject>& input, const std::string& text) {
        clickOn(input);
        stage().setModifiers(true, false, false);
        stage().handleKeyDown(65, 'a');
        stage().handleKeyUp(65, 'a');
        stage().setModifiers(false, false, false);
        stage().handleTextInput(text);
        steps(1);
    }
    // Chooses a wheel menu's segment as a user does: release over it.
    void choose(const std::shared_ptr<widgets::WheelMenu>& menu, int index) {
        ASSERT_TRUE(menu->get_visible());
        // The segment's centre lies on the icon radius, at its angle.
        double segments = static_cast<double>(menu->get_buttons().size());
        double angle = (index + 0.5) * 2 * M_PI / segments - M_PI / 2;
        double cx = menu->get_x() + 44 * std::cos(angle), cy = menu->get_y() + 44 * std::sin(angle);
        release(cx, cy);
    }

    // A cell's top-left corner on the stage, for the current world offset.
    display::Point cellOnStage(int cx, int cy) {
        auto world = game::World::get_instance();
        int s = Grid::get_size();
        return display::Point(world->get_x() + cx * s, world->get_y() + cy * s);
    }
    display::Point cellCentre(int cx, int cy) {
        auto p = cellOnStage(cx, cy);
        return display::Point(p.x + Grid::get_size() / 2.0, p.y + Grid::get_size() / 2.0);
    }

    // Drives the network until the condition holds or a few seconds pass.
    bool pumpUntil(const std::function<bool()>& done, int seconds = 5) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            display::NetEngine::instance().poll();
            app->step();
        }
        return done();
    }
    // Drives frames until no transfer is on its way and `frames` frames in a
    // row (a second of the program's clock) began none: what the session would
    // still send has been sent and answered, so what has not arrived by then
    // will not. The quiet frames are counted, not timed, so a slow machine only
    // takes longer; a session that never goes quiet fails after a number of
    // frames. Only the wait for the loopback server's answers is bounded by
    // seconds, generously, as a wait on the world outside.
    void settle(int frames = 60) {
        auto& net = display::NetEngine::instance();
        const int mostFrames = 20 * frames;  // frames with nothing on its way
        int stepped = 0;
        uint64_t started = net.startedCount();
        int quiet = 0;
        while (quiet < frames) {
            if (net.inFlight() > 0) {
                auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (net.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
                    net.poll();
                    app->step();
                }
                ASSERT_EQ(net.inFlight(), 0u) << "transfers still on their way";
                started = net.startedCount();
                quiet = 0;
                continue;
            }
            ASSERT_LT(stepped++, mostFrames) << "the session keeps starting transfers";
            net.poll();
            app->step();
            const bool busy = net.inFlight() > 0 || net.startedCount() != started;
            started = net.startedCount();
            quiet = busy ? 0 : quiet + 1;
        }
    }
    std::vector<test::RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<test::RecordedRequest> out;
        for (const auto& r : http.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
};

}  // namespace editortest
