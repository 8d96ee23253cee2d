/*
 * Requests a level change by setting nextLevel on the current level; the switch itself does not
 * happen here. levelName holds either a level's name or one of three reserved choices, which are
 * tested first, so a level with such a name cannot be picked by name.
 */
#include "logic/gameflow/NextLevel.h"

#include "core/Entity.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/triggers/SettingRows.h"
#include "server/ObjectOwners.h"
#include "util/Log.h"

namespace logic::gameflow {

namespace {
const Node::Setting nextLevelSettings[] = {triggers::textRow<NextLevel, &NextLevel::levelName>("levelName")};

void target(const std::shared_ptr<game::Level>& current, const std::shared_ptr<game::Level>& level) {
    current->nextLevel = level;
}
}  // namespace

std::shared_ptr<NextLevel> NextLevel::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<NextLevel>(cls);
    n->name = "LoadLevel";
    n->inputNames = {"go", "get"};
    n->outputNames = {"out", "out"};
    n->passIndices = {true};
    n->iconName = "next_level.png";
    n->behaviorType = PATH;
    n->setup(record, 2, 2);
    n->serializable(record, nextLevelSettings);
    // Has to follow serializable(), because the status is made from the loaded levelName.
    n->syncState();
    return n;
}

void NextLevel::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Comes before both inputs, so "get" is silent too for an object that belongs to another
    // player.
    if (server::ObjectOwners::anotherPlayers(entity)) {
        LOG("Ignore remote NextLevel eval()");
        return;
    }
    auto world = game::World::get_instance();
    auto current = world->currentLevel;
    if (index == 1) {
        // Without a current level the reported number is 0.
        evaluateOutputs(entity, 1, current ? static_cast<double>(current->ordinal) : 0.0, text, list);
        return;
    }
    if (!current) return;
    const auto& levels = world->levels;
    // An unset name means the next level.
    std::string choice = levelName.value_or("Next Level");
    if (!levelName) LOG("No level chosen, autoselect next level...");
    if (choice == "Restart Current") {
        LOG("restart current level");
        target(current, current);
        evaluateOutputs(entity, 0, value, text, list);
    } else if (choice == "Previous Level") {
        LOG("Go to previous level");
        for (size_t i = 0; i < levels.size(); ++i) {
            // The position is found by ordinal and empty slots are skipped. With ordinals 1, 2, 3
            // and current level 2, i is 1, so the previous level is levels[0].
            if (!levels[i] || levels[i]->ordinal != current->ordinal) continue;
            if (i > 0 && levels[i - 1]) {
                LOG("previous level found: '", levels[i - 1]->get_name(), "', changing...");
                target(current, levels[i - 1]);
                // A found neighbour ends the call without firing "out"; restarting and choosing by
                // name do fire it.
                return;
            }
            break;
        }
        LOG("we're on the first level, no dice...");
    } else if (choice == "Next Level") {
        LOG("Next level selected, find it...");
        for (size_t i = 0; i < levels.size(); ++i) {
            if (!levels[i] || levels[i]->ordinal != current->ordinal) continue;
            // Checked before the access, as the last level has no successor; nextLevel then stays
            // as it was.
            if (i + 1 < levels.size() && levels[i + 1]) {
                LOG("next level found: '", levels[i + 1]->get_name(), "', changing...");
                target(current, levels[i + 1]);
                return;
            }
            break;
        }
        LOG("we're on the last level, no dice...");
    } else {
        // The loop runs to the end, so of several levels with the same name the last one wins. If
        // none matches, nextLevel is unchanged and "out" still fires.
        for (const auto& level : levels)
            if (level && level->get_name() == choice) target(current, level);
        evaluateOutputs(entity, 0, value, text, list);
    }
}

void NextLevel::reset(bool) { set_active(true); }

}  // namespace logic::gameflow
