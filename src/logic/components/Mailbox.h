#pragma once
// Stand-in for the Mailbox node: the message name it listens for. The
// component-node library replaces it.

#include <string>

#include "logic/Node.h"

namespace logic::components {

class Mailbox : public Node {
public:
    using Node::Node;
    // The message name listened for.
    std::string msg = "Hello";
};

}  // namespace logic::components
