/*
 * Keeps one rights level for the whole program in statics and answers the play, edit and save
 * questions from it. handlePerms stores the level and marks it as set before it runs initCallback,
 * so the callback already sees the new rights.
 */
#include "core/Perms.h"

#include "appstate/BuilderState.h"
#include "game/World.h"
#include "ui/Growl.h"
#include "util/LooseJson.h"
#include "util/Log.h"

namespace core {

int32_t Perms::perms = -1;
bool Perms::initialized = false;
std::function<void()> Perms::initCallback;

Perms::Perms() { LOG("no reason to instantiate this"); }

void Perms::init(const std::function<void()>& callback) {
    LOG("No need to check perms on mobile");
    if (callback) callback();
}

void Perms::handlePerms(const nlohmann::ordered_json* response) {
    if (!response || response->is_null()) return;
    // A reply that is not an object, or has no "perms", still counts as an answer: level 0,
    // everything refused.
    perms = response->is_object() && response->contains("perms") ? util::loose::toInt((*response)["perms"]) : 0;
    LOG("perms initialized:", perms);
    initialized = true;
    if (initCallback) initCallback();
}

bool Perms::get_canSave() {
    // An unset level refuses without the flash.
    if (!initialized) return false;
    if (perms <= 2 && BuilderState::mode == BuilderState::BUILD_MODE) {
        auto world = game::World::get_instance();
        if (world->growl) world->growl->flash();
        LOG("Cannot save, no permission");
    }
    return perms > 2;
}

bool Perms::get_canEdit() { return initialized && perms > 1; }

bool Perms::get_canPlay() { return initialized && perms > 0; }

void Perms::setCanSave(bool value) {
    // Unlike handlePerms, this does not run initCallback.
    perms = value ? 3 : -1;
    initialized = value;
}

void Perms::reset() {
    perms = -1;
    initialized = false;
    initCallback = nullptr;
}

}  // namespace core
