#pragma once
// The kinds of behaviour edit an undo record stands for. Records carry the
// name ("addNodes"...) so a dumped history reads plainly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

enum class BehaviorStateCommand : int32_t { addNodes, delNodes, updateNode, moveNodes, bundleNodes, addLinks, delLinks };

inline const char* commandName(BehaviorStateCommand c) {
    switch (c) {
        case BehaviorStateCommand::addNodes: return "addNodes";
        case BehaviorStateCommand::delNodes: return "delNodes";
        case BehaviorStateCommand::updateNode: return "updateNode";
        case BehaviorStateCommand::moveNodes: return "moveNodes";
        case BehaviorStateCommand::bundleNodes: return "bundleNodes";
        case BehaviorStateCommand::addLinks: return "addLinks";
        case BehaviorStateCommand::delLinks: return "delLinks";
    }
    return "";
}

inline std::optional<BehaviorStateCommand> commandByName(std::string_view name) {
    for (int32_t i = 0; i <= static_cast<int32_t>(BehaviorStateCommand::delLinks); ++i) {
        auto c = static_cast<BehaviorStateCommand>(i);
        if (name == commandName(c)) return c;
    }
    return std::nullopt;
}

}  // namespace model
