// Reads any bytes as the saved text of one entry of the user's bundle library,
// as the back end's library reply carries it, then adds the entry to an object
// class as the behaviour window's bundle button does: the text is read on its
// own (depth limit included), its top-level bundles are placed, and the
// behaviour reader copies it into the class. Then the class runs a few frames
// and every node gets a signal. Nothing may crash, hang or leak.
//
// Input: the entry's text, e.g. {"behavior": {"nodes": [...], "links": [...]}}.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzedClass.h"
#include "core/BehaviorReader.h"
#include "server/RESTClientEvent.h"
#include "ui/behavior/BehaviorWindow.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    util::log::Capture quiet;
    auto cls = fuzzgraph::classInLevel(false);

    nlohmann::ordered_json row = {{"node_group_id", 12}, {"name", "Fuzzed"}, {"interface", 0}, {"bg_layer", 0}};
    row["behaviors"] = text;
    server::RESTClientEvent reply(server::RESTClientEvent::SUCCESS,
                                  nlohmann::ordered_json::array({{{"behavior_library", row}}}));
    logic::NodeGroupLibrary::loadHandler(reply);
    if (auto saved = logic::NodeGroupLibrary::jsonData("12"))
        if (auto record = ui::behavior::BehaviorWindow::libraryRecord(*saved, 12, -30))
            core::BehaviorReader::addBehaviorsFromJSON(*cls, *record, true);
    fuzzgraph::runAndCleanUp(cls);
    return 0;
}
