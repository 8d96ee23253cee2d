#pragma once
// An object class. Only what sprites read of it is here (id, name, the cells
// its sprite spans and the rectangle of one frame); the class itself builds on
// this.

#include <cstdint>
#include <string>

#include "display/Rectangle.h"

namespace core {

class EntityClass {
public:
    virtual ~EntityClass() = default;

    int32_t get_id() const { return _id; }
    const std::string& get_name() const { return _name; }
    int32_t get_cols() const { return _cols; }
    int32_t get_rows() const { return _rows; }

    // One frame of the class's sprite: cols x cell size by rows x cell size.
    display::Rectangle imageRect;

    int32_t _id = 0;
    std::string _name;
    int32_t _cols = 1;
    int32_t _rows = 1;
};

}  // namespace core
