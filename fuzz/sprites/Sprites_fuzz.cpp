// What the sound picker reads from outside: the back end's list of uploaded
// sounds and the sound tree it is merged into. Any bytes: no crash, and every
// uploaded name the list keeps is one the name check accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/SoundList.h"
#include "server/RESTClientEvent.h"
#include "ui/sprites/SoundSelect.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    util::log::Capture quiet;
    assets::SoundList::validUploadName(text);
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    auto list = std::make_shared<assets::SoundList>(std::optional<std::string>(text));
    auto level = ui::SoundSelect::nextLevel(list->soundsJson);
    for (const auto& [name, entries] : level) {
        if (!entries.is_array()) std::abort();
        ui::SoundSelect::nextLevel(entries);
        ui::SoundSelect::getUserPrefix(name);
        ui::SoundSelect::stripUserPrefix(name);
        ui::SoundSelect::filenameFromPath(name);
    }
    server::RESTClientEvent reply(server::RESTClientEvent::SUCCESS, doc);
    list->onList(reply);
    const auto& tree = list->soundsJson;
    if (tree.is_array() && !tree.empty() && tree.back().is_object() && tree.back().contains("uploaded"))
        for (const auto& name : tree.back()["uploaded"])
            if (name.is_string() && !assets::SoundList::validUploadName(name.get<std::string>())) std::abort();
    return 0;
}
