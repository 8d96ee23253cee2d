#pragma once
// A level-editor session: the program runs headless over the packaged game,
// with play-only off and the right to save, switched into edit mode; saves go
// to a recording back end on loopback. Pointer and keys are injected at stage
// coordinates through the stage's real hit testing and event flow.

#include <gtest/gtest.h>

#include <chrono>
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
#include "widgets/Style.h"
#include "support/HttpServer.h"
#include "ui/ConnectionAlert.h"
#include "ui/editor/Grid.h"
#include "ui/editor/Toolbar.h"
#include "util/Log.h"
#include "widgets/WheelMenu.h"

namespace editortest {

class Editor : public pebbletest::Program {
protected:
    test::HttpServer http;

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
    void pumpFor(int ms) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            display::NetEngine::instance().poll();
            app->step();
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
