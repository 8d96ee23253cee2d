#pragma once
// What the Number List and Text List nodes share: one list per placed object,
// starting as a copy of the node's start list. "set" replaces it, "push"
// appends, "all" sends the list itself (shared, not a copy), "one" an item
// counted from 1, "pop" takes the last item off, "join" sends the items as one
// text and "find" the position of an item. The kinds differ in their items
// (numbers or texts) and in whether "set" keeps the received list itself.

#include <cstdint>
#include <memory>

#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace logic::data {

class ListBlock : public logic::LogicNode {
public:
    enum Input : int32_t { SET = 0, PUSH = 1, ALL = 2, ONE = 3, POP = 4, JOIN = 5, FIND = 6 };

    using LogicNode::LogicNode;

    logic::EntityStates<List> states;

    const List& get_startVal() const { return _startVal; }
    // Keeps the given list itself as the start list and shows it.
    const List& set_startVal(const List& list);
    void setStatus();
    // A saved start list, element by element as the kind's items.
    List listFromJson(const Json& value) const;
    // Items joined by ",", or "[empty]".
    static std::string statusOf(const List& list);

    // The record's start list is a copy when `withState` is set.
    Json data(Json record = Json::object(), bool withState = false) const override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    void onDespawn(const EntityPtr& entity) override;

protected:
    // Sets the card, ports and settings of one of the two kinds.
    void build(const char* path, const char* display, bool texts, const Json* record);
    ListItem item(const ListItem& from) const;

    bool texts = false;
    List _startVal;
};

}  // namespace logic::data
