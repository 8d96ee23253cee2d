#pragma once
// What the signed-in user may do in the loaded game: play it, edit it, save
// changes to it. Every write to the back end asks canSave first. The level is
// one number per user and game; until a rights reply sets it, nothing is
// allowed.

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

namespace core {

class Perms {
public:
    // Only the statics are used; an instance has no meaning.
    Perms();

    // The rights level: -1 unset, 0 nothing, 1 play, 2 play and edit, 3 or more
    // play, edit and save.
    static int32_t perms;
    // The level has been set from a rights reply.
    static bool initialized;
    // Called once the level has been set.
    static std::function<void()> initCallback;

    // The rights step of the start-up. This build asks the back end for nothing
    // and continues at once.
    static void init(const std::function<void()>& callback);
    // Sets the level from a rights reply's data; no data changes nothing.
    static void handlePerms(const nlohmann::ordered_json* response);

    // In edit mode, a refusal flashes the world's notification window.
    static bool get_canSave();
    static bool get_canEdit();
    static bool get_canPlay();

    // Grants (level 3) or withdraws (unset) every right, without a reply (tests).
    static void setCanSave(bool value);
    // Back to the start state (between tests).
    static void reset();
};

}  // namespace core
