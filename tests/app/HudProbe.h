#pragma once
// Reads the HUD of the running game the way a player sees it: the HUD nodes
// of the classes in the current level, their components on the level's
// user-interface layer, and a click on an open alert's button through the
// stage at the button's place on screen.

#include <memory>
#include <string>
#include <vector>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Point.h"
#include "display/Stage.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/hud/Alert.h"
#include "logic/hud/Bar.h"
#include "logic/hud/Label.h"
#include "widgets/BitmapLabel.h"
#include "ui/hud/HUDButton.h"
#include "ui/hud/HUDProgressBar.h"

namespace pebbletest {

// Every HUD node of the classes with objects in the current level, of kind K.
template <class K>
std::vector<std::shared_ptr<K>> hudNodes() {
    std::vector<std::shared_ptr<K>> out;
    auto level = game::World::get_instance()->get_level();
    if (!level) return out;
    std::vector<std::shared_ptr<core::EntityClass>> seen;
    for (const auto* map : {&level->entities, &level->uiEntities})
        for (const auto& [key, e] : *map) {
            auto cls = e->entityClass;
            if (!cls || std::find(seen.begin(), seen.end(), cls) != seen.end()) continue;
            seen.push_back(cls);
            for (const auto& [node, shown] : cls->uiElements)
                if (auto k = std::dynamic_pointer_cast<K>(node)) out.push_back(k);
        }
    return out;
}

// The label node whose saved text is `text`.
inline std::shared_ptr<logic::hud::Label> hudLabel(const std::string& text) {
    for (auto& l : hudNodes<logic::hud::Label>())
        if (l->get_text() == text) return l;
    return nullptr;
}

// The open alert of the current level, if one is showing.
inline std::shared_ptr<logic::hud::Alert> openAlert() {
    for (auto& a : hudNodes<logic::hud::Alert>())
        if (a->comp && a->comp->get_visible() && a->button()) return a;
    return nullptr;
}

// Clicks the open alert's button where it is on screen; false when none is open.
inline bool clickAlertButton(display::Stage& stage) {
    auto alert = openAlert();
    if (!alert) return false;
    auto& b = *alert->button();
    auto p = b.localToGlobal(display::Point(b.get_width() / 2, b.get_height() / 2));
    stage.handleMouseMove(p.x, p.y);
    stage.handleMouseDown(p.x, p.y, 0);
    stage.handleMouseUp(p.x, p.y, 0);
    return true;
}

}  // namespace pebbletest
