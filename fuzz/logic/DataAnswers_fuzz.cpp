// Outside values read by the data nodes: a cloud-variables answer read as each
// data type, and a local-storage field (any JSON the store file may hold) read
// as a storage node of each type sends it, then written back. Nothing may
// crash, hang or leak. The first byte picks the reading: bit 0 the store,
// else the cloud answer.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "logic/logic/ValueCodec.h"
#include "util/Json.h"
#include "util/Log.h"

using logic::logic::ValueCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    util::log::Capture quiet;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!(data[0] & 1)) {
        for (int32_t type = 1; type <= 5; ++type) {
            auto r = ValueCodec::cloudAnswer(type, text);
            if (r.list) ValueCodec::toJson(r.list).dump();
        }
        return 0;
    }
    auto field = util::parseJsonLimited(text);
    if (!field) return 0;
    auto stored = ValueCodec::fromJson(*field);
    for (int32_t type = 1; type <= 4; ++type) {
        auto r = ValueCodec::stored(type, stored);
        if (r.list) ValueCodec::toJson(r.list).dump();
    }
    ValueCodec::textForm(stored);
    return 0;
}
