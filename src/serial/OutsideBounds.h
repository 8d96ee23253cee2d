#pragma once
// A read or write that would leave the byte string it works on.

#include "serial/SerialError.h"

namespace serial {

class OutsideBounds : public SerialError {
public:
    OutsideBounds() : SerialError("OutsideBounds") {}
};

}  // namespace serial
