#pragma once
// What every class whose objects the serializer writes by reference offers.

#include <cstdint>
#include <memory>
#include <string>

namespace serial {

class Serializer;
class Schema;

// Selects the constructor that makes an empty object for the reader: no fresh
// object id, no field set up beyond what the reader fills.
struct Blank {};

class Serializable {
public:
    virtual ~Serializable() = default;

    // The object's id within one byte string; 0 never names an object.
    int32_t uid_ = 0;

    // Index of the object's own class in the class registry.
    virtual int getCLID() const = 0;
    // Writes the class's fields, base class first.
    virtual void serialize(Serializer& s) = 0;
    // Gives an object made for the reader what its constructor would have.
    virtual void unserializeInit() {}
    // Reads the fields back in the order serialize wrote them.
    virtual void unserialize(Serializer& s) = 0;
    // The layout of the class's fields; depends on nothing but the class.
    virtual std::shared_ptr<Schema> getSerializeSchema() = 0;
    // Short text for log lines.
    virtual std::string toString() const { return "Serializable"; }
};

using SerializablePtr = std::shared_ptr<Serializable>;

}  // namespace serial
