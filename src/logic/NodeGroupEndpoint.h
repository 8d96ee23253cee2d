#pragma once
// What a bundle's input and output nodes share: the id of the bundle port they
// stand for, their data type, and the settings they save.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "logic/Node.h"

namespace logic {

class Port;

class NodeGroupEndpoint : public Node {
public:
    using Node::Node;

    // Id of the bundle port this node stands for.
    std::optional<std::string> portId;
    int32_t _dataType = 2;

    int32_t get_dataType() const { return _dataType; }
    // Each side keeps its own range of types and the ports it recolours.
    virtual int32_t set_dataType(int32_t type) = 0;
    // The port id re-based on a bundle's new id, keeping the direction letter
    // and the index.
    void remapPortId(const std::string& newGroupId);

protected:
    // "i" for a bundle input, "o" for a bundle output.
    virtual char direction() const = 0;
    // The saved settings of both sides: portId, tag and dataType.
    static std::span<const Setting> endpointSettings();
    // Cleans every link of the port up (the list shrinks as it goes); true when there were any.
    static bool cutAll(const std::shared_ptr<Port>& port);
};

}  // namespace logic
