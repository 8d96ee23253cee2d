#pragma once
// Writes and reads type descriptors: the member index + 1 in one byte (0 for
// null), then the member's arguments.

#include <memory>

#include "serial/PropTypeDesc.h"

namespace serial {
class Serializer;
class Schema;
}  // namespace serial

namespace serial::enumSer {

class serial_PropTypeDesc {
public:
    static constexpr const char* NAME = "serial.enumSer.serial_PropTypeDesc";
    static constexpr const char* ENUM_PATH = "serial.PropTypeDesc";

    static void doSerialize(Serializer& s, const TypeDesc& t);
    static TypeDesc doUnserialize(Serializer& s);
    // Member names in index order, with a record of argument types per member.
    static std::shared_ptr<Schema> getSchema();
};

}  // namespace serial::enumSer
