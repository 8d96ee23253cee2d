#pragma once
// A back end on loopback for client tests: the services URL points at a
// recording server, the world has a signed-out user, packaged replies can be
// added, and the network is pumped until a result arrives.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/BitmapData.h"
#include "display/NetEngine.h"
#include "game/World.h"
#include "model/User.h"
#include "support/HttpServer.h"

namespace backend {

struct BackendFixture : ::testing::Test {
    test::HttpServer http;

    void SetUp() override {
        setServices(http.url("/api"));
        game::World::get_instance()->user = std::make_shared<model::User>();
        BuilderState::bundled = true;
    }

    void TearDown() override {
        clearPackage();
        display::NetEngine::instance().reset();
        util::Config::reset();
        game::World::resetInstance();
        model::User::resetStatics();
        BuilderState::resetStatics();
    }

    std::string services() const { return _services; }

    void setServices(const std::string& url) {
        _services = url;
        util::Config::loadText("<config><servicesURL>" + url + "</servicesURL></config>");
    }

    void setToken(const std::string& token) { game::World::get_instance()->user->authToken = token; }

    // Adds a packaged text asset under the id.
    void packageText(const std::string& id, const std::string& text);
    // Adds a packaged image asset (stored as PNG) under the id.
    void packageImage(const std::string& id, const std::shared_ptr<display::BitmapData>& bitmap);
    // An image entry holding these bytes as they are (a damaged picture).
    void packageImageBytes(const std::string& id, const std::string& bytes);
    void clearPackage();

    // Drives the network until the condition holds (or a few seconds pass).
    void pumpUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) display::NetEngine::instance().poll();
        ASSERT_TRUE(done()) << "no result from the loopback server";
    }
    // Drives the network until no transfer is on its way (or a few seconds
    // pass): whatever was sent has reached the server and been answered and
    // handled, so what has not arrived by then will not.
    void settle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (display::NetEngine::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline)
            display::NetEngine::instance().poll();
        ASSERT_EQ(display::NetEngine::instance().inFlight(), 0u) << "a transfer still on its way";
    }

private:
    std::string _services;
};

}  // namespace backend
