#pragma once
// The one error the serializer raises; callers of serialize / unserialize catch it.

#include <stdexcept>
#include <string>

namespace serial {

class SerialError : public std::runtime_error {
public:
    explicit SerialError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace serial
