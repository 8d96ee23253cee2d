#pragma once
// The serialized fields of one class, by name and type descriptor in write
// order, with the class's final flag. Its checksum identifies one layout.

#include <optional>
#include <string>
#include <vector>

#include "serial/PropTypeDesc.h"
#include "serial/Serializable.h"

namespace serial {

class Schema : public Serializable {
public:
    static int clid_;

    // A fresh schema: new object id, empty lists, not final.
    Schema();
    explicit Schema(Blank) {}

    bool isFinal = false;
    std::optional<std::vector<Text>> fieldsNames;
    std::optional<std::vector<TypeDesc>> fieldsTypes;

    // Appends one field.
    void add(const std::string& name, TypeDesc type);

    // CRC-32 of the schema written with object id 0, as a signed integer.
    int32_t get_checkSum();

    int getCLID() const override { return clid_; }
    void serialize(Serializer& s) override;
    void unserialize(Serializer& s) override;
    std::shared_ptr<Schema> getSerializeSchema() override;
    std::string toString() const override { return "Schema"; }
};

}  // namespace serial
