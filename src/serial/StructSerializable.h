#pragma once
// Values without identity that write and read their own contents; the
// serializer frames them with their class name and an end byte.

#include <memory>
#include <string>

namespace serial {

class Serializer;

class StructSerializable {
public:
    virtual ~StructSerializable() = default;
    // Full dotted class name the reader finds the class by.
    virtual std::string structClassName() const = 0;
    virtual void customSerialize(Serializer& s) = 0;
    // Must read exactly what customSerialize wrote.
    virtual void customUnserialize(Serializer& s) = 0;
    virtual std::string toString() const { return structClassName(); }
};

using StructPtr = std::shared_ptr<StructSerializable>;

}  // namespace serial
