#pragma once
// Registers the trigger, game-flow and multiplayer node kinds under their
// class paths, so behaviours can create them from saved records.

namespace logic::triggers {

class Kinds {
public:
    static void registerAll();
};

}  // namespace logic::triggers
