#pragma once
// What the list-consuming kinds share (List Count, List Each, List Modify,
// List Order): an input 0 that accepts either list type until a list is
// linked to it, then takes that list's type and renames the node ("Number
// List Count", "Text List Each", ...); unlinking the last list returns it to
// either type and the plain name. Each kind retypes its own other ports in the
// hooks.

#include <cstdint>
#include <memory>
#include <string>

#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/logic/LogicNode.h"

namespace logic::data {

class ListInputNode : public logic::LogicNode {
public:
    using LogicNode::LogicNode;

    // change 0: the node was drawn; 1: a link was made (also on loading);
    // 2: a link is about to be deleted.
    void onLinkChanged(const std::shared_ptr<Link>& link, int32_t change) override;

protected:
    // The name without a list prefix, such as "List Count".
    std::string plainName;
    // Input 0 just took list type `type`; `linking` unless the node was only drawn.
    virtual void typed(int32_t type, bool linking) = 0;
    // Input 0 went back to either list type.
    virtual void untyped() = 0;
    virtual void logRetype(int32_t) {}

    // Deletes the links of `port` that `doomed` picks, each after telling the
    // node at its input end that it is about to go.
    template <class Pred>
    static void deleteLinks(Port& port, Pred doomed) {
        auto links = port.links;  // cleanup edits the port's list
        for (const auto& l : links) {
            auto far = l->input.lock();
            if (!doomed(far)) continue;
            if (auto n = far ? far->node.lock() : nullptr) n->onLinkChanged(l, 2);
            l->cleanup();
        }
    }
};

}  // namespace logic::data
