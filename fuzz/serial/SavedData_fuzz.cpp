// Reads arbitrary bytes as a saved-data block of message objects, and as a type
// descriptor followed by a value of that type. Only the serializer's error may
// come out.

#include <cstddef>
#include <cstdint>
#include <span>

#include "serial/Serializer.h"
#include "serial/enumSer/serial_PropTypeDesc.h"
#include "messages/MessageClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        server::MessageClasses::registerAll();
        return true;
    }();
    (void)ready;
    serial::Serializer s;
    std::span<const uint8_t> bytes(data, size);

    try {
        s.beginLoad(bytes, 0);
        for (int i = 0; i < 4; ++i) s.getAnyRef();
    } catch (const serial::SerialError&) {
    }
    s.endLoad();

    try {
        s.setInput(bytes, 0);
        serial::TypeDesc t = serial::enumSer::serial_PropTypeDesc::doUnserialize(s);
        serial::Value v = s.readValue(t);
        s.begin();
        s.writeValue(v, t);
        s.end();
    } catch (const serial::SerialError&) {
    }
    try {
        s.setInput(bytes, 0);
        s.getDynamic();
        s.getStruct();
    } catch (const serial::SerialError&) {
    }
    return 0;
}
