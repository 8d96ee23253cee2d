#pragma once
// The back end's connection info for a multiplayer session, answered from a
// package written for the run: the connecting state's "rtc" request is
// answered from it without a network. Free of the test framework, so that
// the benchmarks and the fuzzers that play a session use it too.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "display/Assets.h"
#include "server/RESTClient.h"
#include "server/RestUrl.h"

namespace test {

// Registers a reply written under `root` before as the packaged library, the
// only one: a run that plays against the same reply as the last need not
// write it again.
inline void registerRtcReply(const std::filesystem::path& root) {
    display::Assets::reset();
    display::Assets::registerLibrary("default", "manifest/default.json", root.string() + "/");
}

// Further packaged replies beside it: (asset id, text), a level's objects say.
using PackagedTexts = std::vector<std::pair<std::string, std::string>>;

// Writes the reply under `root` (with the further ones) and registers it as
// the packaged library; false when the request has no address.
inline bool packageRtcReply(const nlohmann::json& reply, const std::filesystem::path& root,
                            const PackagedTexts& further = {}) {
    auto client = server::RESTClient::create("rtc", BuilderState::gameId);
    client->params = nullptr;  // as the connecting state invokes it
    auto url = client->URL("combined");
    if (!url) return false;
    std::filesystem::create_directories(root / "manifest");
    std::filesystem::create_directories(root / "files");
    std::ofstream(root / "files" / "rtc") << reply.dump();
    nlohmann::json manifest = {
        {"name", "default"},
        {"assets", {{{"id", server::packagedReplyId(*url)}, {"path", "files/rtc"}, {"type", "TEXT"}}}}};
    for (size_t i = 0; i < further.size(); ++i) {
        const auto path = "files/text" + std::to_string(i);
        std::ofstream(root / path) << further[i].second;
        manifest["assets"].push_back({{"id", further[i].first}, {"path", path}, {"type", "TEXT"}});
    }
    std::ofstream(root / "manifest" / "default.json") << manifest.dump();
    registerRtcReply(root);
    return true;
}

}  // namespace test
