// Reads arbitrary JSON as a saved behaviour into an object class, as a reply
// from the back end, a library entry or a paste would be read, with every node
// kind the program registers. Then writes every bundle's contents, places an
// object of the class in a level, runs a few frames of it (its triggers) and
// sends a signal into every input of every node, on the object and on none,
// and cleans up. Nothing may crash, hang or leak.
//
// Input: either a JSON document (a saved behaviour as stored in content/behaviors)
// or one mode byte followed by one. Mode bit 0 appends (fresh ids), bit 1 makes
// the class one of the interface layer, bit 2 hands the text to the class's
// canvas as pasted or imported text (its size and depth checks included).

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzedClass.h"
#include "core/BehaviorReader.h"
#include "util/Json.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool moded = data[0] < 8;
    const uint8_t mode = moded ? data[0] : 0;
    const bool append = mode & 1;
    const bool interfaceLayer = mode & 2;
    const bool pasted = mode & 4;
    const char* begin = reinterpret_cast<const char*>(data + (moded ? 1 : 0));
    const std::string_view text(begin, reinterpret_cast<const char*>(data + size) - begin);
    nlohmann::ordered_json json;
    if (!pasted) {
        auto parsed = util::parseJsonLimited(text);
        if (!parsed) return 0;
        json = std::move(*parsed);
    }
    util::log::Capture quiet;
    auto cls = fuzzgraph::classInLevel(interfaceLayer);
    if (pasted) cls->workbench->pasteCallback(std::string(text));
    else if (append) core::BehaviorReader::addBehaviorsFromJSON(*cls, json, true);
    // A reply of the back end, read as its load handler reads it.
    else core::BehaviorReader::read(*cls, json);
    fuzzgraph::runAndCleanUp(cls);
    return 0;
}
