#pragma once
// The storage node: keeps a value in the player's local storage under a key,
// so that it survives from one run of the game to the next. "save" stores the
// signal's value, "read" fetches the stored one; both send it out of "done".
//
// Local storage is one store per game ("vantrel_" + game id, a local shared
// object), one field per key, shared by every storage node of every class.
// Writes go through the shared object's atomic file replacement; every save of
// a changed value is flushed at once, and flushAtExit() writes the stores when
// the program ends normally. Values saved or read this run are cached by key;
// lists are held as the list objects themselves, so a list changed in place
// after its save reaches the disk with the next flush.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "logic/Node.h"
#include "logic/logic/ValueCodec.h"

namespace display {
class SharedObject;
}

namespace logic::logic {

class Storage : public Node {
public:
    static constexpr const char* PATH = "logic.logic.Storage";

    using Stored = ValueCodec::Stored;
    // The values saved or read under each key during this run.
    static std::map<std::string, Stored> cache;
    // Forgets the cache, as a restart of the program would.
    static void resetCacheForTests();
    // The store of the current game.
    static std::shared_ptr<display::SharedObject> store();
    // Writes every store, with the current contents of the cached lists. The
    // program's normal exit calls it.
    static void flushAtExit();

    using Node::Node;
    static std::shared_ptr<Storage> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    const std::optional<std::string>& get_storageKey() const { return _storageKey; }
    const std::optional<std::string>& set_storageKey(const std::optional<std::string>& key);
    int32_t get_dataType() const { return _dataType; }
    // 1 Text, 3 Number List, 4 Text List; anything else is 2 Number. Retypes
    // "save" and "done" and renames the node.
    int32_t set_dataType(int32_t type);
    // Deletes the links of "save" and "done" before a change of type.
    void invalidateLinks(int32_t newType);
    // The status shows the key as saved (nothing for none).
    void syncState() override { set_status(_storageKey.value_or("")); }


    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;

private:
    std::optional<std::string> _storageKey;
    int32_t _dataType = 2;
};

}  // namespace logic::logic
