#pragma once
// One field of a conversion plan: where a stored field sits among the stored
// fields, its stored and current descriptors, and what stands in for it.

#include <cstdint>

#include "serial/PropTypeDesc.h"
#include "serial/Value.h"

namespace serial {

class ConvertField {
public:
    ConvertField(TypeDesc from, TypeDesc to) : from(std::move(from)), to(std::move(to)) {}

    // Position among the stored fields; 0 for a field the stored data lacks.
    int32_t index = 0;
    // Stored and current types agree, so the stored value is used as it is.
    bool same = false;
    // Stands in for a new field, or for a retyped field whose value is null.
    Value defaultValue;
    // Stored descriptor; null for a new field.
    TypeDesc from;
    // Current descriptor; null for a stored field the class no longer has.
    TypeDesc to;
};

}  // namespace serial
