#pragma once
// The packaged game in a 960x640 window with the behaviour editor of its class
// "Pebble" open, for tests of the editor over the game's own content.

#include <memory>

#include "EditorFixture.h"
#include "appstate/MainState.h"
#include "game/Library.h"
#include "game/World.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/editor/EditorHooks.h"

namespace behaviortest {

class PebbleBehaviors : public editortest::Editor {
protected:
    std::shared_ptr<ui::behavior::BehaviorWindow> openPebble() {
        Editor::open({"--windowed", "--size", "960x640"});
        auto cls = game::World::get_instance()->library->byName("Pebble");
        if (!cls) return nullptr;
        auto opened = ui::EditorHooks::openBehaviorWindow(MainState::overlay, cls, nullptr);
        steps(3);
        return std::dynamic_pointer_cast<ui::behavior::BehaviorWindow>(opened);
    }
};

}  // namespace behaviortest
