// Reads arbitrary JSON as a saved behaviour into an object class, as a reply
// from the back end, a library entry or a paste would be read, then writes
// every bundle's contents, sends a signal into every node and cleans up.
// Nothing may crash, hang or leak. The first byte picks the mode: bit 0
// appends (fresh ids), bit 1 makes the class one of the interface layer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/BehaviorReader.h"
#include "core/EntityClass.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupLibrary.h"
#include "model/BehaviorComponent.h"
#include "ui/Workbench.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool append = data[0] & 1;
    const bool interfaceLayer = data[0] & 2;
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(reinterpret_cast<const char*>(data + 1),
                                             reinterpret_cast<const char*>(data + size));
    } catch (const std::exception&) {
        return 0;
    }
    util::log::Capture quiet;
    auto cls = core::EntityClass::create(nullptr, interfaceLayer ? 2 : 1);
    core::BehaviorReader::addBehaviorsFromJSON(*cls, json, append);
    if (auto set = cls->behaviorComponent) {
        std::vector<std::shared_ptr<logic::Node>> nodes;
        for (const auto& [n, _] : set->nodes) nodes.push_back(n);
        for (const auto& n : nodes)
            if (auto g = std::dynamic_pointer_cast<logic::NodeGroup>(n)) g->toJSON();
        for (const auto& n : nodes)
            for (int32_t i = 0; i < static_cast<int32_t>(n->inputs.size()); ++i)
                n->evaluate(nullptr, i, 1.0, std::string("x"));
        set->cleanup();
    }
    logic::Node::cleanupAll();
    logic::NodeGroup::resetStatics();
    logic::NodeGroupLibrary::resetStatics();
    ui::Workbench::resetStatics();
    return 0;
}
