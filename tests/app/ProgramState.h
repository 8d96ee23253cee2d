/*
 * Finds the built package and clears the state that one run of the program would otherwise pass on
 * to the next in the same process. The reset goes through singletons, static fields and installed
 * handlers one by one, so a new process-wide registry has to be added to it by hand or its
 * contents leak between tests.
 */
#pragma once
// Where the build put the packaged game, and how to put every process-wide
// registry of the program back to its start state between runs.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/ApplicationMain.h"
#include "app/Builder.h"
#include "appstate/Config.h"
#include "app/Main.h"
#include "app/ManifestResources.h"
#include "assets/SoundLibrary.h"
#include "bridge/Bridge.h"
#include "core/Perms.h"
#include "display/Assets.h"
#include "display/Font.h"
#include "display/NetEngine.h"
#include "display/PlatformServices.h"
#include "display/Timer.h"
#include "game/Level.h"
#include "game/World.h"
#include "model/User.h"
#include "platform/Application.h"
#include "logic/Workbench.h"
#include "ui/BehaviorWindow.h"
#include "ui/editor/EditorHooks.h"
#include "ui/playgames/DeleteGameButton.h"
#include "ui/tutorial/Tutorial.h"
#include "logic/triggers/ControllerHandler.h"
#include "appstate/Grid.h"
#include "logic/triggers/KeyHandler.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "server/CloudVarsClient.h"
#include "server/NetworkRegistry.h"
#include "util/TagRegistry.h"

namespace pebbletest {

namespace fs = std::filesystem;

// The package the build wrote.
inline fs::path packageDir() {
    const char* dir = std::getenv("PEBBLE_BINARY_DIR");
    // Without the variable the path is relative, build/asan/package, and holds only if the tests
    // start in the directory above build.
    return fs::path(dir ? dir : "build/asan") / "package";
}

// Everything the program keeps process-wide, back to its start state.
inline void resetProgramState() {
    // Timers go first, so that none is left to fire into the state cleared below.
    display::Timer::stopAll();
    // The unload has to reach the world of the finished run, so it comes before resetInstance
    // drops that world.
    game::World::get_instance()->unload();
    game::World::resetInstance();
    Builder::resetStatics();
    Main::overlay.reset();
    util::Config::reset();
    core::Perms::reset();
    util::AssetLoader::resetStatics();
    assets::SoundLibrary::resetStatics();
    display::Assets::reset();
    display::NetEngine::instance().reset();
    display::PlatformServices::reset();
    Grid::resetStatics();
    ui::KeyHandler::resetForTests();
    ui::ControllerHandler::resetInstance();
    util::TagRegistry::resetInstance();
    util::NetworkRegistry::resetInstance();
    // These user fields are set back singly; a field missing here keeps its value.
    model::User::id = 0;
    model::User::username.clear();
    model::User::last_client_version = 0;
    bridge::Bridge::install(nullptr);
    ui::BehaviorWindow::instance.reset();
    ui::Workbench::resetStatics();
    ui::Tutorial::resetInstance();
    ui::TutorialHooks::reset();
    ui::playgames::DeleteGameButton::resetStatics();
    server::CloudVarsClient::CLOUD_VARS_URL.clear();
}

}  // namespace pebbletest
