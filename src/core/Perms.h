#pragma once
// What the user may do in the loaded game. Only the save right is here, which
// the sprite's save checks; loading the rights builds on this.

namespace core {

class Perms {
public:
    // False until the user's rights in the loaded game are known.
    static bool get_canSave() { return _canSave; }
    static void setCanSave(bool value) { _canSave = value; }

private:
    static inline bool _canSave = false;
};

}  // namespace core
