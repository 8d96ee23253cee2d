#pragma once
// The Text node: one text per placed object, starting as the node's start
// text. "set" stores a text, "+" appends and sends the result, "get" sends the
// text, "char" one byte of it (counted from 1) and "split" the list of its
// parts. Texts are byte strings: positions and splits count bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace logic::data {

class TextBlock : public logic::LogicNode {
public:
    static constexpr const char* PATH = "logic.data.TextBlock";
    enum Input : int32_t { SET = 0, GET = 1, CHAR = 2, ADD = 3, SPLIT = 4 };

    using LogicNode::LogicNode;
    static std::shared_ptr<TextBlock> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    logic::EntityStates<std::string> states;

    const std::string& get_startVal() const { return _startVal; }
    // Stores the start text and shows it as the status.
    const std::string& set_startVal(const std::string& text);
    // The status shows the text's status form.
    void setStatus(const Text& text);
    // How a text reads as a status: one blank in quotes, the empty text as
    // "empty", none as none.
    static Text statusForm(const Text& text);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    void onDespawn(const EntityPtr& entity) override;

private:
    std::string _startVal;
};

}  // namespace logic::data
