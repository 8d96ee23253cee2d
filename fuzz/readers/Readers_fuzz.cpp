// The readers of records, replies and stored files that have no fuzzer of their
// own, from untrusted bytes. The first byte picks the reader, the rest is its
// input (JSON for most):
//   0  an object-class record, then an object of the class with its body built
//      and a few physics steps
//   1  the game record (the world's load), 2 its properties reload, 3 its levels
//      reload, 4 the version check reply
//   5  the package manifest (written to a file and registered)
//   6  a local-storage file
//   7  a URL-encoded reply
//   8  the command line (arguments separated by NUL bytes)
//   9  a REST reply body, 10 a cloud-variable reply body
//   11 the small save handlers (object, sprite, behaviour set)
//   12 the text codecs (base64, URL decoding, path segments, UTF-8, digests)
// Nothing may crash, hang, throw or exhaust memory.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Builder.h"
#include "appstate/Config.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Assets.h"
#include "display/BitmapData.h"
#include "display/NetEngine.h"
#include "display/Event.h"
#include "display/SharedObject.h"
#include "display/URLLoader.h"
#include "display/URLVariables.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "model/BehaviorComponent.h"
#include "platform/WindowSettings.h"
#include "server/CloudVarsClient.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "sim/NapeSim.h"
#include "util/Codec.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/TagRegistry.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

const fs::path& scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("pebble_fuzz_readers_" + std::to_string(::getpid()));
        fs::create_directories(d / "manifest");
        ::setenv("XDG_DATA_HOME", d.c_str(), 1);
        util::Config::loadText("<config><servicesURL>refused://services</servicesURL></config>");
        return d;
    }();
    return dir;
}

void classRecord(const Json& doc) {
    auto world = game::World::get_instance();
    auto level = std::make_shared<game::Level>(7);
    auto sim = std::make_shared<sim::NapeSim>();
    level->simulator = sim;
    world->currentLevel = level;
    auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(16, 16, true, 0xFF00FF00), 1);
    cls->unmarshallFromJSON(doc);
    auto object = core::Entity::create(cls, 40, 40, cls->get_image() ? cls->get_image()->clone() : nullptr, 7);
    object->rebuildPhysics(sim);
    for (int i = 0; i < 10; ++i) sim->update();
    object->cleanup();
    sim->cleanup();
    world->currentLevel.reset();
}

void worldReply(uint8_t which, const Json& doc) {
    auto world = game::World::get_instance();
    server::RESTClientEvent success(server::RESTClientEvent::SUCCESS, doc);
    switch (which) {
        case 1: world->dataLoadComplete(success); break;
        case 2: world->onReloadProperties(success); break;
        case 3: world->onReloadLevelProperties(success); break;
        default: world->onVersionCheck(success); break;
    }
}

void manifest(const std::string& text) {
    std::ofstream(scratch() / "manifest" / "default.json", std::ios::binary) << text;
    display::Assets::registerLibrary("fuzz", "manifest/default.json", scratch().string());
    for (const auto& id : display::Assets::list(display::AssetType::TEXT)) display::Assets::exists(id);
    display::Assets::reset();
}

void localStorage(const std::string& text) {
    display::SharedObject::resetForTests();
    auto probe = display::SharedObject::getLocal("fuzz");
    std::string path = probe->path();
    display::SharedObject::resetForTests();
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    auto loaded = display::SharedObject::getLocal("fuzz");
    (void)loaded->data.dump();
    display::SharedObject::resetForTests();
    fs::remove(path);
    fs::remove(path + ".damaged");
}

void commandLine(const std::string& text) {
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\0') {
            args.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    platform::WindowSettings settings;
    std::string error;
    settings.applyArguments(args, error);
}

void restReply(const std::string& text) {
    auto client = server::RESTClient::create("fuzz", 1);
    client->loader->data = text;
    display::Event complete(display::Event::COMPLETE);
    client->responseHandler(complete);
    client->cleanup();
}

void cloudReply(const std::string& text) {
    auto client = server::CloudVarsClient::create();
    client->loader->data = text;
    display::Event complete(display::Event::COMPLETE);
    client->responseHandler(complete);
    client->cleanup();
}

void saveReplies(const Json& doc) {
    auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(8, 8, true, 0xFF00FF00), 1);
    auto object = core::Entity::create(cls, 0, 0, cls->get_image() ? cls->get_image()->clone() : nullptr, 7);
    server::RESTClientEvent success(server::RESTClientEvent::SUCCESS, doc);
    server::RESTClientEvent failure(server::RESTClientEvent::FAILURE, doc);
    object->saveHandler(success);
    object->saveHandler(failure);
    if (auto image = cls->get_image()) image->saveHandler(success);
    auto set = std::make_shared<model::BehaviorComponent>(cls);
    set->saveHandler(success);
    object->cleanup();
}

void resetAll() {
    // Requests go to a refused address: one poll fails them, so their clients let go.
    for (int i = 0; i < 2; ++i) display::NetEngine::instance().poll();
    game::World::resetInstance();
    util::TagRegistry::resetInstance();
    Builder::resetStatics();
    Builder::mode = Builder::PLAY_MODE;
}

// Decoders take any bytes; what they accept must come back the same way.
void codecs(const std::string& text) {
    if (auto bytes = util::base64Decode(text)) {
        auto again = util::base64Decode(util::base64Encode(*bytes));
        if (!again || *again != *bytes) std::abort();
    }
    if (util::urlDecode(util::urlEncode(text)) != text) std::abort();
    (void)util::urlDecode(text);
    (void)util::pathSegment(text);
    (void)util::utf8CodePoints(text);
    if (util::md5Hex(text).size() != 32) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    scratch();
    const uint8_t reader = data[0] % 13;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    util::log::Capture quiet;
    Builder::mode = Builder::PLAY_MODE;
    Builder::bundled = true;  // replies stay local: nothing goes out to a network
    switch (reader) {
        case 5: manifest(text); break;
        case 6: localStorage(text); break;
        case 7: {
            display::URLVariables vars(text);
            break;
        }
        case 8: commandLine(text); break;
        case 9: restReply(text); break;
        case 10: cloudReply(text); break;
        case 12: codecs(text); break;
        default: {
            auto doc = util::parseJsonLimited(text);
            if (!doc) break;
            if (reader == 0) classRecord(*doc);
            else if (reader == 11) saveReplies(*doc);
            else worldReply(reader, *doc);
        }
    }
    resetAll();
    return 0;
}
